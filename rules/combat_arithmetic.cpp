/*
 * Integer formulas for attack, defence, cover, encirclement and expected loss, which work on plain
 * numbers without access to the game. Divisions truncate at each step, so changing the order of
 * the steps changes results.
 */
#include <cstdint>

#include "rules/combat_values.h"

// Base 50, bonus 10, guided, reduction 20 and cover 30 give 55, 44, then 30. A nonzero base ends
// within 1 to 999.
int ComposeAttackValue(int base, int experienceBonus, bool guided, int reduction, int cover) {
    if (base == 0) return 0;
    int64_t a = base;
    a = a + a * experienceBonus / 100;
    if (guided) {
        a = (100 - reduction) * a / 100;
        a = (100 - cover) * a / 100;
    }
    if (a <= 0) return 1;
    return a > 999 ? 999 : static_cast<int>(a);
}

// Base 40, bonus 10, evasion 20 and encirclement 25 give 44, 52, then 39. Encirclement above 100
// turns a positive value negative.
int ComposeDefenceValue(int base, int experienceBonus, int evasion, int encirclement) {
    int64_t f = base;
    f = f + f * experienceBonus / 100;
    f = f + f * evasion / 100;
    const int64_t d = (100 - static_cast<int64_t>(encirclement)) * f / 100;
    if (d > INT32_MAX) return INT32_MAX;
    if (d < INT32_MIN) return INT32_MIN;
    return static_cast<int>(d);
}

int CoverPercentAt(int layer, int distance) {
    if (layer == 3) return distance <= 6 ? (7 - distance) * 10 : 0;
    if (layer == 0) return distance <= 5 ? (6 - distance) * 10 : 0;
    return 0;
}

int EncirclementPercent(int64_t sum) {
    if (sum == 0) return 0;
    const int64_t e = sum / 5;
    // Nonzero support too small for a full percent still counts as 1.
    if (e < 1) return 1;
    return e > INT32_MAX ? INT32_MAX : static_cast<int>(e);
}

int EstimateLoss(int attackerDisplay, int hitPower, int defence, int attack, int targetMachines,
                 int targetMachineStrength, bool atLeastOne) {
    int64_t m = static_cast<int64_t>(attackerDisplay) * hitPower * 3 / 4;
    // Display strength 10, hit power 60, defence 40 and attack 50 give 450, then 135; against
    // machine strength 20 the loss is 6, or 67 for a single-machine target.
    m = m * (100 - static_cast<int64_t>(defence)) * attack / 10000;
    if (targetMachineStrength <= 0) return 0;
    const int k = targetMachines == 1 ? 10 : 1;
    int64_t r = m * k / targetMachineStrength;
    if (atLeastOne && m > 0 && r == 0) return 1;
    if (r > INT32_MAX) return INT32_MAX;
    if (r < INT32_MIN) return INT32_MIN;
    return static_cast<int>(r);
}
