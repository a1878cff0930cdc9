// The battle's modifier blocks (the figures the attack preview shows) and a misfire onto a troop
// the viewer cannot see.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "rules/combat_values.h"
#include "rules/engagement.h"
#include "tests/rules/battle_field.h"

// Blocks compare and print field by field (found by argument-dependent lookup).
inline bool operator==(const BRPCModifierBlock& x, const BRPCModifierBlock& y) {
    return x.baseAttack == y.baseAttack && x.attackBonus == y.attackBonus && x.baseDefence == y.baseDefence &&
           x.defenceBonus == y.defenceBonus && x.reduction == y.reduction &&
           x.terrainBonus == y.terrainBonus && x.cover == y.cover && x.encirclement == y.encirclement;
}

inline void PrintTo(const BRPCModifierBlock& m, std::ostream* os) {
    *os << "{attack " << m.baseAttack << "+" << m.attackBonus << ", defence " << m.baseDefence << "+"
        << m.defenceBonus << ", reduction " << m.reduction << ", terrain " << m.terrainBonus << ", cover "
        << m.cover << ", encirclement " << m.encirclement << "}";
}

namespace {

enum Land { kPlain, kHill, kWood };
enum Weapon { kHard, kSoft };

// A hard attacker whose troop stands at (2, 1) and fights from the hill at (3, 1), against a
// soft defender in the wood at (4, 1), on a 9 x 5 map (the transposed hexes (1, 3) and (1, 4)
// hold the other terrains). Every figure differs between the sides and between the classes.
struct ModifierField {
    spatial::World w;
    int a = -1, d = -1;
    ModifierField() {
        w.lands = {spatial::UniformLand(1), spatial::UniformLand(1), spatial::UniformLand(1)};
        w.lands[kHill].evasion[2] = 30;
        w.lands[kWood].evasion[2] = 15;
        auto weapon = [](bool hard, int vsHard, int vsSoft, int defHard, int defSoft, uint16_t armFlags,
                         int reduction) {
            BRPCWeapon x;
            x.layer = 2;
            x.moveType = 2;
            x.machines = 5;
            x.machineStrength = 10;
            x.flags = hard ? kWeaponHard : 0;
            x.arms[0].kind = kArmNormal;
            x.arms[0].range = 1;
            x.arms[0].hitPower = 10;
            x.arms[0].flags = armFlags;
            x.arms[0].attack[2] = static_cast<uint8_t>(vsHard);
            x.arms[0].attack[5] = static_cast<uint8_t>(vsSoft);
            x.defence[2] = static_cast<uint8_t>(defHard);
            x.defence[5] = static_cast<uint8_t>(defSoft);
            x.armSets[0].ammo[0] = 10;
            x.armSets[0].reduction = static_cast<uint8_t>(reduction);
            return x;
        };
        w.weapons = {weapon(true, 61, 55, 20, 27, 0x19 | kArmGuided, 40),
                     weapon(false, 44, 33, 12, 18, 0x19, 25)};
        w.Commit();
        w.Map(9, 5);
        w.G().TerrainAt(3, 1).terrain = kHill;
        w.G().TerrainAt(1, 3).terrain = kWood;
        w.G().TerrainAt(4, 1).terrain = kWood;
        w.G().TerrainAt(1, 4).terrain = kHill;
        w.Country(0);
        w.Country(1);
        w.Rule(12);  // experience: rank 3 gives 15, rank 1 gives 5
        w.Rule(21);  // encirclement
        a = w.Troop(0, kHard, 2, 1);
        d = w.Troop(1, kSoft, 4, 1);
        w.G().GetTroop(0, a)->experience = 1000;
        w.G().GetTroop(1, d)->experience = 200;
        // An attacker's friend next to the defender; a defender's friend next to the attacker's
        // own hex but two hexes from where it fights.
        w.Troop(0, kHard, 5, 1);
        w.Troop(1, kSoft, 1, 1);
    }
    BRPCEngagement& Engage(int defenderArm) {
        BRPCEngagement& e = w.G().engagement;
        e.SetAttackerAt(w.G(), 0, a, 3, 1, 0);
        e.SetDefender(w.G(), 1, d);
        e.side[0].arm = 0;
        e.side[1].arm = static_cast<int16_t>(defenderArm);
        FillModifierBlocks(w.G(), e);
        return e;
    }
};

TEST(BattleModifiers, BlocksOfBothSides) {
    ModifierField f;
    BRPCGame& g = f.w.G();
    const int surround = EncirclementValue(g, 0, f.a, 1, f.d, 4, 1);
    ASSERT_GT(surround, 0);
    ASSERT_GT(EncirclementValue(g, 1, f.d, 0, f.a, 2, 1), 0) << "the attacker's own hex is surrounded";

    const BRPCEngagement& e = f.Engage(0);
    // Attacker: its gun against the soft class, its defence against the soft class, the hill;
    // no reduction since the defender's gun is not guided.
    EXPECT_EQ(e.side[0].modifiers, (BRPCModifierBlock{55, 15, 27, 15, 0, 30, 0, surround}));
    // Defender: against the hard class, the wood, the reduction of its arm set against a guided
    // arm; the attacker fights from (3, 1), where nothing of the defender's side is adjacent.
    EXPECT_EQ(e.side[1].modifiers, (BRPCModifierBlock{44, 5, 12, 5, 25, 15, 0, 0}));

    // A defender with no arm to reply has no attack figures; its defence stays.
    const BRPCEngagement& silent = f.Engage(-1);
    EXPECT_EQ(silent.side[0].modifiers, (BRPCModifierBlock{55, 15, 27, 15, 0, 30, 0, surround}));
    EXPECT_EQ(silent.side[1].modifiers, (BRPCModifierBlock{0, 0, 12, 5, 25, 15, 0, 0}));

    // An empty hex: both blocks are clear.
    BRPCEngagement& empty = g.engagement;
    empty.side[1].list = -1;
    FillModifierBlocks(g, empty);
    EXPECT_EQ(empty.side[0].modifiers, BRPCModifierBlock{});
    EXPECT_EQ(empty.side[1].modifiers, BRPCModifierBlock{});
}

// A cannon at (1, 3) misfires at a tank at (3, 3); the shot goes to neighbour 1 of (3, 3), where
// an enemy tank stands that the viewer (the cannon's country) cannot see. The explosion is shown
// at that hex, and nothing tells where the unseen tank is.
TEST(BattleModifiers, MisfireOntoAnUnseenTroopExplodesAtItsHex) {
    for (bool hits : {false, true}) {
        battle::Field f;
        f.w.Rule(20);
        f.w.Rule(3);
        const int a = f.w.Troop(0, battle::kCannon, 1, 3);
        const int b = f.w.Troop(1, battle::kTank, 3, 3);
        const BRPCHexPoint n = f.G().Neighbor(3, 3, 1);
        const int o = f.w.Troop(1, battle::kTank, n.col, n.row);
        for (int layer = 0; layer < kVisibilityLayers; ++layer) f.G().Visibility().ClearLayer(layer);
        ASSERT_FALSE(f.G().IsTroopSeenBy(0, 1, o));
        battle::Prepare(f.G(), 0, a, 1, b);
        if (hits)
            battle::Script(f.G(), {0, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        else
            battle::Script(f.G(), {0, 1, 5, 99, 99, 99, 99, 99});
        f.Fight();
        const BRPCEngagement& e = f.G().engagement;
        EXPECT_EQ(e.side[1].col, n.col);
        EXPECT_EQ(e.side[1].row, n.row);
        EXPECT_EQ(f.T(1, o).strength, hits ? 0 : 50);
        EXPECT_TRUE(f.Logged("notice 5,0,0")) << hits;
        EXPECT_TRUE(f.Logged("duel 1,3,255,255")) << hits;
        EXPECT_TRUE(f.Logged("explosion " + f.Hex(n))) << hits;
        EXPECT_FALSE(f.Logged("explosion 1,3")) << hits;
        EXPECT_FALSE(f.Logged("explosion 3,3")) << hits;
        for (const std::string& line : f.ui.log)
            EXPECT_EQ(line.rfind("destroyed ", 0), std::string::npos) << line;
    }
}

}  // namespace
