// The rule option panel: the radios' values and locks for a block, the rows it creates, and the
// dependency steps as a player meets them in the rule editor.
#include <cstring>

#include "game/ruleclass.h"
#include "screens/rule_dialogs.h"
#include "screens/rule_option_panel.h"
#include "tests/screens/screens_fixture.h"

namespace screentest {
namespace {

// Starts with every option at 1 and then applies the listed pairs, so Block({{3, 0}}) differs from
// all-on at option 3 alone. With 1 as the default, a value that a dependency forces to 0 stands
// out.
BRPCRules Block(std::initializer_list<std::pair<int, int>> set, int cls = 4) {
    BRPCRules b{};
    b.classNumber = static_cast<uint8_t>(cls);
    for (int i = 0; i < kRuleCount; ++i) b.options[i] = 1;
    for (auto [i, v] : set) b.options[i] = static_cast<uint8_t>(v);
    return b;
}

TEST(RulePanelState, DependenciesGuardsAndStoredValuesAsATable) {
    // A row names only the options it cares about; the rest of the state goes unchecked.
    struct Case {
        const char* name;
        BRPCRules block;
        bool editable, stowed, placed;
        std::vector<std::pair<int, int>> values;  // option, value shown
        std::vector<int> locked, unlocked;
    };
    // Option 6 is on by default and would lock 14 and 26, so rows about other rules often turn it
    // off. In the first row, option 3 at 0 pulls 4 and 10 from 1 to 0 and locks them; the
    // read-only row has the same block but still shows 4 and 10 as 1, because dependencies apply
    // only when editing.
    const Case cases[] = {
        {"search off forces concealment and layering off",
         Block({{3, 0}}),
         true,
         false,
         false,
         {{3, 0}, {4, 0}, {10, 0}},
         {4, 10},
         {3, 2, 13}},
        {"read-only shows stored values unchanged",
         Block({{3, 0}}),
         false,
         false,
         false,
         {{3, 0}, {4, 1}, {10, 1}},
         {3, 4, 10, 17},
         {}},
        {"ZOC off", Block({{1, 0}}), true, false, false, {{2, 0}}, {2}, {1, 4, 10}},
        {"stowing ON locks its dependents",
         Block({{6, 1}}),
         true,
         false,
         false,
         {{14, 0}, {26, 0}},
         {14, 26},
         {6}},
        {"stowing off leaves them", Block({{6, 0}}), true, false, false, {{14, 1}, {26, 1}}, {}, {14, 26}},
        {"destruction off", Block({{15, 0}, {6, 0}}), true, false, false, {{24, 0}, {34, 0}}, {24, 34}, {15}},
        {"production off", Block({{33, 0}, {6, 0}}), true, false, false, {{13, 0}}, {13}, {33}},
        {"stowed troops lock stowing rows", Block({{6, 0}}), true, true, false, {{14, 1}}, {6, 14, 26}, {17}},
        {"placed troops lock stacking", Block({{6, 0}}), true, false, true, {{17, 1}}, {17}, {6, 14, 26}},
        {"a class file value of 2 shows as the second choice",
         Block({{20, 2}, {0, 3}}),
         true,
         false,
         false,
         {{20, 1}, {0, 1}},
         {},
         {20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Troop flags lock rows without touching values: with stowed troops option 14 is locked
        // yet still shows 1, and placed troops do the same to option 17.
        const BRPCRulePanelState s = ComputeRulePanelState(c.block, c.editable, c.stowed, c.placed);
        for (auto [i, v] : c.values) EXPECT_EQ(s.value[i], v) << "option " << i;
        for (int i : c.locked) EXPECT_FALSE(s.enabled[i]) << "option " << i;
        for (int i : c.unlocked) EXPECT_TRUE(s.enabled[i]) << "option " << i;
    }
}

class RulePanelTest : public ScreenTest {};

TEST_F(RulePanelTest, TheEditorCreatesEveryRowAtItsPlaceWithItsTexts) {
    BRPCGame& g = MakeGame();
    BRPCRuleClass entry = g.GetRuleClass(4);
    BRPCRuleEditDialog dialog(owner.get(), g, entry);
    Script({[&] {
        HWND d = dialog.GetHandle();
        RECT client{};
        GetClientRect(d, &client);
        EXPECT_EQ(client.right, 400);
        EXPECT_EQ(client.bottom, 588);
        // Walks the placement table itself, so a row added there is checked without changing the
        // test.
        for (const BRPCRuleRowPlace& p : kRuleRowPlaces) {
            SCOPED_TRACE(p.option);
            const BRPCRuleOption& o = kRuleOptions[p.option];
            const RECT label = ItemRect(d, RuleLabelId(p.option));
            EXPECT_EQ(label.left, p.x);
            EXPECT_EQ(label.top, p.y);
            // The right member from ItemRect is compared as a width, not as an edge: six pixels
            // for each byte of the label.
            EXPECT_EQ(label.right, 6 * static_cast<int>(std::strlen(o.label)));
            const RECT first = ItemRect(d, RuleRadioId(p.option, 0));
            EXPECT_EQ(first.left, p.x + 16);
            EXPECT_EQ(first.top, p.y + 13);
            const RECT second = ItemRect(d, RuleRadioId(p.option, 1));
            EXPECT_EQ(second.left, p.x + 112);
            // A radio's width is six pixels a byte plus 18 and stops at 96, a limit reached at 13
            // bytes (78 + 18).
            EXPECT_EQ(second.right, std::min(6 * static_cast<int>(std::strlen(o.on)) + 18, 96));
            // GetDlgItemTextA cuts the text to fit the buffer, so a choice text of 64 bytes or
            // more would fail the comparison.
            char text[64] = {};
            GetDlgItemTextA(d, RuleRadioId(p.option, 1), text, sizeof text);
            EXPECT_STREQ(text, o.on);
        }
        // "・生産可能建物は首都/司令部から" is 31 bytes; "全建物" gives a 54-pixel radio.
        EXPECT_EQ(ItemRect(d, RuleLabelId(13)).right, 186);
        EXPECT_EQ(ItemRect(d, RuleRadioId(26, 1)).right, 54);
        // The editor has a name field and no class chooser, unlike the rule-set dialog, which is
        // built on the same rows.
        EXPECT_NE(GetDlgItem(d, kRuleNameId), nullptr);
        EXPECT_EQ(GetDlgItem(d, kRuleChooserId), nullptr);
        // Cancels by posting the button's command, so the dialog closes after this step has
        // returned.
        PostMessageA(d, WM_COMMAND, 1108, 0);
    }});
    dialog.Create();
    EXPECT_EQ(dialog.GetResult(), 0);
}

TEST_F(RulePanelTest, StowingOnLocksItsDependentsAndOffFreesThemUnchanged) {
    BRPCGame& g = MakeGame();
    BRPCRuleClass entry = g.GetRuleClass(4);
    // Options 14 and 26 start at 1 with stowing off, so they are free at first and their drop to 0
    // can be seen once option 6 is switched on.
    entry.rules = Block({{6, 0}, {14, 1}, {26, 1}});
    BRPCRuleEditDialog dialog(owner.get(), g, entry);
    Script({
        [&] { ClickItem(dialog.GetHandle(), RuleRadioId(6, 1)); },
        [&] {
            HWND d = dialog.GetHandle();
            // The locked rows are forced to their first choice as well as disabled, so they can't
            // keep a value that conflicts with stowing.
            EXPECT_TRUE(Checked(d, RuleRadioId(14, 0)));
            EXPECT_TRUE(Checked(d, RuleRadioId(26, 0)));
            EXPECT_FALSE(Enabled(d, RuleRadioId(14, 0)));
            EXPECT_FALSE(Enabled(d, RuleRadioId(26, 1)));
            ClickItem(d, RuleRadioId(6, 0));
        },
        [&] {
            HWND d = dialog.GetHandle();
            EXPECT_TRUE(Enabled(d, RuleRadioId(14, 1)));
            // Forcing overwrote the option in the edited block, so turning stowing off again only
            // lifts the lock. The earlier 1 is not remembered, and the player has to choose it
            // again.
            EXPECT_TRUE(Checked(d, RuleRadioId(14, 0)));  // the forced value stays
            ClickItem(d, RuleRadioId(3, 0));              // search off
        },
        [&] {
            HWND d = dialog.GetHandle();
            // Switching option 3 off forces option 10 in the same way, which shows that a second
            // dependency works after the first has been released.
            EXPECT_TRUE(Checked(d, RuleRadioId(10, 0)));
            EXPECT_FALSE(Enabled(d, RuleRadioId(10, 1)));
            EXPECT_TRUE(Checked(d, RuleRadioId(17, 1)));  // a radio of the next row is untouched
            ClickItem(d, 1107);
        },
    });
    dialog.Create();
    ASSERT_EQ(dialog.GetResult(), 1);
    // The stored rules must agree with the radios, forced values included. Option 4 was never
    // looked at on screen, but it depends on option 3 and must also be 0, while option 17 keeps
    // its 1.
    const BRPCRules& r = dialog.GetEntry().rules;
    EXPECT_EQ(r.options[6], 0);
    EXPECT_EQ(r.options[14], 0);
    EXPECT_EQ(r.options[26], 0);
    EXPECT_EQ(r.options[3], 0);
    EXPECT_EQ(r.options[10], 0);
    EXPECT_EQ(r.options[4], 0);
    EXPECT_EQ(r.options[17], 1);
}

}  // namespace
}  // namespace screentest
