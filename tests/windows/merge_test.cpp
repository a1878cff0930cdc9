/*
 * Checks the dialogs that join two troops or split one. Machines move between troop A and troop B
 * with the ">>" and "<<" buttons, and the tests read the resulting strengths, averages and enabled
 * buttons from the dialog object after it has closed. The Press helper drives most cases and
 * returns the button states as a string of ones and zeros. The static fuel rule is tested without
 * a window.
 */
#include <string>

#include "tests/windows/popup_fixture.h"
#include "windows/merge.h"

namespace popuptest {
namespace {

// A squad weapon of up to 10 machines of strength 5.
class MergeTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // The weapon is added before Commit, and its index is kept for the troops that the tests
        // place.
        squad = world.AddWeapon(fixture::Weapon("squad", 2, 1, 10, 5));
        world.Commit();
        world.Map({"....", "....", "....", "...."}, {{'.', land}});
    }
    // Places a troop of this weapon in row 1. Strength counts points, five to a machine, so 50 is
    // a full troop. Tests call it again for the same slot to reset it between cases.
    BRPCTroop& Squad(int slot, int strength, int col) {
        BRPCTroop& t = world.Troop(0, slot, squad, col, 1);
        t.strength = static_cast<uint8_t>(strength);
        return t;
    }
    // Runs the dialog, pressing the buttons in order ('<' or '>'), and records after the
    // presses the enabled state of OK, "<<" and ">>".
    template <class D>
    std::string Press(D& dialog, const std::string& keys, int finish = 1001) {
        std::string states;
        RunModal(dialog, [&](HWND h) {
            // SendMessage returns after the press was handled, so the states read next reflect all
            // keys. The final command is posted instead, for the dialog's own loop to pick up. By
            // default that is 1001, which cancels.
            for (char k : keys) SendMessageA(h, WM_COMMAND, k == '<' ? 1002 : 1003, 0);
            for (int id : {1000, 1002, 1003}) states += IsWindowEnabled(GetDlgItem(h, id)) ? '1' : '0';
            PostMessageA(h, WM_COMMAND, finish, 0);
            return false;
        });
        return states;
    }
    int squad = 0;
};

TEST_F(MergeTest, FuelCostsDoubleOnlyForAPathLongerThanTheMove) {
    struct Case {
        int path, entry, allowance;
        bool fast;
        int pathOut, entryOut;
    };
    // A path of 6 against a move of 5 doubles both costs, but only with the fast flag; a path of
    // exactly 5 does not. A path of -1 costs nothing, while the entry cost remains.
    for (const Case& c : {Case{6, 2, 5, true, 12, 4}, Case{5, 2, 5, true, 5, 2}, Case{6, 2, 5, false, 6, 2},
                          Case{-1, 2, 5, true, 0, 2}}) {
        int p = 0, e = 0;
        BRPCMergeDialog::FuelCosts(c.path, c.entry, c.allowance, c.fast, p, e);
        EXPECT_EQ(p, c.pathOut) << c.path;
        EXPECT_EQ(e, c.entryOut) << c.path;
    }
}

TEST_F(MergeTest, JoinStepsStopAtTheirLimits) {
    struct Case {
        const char* name;
        int a, b;
        std::string keys;
        int aAfter, bAfter;
        std::string states;  // OK, <<, >>
    };
    // A's strength of 3 is one damaged machine. Moved over, it counts as a whole one, 5 + 5 = 10,
    // yet taking it back restores the 3. OK is enabled only while something has moved.
    const Case cases[] = {
        {"nothing moved yet", 15, 45, "", 15, 45, "001"},
        {"B takes its tenth machine", 15, 45, ">", 10, 50, "110"},
        {"B is full", 15, 45, ">>", 10, 50, "110"},
        {"a partial last machine goes whole", 3, 5, ">", 0, 10, "110"},
        {"and comes back as it was", 3, 5, "><", 3, 5, "001"},
        {"nothing to take back", 15, 10, "<", 15, 10, "001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Squad(0, c.a, 1);
        Squad(1, c.b, 2);
        BRPCJoinDialog dialog(&*main, G(), 0, 0, 1, 1, 1);
        EXPECT_EQ(Press(dialog, c.keys), c.states);
        EXPECT_EQ(dialog.TroopA().strength, c.aAfter);
        EXPECT_EQ(dialog.ResultStrength(), c.bAfter);
        EXPECT_EQ(G().GetTroop(0, 1)->strength, c.b);  // the game is not touched
    }
}

TEST_F(MergeTest, JoinAveragesWeighTheMachinesThatMoved) {
    BRPCTroop& a = Squad(0, 15, 1);
    a.fuel = 50;
    a.experience = 400;
    a.fatigue = 20;
    BRPCTroop& b = Squad(1, 10, 2);
    b.fuel = 40;
    b.experience = 100;
    b.fatigue = 10;
    BRPCJoinDialog dialog(&*main, G(), 0, 0, 1, 1, 1);
    // The entry cost comes off A's fuel before averaging, which is why 50 enters the sum as 49.
    ASSERT_EQ(dialog.EntryCost(), 1);
    Press(dialog, ">>>");
    // Three machines join two: fuel (49 x 3 + 40 x 2) / 5, experience (100 x 2 + 400 x 3) / 5.
    EXPECT_EQ(dialog.TroopB().fuel, 45);
    EXPECT_EQ(dialog.TroopB().experience, 280);
    // (10 x 2 + 20 x 3) / 5 = 16.
    EXPECT_EQ(dialog.TroopB().fatigue, 16);
}

TEST_F(MergeTest, SplitGivesTheNewTroopTheLargerHalf) {
    struct Case {
        const char* name;
        int strength;
        std::string keys;
        int aAfter, bAfter;
        std::string states;
    };
    // Whole machines are shared out: five become two for A and three for B, so 10 and 15. Each
    // press moves one machine, and neither side may give away its last: with 25, pressing "<<"
    // goes from 10/15 over 15/10 to 20/5 and then disables that button.
    const Case cases[] = {
        {"five machines", 25, "", 10, 15, "111"}, {"two machines: no arrows", 10, "", 5, 5, "100"},
        {"one more to B", 25, ">", 5, 20, "110"}, {"A keeps one", 25, ">>", 5, 20, "110"},
        {"back to A", 25, "<<", 20, 5, "101"},    {"one machine has nothing to give", 5, "", 5, 0, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Squad(0, c.strength, 1);
        BRPCSplitDialog dialog(&*main, G(), 0, 0, 1, 1, 2, 1);
        EXPECT_EQ(Press(dialog, c.keys), c.states);
        EXPECT_EQ(dialog.TroopA().strength, c.aAfter);
        EXPECT_EQ(dialog.ResultStrength(), c.bAfter);
    }
}

TEST_F(MergeTest, OnlyOkAnswersOne) {
    // One troop serves all four cases, each with a new dialog. Cancel, the close command and a
    // right click must all answer 0.
    Squad(0, 25, 1);
    struct Case {
        UINT message;
        WPARAM wParam;
        int result;
    };
    for (const Case& c : {Case{WM_COMMAND, 1000, 1}, Case{WM_COMMAND, 1001, 0}, Case{WM_CLOSE, 0, 0},
                          Case{WM_RBUTTONDOWN, 0, 0}}) {
        BRPCSplitDialog dialog(&*main, G(), 0, 0, 1, 1, 2, 1);
        EXPECT_EQ(RunModal(dialog,
                           [&](HWND h) {
                               PostMessageA(h, c.message, c.wParam, 0);
                               return false;
                           }),
                  c.result);
    }
}

}  // namespace
}  // namespace popuptest
