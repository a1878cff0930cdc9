// The ending page: one page for an empty text, paging with back, next and close, and the end.
#include <cstring>
#include <string>

#include "game/game.h"
#include "screens/ending_news_dialog.h"
#include "tests/screens/screens_fixture.h"

namespace screentest {
namespace {

// Runs the ending page as a modal dialog over a game whose briefing bytes the test has
// overwritten, then checks its buttons, page numbers and result. WithEnding prepares the text
// before the dialog is built, and Script queues the steps before Create, because Create comes back
// only once a step has ended the dialog. The steps copy what they see into locals, which are
// checked after Create.
class EndingTest : public ScreenTest {
protected:
    // Everything from offset 5664 on is zeroed first, so nothing of the ending in duel.hxm
    // remains. The title goes to 5664 and the text to 5726. The text is copied without a
    // terminator: a short one ends at the zeros left by the memset.
    BRPCGame& WithEnding(const std::string& text) {
        BRPCGame& g = MakeGame();
        EXPECT_TRUE(g.LoadScenarioFile(ProgramDir() + "map/duel.hxm"));
        uint8_t* b = g.GetBriefing();
        std::memset(b + 5664, 0, kBriefingBytes - 5664);
        std::memcpy(b + 5664, "THE END", 7);
        std::memcpy(b + 5726, text.data(), std::min<size_t>(text.size(), 2401));
        return g;
    }
    static bool Shown(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != FALSE; }
};

TEST_F(EndingTest, AnEmptyTextIsOnePageWithOnlyTheCloseButton) {
    BRPCGame& g = WithEnding("");
    BRPCEndingNewsDialog d(owner.get(), g);
    bool back = true, next = true, close = false;
    Script({[&] {
        HWND h = d.GetHandle();
        back = Shown(h, BRPCEndingNewsDialog::kBackId);
        next = Shown(h, BRPCEndingNewsDialog::kNextId);
        close = Shown(h, BRPCEndingNewsDialog::kCloseId);
        SendMessageA(h, WM_COMMAND, IDCANCEL, 0);  // Escape does nothing
        ClickItem(h, BRPCEndingNewsDialog::kCloseId);
    }});
    d.Create();
    // An empty text still counts as one page here, while BuildPageTable gives an empty table for
    // one.
    EXPECT_EQ(d.PageCount(), 1);
    EXPECT_FALSE(back);
    EXPECT_FALSE(next);
    EXPECT_TRUE(close);
    EXPECT_EQ(d.GetResult(), 1);
    EXPECT_EQ(d.TitleHeight(), 48);
}

TEST_F(EndingTest, SixteenLinesPageWithBackNextAndClose) {
    std::string text;
    for (int i = 0; i < 16; ++i) text += "line " + std::to_string(i) + "\n";
    BRPCGame& g = WithEnding(text);
    BRPCEndingNewsDialog d(owner.get(), g);
    std::vector<std::string> seen;
    auto look = [&] {
        HWND h = d.GetHandle();
        // Each entry is the page index plus a letter for each visible button: "1BC" is the second
        // page with 1000 and 1002 shown and 1001 hidden.
        seen.push_back(std::to_string(d.PageIndex()) + (Shown(h, 1000) ? "B" : "") +
                       (Shown(h, 1001) ? "N" : "") + (Shown(h, 1002) ? "C" : ""));
    };
    Script({[&] {
                look();
                ClickItem(d.GetHandle(), BRPCEndingNewsDialog::kNextId);
            },
            [&] {
                look();
                ClickItem(d.GetHandle(), BRPCEndingNewsDialog::kBackId);
            },
            [&] {
                look();
                // Back on page 0, this command turns to page 1 again. The next step sends the same
                // command there, where the button is hidden and could not be clicked.
                SendMessageA(d.GetHandle(), WM_COMMAND, BRPCEndingNewsDialog::kNextId, 0);
            },
            [&] { SendMessageA(d.GetHandle(), WM_COMMAND, BRPCEndingNewsDialog::kNextId, 0); }});
    d.Create();
    EXPECT_EQ(d.PageCount(), 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"0N", "1BC", "0N"}));
    EXPECT_EQ(d.GetResult(), 1);  // next on the last page ends the dialog
}

TEST_F(EndingTest, CloseAndRightClickEndWithZero) {
    BRPCGame& g = WithEnding("x");
    BRPCEndingNewsDialog d(owner.get(), g);
    Script({[&] { SendMessageA(d.GetHandle(), WM_CLOSE, 0, 0); }});
    d.Create();
    EXPECT_EQ(d.GetResult(), 0);
}

// Dragged by any point: a right click on the page arrives as a caption click and still closes.
TEST_F(EndingTest, ARightClickOnThePageEndsWithZero) {
    BRPCGame& g = WithEnding("x");
    BRPCEndingNewsDialog d(owner.get(), g);
    bool stillOpen = false;
    Script({[&] {
                RECT r;
                GetWindowRect(d.GetHandle(), &r);
                test::Click((r.left + r.right) / 2, r.top + 60, 1);
            },
            [&] { stillOpen = true; }});
    d.Create();
    // The second step runs only if the dialog outlives the click, so the flag stays false when the
    // right click closed it.
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(d.GetResult(), 0);
}

}  // namespace
}  // namespace screentest
