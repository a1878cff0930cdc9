// The weapon detail window and the troop detail dialog: stepping, transform weapons, the troop's
// own figures and its cargo.
#include <cstring>

#include "tests/windows/recording_canvas.h"
#include "tests/windows/windows_fixture.h"
#include "windows/sheet_messages.h"
#include "windows/sheet_troop.h"
#include "windows/troopinfo_window.h"
#include "windows/weaponinfo_window.h"

namespace wintest {
namespace {

// Fixture for both windows. The world is a member, so each test starts with a fresh one, and
// changes made to weapon records or turn state end with the test. The base set-up runs first, then
// the game is pointed at its data folder.
class DetailWindowsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        world.G().SetDataFolder(BRK_PROGRAM_DIR);
    }
    // A control id that does not exist gives a null handle and so counts as hidden. An
    // EXPECT_FALSE on it therefore can't tell a hidden button from a missing one.
    static bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
    ProductionWorld world;
};

TEST_F(DetailWindowsTest, WeaponDetailStepsThroughTheWeaponList) {
    BRPCGame& g = world.G();
    g.BuildProducibleWeapons(0);
    g.SortProducibleWeapons(0, 0);  // scout, fighter, gunship, tank, artillery
    ShowWindow(owner->GetHandle(), SW_SHOW);
    auto* w = new BRPCWeaponInfoWindow(owner.get(), g, &services, kScout, 1);
    ASSERT_TRUE(w->Create());
    HWND h = w->GetHandle();
    // Scout is first in the sorted list, so the back button (1009) is hidden and the forward
    // button (1008) shows.
    EXPECT_FALSE(Shown(h, 1009));
    EXPECT_TRUE(Shown(h, 1008));
    EXPECT_FALSE(Shown(h, 1003));  // no transform weapon
    EXPECT_TRUE(Shown(h, 1004));
    EXPECT_FALSE(Shown(h, 1005));  // the scout has one usable set
    // Four presses walk from scout at place 0 over fighter, gunship and tank to artillery at place
    // 4, the last.
    for (int i = 0; i < 4; ++i) SendMessageA(h, WM_COMMAND, MAKEWPARAM(1008, BN_CLICKED), 0);
    EXPECT_EQ(w->ShownWeapon(), kArtillery);
    EXPECT_FALSE(Shown(h, 1008));
    EXPECT_TRUE(Shown(h, 1009));
    EXPECT_EQ(services.weaponInfo.back(), std::make_pair(1, static_cast<int>(kArtillery)));
    // Exactly one report for each step: opening the window on the scout must not report anything.
    EXPECT_EQ(services.weaponInfo.size(), 4u);
    // SendMessage reaches the handler although the button is hidden, so the handler itself has to
    // refuse the step.
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(1008, BN_CLICKED), 0);  // nothing beyond the end
    EXPECT_EQ(services.weaponInfo.size(), 4u);
    // Refiltered so that the weapon is no longer listed: no steps.
    BRPCProductType none;
    std::strcpy(none.name, "none");
    g.SetUserProductType(0, none);
    g.BuildProducibleWeapons(200);
    // The list was rebuilt while the window is open. Artillery is still the weapon on display but
    // has no place in the list to step from, so both arrows must go.
    w->UpdateButtons();
    EXPECT_FALSE(Shown(h, 1008));
    EXPECT_FALSE(Shown(h, 1009));
    SendMessageA(h, WM_RBUTTONDOWN, 0, 0);
    MSG m;
    // A right click asks the owner to close the window by a posted message. The filter takes just
    // that message out of the queue, and the assertion keeps the next line from reading an
    // unfilled MSG.
    ASSERT_TRUE(PeekMessageA(&m, owner->GetHandle(), BRPCMsg::MainCloseWeaponInfo,
                             BRPCMsg::MainCloseWeaponInfo, PM_REMOVE));
    // The same 1 that was passed as the constructor's last argument and came first in the
    // weaponInfo pairs.
    EXPECT_EQ(m.wParam, 1u);
    // The close request was taken from the queue above, so the test ends the window itself.
    DestroyWindow(h);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DetailWindowsTest, WeaponDetailTabsAndTransformWeapon) {
    BRPCGame& g = world.G();
    g.BuildProducibleWeapons(0);
    g.SortProducibleWeapons(0, 0);
    // The gunship turns into the tank.
    BRPCWeapon& twin = const_cast<BRPCWeapon&>(g.GetWeapon(kTwinTank));
    // The field holds the weapon's index plus one: kTank + 1 leads to kTank when button 1003 is
    // pressed below.
    twin.transformTo = kTank + 1;
    auto* w = new BRPCWeaponInfoWindow(owner.get(), g, &services, kTwinTank, 0);
    ASSERT_TRUE(w->Create());
    HWND h = w->GetHandle();
    EXPECT_TRUE(Shown(h, 1003));
    EXPECT_TRUE(Shown(h, 1005));
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(1005, BN_CLICKED), 0);
    EXPECT_EQ(w->ShownSet(), 1);
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(1003, BN_CLICKED), 0);
    EXPECT_EQ(w->ShownWeapon(), kTank);
    // Two weapons are tracked from here on: the one on display (tank) and the one that marks the
    // place in the list (still the gunship). The chosen set 1 survives the transformation.
    EXPECT_EQ(w->ListWeapon(), kTwinTank);
    EXPECT_EQ(w->ShownSet(), 1);
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(1003, BN_CLICKED), 0);  // the tank has none: unchanged
    EXPECT_EQ(w->ShownWeapon(), kTank);
    // Counting from the gunship, the next entry is the tank, which was already on display.
    // Stepping from the displayed tank would have gone on to artillery. A real step also puts the
    // set back to 0.
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(1008, BN_CLICKED), 0);  // steps from the gunship
    EXPECT_EQ(w->ShownWeapon(), kTank);
    EXPECT_EQ(w->ListWeapon(), kTank);
    EXPECT_EQ(w->ShownSet(), 0);
    DestroyWindow(h);
}

TEST_F(DetailWindowsTest, TroopDetailStepsOverTroopsOffTheMap) {
    BRPCGame& g = world.G();
    // Slots 0 to 3 stand in columns 0 to 3 of row 1, slot 4 in column 0 of row 2.
    for (int s = 0; s < 5; ++s) world.Troop(0, s, kScout, s % 4, 1 + s / 4);
    g.GetTroop(0, 1)->SetPresence(5);  // still to arrive
    g.GetTroop(0, 3)->state = 0;       // empty slot
    // Built after slots 1 and 3 were changed, which leaves 0, 2 and 4 to step through.
    g.BuildTroopOrder(0, 0, 0);
    struct Case {
        const char* name;
        int viewer;
        std::vector<int> visited;  // by pressing next from slot 0
    };
    const Case cases[] = {
        {"own side", 0, {0, 2, 4}},
        {"foreign side not allied", 1, {0}},
    };
    for (const Case& c : cases) {
        g.TurnState().viewer = static_cast<uint8_t>(c.viewer);
        BRPCTroopInfoWindow d(owner.get(), g, 0, 0);
        std::vector<int> visited;
        // Starts as true so that a script that never ran fails the check after Create.
        bool previousShown = true;
        // The script must be in place before Create, because the results are read directly after
        // that call: the dialog has run to its end by then.
        Script({[&] {
            previousShown = Shown(d.GetHandle(), 1009);
            visited.push_back(d.Index());
            // Three presses for at most two steps. On the own side the index goes 0, 2, 4 and
            // stays at 4; a press that does not move is not recorded.
            for (int i = 0; i < 3; ++i) {
                SendMessageA(d.GetHandle(), WM_COMMAND, MAKEWPARAM(1008, BN_CLICKED), 0);
                if (visited.back() != d.Index()) visited.push_back(d.Index());
            }
            EXPECT_FALSE(Shown(d.GetHandle(), 1008)) << c.name;
            ClickItem(d.GetHandle(), 1000);
        }});
        d.Create();
        EXPECT_EQ(d.GetResult(), 0);
        EXPECT_EQ(visited, c.visited) << c.name;
        EXPECT_FALSE(previousShown) << c.name;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DetailWindowsTest, TroopFiguresAndCargo) {
    BRPCGame& g = world.G();
    BRPCWeapon& carrier = const_cast<BRPCWeapon&>(g.GetWeapon(kTank));
    carrier.cargoBay[0] = 0xFF;
    BRPCTroop& t = world.Troop(0, 0, kTank, 3, 1);
    std::strcpy(t.name, "carrier one");
    t.strength = 10;  // one machine of five
    t.fatigue = 7;
    world.Aboard(0, 1, kScout, 0, 0);
    world.Aboard(0, 2, kScout, 0, 0);
    std::strcpy(g.GetTroop(0, 1)->name, "first aboard");
    std::strcpy(g.GetTroop(0, 2)->name, "second aboard");
    // Moves the second passenger from cargo slot 1 to slot 3 and leaves a gap. The list must still
    // show the two names on neighbouring rows, 160 and 180, with no empty row for the gap.
    t.cargo[3] = t.cargo[1];  // cargo slots 0 and 3
    t.cargo[1] = 0;

    RecordingCanvas figures;
    DrawTroopFigures(figures, g, 0, 0, kTank);
    EXPECT_EQ(figures.At(504, 46), "carrier one");
    EXPECT_EQ(figures.At(580, 68), "---/---");  // rule 12 off
    EXPECT_EQ(figures.At(484, 90), " 1");
    EXPECT_EQ(figures.ColourAt(484, 90), sheetcolour::kRed);
    EXPECT_EQ(figures.At(496, 90), "/ 5");
    EXPECT_EQ(figures.At(568, 90), " 7");
    EXPECT_EQ(figures.At(508, 112), "X:003,Y:001");
    EXPECT_TRUE(figures.HasCell(112 + 56 * 2, 264, 632, 108));  // ground layer mark

    g.TurnState().viewer = 0;
    RecordingCanvas cargo;
    DrawTroopCargo(cargo, g, 0, 0);
    EXPECT_EQ(cargo.At(476, 160), "first aboard");
    EXPECT_EQ(cargo.At(476, 180), "second aboard");
    EXPECT_EQ(cargo.At(476, 200), "<none>");

    g.TurnState().viewer = 1;  // a foreign, non-allied viewer
    RecordingCanvas hidden;
    DrawTroopCargo(hidden, g, 0, 0);
    // All six rows, from y 160 to 260, carry the mask, although only two troops are aboard. The
    // count stays hidden as well as the names.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(hidden.At(476, 160 + 20 * i), "？？？？？？？？？？？？？？？？") << i;

    RecordingCanvas none;
    DrawTroopCargo(none, g, 0, 1);  // a scout has no bays
    EXPECT_TRUE(none.texts.empty());
}

}  // namespace
}  // namespace wintest
