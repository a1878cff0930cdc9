#include <functional>
#include <vector>

#include "framework/popupmenu.h"
#include "tests/framework/controls_fixture.h"
#include "w32/ui/ui.h"

namespace fwtest {
namespace {

// A menu built the way the program's menus are: made and filled in the constructor.
class UnitMenu : public kwCPopupMenu {
public:
    explicit UnitMenu(bool ownerDrawn) {
        Create();
        if (ownerDrawn) {
            AppendOwnerDrawn(MF_ENABLED, 301, 0xA1);
            AppendOwnerDrawn(MF_ENABLED, 302, 0xA2);
        } else {
            Append(MF_STRING, 201, "移動");
            Append(MF_STRING, 202, "攻撃");
        }
    }
};

// The menu's owner: records the menu messages in order and measures owner-drawn items.
class MenuOwner : public ParentWindow {
public:
    int OnMessage(kwCMessage* msg) override {
        switch (msg->msg) {
            case WM_EXITMENULOOP:
                order.push_back(msg->msg);
                return 0;
            case WM_MEASUREITEM: {
                auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(msg->lParam);
                item->itemWidth = 100;
                item->itemHeight = 30;
                measured.push_back(item->itemData);
                msg->result = 1;
                return 1;
            }
            case WM_DRAWITEM: {
                auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(msg->lParam);
                if (item->CtlType == ODT_MENU) drawn.push_back(item->itemData);
                msg->result = 1;
                return 1;
            }
            default:
                return 0;
        }
    }
    int OnCommand(kwCMessage*, int id, int) override {
        order.push_back(WM_COMMAND);
        commands.push_back(id);
        return 1;
    }
    std::vector<UINT> order;
    std::vector<int> commands;
    std::vector<ULONG_PTR> measured, drawn;
};

class PopupMenuTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        ASSERT_TRUE(owner.Create());
    }
    void TearDown() override {
        owner.Close();
        FrameworkTest::TearDown();
    }
    // Each idle moment of the menu loop runs the next step; afterwards WM_QUIT ends any loop
    // still waiting, so the test cannot hang.
    void Script(std::vector<std::function<void()>> list) {
        steps = std::move(list);
        test::OnIdle([this] {
            if (next < steps.size())
                steps[next++]();
            else if (++overrun > 3)
                PostQuitMessage(99);
        });
    }
    // Tracks the menu at (200, 150) and clicks the point (230, y) of the open menu.
    void TrackAndClick(const kwCPopupMenu& menu, int y) {
        Script({[y] {
            test::MouseMove(230, y);
            test::Click(230, y);
        }});
        EXPECT_TRUE(menu.Track(owner.GetHandle(), 200, 150));
        owner.order.push_back(0);  // Track returned here
        test::OnIdle(nullptr);
        test::PumpUntilIdle();
    }
    MenuOwner owner;
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    int overrun = 0;
};

TEST_F(PopupMenuTest, TheMenuIsReleasedWhenItsHolderGoesOutOfScope) {
    HMENU handle;
    {
        UnitMenu menu(false);
        handle = menu.GetHandle();
        ASSERT_TRUE(IsMenu(handle));
        EXPECT_EQ(GetMenuItemCount(handle), 2);
    }
    EXPECT_FALSE(IsMenu(handle));
}

TEST_F(PopupMenuTest, ChoosingAnItemEndsTheMenuLoopBeforeTheCommandArrives) {
    UnitMenu menu(false);
    TrackAndClick(menu, 150 + 1 + 18 + 9);  // the second item
    EXPECT_EQ(owner.order, (std::vector<UINT>{WM_EXITMENULOOP, 0, WM_COMMAND}));
    EXPECT_EQ(owner.commands, std::vector<int>{202});
}

TEST_F(PopupMenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
    UnitMenu menu(true);
    TrackAndClick(menu, 150 + 1 + 30 + 15);  // the second item, 30 pixels high each
    EXPECT_EQ(owner.measured, (std::vector<ULONG_PTR>{0xA1, 0xA2}));
    EXPECT_NE(std::find(owner.drawn.begin(), owner.drawn.end(), 0xA1u), owner.drawn.end());
    EXPECT_NE(std::find(owner.drawn.begin(), owner.drawn.end(), 0xA2u), owner.drawn.end());
    EXPECT_EQ(owner.commands, std::vector<int>{302});
    EXPECT_EQ(owner.order.front(), WM_EXITMENULOOP);
}

}  // namespace
}  // namespace fwtest
