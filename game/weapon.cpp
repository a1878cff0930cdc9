/*
 * Turns split lines of the weapon-type and weapon tables into records and answers rule questions
 * from those records. A word in a line is looked up in the name tables here and its position
 * becomes the stored number, so table order is part of the data. Types must be parsed before
 * weapons, because a weapon stores its type as a position in that list. The queries combine the
 * arms with the ammo of one arm set and keep nothing between calls.
 */
#include "game/weapon.h"

#include <cstring>

#include "game/textreader.h"

// GetWeaponMoveGroup tests ranges of these positions, so a new or moved name must be matched
// there.
const char* const kMoveTypeNames[kMoveTypeCount] = {
    "高空",  "低空",  "キャタピラA", "キャタピラB", "キャタピラC", "キャタピラD",
    "車両A", "車両B", "車両C",       "歩兵A",       "歩兵B",       "歩兵C",
    "海上A", "海上B", "海上C",       "海中A",       "海中B",       "ホバークラフト",
};
const char* const kLayerNames[kLayerCount] = {"高空", "低空", "地上", "海上", "海中"};
const char* const kRoleNames[kRoleCount] = {
    "対空攻撃", "対地攻撃", "対艦攻撃", "空中支援",     "地上支援",     "海支援",
    "占領",     "輸送",     "補給",     "偵察",         "弾道ミサイル", "弾頭",
    "対潜哨戒", "爆撃",     "対潜攻撃", "防空レーダー", "工事",         "搭載",
};
const char* const kArmKindNames[kArmKindCount] = {
    "通常", "ﾐｻｲﾙ", "弾道ﾐｻｲﾙ", "対空", "魚雷", "補給", "大砲", "爆弾", "弾頭", "ECM", "工作",
};

namespace {

// A position in the list of weapon types, like the other bare type numbers below, so it holds only
// while the type lines keep their order.
constexpr int kTypeMissile = 34;
// File order of the six attack and defence columns: aircraft, helicopter, hard, soft, ship,
// submarine, stored at these classes.
constexpr int kClassOfColumn[6] = {0, 1, 2, 5, 3, 4};

const char* const kCarriedNames[9] = {"なし", "艦載機", "VTOL", "ヘリ",          "重車両",
                                      "車両", "軽車両", "歩兵", "ホバークラフト"};
const uint8_t kCarriedBits[9] = {0, 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
const char* const kTransportNames[8] = {"なし",     "輸送機", "VTOL",   "輸送ヘリ",
                                        "輸送車両", "輸送艦", "揚陸艦", "ホバークラフト"};

// Borrows the field list by reference and must not outlive it. U8 and U16 keep only the low bits,
// so 300 read by U8 becomes 44.
struct Columns {
    const std::vector<char*>& f;
    const char* Text(size_t i) const { return CsvField(f, i); }
    long Num(size_t i) const { return ParseNumber(Text(i)); }
    uint8_t U8(size_t i) const { return static_cast<uint8_t>(Num(i)); }
    uint16_t U16(size_t i) const { return static_cast<uint16_t>(Num(i)); }
    bool Yes(size_t i) const { return IsYesMark(Text(i)); }
    // Yes columns from first on, each setting the next bit of the list.
    template <typename T, size_t N>
    T Bits(size_t first, const T (&bits)[N]) const {
        T v = 0;
        for (size_t i = 0; i < N; ++i) {
            if (Yes(first + i)) v = static_cast<T>(v | bits[i]);
        }
        return v;
    }
};

// The first character is the highest bit: "101" gives 0xA0. A short text leaves the remaining bits
// 0, and characters past the eighth are ignored.
uint8_t ParseCargoBay(const char* text) {
    uint8_t mask = 0;
    for (int i = 0; i < 8 && text[i] != '\0'; ++i) {
        if (text[i] == '1') mask |= static_cast<uint8_t>(0x80 >> i);
    }
    return mask;
}

BRPCArm ParseArm(const Columns& c, size_t at) {
    BRPCArm a;
    CopyName(a.name, sizeof a.name, c.Text(at));
    a.range = c.U8(at + 1);
    a.hitPower = c.U8(at + 2);
    // The fourth column lands in class 5 and the fifth and sixth in 3 and 4, so that attack and
    // defence share the class numbers GetDefenceClass gives.
    for (int i = 0; i < 6; ++i) a.attack[kClassOfColumn[i]] = c.U8(at + 3 + i);
    a.attack[6] = c.U8(at + 9);
    a.strike = c.U8(at + 10);
    a.kind = static_cast<uint8_t>(LookUpName(c.Text(at + 11), kArmKindNames, kArmKindCount, kArmNone));
    a.weight = c.U16(at + 12);
    static const uint16_t kFlags[7] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x40, 0x80};
    a.flags = c.Bits(at + 13, kFlags);
    return a;
}

BRPCArmSet ParseArmSet(const Columns& c, size_t at) {
    BRPCArmSet s;
    for (int i = 0; i < kArmCount; ++i) s.ammo[i] = c.U8(at + i);
    s.move = c.U8(at + 5);
    s.fastMove = c.U8(at + 6);
    s.reduction = c.U8(at + 7);
    s.fuel = c.U16(at + 8);
    return s;
}

}  // namespace

bool BRPCWeaponType::HasZoc() const {
    for (uint8_t r : zocRadius) {
        if (r != 0) return true;
    }
    return false;
}

// A tie goes to the lower layer. With no zone at all the answer is 0 too, so HasZoc has to be
// asked to tell the cases apart.
int BRPCWeaponType::GetWidestZocLayer() const {
    int best = 0;
    for (int k = 1; k < kLayerCount; ++k) {
        if (zocRadius[k] > zocRadius[best]) best = k;
    }
    return best;
}

const char* GetMoveTypeName(int type) {
    return type >= 0 && type < kMoveTypeCount ? kMoveTypeNames[type] : "";
}

int GetWeaponCategory(const BRPCWeapon& w) {
    switch (w.layer) {
        case 0:
        case 1:
            if (w.weaponType == 4) return 1;
            return w.weaponType >= 13 && w.weaponType <= 18 ? 2 : 0;
        case 2:
            return 3;
        default:
            return 4;
    }
}

int GetWeaponMoveGroup(const BRPCWeapon& w) {
    const int t = w.moveType;
    if (t <= 1) return 0;
    if (t <= 5) return 1;
    if (t <= 8) return 2;
    if (t <= 11) return 3;
    return t <= 16 ? 4 : 5;
}

// Class 6 exists only for attack values; defence has six entries, so it must be indexed with
// GetDefenceClass, for missiles too.
int BRPCWeapon::GetTargetClass() const { return weaponType == kTypeMissile ? 6 : GetDefenceClass(); }

int BRPCWeapon::GetDefenceClass() const {
    if (layer == 2) return (flags & kWeaponHard) ? 2 : 5;
    return layer;
}

int BRPCWeapon::GetMaxSearchRange() const {
    int best = 0;
    for (uint8_t r : searchRadius) best = r > best ? r : best;
    return best;
}

// The fixed set counts as usable even with no ammo; the other sets need ammo for at least one arm.
bool BRPCWeapon::IsArmSetUsable(int k) const {
    if (k < 0 || k >= kArmSetCount) return false;
    if (k == fixedArmSet) return true;
    for (uint8_t a : armSets[k].ammo) {
        if (a != 0) return true;
    }
    return false;
}

bool BRPCWeapon::HasArmSetChoice() const {
    int usable = 0;
    for (int k = 0; k < kArmSetCount; ++k) usable += IsArmSetUsable(k) ? 1 : 0;
    return usable > 1;
}

// An arm counts only if set k carries ammo for it. Class 2 is also reached by an arm's value for
// class 5, and class 0 by its value for class 6; the reverse does not hold.
bool BRPCWeapon::CanAttackClass(int k, int c) const {
    if (k < 0 || k >= kArmSetCount || c < 0 || c >= kTargetClassCount) return false;
    for (int i = 0; i < kArmCount; ++i) {
        if (armSets[k].ammo[i] == 0) continue;
        const BRPCArm& a = arms[i];
        if (a.attack[c] != 0 || (c == 2 && a.attack[5] != 0) || (c == 0 && a.attack[6] != 0)) return true;
    }
    return false;
}

// Only arms with ammo and the highest hit power are compared by attack value. With hit powers 3
// and 5, a value of 90 on the first loses to 20 on the second.
int BRPCWeapon::GetBestTargetClass(int k) const {
    if (k < 0 || k >= kArmSetCount) return 5;
    int topPower = -1;
    for (int i = 0; i < kArmCount; ++i) {
        if (armSets[k].ammo[i] != 0 && arms[i].hitPower > topPower) topPower = arms[i].hitPower;
    }
    int best = 5;
    int bestValue = 0;
    for (int i = 0; i < kArmCount; ++i) {
        if (armSets[k].ammo[i] == 0 || arms[i].hitPower != topPower) continue;
        // Class 5 is not weighed: it is the answer when no value for classes 0 to 4 is above 0.
        // The strict comparison keeps the earlier arm and the lower class on a tie.
        for (int c = 0; c < 5; ++c) {
            if (arms[i].attack[c] > bestValue) {
                bestValue = arms[i].attack[c];
                best = c;
            }
        }
    }
    return best;
}

bool BRPCWeapon::HasStrikeArm() const {
    for (int i = 0; i < kArmCount; ++i) {
        if (arms[i].strike != 0 && arms[i].kind != kArmBallistic) return true;
    }
    return false;
}

int BRPCWeapon::GetStrikeArmRange(int i) const {
    if (i < 0 || i >= kArmCount) return 0;
    return arms[i].strike != 0 && arms[i].kind != kArmBallistic ? arms[i].range : 0;
}

bool BRPCWeapon::HasSupplyArm() const {
    for (const BRPCArm& a : arms) {
        if (a.kind == kArmSupply) return true;
    }
    return false;
}

bool BRPCWeapon::HasBallisticArm() const {
    for (const BRPCArm& a : arms) {
        if (a.kind == kArmBallistic && a.hitPower != 0) return true;
    }
    return false;
}

bool BRPCWeapon::HasEcmArm() const {
    for (const BRPCArm& a : arms) {
        if (a.kind == kArmEcm) return true;
    }
    return false;
}

bool BRPCWeapon::IsJammingType() const { return weaponType == 6 || weaponType == 41 || weaponType == 43; }

// The groups do not overlap, so the order of the tests is free; 1 is never returned. For example
// 12 gives 0, 13 gives 2 and 14 falls through to 5.
int BRPCWeapon::GetPlannerCategory() const {
    const int t = weaponType;
    if (t <= 2 || t == 12 || (t >= 27 && t <= 31)) return 0;
    if ((t >= 3 && t <= 5) || t == 13 || t == 19 || t == 20 || (t >= 23 && t <= 26) || t == 33 || t == 37)
        return 2;
    if (t == 32 || (t >= 40 && t <= 47) || t == 54 || t == 55) return 3;
    if (t == 9 || t == 17 || t == 18) return 4;
    return 5;
}

int BRPCWeapon::GetIconIndex(const BRPCWeapon* transformWeapon) const {
    if (transformTo != 0) {
        // Of two forms, the one with the lower move in set 0 gets its own icon: type 31 with move
        // 1 against 6 gives 60. With equal moves or a null partner the type number is used.
        if (transformWeapon && armSets[0].move < transformWeapon->armSets[0].move) {
            static const int kTypes[7] = {25, 27, 29, 31, 32, 33, 35};
            for (int i = 0; i < 7; ++i) {
                if (weaponType == kTypes[i]) return 57 + i;
            }
        }
        return weaponType;
    }
    if (std::strncmp(name, "民間", 4) == 0) {
        if (weaponType == 37) return 64;
        if (weaponType == 21) return 65;
    }
    return weaponType;
}

bool BRPCWeapon::CanLoadAtHex(const BRPCLoadHexFacts& hex) const {
    const bool port = hex.landKind == kLandPort;
    const bool shallows = hex.landKind == kLandShallows;
    bool terrainOk;
    switch (transportClass) {
        case 1:
            terrainOk = hex.transportAircraftHex;
            break;
        case 2:
            terrainOk = hex.vtolHex;
            break;
        case 3:
            terrainOk = hex.helicopterHex;
            break;
        case 4:
            terrainOk = true;
            break;
        case 5:
            terrainOk = port;
            break;
        case 6:
            terrainOk = port || shallows;
            break;
        case 7:
            terrainOk = port || shallows || hex.infantryCanEnter;
            break;
        default:
            // Classes 0 and 8 end here: of them only type 49 loads, and only in a port.
            terrainOk = weaponType == 49 && port;
            break;
    }
    if (!terrainOk) return false;
    // This exemption needs rule 6 off and rule 26 on; otherwise a building must have an owner
    // allied with the loading country, and an unowned one refuses.
    if (!hex.stowRule && hex.anyBuildingRule != 0) return true;
    if (!hex.hasBuilding) return true;
    return hex.buildingOwner != 0 && hex.ownerAllied;
}

BRPCWeaponType ParseWeaponTypeLine(const std::vector<char*>& f) {
    BRPCWeaponType t;
    CopyName(t.name, sizeof t.name, CsvField(f, 0));
    for (int k = 0; k < kLayerCount; ++k)
        t.zocRadius[k] = static_cast<uint8_t>(ParseNumber(CsvField(f, 1 + k)));
    return t;
}

BRPCWeapon ParseWeaponLine(const std::vector<char*>& f, const std::vector<BRPCWeaponType>& types) {
    const Columns c{f};
    BRPCWeapon w;
    CopyName(w.name, sizeof w.name, c.Text(0));
    w.available = c.Yes(1) ? 1 : 0;
    w.spare1 = c.U8(2);
    w.layer = static_cast<uint8_t>(LookUpName(c.Text(3), kLayerNames, kLayerCount, 0));
    w.moveType = static_cast<uint8_t>(LookUpName(c.Text(4), kMoveTypeNames, kMoveTypeCount, 0));
    w.role = static_cast<uint8_t>(LookUpName(c.Text(5), kRoleNames, kRoleCount, 0));
    // The first equal name wins. The position has to fit a byte, hence the limit of 256; no match
    // leaves type 0.
    for (size_t i = 0; i < types.size() && i < 256; ++i) {
        if (std::strcmp(c.Text(6), types[i].name) == 0) {
            w.weaponType = static_cast<uint8_t>(i);
            break;
        }
    }
    w.machines = c.U8(7);
    w.machineStrength = c.U8(8);
    static const uint16_t kFlags[10] = {0x0008, 0x0010, 0x0020, 0x0040, 0x0080,
                                        0x0100, 0x1000, 0x0400, 0x0800, 0x2000};
    w.flags = c.Bits(9, kFlags);
    for (int k = 0; k < kLayerCount; ++k) w.searchRadius[k] = c.U8(19 + k);
    w.price = c.U16(24);
    for (int b = 0; b < kCargoBayCount; ++b) w.cargoBay[b] = ParseCargoBay(c.Text(25 + b));
    const int carried = LookUpName(c.Text(31), kCarriedNames, 9, 0);
    w.carriedClass = kCarriedBits[carried];
    // 8 lies one past the last name and is treated like 0 in CanLoadAtHex.
    w.transportClass = static_cast<uint16_t>(LookUpName(c.Text(32), kTransportNames, 8, 8));
    for (int i = 0; i < 6; ++i) w.defence[kClassOfColumn[i]] = c.U16(33 + i);
    // The first two are swapped against bit order: column 39 sets 0x0002 and column 40 sets
    // 0x0001.
    static const uint16_t kSupply[9] = {0x0002, 0x0001, 0x0004, 0x0100, 0x0200,
                                        0x0400, 0x0800, 0x1000, 0x2000};
    w.supplyBy = c.Bits(39, kSupply);
    w.spare2 = c.U8(48);
    w.fixedArmSet = c.U8(49);
    w.transformTo = c.U16(50);
    w.missileWeapon = c.U16(51);
    w.reloadTurns = c.U16(52);
    // Five arms of 20 columns fill 53 to 152 and four sets of 9 fill 153 to 188, so these strides
    // must match what ParseArm and ParseArmSet read.
    for (int i = 0; i < kArmCount; ++i) w.arms[i] = ParseArm(c, 53 + 20 * i);
    for (int k = 0; k < kArmSetCount; ++k) w.armSets[k] = ParseArmSet(c, 153 + 9 * k);
    w.picture = c.U16(189);
    w.spare4 = c.U16(190);
    w.moveAnimation = c.U16(191);
    w.icon = c.U16(192);
    w.icon16 = c.U16(193);
    return w;
}
