/*
 * Turns a fight record and the unit table into the starting state of both sides and a battle plan
 * with its duration. SetupBattle works in passes whose order matters: machine counts of both
 * sides, then each side's state and targets, then the shots, which raise the other side's hit
 * points, and last presence, length and plan. The small functions above it classify categories and
 * pick backgrounds without keeping state. Random values come only from the caller's generator, so
 * adding, removing or reordering draws changes the battle that a given seed produces.
 */
#include "battlescene/fight_setup.h"

#include <algorithm>
#include <cstring>

#include "game/weapon.h"

namespace {

int Clamp10(int n) { return std::clamp(n, 0, kCvMachines); }

// Copies at most width bytes of a text that may lack its terminator; dst holds width + 1.
void CopyName(char* dst, size_t width, const char* src, size_t srcSize) {
    // Clears width + 1 bytes and copies at most width, so a terminator always remains; a null
    // source gives an empty text.
    std::memset(dst, 0, width + 1);
    if (!src) return;
    const size_t n = strnlen(src, std::min(width, srcSize));
    std::memcpy(dst, src, n);
}

int Random100(std::mt19937& rng) { return static_cast<int>(rng() % 100u); }

const BRCVUnitRecord& RecordOf(const std::vector<BRCVUnitRecord>& units, int weapon, int* number) {
    const int count = static_cast<int>(units.size());
    // Record numbers are the weapon plus one, wrapped into the table: with 300 records, weapon 299
    // gives 0 and weapon -5 gives -4 + 300 = 296. The table must not be empty, as its size is the
    // divisor.
    int n = (weapon + 1) % count;
    if (n < 0) n += count;
    *number = n;
    return units[static_cast<size_t>(n)];
}

void SetDefaultPlan(BRCVBattlePlan& p) {
    for (int s = 0; s < 2; ++s) {
        std::fill(std::begin(p.plan[s]), std::end(p.plan[s]), 0);
        p.plan[s][0] = 1;
        p.plan[s][1] = 2;
    }
}

void SetPlan(BRCVBattlePlan& p, int side, std::initializer_list<int> values) {
    std::fill(std::begin(p.plan[side]), std::end(p.plan[side]), 0);
    int i = 0;
    for (int v : values) p.plan[side][i++] = v;
}

}  // namespace

BRCVSideState EmptySideState() { return BRCVSideState{}; }

// A side in one of these categories keeps its whole strength as hit points in slot 0 and is aimed
// at only there; other sides use one slot per machine.
bool IsCountedCategory(int c) {
    return c == 1 || c == 7 || c == 8 || c == 9 || (c >= 20 && c <= 30) || c == 32 || c == 36 || c == 37;
}

bool IsGroundCategory(int c) { return (c >= 0 && c <= 9) || c == 31 || (c >= 36 && c <= 39); }

// Gives 0 or 1 for the side to show wide, or -1 for neither. Exactly one side must be a ground
// category and not an excluded one: categories 2 and 20 give 0, 20 and 2 give 1, 8 and 20 give -1.
int ChooseWideSide(int a, int d, int attackerOwner, int defenderOwner) {
    if (attackerOwner == kCvHiddenOwner || defenderOwner == kCvHiddenOwner) return -1;
    auto excluded = [](int c) { return c == 5 || c == 8 || c == 31 || c == 38 || c == 39; };
    if (IsGroundCategory(a) && !IsGroundCategory(d) && !excluded(a)) return 0;
    if (IsGroundCategory(d) && !IsGroundCategory(a) && !excluded(d)) return 1;
    return -1;
}

int SideBackground(int layer, int terrainNumber) {
    // The water terrains of land.dat by number, and the sea picture each shows.
    struct Sea {
        int terrain, background;
    };
    static constexpr Sea kSea[] = {
        {11, 50},  // 海
        {10, 51},  // 浅瀬
        {21, 52},  // 港
        {6, 53},   // 河川
        {7, 49},   // 深い河
        {24, 51},  // 橋
    };
    switch (layer) {
        case 0:
        case 1:
            return kCvSkyBackground;
        case 4:
            return kCvUnderwaterBackground;
        case 3:
            for (const Sea& s : kSea)
                if (s.terrain == terrainNumber) return s.background;
            // A terrain that is not in the table uses its own number as the background, as layer 2
            // does.
            return terrainNumber;
        default:
            return terrainNumber;
    }
}

void SetupBattle(const BRCVFightRecord& record, const std::vector<BRCVUnitRecord>& units, std::mt19937& rng,
                 BRCVSideState (&sides)[2], BRCVBattlePlan& plan) {
    plan = BRCVBattlePlan{};
    int number[2] = {0, 0};
    const BRCVUnitRecord* rec[2] = {&RecordOf(units, record.side[0].weapon, &number[0]),
                                    &RecordOf(units, record.side[1].weapon, &number[1])};
    const int wide =
        ChooseWideSide(rec[0]->category, rec[1]->category, record.side[0].country, record.side[1].country);
    if (wide >= 0) plan.wide[wide] = true;

    // Machines before (1-10) and after (0-before) of both sides first: targets need the other's.
    int before[2], after[2];
    for (int s = 0; s < 2; ++s) {
        // A count of 14 becomes 10 and 0 becomes 1, so no later modulo by a machine count divides
        // by zero. Bounding after by before keeps the losses from going negative.
        before[s] = Clamp10(record.side[s].machinesBefore);
        if (before[s] == 0) before[s] = 1;
        after[s] = std::clamp(record.side[s].machinesAfter, 0, before[s]);
    }

    for (int s = 0; s < 2; ++s) {
        const BRCVFightEntry& e = record.side[s];
        const BRCVUnitRecord& r = *rec[s];
        BRCVSideState& st = sides[s];
        // Starts from the empty state so that nothing from an earlier battle survives; an arm
        // outside 0-4 then simply keeps the empty animation and muzzle.
        st = EmptySideState();
        st.owner = e.country;
        st.unitRecord = number[s];
        st.weaponType = e.weaponType;
        st.background = SideBackground(r.layer, e.terrain);
        st.category = r.category;
        if (e.weaponRecord) CopyName(st.weaponName, 32, e.weaponRecord->name, sizeof e.weaponRecord->name);
        CopyName(st.unitName, 32, e.name, 32);
        if (e.typeRecord) CopyName(st.typeName, 16, e.typeRecord->name, sizeof e.typeRecord->name);
        if (e.armRecord) CopyName(st.armName, 16, e.armRecord->name, sizeof e.armRecord->name);
        if (e.arm >= 0 && e.arm < kCvArmEntries) {
            st.animation = r.arms[e.arm].animation;
            st.muzzleX = r.arms[e.arm].muzzleX;
            st.muzzleY = r.arms[e.arm].muzzleY;
        }
        for (int i = 0; i < kCvMachines; ++i) {
            st.target[i] = -1;
            st.hitFrame[i] = -1;
            st.delay[i] = Random100(rng);
            st.wobble[i] = Random100(rng);
            st.lean[i] = Random100(rng);
        }
        st.machinesBefore = before[s];
        st.machinesAfter = after[s];
        // With 4 machines, a counted side gets 4 points in slot 0; any other side gets 1 point in
        // each of slots 0 to 3.
        if (IsCountedCategory(st.category))
            st.hitPoints[0] = before[s];
        else
            for (int i = 0; i < before[s]; ++i) st.hitPoints[i] = 1;
        // Targets: the first n machines aim at n different machines of the other side.
        const int n = before[1 - s];
        int list[kCvMachines];
        for (int i = 0; i < kCvMachines; ++i) list[i] = i;
        // Only the first n entries are shuffled, so they remain a permutation of the other side's
        // machines. Shooters past n reuse them through i % n: with n = 3, machine 4 shares the
        // target of machine 1.
        for (int j = n - 1; j >= 1; --j)
            std::swap(list[j], list[static_cast<int>(rng() % static_cast<unsigned>(n))]);
        const bool otherCounted = IsCountedCategory(rec[1 - s]->category);
        for (int i = 0; i < kCvMachines; ++i) st.target[i] = otherCounted ? 0 : list[i % n];
        st.criticalBlink = e.critical ? 0 : -1;
    }
    SetDefaultPlan(plan);

    // Shots: the first L destroy one machine each, the next up to H hit without destroying.
    for (int s = 0; s < 2; ++s) {
        BRCVSideState& st = sides[s];
        BRCVSideState& other = sides[1 - s];
        // If the other side falls from 6 to 4 and hits is 5, shots 0 and 1 destroy and shots 2 to
        // 4 each add a point to their target. A counted target then has 6 + 3 = 9 points, and five
        // hits leave the 4 survivors.
        const int L = before[1 - s] - after[1 - s];
        const int H = std::max(record.side[s].hits, 0);
        for (int i = 0; i < L && i < kCvMachines; ++i) st.shot[i] = 1;
        for (int i = L; i < H && i < kCvMachines; ++i) {
            st.shot[i] = 1;
            ++other.hitPoints[st.target[i]];
        }
        // Must follow the shot loop, which uses the target as an index. Slots beyond the side's
        // strength keep a target only if they shoot.
        for (int i = before[s]; i < kCvMachines; ++i)
            if (!st.shot[i]) st.target[i] = -1;
    }
    for (BRCVSideState& st : sides)
        for (int i = 0; i < kCvMachines; ++i) st.present[i] = st.hitPoints[i] > 0 ? 1 : 0;

    // Length and plan.
    const BRCVSideState& A = sides[0];
    const BRCVSideState& D = sides[1];
    // The first matching case wins, so this one keeps the default plan even when an owner is
    // hidden.
    if ((A.animation == 82 && (D.category == 31 || D.category == 8)) ||
        (D.animation == 82 && (A.category == 31 || A.category == 8))) {
        plan.duration = 75;
    } else if (A.owner == kCvHiddenOwner) {
        plan.duration = 75;
        SetPlan(plan, 0, {3, 3, 3});
        SetPlan(plan, 1, {2, 0, 0});
    } else if (D.owner == kCvHiddenOwner) {
        plan.duration = 75;
        SetPlan(plan, 0, {2, 0, 0});
        SetPlan(plan, 1, {3, 3, 3});
    } else if (record.side[0].counterAtRange) {
        // The long form needs a defender that both survives and has an animation; if either is
        // missing, 150 is used.
        plan.duration = after[1] > 0 && D.animation != 0 ? 300 : 150;
        SetPlan(plan, 0, {1, 0, 0, 2, 0});
        SetPlan(plan, 1, {0, 2, 1, 0, 0});
        // Here the limit is the defender's surviving count, so slots of lost machines that do not
        // shoot drop their target too.
        for (int i = after[1]; i < kCvMachines; ++i)
            if (!sides[1].shot[i]) sides[1].target[i] = -1;
    } else {
        plan.duration = 150;
    }
}
