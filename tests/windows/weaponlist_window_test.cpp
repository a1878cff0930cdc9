// The weapon list window: header clicks sort and reverse the game's producible-weapon list,
// the production-type filter, and what it posts to the main window.
#include "windows/weaponlist_window.h"

#include "tests/windows/windows_fixture.h"
#include "windows/sheet_messages.h"

namespace wintest {
namespace {

// Common base of the tests below. Each one makes a window with owner, game and services, drives it
// with the messages its controls would send, and then checks the game's list or the owner's
// message queue.
class WeaponListWindowTest : public WindowTest {
protected:
    std::vector<int> Listed() {
        const auto& l = world.G().GetProducibleWeapons();
        return std::vector<int>(l.begin(), l.end());
    }
    // The first message of the kind waiting for the main window, or -1 (its wParam otherwise).
    long TakePosted(UINT kind) {
        // PeekMessageA returns at once, so a message that never came fails the test instead of
        // hanging it. Giving the kind as both filter bounds leaves other messages in the queue.
        MSG m;
        if (PeekMessageA(&m, owner->GetHandle(), kind, kind, PM_REMOVE)) return static_cast<long>(m.wParam);
        return -1;
    }
    ProductionWorld world;
};

TEST_F(WeaponListWindowTest, HeadersSortReverseAndSortAgain) {
    BRPCGame& g = world.G();
    g.BuildProducibleWeapons(0);
    // Key 0 orders by type: scout 0, fighter 1, gunship 2, tank 3, artillery 5. The prototype has
    // available = 0 and is left out, hence five rows.
    g.SortProducibleWeapons(0, 0);
    ShowWindow(owner->GetHandle(), SW_SHOW);
    auto* w = new BRPCWeaponListWindow(owner.get(), g, &services);
    HWND h = w->GetHandle();
    ASSERT_NE(h, nullptr);
    ShowWindow(h, SW_SHOW);  // the main window shows it
    HWND list = GetDlgItem(h, 1000);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(Listed(), (std::vector<int>{kScout, kFighter, kTwinTank, kTank, kArtillery}));
    struct Step {
        int header;
        std::vector<int> order;
    };
    // The steps build on each other and can't be reordered: the same header twice running reverses
    // the list, while a different header starts from its forward order.
    const Step steps[] = {
        {1004, {kScout, kTwinTank, kTank, kFighter, kArtillery}},  // price, ties by index
        {1004, {kArtillery, kFighter, kTank, kTwinTank, kScout}},  // again: reversed
        {1004, {kScout, kTwinTank, kTank, kFighter, kArtillery}},  // and back
        {1002, {kArtillery, kFighter, kTwinTank, kScout, kTank}},  // by name
        {1003, {kTank, kTwinTank, kFighter, kArtillery, kScout}},  // machines all 5: by index
    };
    for (const Step& s : steps) {
        ClickItem(h, s.header);
        test::PumpUntilIdle();
        EXPECT_EQ(Listed(), s.order) << s.header;
        // The sort key is the header's control id less 1001, so price (1004) gives 3 and name
        // (1002) gives 1.
        EXPECT_EQ(g.GetProducibleSortKey(), s.header - 1001);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WeaponListWindowTest, FilterByProductTypeAndLosingItsName) {
    BRPCGame& g = world.G();
    BRPCProductType mine;
    std::strcpy(mine.name, "mine");
    mine.SetAllowed(kTank, true);
    mine.SetAllowed(kScout, true);
    g.SetUserProductType(0, mine);
    g.BuildProducibleWeapons(0);
    g.SortProducibleWeapons(3, 0);
    auto* w = new BRPCWeaponListWindow(owner.get(), g, &services);
    HWND h = w->GetHandle();
    HWND combo = GetDlgItem(h, 1005);
    ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent by hand on the next line.
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(1005, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    // User product type 0 appears in the game as 200; 0 stands for the unfiltered list.
    EXPECT_EQ(g.GetProducibleProductType(), 200);
    EXPECT_EQ(Listed(), (std::vector<int>{kScout, kTank}));  // by price, the last key
    EXPECT_EQ(SendMessageA(GetDlgItem(h, 1000), LB_GETCOUNT, 0, 0), 2);

    // A default-constructed type replaces the chosen one. On refresh the window has to drop its
    // combo entry and fall back to filter 0, which brings the five weapons back.
    g.SetUserProductType(0, BRPCProductType{});
    SendMessageA(h, BRPCMsg::ListRefresh, 0, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(g.GetProducibleProductType(), 0);
    EXPECT_EQ(Listed().size(), 5u);
}

TEST_F(WeaponListWindowTest, DoubleClickAndCloseGoToTheMainWindow) {
    BRPCGame& g = world.G();
    g.BuildProducibleWeapons(0);
    g.SortProducibleWeapons(0, 0);
    auto* w = new BRPCWeaponListWindow(owner.get(), g, &services);
    HWND h = w->GetHandle();
    HWND list = GetDlgItem(h, 1000);
    // Row 1 in type order is the fighter. The posted wParam must be its weapon index, 2, and not
    // the row.
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(1000, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(TakePosted(BRPCMsg::MainOpenWeaponInfo), kFighter);
    SendMessageA(h, WM_CLOSE, 0, 0);
    // The 0 here proves that the message came, since TakePosted gives -1 when nothing is waiting.
    EXPECT_EQ(TakePosted(BRPCMsg::MainCloseWeaponList), 0);
    EXPECT_TRUE(IsWindow(h));  // the main window destroys it
}

}  // namespace
}  // namespace wintest
