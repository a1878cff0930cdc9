// The rule-set list: free slots, editing a slot by double click with the date and time stamped
// and the file written, and a cancelled edit that changes nothing.
#include <filesystem>

#include "game/game.h"
#include "game/ruleclass.h"
#include "screens/rule_list_dialog.h"
#include "screens/rule_option_panel.h"
#include "tests/screens/screens_fixture.h"

namespace screentest {
namespace {

class RuleListTest : public ScreenTest {
protected:
    BRPCGame& Game() {
        BRPCGame& g = MakeGame();
        g.SetDataFolder(temp.string() + "/");  // edits are written here, not into the program folder
        // The folder has to exist beforehand: the cancel test calls is_empty on it, which throws
        // for a missing path.
        std::filesystem::create_directories(temp / "data");
        return g;
    }
};

TEST_F(RuleListTest, DoubleClickEditsTheSlotStampsItAndWritesItsFile) {
    BRPCGame& g = Game();
    // Clearing the name is what makes the slot free. The entry is copied, changed and stored back
    // through SetRuleClass.
    BRPCRuleClass free = g.GetRuleClass(6);
    free.Name.clear();
    g.SetRuleClass(6, free);
    BRPCRuleListDialog d(owner.get(), g);
    Script({[&] {
                // Slot index 2 is class 6, as the slots start at class 4. The 5 is the button
                // double-click code. Posting matters: a sent message would not return until the
                // editor it opens had closed, and the next step could not run.
                PostMessageA(d.GetHandle(), WM_COMMAND, MAKEWPARAM(BRPCRuleListDialog::kFirstSlotId + 2, 5),
                             0);
            },
            [] {
                // The list creates the editor itself, so the test has no object to ask and takes
                // the active window.
                HWND e = GetActiveWindow();
                SetDlgItemTextA(e, kRuleNameId, "MINE");
                ClickItem(e, 1107);
            },
            [&] { ClickItem(d.GetHandle(), BRPCRuleListDialog::kCloseId); }});
    d.Create();
    EXPECT_EQ(d.GetResult(), 1);
    EXPECT_EQ(d.Selected(), 2);
    const BRPCRuleClass& c = g.GetRuleClass(6);
    EXPECT_EQ(c.Name, "MINE");
    EXPECT_EQ(c.Date.size(), 10u);  // yyyy/mm/dd
    EXPECT_EQ(c.Time.size(), 8u);   // hh:mm:ss
    // The search covers the whole temporary tree and matches by file name alone, so it doesn't
    // depend on the subfolder.
    bool written = false;
    for (const auto& f : std::filesystem::recursive_directory_iterator(temp))
        written |= f.path().filename() == RuleClassFileName(c.rules.classNumber);
    EXPECT_TRUE(written);
}

TEST_F(RuleListTest, ACancelledEditChangesNothingAndARightClickCloses) {
    BRPCGame& g = Game();
    // A copy, so the later comparison is with the values from before the edit.
    const BRPCRuleClass before = g.GetRuleClass(4);
    BRPCRuleListDialog d(owner.get(), g);
    // No slot is picked first; the checks below look at class 4, the first slot.
    Script({[&] { ClickItem(d.GetHandle(), BRPCRuleListDialog::kEditId); },
            [] { ClickItem(GetActiveWindow(), 1108); },
            [&] { SendMessageA(d.GetHandle(), WM_RBUTTONDOWN, 0, 0); }});
    d.Create();
    EXPECT_EQ(d.GetResult(), 0);
    EXPECT_EQ(g.GetRuleClass(4).Name, before.Name);
    EXPECT_EQ(g.GetRuleClass(4).Date, before.Date);
    // An empty folder shows that cancelling wrote no class file.
    EXPECT_TRUE(std::filesystem::is_empty(temp / "data"));
}

}  // namespace
}  // namespace screentest
