// The first start of a scenario: the sides that do not take part leave the map, their buildings
// and the stow slots, and the start clears the cursors and the interaction flag; the income
// phase keeps its income for the report.
#include <gtest/gtest.h>

#include "game/game.h"
#include "tests/support/scenario_fixture.h"

namespace {

// A 6 x 3 plain with a capital of country 3 (which does not take part) at (4, 1) and a town of
// country 0 at (1, 2), each with two stow slots. Countries 0 and 1 take part.
struct NewGame : ::testing::Test {
    fixture::Scenario s;
    int plain = 0, capital = 0, city = 0, town = 0;
    void SetUp() override {
        plain = s.AddLand(fixture::Land("plain", kLandBasic));
        BRPCLand c = fixture::Land("capital", kLandCapital);
        c.stowCapacity = 2;
        c.picture = 7;
        capital = s.AddLand(c);
        BRPCLand l = fixture::Land("city", kLandLargeCity);
        l.stowCapacity = 2;
        l.picture = 9;
        city = s.AddLand(l);
        BRPCLand t = fixture::Land("town", kLandMediumCity);
        t.stowCapacity = 2;
        t.income = 30;
        town = s.AddLand(t);
        s.AddWeapon(fixture::Weapon("tank", 2, 5, 5, 10));
        s.Commit();
        s.Map({"......", "....C.", ".T...."}, {{'.', plain}, {'C', capital}, {'T', town}});
        s.Country(0, 1);
        s.Country(1, 2);
        s.Country(3, 0);  // named by the map but not taking part
        s.Building(4, 1, 4);
        s.Building(1, 2, 1);
    }
    BRPCBuilding& B(int i) { return s.G().GetBuilding(i); }
    void StowAt(int building, int stowSlot, int list, int slot) {
        BRPCTroop& t = s.Troop(list, slot, 0, B(building).col, B(building).row);
        s.G().SetHexTroop(t.col, t.row, 2, 0, 0);
        t.flags |= kTroopStowed;
        B(building).stow[stowSlot] = {static_cast<uint16_t>(list + 1), static_cast<uint16_t>(slot)};
    }
};

TEST_F(NewGame, DroppedSidesLeaveTheirBuildingsAndTheStowSlots) {
    StowAt(0, 0, 0, 0);  // country 0's tank in the capital of country 3
    StowAt(0, 1, 3, 0);  // country 3's own tank there
    StowAt(1, 0, 3, 1);  // country 3's tank in country 0's town
    StowAt(1, 1, 1, 0);  // country 1's tank there
    BRPCGame& g = s.G();
    g.PrepareNewGame();
    EXPECT_EQ(B(0).owner, 0);
    EXPECT_EQ(B(0).terrain, city);
    EXPECT_EQ(g.TerrainAt(4, 1).terrain, city);
    EXPECT_EQ(g.TerrainAt(4, 1).picture, 9);
    EXPECT_EQ(B(0).stow[0].list, 0);
    EXPECT_EQ(B(0).stow[1].list, 0);
    EXPECT_FALSE(g.GetTroop(0, 0)->InUse());  // removed with the neutral building
    EXPECT_EQ(g.Troops().List(3).count, 0);
    EXPECT_EQ(B(1).owner, 1);         // taking part: kept
    EXPECT_EQ(B(1).stow[0].list, 0);  // the dropped side's slot is cleared
    EXPECT_EQ(B(1).stow[1].list, 2);
    EXPECT_TRUE(g.GetTroop(1, 0)->InUse());
}

TEST_F(NewGame, StartClearsTheCursorsAndTheInteraction) {
    BRPCGame& g = s.G();
    g.nextTroopCursor = 5;
    g.nextBuildingCursor = 2;
    g.interactionActive = 1;
    g.StartGamePlay();
    EXPECT_EQ(g.nextTroopCursor, -1);
    EXPECT_EQ(g.nextBuildingCursor, -1);
    EXPECT_EQ(g.interactionActive, 0);
    g.StopGamePlay();
}

// The income phase keeps the income it paid for the income report.
TEST_F(NewGame, IncomePhaseKeepsTheIncomeForTheReport) {
    BRPCGame& g = s.G();
    const int funds = g.GetCountry(0).funds;
    g.FlowIncomePhase(0);
    EXPECT_EQ(g.incomeForReport, 30);
    EXPECT_EQ(g.GetCountry(0).funds, funds + 30);
}

}  // namespace
