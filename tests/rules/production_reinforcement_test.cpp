// Reinforcements: arrival on their turn at the nearest hex that takes them, waiting when
// blocked, cargo arriving with its carrier, and what the windows are shown.
#include <gtest/gtest.h>

#include "tests/rules/supply_world.h"

namespace {
using supply::World;
using Log = std::vector<std::string>;

// A troop of country `list` waiting at (col, row) for presence value `presence`.
BRPCTroop& Pending(World& w, int list, int slot, int weapon, int col, int row, int presence) {
    // Troop() also enters the new troop in the map cell, so the cell is copied first and put back
    // afterwards. Whatever stood there, such as the tank of list 0 in TakeTheNearestFreeHexOrWait,
    // stays the occupant.
    const BRPCHexCell cell = w.G().CellAt(col, row);
    BRPCTroop& t = w.Troop(list, slot, weapon, col, row);
    w.G().CellAt(col, row) = cell;  // not on the map yet
    t.SetPresence(presence);
    return t;
}

// Checks both records of a position: the troop's own coordinates and the map's entry on the
// troop's layer. An arrival that updated just one of them fails.
bool StandsAt(const BRPCGame& g, int list, int index, int col, int row) {
    const BRPCTroop& t = *g.GetTroop(list, index);
    return t.col == col && t.row == row &&
           g.IsTroopStandingAt(col, row, g.TroopWeapon(t).GetLayer(), list, index);
}

TEST(Reinforcements, ArriveOnTheirTurn) {
    struct Case {
        int presence;
        int turn;
        bool arrives;
    };
    // A troop is due from its turn onwards, so 5 still arrives in turn 9. The 300 pair needs
    // presence values beyond one byte. 1000 stays out even in turn 2000, so comparing with the
    // turn is not the whole test.
    const Case cases[] = {
        {5, 4, false}, {5, 5, true}, {5, 9, true}, {300, 299, false}, {300, 300, true}, {1000, 2000, false},
    };
    for (const Case& c : cases) {
        World w;
        Pending(w, 1, 0, supply::kTank, 4, 4, c.presence);
        w.G().TurnState().turn = static_cast<uint16_t>(c.turn);
        w.G().ArriveReinforcements(1);
        const BRPCTroop& t = *w.G().GetTroop(1, 0);
        // Arrival turns the presence into 1; a troop that isn't due keeps its value, which is
        // still needed in later turns.
        EXPECT_EQ(t.Presence(), c.arrives ? 1 : c.presence) << c.presence << " in turn " << c.turn;
        EXPECT_EQ(StandsAt(w.G(), 1, 0, 4, 4), c.arrives) << c.presence << " in turn " << c.turn;
        EXPECT_EQ(w.ui.log.empty(), !c.arrives);
    }
}

TEST(Reinforcements, TakeTheNearestFreeHexOrWait) {
    World w(3, 3);
    // One land hex ringed by sea, so the search for a nearby hex has no second choice for a tank.
    w.UseMap({"~~~", "~.~", "~~~"});
    BRPCGame& g = w.G();
    w.Troop(0, 0, supply::kTank, 1, 1);  // the only land hex is taken
    Pending(w, 1, 0, supply::kTank, 1, 1, 2);
    g.TurnState().turn = 2;
    g.ArriveReinforcements(1);
    EXPECT_EQ(g.GetTroop(1, 0)->Presence(), 2) << "waits";
    EXPECT_TRUE(w.ui.log.empty());

    // Frees the hex on both sides: the map entry on layer 2 and the blocking troop's presence.
    g.SetHexTroop(1, 1, 2, 0, 0);
    g.GetTroop(0, 0)->SetPresence(0);
    // Turn 3 is past the troop's presence value of 2, yet it must still count as due.
    g.TurnState().turn = 3;
    g.ArriveReinforcements(1);
    EXPECT_TRUE(StandsAt(g, 1, 0, 1, 1)) << "tried again in the next supply phase";

    // Second world, with room around the taken hex: the newcomer moves aside instead of waiting.
    World v;
    v.Troop(0, 0, supply::kTank, 4, 4);
    Pending(v, 1, 0, supply::kTank, 4, 4, 2);
    v.G().TurnState().turn = 2;
    v.G().ArriveReinforcements(1);
    const BRPCTroop& t = *v.G().GetTroop(1, 0);
    EXPECT_EQ(t.Presence(), 1);
    // Any neighbouring position will do, but not (4, 4) itself, so the test doesn't depend on the
    // order in which neighbours are tried.
    EXPECT_EQ(std::abs(t.col - 4) <= 1 && std::abs(t.row - 4) <= 1 && !(t.col == 4 && t.row == 4), true);
    EXPECT_TRUE(StandsAt(v.G(), 1, 0, t.col, t.row));
    EXPECT_TRUE(StandsAt(v.G(), 0, 0, 4, 4)) << "the troop already there stays";
}

TEST(Reinforcements, StowedTroopGoesIntoAnOwnBuilding) {
    World w;
    w.UseMap({".....", ".....", "..F..", ".....", "....."});
    BRPCGame& g = w.G();
    // Owner 2 is the country with list index 1, the same one the pending troop belongs to.
    w.Building(2, 2, 2);
    w.Troop(1, 0, supply::kTank, 2, 2);  // the factory hex is taken on the ground layer
    BRPCTroop& t = Pending(w, 1, 1, supply::kTank, 2, 2, 2);
    t.flags = kTroopStowed;
    g.TurnState().turn = 2;
    g.ArriveReinforcements(1);
    EXPECT_EQ(t.Presence(), 1);
    EXPECT_EQ(t.flags & kTroopStowed, kTroopStowed);
    // Stow slots hold the list index plus one, so list 1 is stored as 2 and a 0 means an empty
    // slot.
    EXPECT_EQ(g.GetBuilding(0).stow[0].list, 2);
    EXPECT_EQ(g.GetBuilding(0).stow[0].slot, 1);
    EXPECT_TRUE(StandsAt(g, 1, 0, 2, 2));
}

TEST(Reinforcements, CargoArrivesWithItsCarrier) {
    World w;
    w.UseMap({"~~~~~", "~~~~~", "~~~~~"});
    BRPCGame& g = w.G();
    g.GetCountry(1).player = 1;  // human: every arrival is shown
    Pending(w, 1, 0, supply::kCarrier, 2, 1, 3);
    BRPCTroop& cargo = w.Aboard(1, 1, supply::kTank, 1, 0);
    cargo.SetPresence(3);
    // Moved away from the carrier on purpose, so that (2, 1) below can only have been set by the
    // arrival. On this all-sea map the tank could not stand anywhere by itself.
    cargo.col = cargo.row = 0;
    g.TurnState().turn = 3;
    g.ArriveReinforcements(1);
    EXPECT_TRUE(StandsAt(g, 1, 0, 2, 1));
    EXPECT_EQ(cargo.Presence(), 1);
    EXPECT_EQ(cargo.col, 2);
    EXPECT_EQ(cargo.row, 1);
    // The carrier is announced before its cargo, each with its own blink and notice (the last
    // number is the slot), while the windows are refreshed once after both.
    EXPECT_EQ(w.ui.log,
              (Log{"blink 2 1", "notice 1 1 0", "blink 2 1", "notice 1 1 1", "troops", "status", "redraw"}));
}

TEST(Reinforcements, ShownOnlyToThoseWhoSeeThem) {
    struct Case {
        const char* name;
        int player;
        bool leadSees;
        bool shown;
    };
    const Case cases[] = {
        {"computer, unseen", 2, false, false},
        {"computer, seen by the lead country", 2, true, true},
        {"human", 1, false, true},
    };
    for (const Case& c : cases) {
        World w;
        BRPCGame& g = w.G();
        w.Rule(3);  // fog of war
        g.GetCountry(1).player = static_cast<uint8_t>(c.player);
        if (c.leadSees) w.Troop(0, 0, supply::kTank, 4, 5);
        // Sight is computed before the pending troop exists, so what country 1 sees at (4, 4)
        // afterwards comes from the arrival.
        g.RecomputeVisibility();
        Pending(w, 1, 0, supply::kTank, 4, 4, 2);
        g.TurnState().turn = 2;
        g.ArriveReinforcements(1);
        // The two logs differ in the blink and the notice alone; an unseen arrival still refreshes
        // the windows.
        const Log shown{"blink 4 4", "notice 1 1 0", "troops", "status", "redraw"};
        const Log quiet{"troops", "status", "redraw"};
        EXPECT_EQ(w.ui.log, c.shown ? shown : quiet) << c.name;
        EXPECT_TRUE(g.Visibility().IsVisible(1, 4, 4, 2)) << c.name << ": the new troop's own sight";
    }
}

}  // namespace
