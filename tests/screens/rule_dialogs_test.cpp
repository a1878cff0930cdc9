// The rule-set dialog and the rule editor: class changes with their refusals, the preset locks,
// and rule sets going through the editor and their class files.
#include <string>

#include "game/ruleclass.h"
#include "screens/rule_dialogs.h"
#include "screens/rule_option_panel.h"
#include "tests/screens/screens_fixture.h"

namespace screentest {
namespace {

// Fills only options 6 (stowing) and 17 (stacking); every other option and the class number stay
// zero, so two blocks built here can differ in nothing else that might raise a refusal.
BRPCRules WithStowStack(int stow, int stack) {
    BRPCRules b{};
    b.options[6] = static_cast<uint8_t>(stow);
    b.options[17] = static_cast<uint8_t>(stack);
    return b;
}

TEST(RuleClassChange, RefusalsForStowedAndPlacedTroopsAsATable) {
    // The current block is what the game holds and the candidate is what the chosen class would
    // bring. Messages are compared as pointers and in order, so an expected entry has to be the
    // shared constant itself, not a literal with the same text.
    struct Case {
        const char* name;
        BRPCRules current, candidate;
        int chosen;
        bool stowed, placed;
        std::vector<const char*> messages;
        bool accepted;
    };
    // The two guards differ. Stowed troops object only when option 6 goes from 1 to 0, while
    // placed troops object to option 17 changing either way, as the rows with 1 to 0 and 0 to 1
    // show. Choosing 24 skips both: its candidate of zeros would draw two refusals under class 1
    // but draws none here.
    const Case cases[] = {
        {"no troops: anything goes", WithStowStack(1, 1), WithStowStack(0, 0), 0, false, false, {}, true},
        {"stowed troops refuse stowing off",
         WithStowStack(1, 1),
         WithStowStack(0, 1),
         0,
         true,
         false,
         {kRuleStowRefused},
         false},
        {"stowed troops accept stowing on",
         WithStowStack(0, 1),
         WithStowStack(1, 1),
         2,
         true,
         true,
         {},
         true},
        {"both refusals, stowing first",
         WithStowStack(1, 1),
         WithStowStack(0, 0),
         1,
         true,
         true,
         {kRuleStowRefused, kRuleStackRefused},
         false},
        {"placed troops refuse a stacking change",
         WithStowStack(0, 0),
         WithStowStack(0, 1),
         5,
         false,
         true,
         {kRuleStackRefused},
         false},
        {"custom keeps the options: nothing to refuse",
         WithStowStack(1, 1),
         WithStowStack(0, 0),
         24,
         true,
         true,
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BRPCRuleClassChange r =
            DecideRuleClassChange(c.current, c.chosen, &c.candidate, c.stowed, c.placed);
        // Acceptance is checked separately from the list, so a refused change has to report false
        // as well as its messages.
        EXPECT_EQ(r.messages, c.messages);
        EXPECT_EQ(r.accepted, c.accepted);
    }
}

// The helpers read the real controls of the open dialog, so a test sees what the player sees and
// not the block held behind it.
class RuleDialogTest : public ScreenTest {
protected:
    // CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE a
    // player's choice would raise is sent by hand. Both calls are synchronous: the dialog has
    // reacted by the time this returns.
    static void Choose(HWND d, int cls) {
        SendDlgItemMessageA(d, kRuleChooserId, CB_SETCURSEL, static_cast<WPARAM>(cls), 0);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(kRuleChooserId, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(d, kRuleChooserId)));
    }
    // Both radios of each row must match, so a single row left in the other state fails the check.
    static bool AllRadios(HWND d, bool enabled) {
        for (int i = 0; i < kRuleCount; ++i)
            for (int v = 0; v < 2; ++v)
                if (Enabled(d, RuleRadioId(i, v)) != enabled) return false;
        return true;
    }
    // Editable radios as the panel's state says: editable apart from dependency locks.
    static bool EditableAsBlock(HWND d, const BRPCRules& b) {
        // The expected locks come from the same function the panel table test covers, asked for an
        // editable block with no troops stowed or placed. Only the first radio of each row is
        // compared.
        const BRPCRulePanelState s = ComputeRulePanelState(b, true, false, false);
        for (int i = 0; i < kRuleCount; ++i)
            if (Enabled(d, RuleRadioId(i, 0)) != s.enabled[i]) return false;
        return true;
    }
    static bool Shows(HWND d, const BRPCRules& b) {
        // The second radio stands for any nonzero value, so a stored 2 counts as chosen just like
        // a 1.
        for (int i = 0; i < kRuleCount; ++i)
            if (Checked(d, RuleRadioId(i, 1)) != (b.options[i] != 0)) return false;
        return true;
    }
};

TEST_F(RuleDialogTest, APresetLocksItsOptionsAndCustomUnlocksThemWithTheSameValues) {
    BRPCGame& g = MakeGame();
    const BRPCRules preset = g.GetRuleClass(1).rules;
    BRPCRules start = g.GetRuleClass(4).rules;
    ASSERT_EQ(start.classNumber, 4);
    ASSERT_NE(preset, start);  // the shipped preset differs from the first user set
    BRPCRuleSetDialog dialog(owner.get(), g, start);
    // The steps are handed over before Create and capture by reference; they ask for the handle
    // only when they run, since there is no window yet at this point.
    Script({
        [&] {
            HWND d = dialog.GetHandle();
            EXPECT_TRUE(EditableAsBlock(d, start));  // a user rule set is editable
            EXPECT_TRUE(Enabled(d, RuleRadioId(32, 0)));
            // The entries run from 0 to 24 and the index is the class number itself, which is why
            // class 4 is selected at index 4.
            EXPECT_EQ(SendDlgItemMessageA(d, kRuleChooserId, CB_GETCOUNT, 0, 0), 25);
            EXPECT_EQ(SendDlgItemMessageA(d, kRuleChooserId, CB_GETCURSEL, 0, 0), 4);
            Choose(d, 1);
            EXPECT_TRUE(AllRadios(d, false));
            EXPECT_TRUE(Shows(d, preset));
            Choose(d, kRuleCustomClass);
            // Going to custom keeps the values on screen: the preset's options stay and the
            // starting set does not come back. Only the locks change.
            EXPECT_TRUE(Shows(d, preset));
            EXPECT_TRUE(EditableAsBlock(d, preset));
            // Clicks whichever radio is not selected, so the option changes whatever value the
            // preset ships with.
            ClickItem(d, RuleRadioId(19, preset.options[19] ? 0 : 1));  // one change of its own
        },
        [&] { ClickItem(dialog.GetHandle(), 1107); },
    });
    dialog.Create();
    ASSERT_EQ(dialog.GetResult(), 1);
    // Starts from the preset and alters just the class number and option 19, so the comparison
    // also catches any other option that moved on the way.
    BRPCRules expected = preset;
    expected.classNumber = kRuleCustomClass;
    expected.options[19] = preset.options[19] ? 0 : 1;
    EXPECT_EQ(dialog.GetRules(), expected);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RuleDialogTest, CancelRightClickAndCloseLeaveTheRulesUnchanged) {
    BRPCGame& g = MakeGame();
    const BRPCRules start = g.GetRuleClass(6).rules;
    // Each way must end the dialog with result 0. WM_CLOSE is posted, not sent, so the dialog
    // handles it after the step has returned.
    const std::vector<std::function<void(HWND)>> ways = {
        [](HWND d) { ClickItem(d, 1108); },
        [](HWND d) { ClickItem(d, RuleLabelId(5), 1); },  // right click on a control
        [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); },
    };
    for (size_t w = 0; w < ways.size(); ++w) {
        SCOPED_TRACE(w);
        // Each way closes its dialog, so every pass needs a new one built from the same starting
        // rules.
        BRPCRuleSetDialog dialog(owner.get(), g, start);
        Script({[&] { ways[w](dialog.GetHandle()); }});
        dialog.Create();
        EXPECT_EQ(dialog.GetResult(), 0);
        EXPECT_EQ(dialog.GetRules(), start);
    }
}

TEST_F(RuleDialogTest, AUserRuleSetRoundTripsThroughTheEditorAndItsClassFile) {
    BRPCGame& g = MakeGame();
    BRPCRuleClass entry = g.GetRuleClass(7);
    // A hand-edited class file may hold 2 for an option: it shows and reads back as 1.
    std::string text(reinterpret_cast<const char*>(WriteRuleClass(entry).data()),
                     WriteRuleClass(entry).size());
    // Searching for the key with its equals sign puts the value's first character at the match
    // plus the key's length. One digit replaces another, so the rest of the text keeps its
    // position.
    const std::string key = std::string(kRuleOptions[20].key) + "=";
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    text[at + key.size()] = '2';
    entry = ParseRuleClass(std::vector<uint8_t>(text.begin(), text.end()), 7);
    // Parsing keeps the 2 as it stands; turning it into 1 is left to the editor. This also proves
    // that the edit above hit the intended option.
    ASSERT_EQ(entry.rules.options[20], 2);
    const uint8_t nextOption = entry.rules.options[21];

    BRPCRuleEditDialog dialog(owner.get(), g, entry);
    Script({
        [&] {
            HWND d = dialog.GetHandle();
            EXPECT_TRUE(Checked(d, RuleRadioId(20, 1)));
            EXPECT_FALSE(Checked(d, RuleRadioId(20, 0)));
            EXPECT_EQ(Checked(d, RuleRadioId(21, 0)),
                      nextOption == 0);              // the next option's radios hold its own value
            // The name mixes a full-width and an ordinary space, so both kinds must count as
            // blank.
            SetDlgItemTextA(d, kRuleNameId, "　 ");  // spaces only
            ClickItem(d, 1107);
        },
        [&] {
            // A failed ASSERT here leaves only this step, not the whole test, so the checks after
            // Create still run.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, kRuleNameMissing);
            EXPECT_EQ(boxes[0].caption, "注意");
            HWND d = dialog.GetHandle();
            ASSERT_NE(d, nullptr);  // still open
            // The trailing full-width and ordinary spaces must be gone from the stored name, as
            // the check after Create expects.
            SetDlgItemTextA(d, kRuleNameId, "攻勢ルール　 ");
            ClickItem(d, RuleRadioId(12, entry.rules.options[12] ? 0 : 1));
            ClickItem(d, 1107);
        },
    });
    dialog.Create();
    ASSERT_EQ(dialog.GetResult(), 1);
    BRPCRuleClass edited = dialog.GetEntry();
    EXPECT_EQ(edited.Name, "攻勢ルール");
    // Accepting writes back what the radios show, so the 2 read from the file has become 1.
    EXPECT_EQ(edited.rules.options[20], 1);
    EXPECT_EQ(edited.rules.options[12], entry.rules.options[12] ? 0 : 1);
    EXPECT_EQ(edited.rules.classNumber, 7);
    // The editor itself leaves the date alone; a new stamp is expected only when the edit goes
    // through the rule-set list.
    EXPECT_EQ(edited.Date, entry.Date);
    // The caller stores it; the class file gives the same set back.
    EXPECT_EQ(ParseRuleClass(WriteRuleClass(edited), 7), edited);
}

}  // namespace
}  // namespace screentest
