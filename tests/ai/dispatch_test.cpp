// Which units each think command is offered to: the unit filters of the dispatch table.
#include <map>

#include "tests/ai/ai_world.h"

using namespace aitest;

// Puts units of many kinds and a few in special states into one country, then asks AcceptsUnit
// about each slot for every listed command and compares the accepted slots with a table. The
// thinker is never run here, so the units stay as set up from one command to the next.
TEST(ThinkDispatch, UnitFiltersByKindAndCommand) {
    World w({"~~......", "~~......", "........"});
    const int inf = w.Unit(0, Infantry, 2, 0);
    const int tank = w.Unit(0, Tank, 3, 0);
    const int aa = w.Unit(0, AntiAir, 4, 0);
    const int fighter = w.Unit(0, Fighter, 5, 0);
    const int recon = w.Unit(0, Recon, 6, 0);
    const int heli = w.Unit(0, Heli, 7, 0);
    const int truck = w.Unit(0, Truck, 2, 1);
    const int eng = w.Unit(0, Engineer, 3, 1);
    const int bomber = w.Unit(0, Bomber, 4, 1);
    const int ship = w.Unit(0, Ship, 0, 0);
    const int launcher = w.Unit(0, Launcher, 5, 1);
    const int para = w.Unit(0, Paratroop, 6, 1);
    const int art = w.Unit(0, Artillery, 7, 1);
    const int acted = w.Unit(0, Tank, 2, 2);
    // A unit that has acted must be refused by every command in the table, so this slot appears in
    // none of the lists.
    w.T(0, acted).flags |= kTroopActed;
    const int guard = w.Unit(0, Tank, 3, 2);
    // An order code adds a unit to a list without taking it out of those for its kind: this tank
    // is the only one command 0 accepts, yet it stays beside the plain tank under 5, 6 and 7.
    w.T(0, guard).orderCode = 3;
    const int holder = w.Unit(0, Artillery, 4, 2);
    w.T(0, holder).orderCode = 15;
    const int airlift = w.Unit(0, Tank, 5, 2);
    w.T(0, airlift).orderCode = 11;
    w.G().RulesInForce().SetRule(29, 1);
    w.G().RulesInForce().SetRule(15, 1);
    // Weakened tank: shown strength 3 of 10.
    const int weak = w.Unit(0, Tank, 6, 2);
    // Shown strength 3 is within the limit of 5 that command 10 gets as its first argument, so
    // this tank alone passes it.
    w.T(0, weak).strength = 30;

    // An empty list means the command must refuse every unit. Codes left out, such as 14 and 36,
    // are not checked by this loop.
    const std::map<int, std::vector<int>> expected = {
        {0, {guard}},
        {1, {inf}},
        {2, {recon}},
        {3,
         {inf, tank, aa, fighter, recon, heli, truck, eng, bomber, ship, launcher, para, art, guard, holder,
          airlift, weak}},
        {4, {truck}},
        {5, {tank, aa, fighter, ship, launcher, para, art, guard, holder, airlift, weak}},
        {6, {tank, aa, fighter, ship, para, guard, airlift, weak}},
        {7, {tank, aa, ship, para, guard, airlift, weak}},
        {8, {launcher, art, holder}},  // a2 = 5 under rule 29
        {9, {inf}},
        {10, {weak}},  // a1 = 5: shown strength 5 or less
        {11, {heli, airlift}},
        {12, {}},
        {13, {inf}},
        {15, {launcher, art, holder}},
        {16, {heli}},
        {17, {inf, para}},
        {19, {}},
        {20, {}},
        {26, {}},
        {27, {}},
        {41, {}},
        {255, {}},
        {22, {weak}},
        {23, {fighter}},
        {24, {fighter}},
        {25, {launcher}},
        {28, {eng}},
        {29, {eng}},
        {31, {tank, aa, fighter, ship, para, guard, airlift, weak}},
        {33, {holder}},
        {34, {para}},
        {37, {bomber}},
        {38, {bomber}},
        {39, {para}},
        {40, {para}},
    };
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    for (const auto& [code, units] : expected) {
        SCOPED_TRACE("code " + std::to_string(code));
        std::vector<int> got;
        // Slots are visited in ascending order, so each list above must name its units in that
        // order too.
        for (int i = 0; i < t.SlotCount(); ++i)
            if (t.AcceptsUnit(Cmd(code, 5, 5), i)) got.push_back(i);
        EXPECT_EQ(got, units);
    }
    // Rule 15 off: no demolition; rule 29 off: nobody is weak, everybody strong enough.
    w.G().RulesInForce().SetRule(15, 0);
    // The thinker built before the change is asked again, so the filter must read the rules at
    // each call.
    w.G().RulesInForce().SetRule(29, 0);
    EXPECT_FALSE(t.AcceptsUnit(Cmd(28, 5), eng));
    EXPECT_FALSE(t.AcceptsUnit(Cmd(10, 5, 5), weak));
    EXPECT_FALSE(t.AcceptsUnit(Cmd(22, 5, 5), weak));
    EXPECT_TRUE(t.AcceptsUnit(Cmd(8, 5, 5), art));
}

TEST(ThinkDispatch, MissileBasesAreTheCountrysIntactBuildings) {
    World w;
    // Owners are stored as country + 1, so 1 is country 0.
    w.s.Building(1, 1, 1);              // own
    w.s.Building(2, 1, 1).wrecked = 1;  // own, wrecked
    w.s.Building(3, 1, 2);              // enemy
    w.Commands({Cmd(36)});
    EXPECT_EQ(w.Run(), 0);  // no units: code 36 still runs over the buildings
    // All three entries look alike; only the AcceptsUnit checks below tell the buildings apart.
    EXPECT_EQ(w.offers, (std::vector<std::string>{"36:0-", "36:1-", "36:2-"}));
    BRPCThinker t(w.G(), 0, w.stop, w.services);
    EXPECT_TRUE(t.AcceptsUnit(Cmd(36), 0));
    EXPECT_FALSE(t.AcceptsUnit(Cmd(36), 1));
    EXPECT_FALSE(t.AcceptsUnit(Cmd(36), 2));
    // Index 3 is one past the last building and must be refused.
    EXPECT_FALSE(t.AcceptsUnit(Cmd(36), 3));
}
