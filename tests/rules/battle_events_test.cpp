// Battles that misfire, strike an area, breach alliances or are shown, hidden or stopped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "tests/rules/battle_field.h"

using battle::Field;
using battle::Prepare;
using battle::Script;

namespace {

// A cannon at (1,3) fires at a tank two hexes away at (3,3); the misfire draw s = 1 sends the
// shot to neighbour 1 of (3,3).
struct MisfireCase {
    int rule30;
    int occupant;  // -1 empty, else the list of a tank on the misfire hex
    int draws;
    int occupantStrength;
    bool friendlyBit;
};

TEST(BattleMisfire, ShotsGoAstrayOntoANeighbour) {
    for (const MisfireCase& c :
         {MisfireCase{0, -1, 8, 0, false}, MisfireCase{0, 0, 13, 50, false}, MisfireCase{0, 2, 13, 50, false},
          MisfireCase{1, 0, 13, 0, true}, MisfireCase{0, 1, 13, 0, false}}) {
        Field f;
        f.w.Rule(20);
        f.w.Rule(30, c.rule30);
        const int a = f.w.Troop(0, battle::kCannon, 1, 3);
        const int b = f.w.Troop(1, battle::kTank, 3, 3);
        const BRPCHexPoint n = f.G().Neighbor(3, 3, 1);
        const int o = c.occupant >= 0 ? f.w.Troop(c.occupant, battle::kTank, n.col, n.row) : -1;
        Prepare(f.G(), 0, a, 1, b);
        if (c.occupant < 0)
            Script(f.G(), {0, 1, 5, 99, 99, 99, 99, 99});  // misfire, direction, x, misses
        else
            Script(f.G(), {0, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // five hits of 10
        EXPECT_EQ(f.Fight(), c.draws) << c.occupant << " rule 30 " << c.rule30;
        const BRPCEngagement& e = f.G().engagement;
        EXPECT_EQ(e.side[1].col, n.col);
        EXPECT_EQ(e.side[1].row, n.row);
        EXPECT_EQ(f.T(1, b).strength, 50);  // the aimed-at tank is untouched
        EXPECT_TRUE(f.Logged("notice 5,0,0"));
        EXPECT_TRUE(f.Logged("duel 1,3,255,255"));
        EXPECT_FALSE(f.Logged("break alliances 0"));  // a misfire breaches nothing
        EXPECT_EQ(f.T(0, a).experience, 0);
        if (c.occupant < 0) {
            EXPECT_EQ(e.side[1].list, -1);
            EXPECT_EQ(e.side[1].country, 1);  // keeps the first defender's country
            EXPECT_TRUE(f.Logged("explosion " + f.Hex(n)));
            EXPECT_FALSE(f.Logged("scene 1"));
            EXPECT_EQ(f.T(0, a).strength, 50);  // nobody fired back
            continue;
        }
        EXPECT_EQ(f.T(c.occupant, o).strength, c.occupantStrength);
        EXPECT_EQ(f.ui.lastRecord.side[0].hits, c.occupantStrength == 50 ? 0 : 5);
        EXPECT_EQ((f.G().friendlyFireMask & 1) != 0, c.friendlyBit);
    }
}

// A computer's shot at a human's tank that goes astray is shown to the human even when only
// battles with humans are shown, onto an empty hex and onto another computer unit alike.
TEST(BattleMisfire, AimedAtAHumanIsShownWithoutFightOfAll) {
    for (bool occupied : {false, true}) {
        Field f;
        f.w.Rule(20);
        f.G().Settings().fightOfAll = false;
        const int a = f.w.Troop(1, battle::kCannon, 1, 3);
        const int b = f.w.Troop(0, battle::kTank, 3, 3);
        const BRPCHexPoint n = f.G().Neighbor(3, 3, 1);
        if (occupied) f.w.Troop(1, battle::kTank, n.col, n.row);
        Prepare(f.G(), 1, a, 0, b);
        Script(f.G(), {0, 1, 5, 99, 99, 99, 99, 99, 5, 99, 99, 99, 99, 99});
        f.Fight();
        EXPECT_EQ(f.G().engagement.side[1].col, n.col);
        EXPECT_TRUE(f.Logged("duel 1,3,255,255")) << occupied;
    }
}

TEST(BattleMisfire, OddsByRankAndNoDrawAtDistanceOne) {
    struct Case {
        int rule12, experience, distance, firstDraw, draws;
        bool misfired;
    };
    // Without a misfire the cannon's five shots miss and the tank two hexes away has no reply.
    for (const Case& c :
         {Case{0, 0, 2, 1, 7, false}, Case{0, 2550, 2, 9, 7, false}, Case{1, 2550, 2, 99, 7, false},
          Case{1, 2550, 2, 0, 8, true}, Case{0, 0, 1, 5, 12, false}}) {
        Field f;
        f.w.Rule(20);
        f.w.Rule(12, c.rule12);
        const int a = f.w.Troop(0, battle::kCannon, 1, 3);
        const int b = f.w.Troop(1, battle::kTank, 1 + c.distance, 3);
        f.T(0, a).experience = static_cast<uint16_t>(c.experience);
        Prepare(f.G(), 0, a, 1, b);
        if (c.misfired)
            Script(f.G(), {c.firstDraw, 1, 5, 99, 99, 99, 99, 99});
        else if (c.distance == 1)
            Script(f.G(), {5, 99, 99, 99, 99, 99, 5, 99, 99, 99, 99, 99});
        else
            Script(f.G(), {c.firstDraw, 5, 99, 99, 99, 99, 99});
        EXPECT_EQ(f.Fight(), c.draws) << c.rule12 << " " << c.firstDraw;
        EXPECT_EQ(f.Logged("notice 5,0,0"), c.misfired);
    }
}

// Artillery at (1,3) shells a tank at (3,3); neighbours of the target: an enemy (list 1), an
// ally (list 2) and an own tank (list 0).
TEST(BattleAreaEffect, HalvedHitPowerOnTheNeighbours) {
    for (int rule30 : {0, 1})
        for (bool anim : {true, false}) {
            Field f;
            f.w.Rule(30, rule30);
            f.w.Rule(12);
            f.G().Settings().mapOnBombAnim = anim;
            const int a = f.w.Troop(0, battle::kArtillery, 1, 3);
            const int b = f.w.Troop(1, battle::kTank, 3, 3);
            const BRPCHexPoint n0 = f.G().Neighbor(3, 3, 0), n1 = f.G().Neighbor(3, 3, 2),
                               n2 = f.G().Neighbor(3, 3, 4);
            const int enemy = f.w.Troop(1, battle::kTank, n0.col, n0.row);
            const int ally = f.w.Troop(2, battle::kTank, n1.col, n1.row);
            const int own = f.w.Troop(0, battle::kTank, n2.col, n2.row);
            f.T(1, enemy).strength = 20;
            Prepare(f.G(), 0, a, 1, b);
            // Main fire: x, five hits with rolls (50 damage); then per neighbour x and five hits
            // of (10 + 1) / 2 = 5.
            Script(f.G(),
                   {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0});
            EXPECT_EQ(f.Fight(), rule30 ? 29 : 17) << rule30 << anim;
            EXPECT_EQ(f.T(1, b).Presence(), 0);
            EXPECT_EQ(f.T(1, enemy).strength, 0);
            EXPECT_EQ(f.T(1, enemy).Presence(), 0);  // destroyed by the area effect
            EXPECT_FALSE(f.G().IsTroopAtHex(n0.col, n0.row, 2));
            EXPECT_EQ(f.T(2, ally).strength, rule30 ? 25 : 50);
            EXPECT_EQ(f.T(0, own).strength, rule30 ? 25 : 50);
            EXPECT_EQ(f.T(0, own).experience, rule30 ? 10 : 0);
            EXPECT_EQ(f.T(0, own).flags & kTroopFought, rule30 ? kTroopFought : 0);
            EXPECT_EQ(f.Logged("blast 3,3"), anim);
            if (anim) {
                EXPECT_EQ(f.ui.lastRecord.side[0].hits, rule30 ? 20 : 10);
            }
        }
}

TEST(BattleAreaEffect, AtDistanceOneOnlyForMissileWeapons) {
    for (int type : {0, 34}) {
        Field f;
        BRPCWeapon striker = f.w.weapons[battle::kTank];
        striker.weaponType = static_cast<uint8_t>(type);
        striker.arms[0].flags |= 0x04;
        f.w.weapons.push_back(striker);
        f.w.Commit();
        const int a = f.w.Troop(0, 3, 2, 3);
        const int b = f.w.Troop(1, battle::kTank, 3, 3);
        const BRPCHexPoint n = f.G().Neighbor(3, 3, 0);
        f.w.Troop(1, battle::kTank, n.col, n.row);
        Prepare(f.G(), 0, a, 1, b);
        f.G().engagement.side[1].arm = -1;  // no counter-fire
        f.G().engagement.ComputeFigures(f.G());
        Script(f.G(), {5, 99, 99, 99, 99, 99, 5, 99, 99, 99, 99, 99});
        EXPECT_EQ(f.Fight(), type == 34 ? 12 : 6) << type;
    }
}

TEST(BattleAlliances, AttackingAnAllyBreaksTheAlliance) {
    struct Case {
        int list;
        const char* expected;
    };
    for (const Case& c : {Case{2, "break alliances 0"}, Case{kCivilianList, "break civilian alliance 0"}}) {
        Field f;
        f.G().Civilians().alliance = 1;
        const int a = f.w.Troop(0, battle::kTank, 2, 2);
        const int b = f.w.Troop(c.list, battle::kTank, 3, 2);
        Prepare(f.G(), 0, a, c.list, b);
        Script(f.G(), {5, 99, 99, 99, 99, 99, 5, 99, 99, 99, 99, 99});
        f.Fight();
        EXPECT_TRUE(f.Logged(c.expected)) << c.list;
    }
}

// The display: who watches, what is shown; the results never depend on it.
TEST(BattleDisplay, ShownOnlyToSomebodyWatching) {
    struct Case {
        int player0;
        bool fightOfAll, windowShown, showFight, fightOnReal;
        bool duel, scene, resultWindow;
    };
    const Case cases[] = {
        {1, false, true, true, true, true, true, false},    // a human side
        {2, false, true, true, true, false, false, false},  // computer against computer
        {2, true, true, true, true, true, true, false},     // ... shown with FightOfAll
        {1, true, false, true, true, false, false, false},  // minimised
        {1, true, true, false, true, true, false, false},   // ShowFight off: map animation only
        {1, true, true, true, false, true, false, true},    // the result window
    };
    int baseline[2] = {-1, -1};
    for (const Case& c : cases) {
        Field f;
        f.G().GetCountry(0).player = static_cast<uint8_t>(c.player0);
        BRPCEnvironment& env = f.G().Settings();
        env.fightOfAll = c.fightOfAll;
        env.showFight = c.showFight;
        env.fightOnReal = c.fightOnReal;
        f.ui.mainWindowShown = c.windowShown;
        const int a = f.w.Troop(0, battle::kTank, 2, 2);
        const int b = f.w.Troop(1, battle::kTank, 3, 2);
        Prepare(f.G(), 0, a, 1, b);
        Script(f.G(), {5, 10, 9, 90, 47, 0, 48, 0, 4, 0, 44, 5, 45, 99, 20, 9, 50});
        EXPECT_EQ(f.Fight(), 17);
        EXPECT_EQ(f.Logged("duel 2,2,3,2"), c.duel) << &c - cases;
        EXPECT_EQ(f.Logged("scene 1"), c.scene) << &c - cases;
        EXPECT_EQ(f.Logged("result window"), c.resultWindow) << &c - cases;
        if (baseline[0] < 0) baseline[0] = f.T(0, a).strength, baseline[1] = f.T(1, b).strength;
        EXPECT_EQ(f.T(0, a).strength, baseline[0]);
        EXPECT_EQ(f.T(1, b).strength, baseline[1]);
    }
}

TEST(BattleDisplay, UnseenDefenderIsCountryNineInTheRecord) {
    Field f;
    f.w.Rule(3);
    const int a = f.w.Troop(0, battle::kTank, 2, 2);
    const int b = f.w.Troop(1, battle::kTank, 3, 2);
    for (int layer = 0; layer < kVisibilityLayers; ++layer) f.G().Visibility().ClearLayer(layer);
    f.G().Visibility().SetSeen(1, 2, 2, 2);  // the defender sees the attacker
    Prepare(f.G(), 0, a, 1, b);
    Script(f.G(), {5, 99, 99, 99, 99, 99, 5, 99, 99, 99, 99, 99});
    f.Fight();
    EXPECT_EQ(f.ui.lastRecord.side[1].country, 9);
    EXPECT_EQ(f.ui.lastRecord.side[0].country, 0);
    EXPECT_TRUE(f.Logged("duel 2,2,255,255"));
}

// The record gives each side's terrain by the land's terrain number, not by its list index.
TEST(BattleDisplay, RecordCarriesTheTerrainNumberOfEachSidesHex) {
    Field f;
    BRPCLand plain = spatial::UniformLand(1), sea = spatial::UniformLand(1);
    plain.number = 4;
    sea.number = 11;
    f.w.lands = {plain, sea};
    f.w.Commit();
    const int a = f.w.Troop(0, battle::kTank, 2, 2);
    const int b = f.w.Troop(1, battle::kTank, 3, 2);
    f.G().TerrainAt(3, 2).terrain = 1;
    Prepare(f.G(), 0, a, 1, b);
    Script(f.G(), {5, 99, 99, 99, 99, 99, 5, 99, 99, 99, 99, 99});
    f.Fight();
    EXPECT_EQ(f.ui.lastRecord.side[0].terrain, 4);
    EXPECT_EQ(f.ui.lastRecord.side[1].terrain, 11);
}

// A stop of the game during the display ends the battle with the exception; the flag and the
// strength shown for the repaint are restored.
TEST(BattleDisplay, StopDuringTheDisplayRestoresFlagAndStrength) {
    for (int at : {1, 2, 4}) {
        Field f;
        f.ui.throwAtDisplayCall = at;  // duel, scene, blast, repaint of the defender
        const int a = f.w.Troop(0, battle::kArtillery, 1, 3);
        const int b = f.w.Troop(1, battle::kTank, 3, 3);
        const BRPCHexPoint n = f.G().Neighbor(3, 3, 0);
        f.w.Troop(1, battle::kTank, n.col, n.row);
        Prepare(f.G(), 0, a, 1, b);
        Script(f.G(), {5, 0, 0, 99, 99, 99, 99, 5, 0, 0, 0, 0, 0});
        try {
            f.G().ExecuteFight();
            ADD_FAILURE() << "no stop at " << at;
        } catch (const BRPCThinkProcActionExp& e) {
            EXPECT_EQ(e.code, 3);
        }
        EXPECT_EQ(f.G().battleInProgress, 0) << at;
        EXPECT_EQ(f.T(1, b).strength, 50) << at;  // results are not applied, nothing left swapped
        if (at == 4) {
            EXPECT_EQ(f.ui.repaintStrengths.back(), 40);
        }
    }
}

// Stop and close requests made while the battle is shown are acted on at its end.
class RequestingServices : public BRPCRecordingBattleServices {
public:
    using BRPCRecordingBattleServices::BRPCRecordingBattleServices;
    BRPCGame* game = nullptr;
    void RunFightDisplay(const BRCVFightRecord& r, bool playSe) override {
        BRPCRecordingBattleServices::RunFightDisplay(r, playSe);
        EXPECT_EQ(game->battleInProgress, 1);
        game->stopRequestedInBattle = 1;
        game->closeRequestedInBattle = 1;
    }
};

TEST(BattleDisplay, StopAndCloseRequestsAreActedOnAtTheEnd) {
    for (int delegated : {0, 1}) {
        spatial::World w = battle::MakeWorld();
        RequestingServices ui(w.G());
        ui.game = &w.G();
        w.G().SetBattleServices(&ui);
        w.G().Requests().delegation = delegated != 0;
        const int a = w.Troop(0, battle::kTank, 2, 2);
        const int b = w.Troop(1, battle::kTank, 3, 2);
        Prepare(w.G(), 0, a, 1, b);
        w.G().stopRequestedInBattle = 1;  // an old request is cleared when the battle starts
        Script(w.G(), {5, 99, 99, 99, 99, 99, 5, 99, 99, 99, 99, 99});
        w.G().ExecuteFight();
        const std::vector<std::string> tail(ui.log.end() - 2, ui.log.end());
        if (delegated)
            EXPECT_EQ(tail, (std::vector<std::string>{"close think window", "close request"}));
        else
            EXPECT_EQ(tail, (std::vector<std::string>{"think button held", "close request"}));
        EXPECT_EQ(w.G().Requests().pauseRequested.load(), !delegated);
        EXPECT_FALSE(w.G().Requests().delegation.load());
        EXPECT_EQ(w.G().stopRequestedInBattle, 0);
    }
}

}  // namespace
