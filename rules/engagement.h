#pragma once
// The engagement record: one attacking troop (side 0) against one defending troop (side 1), with
// the figures the battle resolution and the attack preview work from.

#include <cstdint>

class BRPCGame;

// Display figures of one side, filled by FillModifierBlocks.
struct BRPCModifierBlock {
    int32_t baseAttack = 0;
    int32_t attackBonus = 0;
    int32_t baseDefence = 0;
    int32_t defenceBonus = 0;
    int32_t reduction = 0;
    int32_t terrainBonus = 0;
    int32_t cover = 0;
    int32_t encirclement = 0;
};

struct BRPCEngagementSide {
    int16_t list = -1;  // -1: no troop (an empty hex)
    int16_t index = 0;
    int16_t country = 0;  // the list, or list - 100 for a missile list
    uint16_t weapon = 0;
    int16_t arm = -1;
    int32_t col = 0;  // where the side fights from (attacker) or at (defender)
    int32_t row = 0;
    int16_t attack = 0;
    int16_t defence = 0;
    int16_t hitPower = 0;
    int16_t shots = 0;
    int16_t strengthBefore = 0;
    int16_t strengthAfter = 0;
    int16_t experienceBefore = 0;
    int16_t experienceAfter = 0;
    uint8_t mode = 0;  // 1: the attack follows a move (the arm must be usable after moving)
    BRPCModifierBlock modifiers;

    bool HasTroop() const { return list >= 0; }
};

struct BRPCEngagement {
    BRPCEngagementSide side[2];

    void SetSide(const BRPCGame& g, int s, int list, int index);
    void SetAttacker(const BRPCGame& g, int list, int index) { SetSide(g, 0, list, index); }
    void SetAttackerAt(const BRPCGame& g, int list, int index, int col, int row, int mode);
    void SetDefender(const BRPCGame& g, int list, int index) { SetSide(g, 1, list, index); }
    void ChooseArms(const BRPCGame& g);
    void ComputeFigures(const BRPCGame& g);
    void ComputeSplashFigures(const BRPCGame& g);
    void RefreshStrength(const BRPCGame& g, int s);
    int MachinesBefore(const BRPCGame& g, int s) const;
    int MachinesAfter(const BRPCGame& g, int s) const;
    int StrengthBefore(const BRPCGame& g, int s) const;
    int StrengthAfter(const BRPCGame& g, int s) const;
    void ApplyResult(BRPCGame& g, int s) const;
    // Hex distance between the two sides' hexes.
    int Distance() const;
};

// Fills both sides' modifier blocks from the sides' arms and engagement hexes.
void FillModifierBlocks(const BRPCGame& g, BRPCEngagement& e);

// Shot figures; they draw from the game's random pool as the battle rules order.
int HitChance(BRPCGame& g, int s, const BRPCEngagement& e);
int RollHitDamage(BRPCGame& g, int s, const BRPCEngagement& e);

// Experience ceiling and the fatigue ceiling of the battle rules.
constexpr int kBattleMaxExperience = 2550;
constexpr int kBattleMaxFatigue = 50;
