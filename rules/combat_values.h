#pragma once
// Combat arithmetic: attack and defence values, jamming cover, encirclement, the damage estimate
// and the choice of armament. Integer arithmetic in a fixed order; divisions truncate toward
// zero; products that can pass 32 bits under extreme data are formed in 64 bits.

#include <cstdint>
#include <memory>

class BRPCGame;
struct BRPCEngagement;

// ---- The arithmetic itself -----------------------------------------------------------------

// Attack after experience, guided reduction and cover, clamped to 1..999 (an attack value of 0
// for the class stays 0).
int ComposeAttackValue(int base, int experienceBonus, bool guided, int reduction, int cover);
// Defence after experience, terrain evasion and encirclement; negative past 100 % encirclement.
int ComposeDefenceValue(int base, int experienceBonus, int evasion, int encirclement);
// Jamming cover % of a hex at distance d from the nearest jammer of the fitting type on its layer
// (3 sea surface, 0 high air); 0 on other layers or out of reach.
int CoverPercentAt(int layer, int distance);
// Encirclement % from the summed strike of the encircling troops.
int EncirclementPercent(int64_t sum);
// Expected loss in the target's display units (tenths of the machine for a single-machine
// target). A target weapon whose machine strength is 0 takes no loss.
int EstimateLoss(int attackerDisplay, int hitPower, int defence, int attack, int targetMachines,
                 int targetMachineStrength, bool atLeastOne);

// ---- The rules on the running game ---------------------------------------------------------

// Arm flag bits.
enum : uint16_t {
    kArmClose = 0x01,
    kArmDistant = 0x02,
    kArmArea = 0x04,
    kArmAttack = 0x08,
    kArmCounter = 0x10,
    kArmGuided = 0x40,
    kArmAfterMove = 0x80,
};

int AttackValue(const BRPCGame& g, int list, int index, int targetList, int targetIndex, int col, int row,
                int arm);
int CoverValue(const BRPCGame& g, int country, int col, int row, int layer);

// While a scope lives, CoverValue for its game on the creating thread takes each country's
// jamming units from lists built on first use, instead of walking the country's troop list on
// every query. The answers are the same as long as no troop changes its state, weapon or hex
// while the scope lives, as during one scanner run. A scope opened for the same game inside
// another uses the outer one's lists; other threads and other games are not affected. Build it on
// the stack.
class BRPCJammerScope {
public:
    // Allocation-free until the first query: scanners open one per visited hex.
    explicit BRPCJammerScope(const BRPCGame& game);
    ~BRPCJammerScope() {
        if (installed_) active_ = outer_;
    }
    BRPCJammerScope(const BRPCJammerScope&) = delete;
    BRPCJammerScope& operator=(const BRPCJammerScope&) = delete;

private:
    friend int CoverValue(const BRPCGame& g, int country, int col, int row, int layer);
    struct Lists;
    // The scope CoverValue uses for g on this thread, nullptr for the plain walk.
    static BRPCJammerScope* ActiveFor(const BRPCGame& g) {
        BRPCJammerScope* s = active_;
        return s && &s->game_ == &g ? s : nullptr;
    }
    // The smallest hex distance from (col, row) to one of the country's jamming units for the
    // layer (0 or 3) when it is near enough to give cover; else a distance that gives none.
    int NearestJammer(int country, int layer, int col, int row);
    struct FreeLists {
        void operator()(Lists* lists) const;
    };

    static inline thread_local BRPCJammerScope* active_ = nullptr;  // innermost installed scope
    const BRPCGame& game_;
    BRPCJammerScope* outer_;
    bool installed_;
    std::unique_ptr<Lists, FreeLists> lists_;  // built on the first query
};

int ExperienceBonus(const BRPCGame& g, int list, int index);
int EncirclementValue(const BRPCGame& g, int list, int index, int targetList, int targetIndex, int col,
                      int row);
int DefenceValue(const BRPCGame& g, int list, int index, int col, int row, int enemyList, int enemyIndex,
                 int enemyDefenceClass);
int EstimateDamage(const BRPCGame& g, int list, int index, int targetList, int targetIndex, int col, int row,
                   int arm, bool atLeastOne);
int ArmStrikeValue(const BRPCGame& g, int list, int index, int targetList, int targetIndex, int arm);
int ChooseArm(const BRPCGame& g, int list, int index, int targetList, int targetIndex, int col, int row,
              int required, int excluded, int distance, bool ballisticOnly);
int BestArmStrikeValue(const BRPCGame& g, int list, int index, int targetList, int targetIndex, int required,
                       int excluded, int distance);
int MaxArmRange(const BRPCGame& g, int list, int index);
// MaxArmRangeVs and HasAdjacentAttackVs for every target class 0-6 at once.
void ArmReachByClass(const BRPCGame& g, int list, int index, int (&range)[7], bool (&adjacent)[7]);
int MaxArmRangeVs(const BRPCGame& g, int list, int index, int targetClass);
bool HasAdjacentAttackVs(const BRPCGame& g, int list, int index, int targetClass);
int MaxStrikeArmRange(const BRPCGame& g, int list, int index, bool afterMoveOnly);
int MaxBallisticRange(const BRPCGame& g, int list, int index);
int MaxBallisticStrikeRange(const BRPCGame& g, int list, int index);
int FirstUsableArm(const BRPCGame& g, int list, int index, int required, int excluded);
