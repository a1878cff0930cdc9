// Replenishment: machines added in the supply phase by a roll, limited by the room, the funds
// and, for a human country, the player's answer.
#include <gtest/gtest.h>

#include "rules/replenish.h"
#include "tests/rules/supply_world.h"

namespace {
using supply::World;

TEST(Replenish, MachinesForRoll) {
    struct Case {
        int roll;
        bool experienceRule;
        int rank;
        bool stowRule;
        int n;
    };
    // Rolls sit on both sides of the steps: without the experience rule 29 gives 1, 30 gives 2 and
    // 90 gives 3, whatever the rank. With it the steps move with the rank, so 40 is enough for 3
    // at rank 1. Stowing off adds 2, as in 90 giving 5.
    const Case cases[] = {
        {29, false, 0, true, 1},  {30, false, 0, true, 2},  {89, false, 5, true, 2}, {90, false, 0, true, 3},
        {29, false, 0, false, 3}, {90, false, 0, false, 5}, {59, true, 4, true, 1},  {65, true, 4, true, 2},
        {70, true, 4, true, 3},   {9, true, 0, true, 1},    {10, true, 0, true, 2},  {39, true, 1, true, 2},
        {40, true, 1, true, 3},   {90, true, 5, true, 3},   {89, true, 5, false, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplenishMachinesForRoll(c.roll, c.experienceRule, c.rank, c.stowRule), c.n)
            << "roll " << c.roll << " rank " << c.rank;
}

TEST(Replenish, SingleMachineStrengthSteps) {
    // 4 points a machine: strengths 1-4 show 3, 5, 8 and 10 tenths.
    EXPECT_EQ(SingleMachineDisplay(3, 4), 8);
    // No strength shows 6 tenths. The last argument picks the side to go to: false goes up to
    // strength 3, which shows 8, and true goes down to strength 2, which shows 5.
    EXPECT_EQ(SingleMachineStrengthFor(6, 4, false), 3);
    EXPECT_EQ(SingleMachineStrengthFor(6, 4, true), 2);
    EXPECT_EQ(SingleMachineStrengthFor(10, 4, false), 4);
}

// State of the troop and its country before the call; experience may be left out of a row and is
// then 0.
struct Before {
    int weapon;
    int strength;
    int funds;
    int roll;
    int experience = 0;
};
struct Expected {
    int strength;
    int funds;
    int experience = 0;
};

// Rule 6 on (no bonus of 2), rule 12 off: roll 0 gives 1, 30 gives 2, 90 gives 3.
World ReplenishWorld(const Before& b) {
    World w;
    w.Rule(6);
    BRPCTroop& t = w.Troop(0, 0, b.weapon, 2, 2);
    t.strength = static_cast<uint8_t>(b.strength);
    t.experience = static_cast<uint16_t>(b.experience);
    w.G().GetCountry(0).funds = b.funds;
    // Queues the value the next roll returns, so the number of machines is known in advance.
    w.Script({b.roll});
    return w;
}

TEST(Replenish, Table) {
    // In the experience row 5 machines with 1000 each are joined by 3 new ones, giving 1000 x 5 /
    // 8 = 625. In the first single-machine row the step from 5 to 8 tenths costs 3 x 100, which
    // leaves 700 of 1000.
    struct Case {
        const char* name;
        Before before;
        Expected after;
    };
    // Squads have 10 machines of 10 points, tanks 5; both cost 100 a machine.
    const Case cases[] = {
        {"two machines", {supply::kSquad, 50, 1000, 30}, {70, 800}},
        {"display 9 + 3 is held to the limit of 10", {supply::kSquad, 90, 1000, 90}, {100, 900}},
        {"funds 250 buy 2 of 3", {supply::kSquad, 50, 250, 90}, {70, 50}},
        {"no funds", {supply::kSquad, 50, 99, 90}, {50, 99}},
        {"experience is shared by the new machines", {supply::kSquad, 50, 1000, 90, 1000}, {80, 700, 625}},
        {"never past the machines per unit", {supply::kTank, 40, 1000, 90}, {50, 900}},
        {"full strength", {supply::kTank, 50, 1000, 90}, {50, 1000}},
        {"headquarters are never replenished", {supply::kHeadquarters, 5, 1000, 90}, {5, 1000}},
        // 4 points a machine: display 5 + 1 tenth is reached only at strength 3 (8 tenths).
        {"single machine: the step grows to one a strength reaches", {supply::kSingle, 2, 1000, 0}, {3, 700}},
        // 2 tenths affordable of 3: 5 + 2 = 7 cannot be shown; 5 is kept, n falls to 0.
        {"single machine: an unaffordable step lowers n", {supply::kSingle, 2, 200, 0}, {2, 200}},
        {"single machine up to full strength", {supply::kSingle, 3, 1000, 90}, {4, 800}},
    };
    for (const Case& c : cases) {
        World w = ReplenishWorld(c.before);
        w.G().ReplenishTroop(0, 0);
        const BRPCTroop& t = *w.G().GetTroop(0, 0);
        EXPECT_EQ(t.strength, c.after.strength) << c.name;
        EXPECT_EQ(w.G().GetCountry(0).funds, c.after.funds) << c.name;
        EXPECT_EQ(t.experience, c.after.experience) << c.name;
        // The whole log is compared: a purchase reports the status once, and a call that buys
        // nothing leaves the interface untouched. No question may appear either, since these
        // countries are not human.
        const bool paid = c.after.funds != c.before.funds;
        EXPECT_EQ(w.ui.log, paid ? std::vector<std::string>{"status"} : std::vector<std::string>{}) << c.name;
    }
}

TEST(Replenish, StowingOffAddsTwo) {
    World w = ReplenishWorld({supply::kSquad, 20, 1000, 0});
    // ReplenishWorld has switched rule 6 on, so it is switched off after that. Roll 0 then gives 1
    // + 2 = 3 machines, and strength goes from 20 to 50.
    w.Rule(6, 0);
    w.G().ReplenishTroop(0, 0);
    EXPECT_EQ(w.G().GetTroop(0, 0)->strength, 50);
}

TEST(Replenish, HumanCountryIsAsked) {
    for (bool yes : {false, true}) {
        World w = ReplenishWorld({supply::kSquad, 50, 1000, 30});
        // A nonzero player makes the country human, so the purchase waits for an answer. A refusal
        // must leave both strength and funds as they were.
        w.G().GetCountry(0).player = 1;
        w.ui.replenishAnswer = yes;
        w.G().ReplenishTroop(0, 0);
        EXPECT_EQ(w.G().GetTroop(0, 0)->strength, yes ? 70 : 50);
        EXPECT_EQ(w.G().GetCountry(0).funds, yes ? 800 : 1000);
        // The question comes before any status line and ends with the 2 machines that roll 30
        // offers.
        EXPECT_EQ(w.ui.log.front(), "ask 0 2");
    }
}

TEST(Replenish, CarriedMachineLimitUnderRule27) {
    World w;
    w.UseMap({"~~~"});
    w.Rule(6);
    w.Rule(27);
    w.Troop(0, 0, supply::kCarrier, 1, 0).strength = 4;  // display 4 tenths
    BRPCTroop& t = w.Aboard(0, 1, supply::kSquad, 0, 0);
    t.strength = 20;
    w.G().GetCountry(0).funds = 1000;
    // Roll 90 offers 3 machines, which would bring the squad from 2 to 5. The carrier's display of
    // 4 allows 2, so 200 is paid and not 300.
    w.Script({90});
    w.G().ReplenishTroop(0, 1);
    EXPECT_EQ(t.strength, 40) << "held to the carrier's display strength";
    EXPECT_EQ(w.G().GetCountry(0).funds, 800);
}

}  // namespace
