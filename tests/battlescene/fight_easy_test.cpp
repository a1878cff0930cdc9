// The simple battle result window: what it draws for each side, and its timers on the virtual
// clock (marks 200 ms apart, the close 2.5 s after the last tick).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "battlescene/fight_easy_window.h"
#include "framework/profile.h"
#include "framework/window.h"
#include "rules/engagement.h"
#include "tests/rules/spatial_world.h"
#include "w32/ui/msgbox_policy.h"
#include "w32/w32.h"
#include "w32/wm/test.h"

namespace {

using namespace w32;

// A ready engagement in one object. The first argument picks the country whose list holds the
// attacker, the second the defender's column, which decides whether the viewer sees it.
struct EasyWorld {
    spatial::World w;
    int attacker = 0, defender = 0;

    // Country 0 (current, the viewer) attacks country 1 four hexes away; country 2 is allied
    // with 0. The tank has two arms: "なし" and a gun.
    explicit EasyWorld(int attackerList = 0, int defenderCol = 5) {
        w.lands = {spatial::UniformLand(1)};
        BRPCWeapon tank;
        std::strcpy(tank.name, "戦車");
        tank.layer = 2;
        tank.weaponType = 3;
        tank.machines = 5;
        tank.machineStrength = 1;
        // This radius reaches a defender in column 1 but not one in the default column 5. The
        // tests for seen and hidden sides depend on that difference.
        tank.searchRadius[2] = 2;
        tank.armSets[0].ammo[1] = 9;
        w.weapons.push_back(tank);
        // The land and the weapon must be in their lists before this call; the weapon is read back
        // by its index right after it.
        w.Commit();
        // Fields the master-data lines do not carry.
        BRPCWeapon& t = const_cast<BRPCWeapon&>(w.G().GetWeapon(0));
        t.icon = 20;
        std::strcpy(t.arms[0].name, "なし");
        std::strcpy(t.arms[1].name, "主砲");
        t.arms[1].hitPower = 7;
        // The layout shows this 42 in the gun's row, so index 5 must agree with the defender's
        // target class.
        t.arms[1].attack[5] = 42;
        w.Map(8, 3);
        // The alliance is entered from both ends as bit masks: bit 2 here for country 2, and bit 0
        // in country 2's own call.
        w.Country(0, 1, 1 << 2);
        w.Country(1);
        w.Country(2, 2, 1);
        BRPCGame& g = w.G();
        g.TurnState().current = 0;
        g.TurnState().viewer = 0;
        w.Rule(3);
        attacker = w.Troop(attackerList, 0, 0, 1);
        defender = w.Troop(1, 0, defenderCol, 1);
        std::strcpy(g.GetTroop(attackerList, attacker)->name, "第一戦車隊");
        // Visibility depends on where the troops stand, so it is computed after both are placed.
        g.RecomputeVisibility();
        g.engagement.SetAttacker(g, attackerList, attacker);
        g.engagement.SetDefender(g, 1, defender);
        // Arm 1 is the gun, whose row the layout must highlight. The index -1 leaves the defender
        // without a chosen arm.
        g.engagement.side[0].arm = 1;
        g.engagement.side[1].arm = -1;
    }
};

std::vector<const BRPCEasyDraw*> InSide(const std::vector<BRPCEasyDraw>& all, int side) {
    // The result points into the caller's vector, so that vector must outlive it. This is why the
    // tests keep the whole layout in a variable and do not pass a temporary.
    std::vector<const BRPCEasyDraw*> out;
    for (const BRPCEasyDraw& d : all) {
        // A text is placed by its box, the other kinds by x, so the position must be read
        // according to the kind.
        const int x = d.kind == BRPCEasyDraw::Text ? d.box.left : d.x;
        // The panel is 600 wide and each side has half; an item at exactly 300 belongs to side 1.
        if ((x >= 300) == (side == 1)) out.push_back(&d);
    }
    return out;
}

const BRPCEasyDraw* FindText(const std::vector<const BRPCEasyDraw*>& v, int left, int top) {
    // The position must match exactly, and the first match wins. A missing text gives null, which
    // some tests expect for a row that is not drawn.
    for (const BRPCEasyDraw* d : v)
        if (d->kind == BRPCEasyDraw::Text && d->box.left == left && d->box.top == top) return d;
    return nullptr;
}

TEST(FightEasyLayout, SeenSideShowsIconNamesMachinesAndArmRowsSkippingNone) {
    EasyWorld e;
    BRPCGame& g = e.w.G();
    // This one value gives both the figure " 5" and the five machine marks counted below.
    g.engagement.side[0].strengthBefore = 5;
    const auto all = BuildEasyLayout(g);
    const auto left = InSide(all, 0);
    // Icon code 20 of country 0: unit32 column 20 / 16 = 1, row 4.
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left[0]->sheet, kEasySheetUnit32);
    EXPECT_EQ(left[0]->src.left, 32);
    EXPECT_EQ(left[0]->src.top, 4 * 32);
    EXPECT_EQ(left[0]->kind, BRPCEasyDraw::Keyed);
    ASSERT_NE(FindText(left, 96, 12), nullptr);
    EXPECT_EQ(FindText(left, 96, 12)->text, "第一戦車隊");
    EXPECT_EQ(FindText(left, 96, 30)->text, "戦車");
    EXPECT_EQ(FindText(left, 276, 52)->text, " 5");
    int machines = 0;
    for (const BRPCEasyDraw* d : left)
        if (d->sheet == kEasySheetCategory) {
            EXPECT_EQ(d->y, 72);
            // The marks stand 20 apart in drawing order: 12, 32, 52, 72, 92.
            EXPECT_EQ(d->x, 12 + 20 * machines);
            EXPECT_EQ(d->src.top, 16);  // country 0: colour row 1
            ++machines;
        }
    EXPECT_EQ(machines, 5);
    // "なし" in arm 0 gives no row at 120; the gun stays at 142, light blue on its band.
    EXPECT_EQ(FindText(left, 36, 120), nullptr);
    const BRPCEasyDraw* gun = FindText(left, 36, 142);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->text, "主砲");
    EXPECT_EQ(gun->colour, RGB(150, 200, 255));
    EXPECT_EQ(FindText(left, 236, 142)->text, "42");  // against the defender's soft ground class
    EXPECT_EQ(FindText(left, 256, 142)->text, " 7");
    EXPECT_EQ(FindText(left, 276, 142)->text, " 9");
    // The band starts 5 above its text, at 137 for the text at 142. If several pieces lie at that
    // spot the last one decides, as it would on the screen.
    bool band = false;
    for (const BRPCEasyDraw* d : left)
        if (d->sheet == kEasySheetPanelBtn && d->x == 8 && d->y == 137)
            band = d->src.left == 284 && d->src.top == 142 + 272 && d->src.right - d->src.left == 284;
    EXPECT_TRUE(band);
}

TEST(FightEasyLayout, IconSheetsByCodeAndCountry) {
    struct Case {
        int list, icon, sheet, column, row;
    };
    // Code 20 gives row 20 - 16 = 4 in both countries, but column 1 for country 0 becomes 9 for
    // country 2. Code 104 moves to another sheet.
    const Case cases[] = {{2, 20, kEasySheetUnit32, 9, 4}, {0, 104, kEasySheetMinkan32, 4, 0}};
    for (const Case& c : cases) {
        // Country 2 is an ally of the viewer, so its attacker is shown with an icon and not as
        // question marks.
        EasyWorld e(c.list);
        BRPCGame& g = e.w.G();
        const_cast<BRPCWeapon&>(g.GetWeapon(0)).icon = static_cast<uint16_t>(c.icon);
        const auto all = BuildEasyLayout(g);
        const auto left = InSide(all, 0);
        ASSERT_FALSE(left.empty());
        EXPECT_EQ(left[0]->sheet, c.sheet);
        EXPECT_EQ(left[0]->src.left, c.column * 32);
        EXPECT_EQ(left[0]->src.top, c.row * 32);
    }
}

TEST(FightEasyLayout, HiddenSideShowsOnlyQuestionMarks) {
    EasyWorld e;
    BRPCGame& g = e.w.G();
    // The test means nothing unless the defender is really out of sight, so this is checked first.
    ASSERT_FALSE(g.IsTroopSeenBy(0, 1, e.defender));
    const auto all = BuildEasyLayout(g);
    const auto right = InSide(all, 1);
    // The exact count matters: an icon, a machine mark or an arm row would reveal something about
    // the hidden side. The texts stand 300 to the right of their places on the left side.
    ASSERT_EQ(right.size(), 4u);
    for (const BRPCEasyDraw* d : right) EXPECT_EQ(d->kind, BRPCEasyDraw::Text);
    EXPECT_EQ(FindText(right, 396, 12)->text, "？？？？？？？？");
    EXPECT_EQ(FindText(right, 396, 30)->text, "？？？？？？？？");
    EXPECT_EQ(FindText(right, 364, 52)->text, "？？？？？？");
    EXPECT_EQ(FindText(right, 576, 52)->text, "??");
}

// ---- The window on the virtual clock ------------------------------------------------------

class FightEasyWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Init();
        // The process number keeps test programs running at the same time out of each other's
        // folder.
        temp = std::filesystem::temp_directory_path() / ("brk_easy_" + std::to_string(::getpid()));
        std::filesystem::create_directories(temp);
        kwCProfile::SetFilePathForTests((temp / "test.ini").string());
        // The button strips are not in the test's folder: their error boxes close at once.
        SetMessageBoxPolicy([](HWND, const char*, const char*, UINT) { return IDOK; });
        owner = std::make_unique<kwCFrameWindow>("BrkEasyOwner");
        ASSERT_TRUE(owner->Create());
    }
    void TearDown() override {
        // The idle function may refer to locals of a test that has ended, so it is removed before
        // any window is destroyed.
        test::OnIdle(nullptr);
        SetMessageBoxPolicy(nullptr);
        if (owner && owner->GetHandle()) DestroyWindow(owner->GetHandle());
        owner.release();  // a frame object deletes itself with its window
        kwCProfile::SetFilePathForTests("");
        test::Shutdown();
        std::error_code ec;
        // With an error code, a folder that can't be removed does not throw out of the teardown.
        std::filesystem::remove_all(temp, ec);
    }
    // Runs the window, advancing the clock 50 ms at every idle moment; records the loss step at
    // each advance. A quit after 20 s of virtual time ends a window that never closes.
    struct Run {
        int result = -1;
        uint64_t closedAt = 0;
        std::vector<std::pair<uint64_t, int>> steps;  // (time, loss step) whenever it changed
        int blinks = 0;
    };
    Run RunWindow(BRPCGame& g) {
        Run r;
        BRPCFightEasyWindow window(owner.get(), g);
        uint64_t now = 0;
        int last = 0;
        int spins = 0;
        // The function holds references to the locals here and must be cleared before they go
        // away. The empty message it posts wakes the loop, so that the next idle moment comes.
        test::OnIdle([&] {
            // The clock starts once the window is up.
            if (!window.GetHandle() && ++spins < 1000) {
                PostMessageA(owner->GetHandle(), WM_NULL, 0, 0);
                return;
            }
            // The step is recorded before the clock moves on, so it carries the time at which it
            // was first seen, up to one 50 ms advance late.
            if (window.LossStep() != last) r.steps.push_back({now, last = window.LossStep()});
            if (now > 20000) {
                PostQuitMessage(9);
                return;
            }
            // This count and the virtual clock move together, so it is the time since the window
            // came up.
            now += 50;
            test::AdvanceTime(50);
            PostMessageA(owner->GetHandle(), WM_NULL, 0, 0);
        });
        // The call returns when the window has closed; until then the idle function above drives
        // it.
        EXPECT_TRUE(window.Create());
        test::OnIdle(nullptr);
        r.result = window.GetResult();
        r.closedAt = now;
        r.blinks = window.BlinkCount();
        return r;
    }
    std::filesystem::path temp;
    std::unique_ptr<kwCFrameWindow> owner;
};

TEST_F(FightEasyWindowTest, WithoutLossesClosesItselfAfterTwoAndAHalfSeconds) {
    EasyWorld e;
    Run r = RunWindow(e.w.G());
    EXPECT_EQ(r.result, 1);
    // The upper limit allows two advances of 50 ms.
    EXPECT_GE(r.closedAt, 2500u);
    EXPECT_LE(r.closedAt, 2600u);
    EXPECT_TRUE(r.steps.empty());
    // 2500 / 100 is 25 blinks; one may be missing at the end.
    EXPECT_GE(r.blinks, 24);  // every 100 ms the whole time
}

TEST_F(FightEasyWindowTest, LossesAreMarked200msApartAndTheWindowClosesAfterTheSixthTick) {
    for (bool hiddenDefender : {false, true}) {
        // Column 1 is within the search radius of 2, column 5 is not. The timing must be the same
        // in both runs, or it would tell the player about a side shown as hidden.
        EasyWorld e(0, hiddenDefender ? 5 : 1);
        BRPCGame& g = e.w.G();
        ASSERT_EQ(g.IsTroopSeenBy(0, 1, e.defender), !hiddenDefender);
        g.engagement.side[0].strengthBefore = 5;
        g.engagement.side[0].strengthAfter = 2;
        g.engagement.side[1].strengthBefore = 5;
        g.engagement.side[1].strengthAfter = 0;
        const BRPCEasyFigures f = ReadEasyFigures(g);
        EXPECT_EQ(f.losses[0], 3);
        EXPECT_EQ(f.losses[1], 5);
        Run r = RunWindow(g);
        EXPECT_EQ(r.result, 1);
        // The larger loss, 5, sets the number of steps; the side losing 3 is finished earlier.
        ASSERT_EQ(r.steps.size(), 5u) << hiddenDefender;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(r.steps[i].second, i + 1);
            EXPECT_NEAR(static_cast<double>(r.steps[i].first), 200.0 * (i + 1), 60.0);
        }
        // The marks come at 200 to 1000 ms. The tick at 1200 ms is the last, and the closing delay
        // runs from there: 3700 ms in all.
        EXPECT_NEAR(static_cast<double>(r.closedAt), 1200.0 + 2500.0, 120.0);
    }
}

TEST_F(FightEasyWindowTest, RightClickAnswersZeroOnA600By264Panel) {
    EasyWorld e;
    BRPCFightEasyWindow window(owner.get(), e.w.G());
    bool clicked = false;
    test::OnIdle([&] {
        HWND d = window.GetHandle();
        // Idle moments can come before the window exists and again after the click, so the click
        // is made once, at the first moment with a handle.
        if (!d || clicked) return;
        clicked = true;
        RECT c{};
        GetClientRect(d, &c);
        EXPECT_EQ(c.right, 600);
        EXPECT_EQ(c.bottom, 264);
        EXPECT_NE(GetDlgItem(d, 1000), nullptr);
        // Posted and not sent, so the window handles it in its own loop after this function has
        // returned.
        PostMessageA(d, WM_RBUTTONDOWN, 0, 0);
    });
    window.Create();
    test::OnIdle(nullptr);
    // A click answers 0, while a window that closes by itself answers 1.
    EXPECT_EQ(window.GetResult(), 0);
}

}  // namespace
