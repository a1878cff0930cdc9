/*
 * Checks the dialog in which the arms of both sides of an engagement are picked: which arms it
 * offers, the figures and loss estimates it gives, and how each way of closing it is answered.
 * SetUp makes one weapon for each side and places a troop of each; Record then moves the attacker,
 * which sets the distance, and builds the engagement that the dialog receives by pointer. Tests
 * that need a window drive it with messages from the RunModal callback and then read the choice
 * back from that same engagement.
 */
#include <cstring>

#include "rules/combat_values.h"
#include "tests/windows/popup_fixture.h"
#include "w32/ui/msgbox.h"
#include "windows/attackarms.h"

namespace popuptest {
namespace {

// Attacker arms: 0 a direct gun (range 1), 1 an indirect gun (range 3, not at distance 1),
// 2 a gun without attack on the defender's class, 3 a gun usable after moving, 4 none.
class AttackArmsTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        BRPCWeapon a = fixture::Weapon("gunner", 2, 1, 4, 10);
        auto arm = [](BRPCArm& r, const char* name, int range, int power, int attack, int flags) {
            std::strncpy(r.name, name, sizeof r.name - 1);
            r.range = static_cast<uint8_t>(range);
            r.hitPower = static_cast<uint8_t>(power);
            r.attack[5] = static_cast<uint8_t>(attack);
            r.flags = static_cast<uint16_t>(flags);
        };
        arm(a.arms[0], "cannon", 1, 5, 10, 0x01 | 0x08 | 0x10);
        arm(a.arms[1], "howitzer", 3, 8, 12, 0x02 | 0x08);
        arm(a.arms[2], "flak", 1, 5, 0, 0x01 | 0x08);
        arm(a.arms[3], "assault", 1, 4, 6, 0x01 | 0x08 | 0x80);
        arm(a.arms[4], "なし", 0, 0, 0, 0);
        // Arms 0 to 3 all get ammunition, so a refusal in the table of cases comes from range,
        // flags or attack value and not from an empty magazine.
        for (int i = 0; i < 4; ++i) a.armSets[0].ammo[i] = 5;
        BRPCWeapon d = fixture::Weapon("rifles", 2, 2, 4, 10);
        arm(d.arms[0], "rifle", 1, 3, 8, 0x01 | 0x08 | 0x10);
        arm(d.arms[1], "mortar", 2, 3, 6, 0x02 | 0x10);
        d.armSets[0].ammo[0] = d.armSets[0].ammo[1] = 5;
        gunner = world.AddWeapon(a);
        rifles = world.AddWeapon(d);
        world.Commit();
        world.Map({"......", "......", "......", "......"}, {{'.', land}});
        world.Country(1, 1);
        // The defender stays at column 2, row 1: an attacker at column 1 is adjacent, one at
        // column 0 is at distance 2.
        world.Troop(0, 0, gunner, 1, 1);
        world.Troop(1, 0, rifles, 2, 1);
    }
    // The record the map window builds: attacker at (col, row), arms chosen, figures computed.
    BRPCEngagement Record(int col, int row, int mode) {
        // The troop is moved along with the position given to the record, so that both agree on
        // where the attacker stands.
        G().GetTroop(0, 0)->col = static_cast<uint8_t>(col);
        G().GetTroop(0, 0)->row = static_cast<uint8_t>(row);
        BRPCEngagement e{};
        e.SetAttackerAt(G(), 0, 0, col, row, mode);
        e.SetDefender(G(), 1, 0);
        // Both sides must be in the record before arms are chosen, and the figures follow from the
        // arms chosen.
        e.ChooseArms(G());
        e.ComputeFigures(G());
        return e;
    }
    int gunner = 0, rifles = 0;
};

TEST_F(AttackArmsTest, AnArmIsOfferedOnlyWhenEveryConditionHolds) {
    struct Case {
        const char* name;
        int col, mode, side;
        bool allowed[5];
    };
    // Side 0 rows test the gunner's arms, side 1 rows the defender's. After moving (mode 1) only
    // arm 3 is left, the one with flag 0x80. At column 0 the distance of 2 rules out the arms of
    // range 1 and lets the howitzer and, in counter-fire, the mortar through.
    const Case cases[] = {
        {"adjacent", 1, 0, 0, {true, false, false, true, false}},
        {"after moving", 1, 1, 0, {false, false, false, true, false}},
        {"at range 2", 0, 0, 0, {false, true, false, false, false}},
        {"counter-fire adjacent", 1, 0, 1, {true, false, false, false, false}},
        {"counter-fire at range", 0, 0, 1, {false, true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BRPCEngagement e = Record(c.col, 1, c.mode);
        BRPCSelAttackArmsDialog dialog(&*main, G(), &e, c.mode);
        for (int j = 0; j < 5; ++j) EXPECT_EQ(dialog.IsArmAllowed(c.side, j), c.allowed[j]) << j;
    }
    BRPCEngagement e = Record(1, 1, 0);
    // The record was built before the ammunition is taken away, so the refusal shows that the
    // dialog looks at the troop and not only at the record.
    G().GetTroop(0, 0)->ammo[0] = 0;
    EXPECT_FALSE(BRPCSelAttackArmsDialog(&*main, G(), &e, 0).IsArmAllowed(0, 0));
}

// The figures shown for every arm choice are the ones the battle computes from the record the
// map window copies into the game.
TEST_F(AttackArmsTest, TheFiguresOfEveryChoiceAreTheBattlesOwn) {
    struct Case {
        int col, arm;
    };
    for (const Case& c : {Case{1, 0}, Case{1, 3}, Case{0, 1}}) {
        SCOPED_TRACE(c.arm);
        BRPCEngagement e = Record(c.col, 1, 0);
        BRPCSelAttackArmsDialog dialog(&*main, G(), &e, 0);
        const int result = RunModal(dialog, [&](HWND h) {
            // Both commands are posted, so the arm is switched before 1000 closes the dialog.
            PostMessageA(h, WM_COMMAND, 1002 + c.arm, 0);
            PostMessageA(h, WM_COMMAND, 1000, 0);
            return false;
        });
        ASSERT_EQ(result, 1);
        EXPECT_EQ(e.side[0].arm, c.arm);
        G().engagement = e;
        G().engagement.ComputeFigures(G());
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(e.side[s].attack, G().engagement.side[s].attack);
            EXPECT_EQ(e.side[s].defence, G().engagement.side[s].defence);
            EXPECT_EQ(e.side[s].hitPower, G().engagement.side[s].hitPower);
            EXPECT_EQ(std::memcmp(&e.side[s].modifiers, &G().engagement.side[s].modifiers,
                                  sizeof(BRPCModifierBlock)),
                      0);
        }
        // Equal figures alone could both belong to a wrong arm; this ties them to the weapon
        // table, for example 8 for the howitzer.
        EXPECT_EQ(e.side[0].hitPower, G().GetWeapon(gunner).arms[c.arm].hitPower);
    }
}

TEST_F(AttackArmsTest, OnlyAllowedArmsGetButtonsAndTheChosenOneIsDisabled) {
    BRPCEngagement e = Record(1, 1, 0);
    // Forcing arm 0 gives a known start whatever ChooseArms picked; the figures are recomputed to
    // match it.
    e.side[0].arm = 0;
    e.ComputeFigures(G());
    BRPCSelAttackArmsDialog dialog(&*main, G(), &e, 0);
    bool buttons[5] = {}, enabled[5] = {};
    bool afterSwitch[2] = {};
    RunModal(dialog, [&](HWND h) {
        for (int i = 0; i < 5; ++i) {
            HWND b = GetDlgItem(h, 1002 + i);
            buttons[i] = b != nullptr;
            enabled[i] = b && IsWindowEnabled(b);
        }
        // Sent rather than posted, so the switch is finished before the buttons are read again.
        SendMessageA(h, WM_COMMAND, 1005, 0);
        afterSwitch[0] = IsWindowEnabled(GetDlgItem(h, 1002));
        afterSwitch[1] = IsWindowEnabled(GetDlgItem(h, 1005));
        PostMessageA(h, WM_COMMAND, 1001, 0);
        return false;
    });
    EXPECT_TRUE(buttons[0] && buttons[3]);
    EXPECT_FALSE(buttons[1] || buttons[2] || buttons[4]);
    EXPECT_FALSE(enabled[0]);
    EXPECT_TRUE(enabled[3]);
    EXPECT_TRUE(afterSwitch[0]);
    EXPECT_FALSE(afterSwitch[1]);
    // The dialog was left by 1001, the cancelling command, yet the record holds arm 3: a click
    // writes to the record at once, so callers must go by the result.
    EXPECT_EQ(e.side[0].arm, 3);
}

TEST_F(AttackArmsTest, ForecastAttackFallsToZeroAgainstDefenceOfAHundred) {
    BRPCEngagement e = Record(1, 1, 0);
    BRPCSelAttackArmsDialog dialog(&*main, G(), &e, 0);
    e.side[0].attack = 40;
    // The defence is taken off as a percentage: 40 * (100 - 50) / 100 = 20. At 150 that would give
    // -20, which must come out as 0.
    for (const auto& c : {std::pair{0, 40}, std::pair{50, 20}, std::pair{100, 0}, std::pair{150, 0}}) {
        e.side[1].defence = static_cast<int16_t>(c.first);
        EXPECT_EQ(dialog.ForecastAttack(0), c.second) << c.first;
    }
}

TEST_F(AttackArmsTest, TheRangedEstimateUsesWhatIsLeftOfTheDefender) {
    // Four machines of 10 less one loss leave 30, not the 12 of the tenths formula.
    EXPECT_EQ(BRPCSelAttackArmsDialog::StrengthAfterLosses(4, 1, 10, 4), 30);
    // With 1 as the last argument the plain remainder is left, 7 - 3 = 4.
    EXPECT_EQ(BRPCSelAttackArmsDialog::StrengthAfterLosses(7, 3, 10, 1), 4);
    EXPECT_EQ(BRPCSelAttackArmsDialog::StrengthAfterLosses(10, 10, 10, 10), 0);
    BRPCEngagement e = Record(0, 1, 0);
    e.side[1].arm = 1;  // the mortar answers at range
    e.ComputeFigures(G());
    const uint8_t kept = G().GetTroop(1, 0)->strength;
    BRPCSelAttackArmsDialog dialog(&*main, G(), &e, 0);
    dialog.DrawExpectedLosses(1);
    dialog.DrawExpectedLosses(0);
    EXPECT_EQ(G().GetTroop(1, 0)->strength, kept);
    // The estimate at the defender's present strength is the upper limit. The dialog lets the
    // defender answer with what is left after its losses, so its figure may be lower but not
    // higher.
    const int atFull = EstimateDamage(G(), 1, 0, 0, 0, 0, 1, 1, false);
    EXPECT_LE(dialog.ExpectedLosses(0), atFull);
}

TEST_F(AttackArmsTest, EveryWayOutButAttackCancels) {
    struct Case {
        UINT message;
        WPARAM wParam;
        int result;
    };
    // Because the hit test answers HTCAPTION, a real right click reaches the window as
    // WM_NCRBUTTONDOWN, so both right button messages have to cancel.
    for (const Case& c : {Case{WM_COMMAND, 1000, 1}, Case{WM_COMMAND, 1001, 0}, Case{WM_COMMAND, IDCANCEL, 0},
                          Case{WM_CLOSE, 0, 0}, Case{WM_RBUTTONDOWN, 0, 0}, Case{WM_NCRBUTTONDOWN, 0, 0}}) {
        BRPCEngagement e = Record(1, 1, 0);
        BRPCSelAttackArmsDialog dialog(&*main, G(), &e, 0);
        LRESULT hit = 0;
        EXPECT_EQ(RunModal(dialog,
                           [&](HWND h) {
                               hit = SendMessageA(h, WM_NCHITTEST, 0, 0);
                               PostMessageA(h, c.message, c.wParam, 0);
                               return false;
                           }),
                  c.result)
            << c.message << " " << c.wParam;
        EXPECT_EQ(hit, HTCAPTION);
    }
}

}  // namespace
}  // namespace popuptest
