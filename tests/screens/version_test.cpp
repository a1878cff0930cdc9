// The version box: its texts, its size and that every way out answers 0.
#include "screens/version_dialog.h"
#include "tests/screens/screens_fixture.h"

namespace screentest {
namespace {

// Opens the version box twice, checks its client size and texts from inside the modal loop, and
// closes it by a different route each time.
class VersionTest : public ScreenTest {};

TEST_F(VersionTest, ShowsTheNameAndVersionAndAnswersZero) {
    BRPCGame& g = MakeGame();
    for (int way = 0; way < 2; ++way) {
        BRPCVersionDialog dialog(owner.get(), &g);
        // The checks sit in a Script step because Create returns only once the box has closed.
        Script({[&] {
            HWND d = dialog.GetHandle();
            RECT client{};
            GetClientRect(d, &client);
            EXPECT_EQ(client.right, 308);
            EXPECT_EQ(client.bottom, 98);
            char text[32] = {};
            GetDlgItemTextA(d, 1000, text, sizeof text);
            EXPECT_STREQ(text, "Brakmoor");
            GetDlgItemTextA(d, 1001, text, sizeof text);
            EXPECT_STREQ(text, "Version 1.01e");
            GetWindowTextA(d, text, sizeof text);
            EXPECT_STREQ(text, "バージョン情報");
            if (way == 0)
                ClickItem(d, 1003);
            else
                PostMessageA(d, WM_CLOSE, 0, 0);
        }});
        dialog.Create();
        EXPECT_EQ(dialog.GetResult(), 0);
    }
    // The list gathers over both passes, so a message box raised in either one fails here.
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace screentest
