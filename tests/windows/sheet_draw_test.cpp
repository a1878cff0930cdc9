// The weapon sheet painters: the figures and marks they put where, read back from a recording
// canvas for a few weapons of a small world.
#include "windows/sheet_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/selectionsort.h"
#include "windows/production_dialog.h"
#include "tests/support/scenario_fixture.h"
#include "tests/windows/recording_canvas.h"

namespace {

using namespace w32;
using namespace sheetcolour;
using wintest::RecordingCanvas;

// Weapons: 0 a ground tank (hard, three arms, one "なし"), 1 a carrier with one bay of
// 艦載機 + VTOL, 2 a fighter; 27 terrains numbered in reverse, the last impassable for tracks.
struct SheetWorld : fixture::Scenario {
    SheetWorld() {
        for (int i = 0; i < 28; ++i) {
            BRPCLand l = fixture::Land(("land" + std::to_string(i)).c_str(), kLandBasic);
            l.number = static_cast<uint8_t>(100 - i);
            l.moveCost[2] = static_cast<uint8_t>(i % 9 + 1);
            if (i == 27) l.moveCost[2] = 0;
            AddLand(l);
        }
        BRPCWeapon tank = fixture::Weapon("tank", 2, 3, 5, 10);
        tank.moveType = 2;
        tank.price = 120;
        tank.flags = kWeaponHard | kWeaponMayOccupy;
        tank.defence[0] = 3, tank.defence[2] = 7, tank.defence[4] = 1;
        tank.searchRadius[2] = 2;
        std::strcpy(tank.arms[0].name, "cannon");
        tank.arms[0].range = 2;
        tank.arms[0].hitPower = 6;
        tank.arms[0].attack[2] = 9, tank.arms[0].attack[5] = 4;
        tank.arms[0].flags = 8 | 16 | 1;
        tank.arms[0].strike = 5;
        tank.arms[0].weight = 12;
        std::strcpy(tank.arms[1].name, "なし");
        std::strcpy(tank.arms[2].name, "mortar");
        tank.arms[2].attack[5] = 3;
        tank.arms[2].flags = 2;
        tank.arms[2].strike = 5;
        std::strcpy(tank.arms[3].name, "aa gun");
        tank.arms[3].attack[0] = 2;
        tank.arms[3].flags = 16;
        std::strcpy(tank.arms[4].name, "なし");
        tank.armSets[0].ammo[0] = 8, tank.armSets[0].ammo[2] = 4;  // the aa gun has no rounds
        tank.armSets[0].reduction = 20;
        tank.fixedArmSet = 0;
        AddWeapon(tank);
        BRPCWeapon carrier = fixture::Weapon("carrier", 3, 10, 1, 10);
        carrier.moveType = 12;
        carrier.cargoBay[0] = 0xC0;
        AddWeapon(carrier);
        BRPCWeapon fighter = fixture::Weapon("fighter", 0, 1, 2, 10);
        AddWeapon(fighter);
        Commit();
    }
};

TEST(WeaponSheet, MainSheetFiguresAndMarks) {
    SheetWorld w;
    BRPCGame& g = w.G();
    struct Case {
        int weapon;
        const char* classWord;
        const char* price;
        bool bayMark;  // the cargo ability mark
    };
    const Case cases[] = {
        {0, "装甲硬", "  1200", false},
        {1, "艦船", "   100", true},
        {2, "航空機", "   100", false},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        DrawWeaponSheet(canvas, g, c.weapon, 3);
        EXPECT_EQ(canvas.At(96, 18), g.GetWeapon(c.weapon).name);
        EXPECT_EQ(canvas.At(332, 18), c.classWord) << c.weapon;
        EXPECT_EQ(canvas.At(392, 38), c.price) << c.weapon;
        EXPECT_EQ(canvas.HasCell(210, 224, 224, 336), c.bayMark) << c.weapon;
        // The icon in the country's colour row.
        EXPECT_TRUE(canvas.HasCell(16 * g.GetWeapon(c.weapon).weaponType, 16 * 4, 76, 14)) << c.weapon;
    }
    RecordingCanvas tank;
    DrawWeaponSheet(tank, g, 0, -1);
    EXPECT_EQ(tank.At(80, 212), " 5");
    EXPECT_EQ(tank.At(112 + 64 * 2, 256), " 2");             // detection on the ground layer
    EXPECT_EQ(tank.At(112, 278), " 3");                      // defence against aircraft
    EXPECT_EQ(tank.At(112 + 64 * 2, 278), " 7");             // against hard attackers
    EXPECT_TRUE(tank.HasCell(336, 224, 350, 336));           // ground and hard
    EXPECT_TRUE(tank.HasCell(420, 224, 392, 336));           // may occupy
    EXPECT_TRUE(tank.HasCell(42, 224, 56, 336));             // a strike arm
    EXPECT_TRUE(tank.HasCell(272 + 56 * 2, 176, 368, 206));  // tracks A
    for (int k = 0; k < 6; ++k) EXPECT_FALSE(tank.HasCellAt(96 + 56 * k, 228)) << k;  // no bays
    // Terrain costs in ascending terrain number: land 27 (number 73) first, impassable.
    EXPECT_EQ(tank.At(14, 420), " -");
    EXPECT_EQ(tank.At(14 + 17, 420), std::string(" ") + std::to_string(26 % 9 + 1));
    EXPECT_EQ(tank.At(14, 456), std::string(" ") + std::to_string(2 % 9 + 1));  // the 26th entry
    EXPECT_EQ(tank.At(14 + 17, 456), " 2");                                     // land 1 last
    EXPECT_EQ(tank.At(14 + 34, 456), "<none>");                                 // land 0 is left out

    RecordingCanvas carrier;
    DrawWeaponSheet(carrier, g, 1, 8);
    EXPECT_TRUE(carrier.HasCell(252, 244, 96, 228));  // only the 艦載機 mark of bay 0
    EXPECT_FALSE(carrier.HasCellAt(96 + 56, 228));
    EXPECT_TRUE(carrier.HasCell(16 * 10, 0, 76, 14));  // neutral row for side 8
}

TEST(WeaponSheet, ArmamentFiguresColourLowValues) {
    SheetWorld w;
    BRPCGame& g = w.G();
    RecordingCanvas plain;
    DrawArmamentFigures(plain, g, 0, 0, nullptr);
    EXPECT_EQ(plain.At(456, 314), "cannon");
    EXPECT_EQ(plain.At(668, 314), "   8");
    EXPECT_EQ(plain.At(456, 330), "<none>");     // "なし" leaves its row empty
    EXPECT_EQ(plain.At(456, 346), "mortar");     // and the rows below keep their places
    EXPECT_EQ(plain.ColourAt(456, 362), kGrey);  // no rounds in this set
    EXPECT_EQ(plain.At(524, 396), " 50");
    EXPECT_EQ(plain.At(632, 396), "  50");
    EXPECT_EQ(plain.At(532, 416), " 5");
    EXPECT_EQ(plain.At(668, 416), " 8");
    EXPECT_EQ(plain.At(532, 436), "20");

    struct Case {
        int ammo, strength, fuel;
        COLORREF ammoColour, strengthColour, fuelColour;
    };
    const Case cases[] = {
        {2, 12, 12, kRed, kRed, kRed},
        {3, 25, 25, kOrange, kOrange, kOrange},
        {5, 26, 26, kWhite, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        BRPCTroop t{};
        t.weapon = 0;
        t.ammo[0] = static_cast<uint8_t>(c.ammo);
        t.strength = static_cast<uint8_t>(c.strength);
        t.fuel = static_cast<uint16_t>(c.fuel);
        RecordingCanvas canvas;
        DrawArmamentFigures(canvas, g, 0, 0, &t);
        EXPECT_EQ(canvas.At(668, 314), " " + std::to_string(c.ammo));
        EXPECT_EQ(canvas.ColourAt(668, 314), c.ammoColour) << c.ammo;
        EXPECT_EQ(canvas.At(680, 314), "/ 8");
        EXPECT_EQ(canvas.ColourAt(524, 396), c.strengthColour) << c.strength;
        EXPECT_EQ(canvas.At(536, 396), "/50");
        EXPECT_EQ(canvas.ColourAt(632, 396), c.fuelColour) << c.fuel;
        EXPECT_EQ(canvas.ColourAt(668, 362), kGrey);  // set value 0 never colours the troop's figure
    }
}

TEST(WeaponSheet, AttackTableRows) {
    SheetWorld w;
    BRPCGame& g = w.G();
    RecordingCanvas c;
    DrawAttackTable(c, g, 0, 0, nullptr, 0, 296, 0);
    // Row 0 ends at 544, text top 532; row 2 at 576.
    EXPECT_EQ(c.At(16, 532), "cannon");
    EXPECT_EQ(c.At(220, 532), " 6");
    EXPECT_EQ(c.At(248 + 40, 532), " 9");  // against hard
    EXPECT_EQ(c.At(248 + 60, 532), " 4");  // against soft
    EXPECT_EQ(c.At(396, 532), "--");       // does not reach high air
    EXPECT_EQ(c.At(396 + 48, 532), " 2");  // reaches the ground
    EXPECT_EQ(c.At(520, 532), "全");
    EXPECT_EQ(c.At(556, 532), "直");
    EXPECT_EQ(c.At(646, 532), " 5/--");  // flags other than indirect alone
    EXPECT_EQ(c.At(684, 532), "  12");
    EXPECT_TRUE(c.HasCell(0, 296, 8, 530));
    EXPECT_EQ(c.At(16, 548), "<none>");  // "なし"
    EXPECT_EQ(c.At(646, 564), "--/ 5");  // indirect alone
    EXPECT_EQ(c.At(568, 564), "間");
    EXPECT_TRUE(c.HasCell(0, 296 + 32, 8, 562));
    EXPECT_EQ(c.At(646, 580), "--/--");  // no building attack
    EXPECT_EQ(c.At(520, 580), "防");
    EXPECT_EQ(c.ColourAt(16, 580), kGrey);  // no rounds: grey and no row background
    EXPECT_FALSE(c.HasCellAt(8, 578));
    // The arms change dialog's table sits 80 pixels higher.
    RecordingCanvas shifted;
    DrawAttackTable(shifted, g, 0, 0, nullptr, 0, 384, -80);
    EXPECT_EQ(shifted.At(16, 452), "cannon");
    EXPECT_TRUE(shifted.HasCell(0, 384, 8, 450));
}

TEST(WeaponSheet, MoveTypeCellsAndOutOfRangeInput) {
    const int expected[18][2] = {{272, 176}, {328, 176}, {384, 176}, {440, 176}, {496, 176}, {552, 176},
                                 {608, 176}, {664, 176}, {272, 194}, {328, 194}, {384, 194}, {664, 230},
                                 {496, 194}, {552, 194}, {608, 194}, {664, 194}, {664, 212}, {440, 194}};
    for (int t = 0; t < 18; ++t) {
        int x = 0, y = 0;
        ASSERT_TRUE(MoveTypeMarkCell(t, x, y));
        EXPECT_EQ(x, expected[t][0]) << t;
        EXPECT_EQ(y, expected[t][1]) << t;
    }
    int x = 0, y = 0;
    EXPECT_FALSE(MoveTypeMarkCell(18, x, y));
    SheetWorld w;
    RecordingCanvas c;
    DrawWeaponSheet(c, w.G(), 99, 0);
    DrawArmamentFigures(c, w.G(), 4, 0, nullptr);
    DrawAttackTable(c, w.G(), -1, 0, nullptr, 0, 0, 0);
    EXPECT_TRUE(c.texts.empty());
    EXPECT_TRUE(c.cells.empty());
}

// The production dialog's orderings and the game's producible-weapon sort agree on the shipped
// weapons, for every key.
TEST(WeaponOrderings, AgreeWithTheGamesSortOnTheMasterData) {
    BRPCGameSetup s;
    s.programFolder = std::string(BRK_PROGRAM_DIR) + "/";
    s.useEnvironment = false;
    s.createSaveFolders = false;
    BRPCGame g(s);
    ASSERT_GT(g.GetWeaponCount(), 10);
    for (int key = 0; key < 4; ++key) {
        g.BuildProducibleWeapons(0);
        std::vector<int32_t> mine = g.GetProducibleWeapons();
        g.SortProducibleWeapons(key, 0);
        SelectionSortIndexes(mine, [&](int32_t a, int32_t b) { return WeaponListBefore(g, key, a, b); });
        EXPECT_EQ(mine, g.GetProducibleWeapons()) << key;
    }
}

}  // namespace
