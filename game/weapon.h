#pragma once
// Weapon-type and weapon master records (wtype.dat, weapon.dat) and the questions the rules ask
// of a weapon.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/land.h"

constexpr int kArmCount = 5;
constexpr int kArmSetCount = 4;
constexpr int kCargoBayCount = 6;
constexpr int kTargetClassCount = 7;
constexpr int kDefenceClassCount = 6;
constexpr int kRoleCount = 18;
constexpr int kArmKindCount = 11;
constexpr int kWeaponTypeColumns = 6;
constexpr int kWeaponColumns = 194;
constexpr int kMaxWeapons = 2000;  // the production bit set addresses weapons 0-1999

// One weapon type (19 bytes).
struct BRPCWeaponType {
    char name[14] = {};
    uint8_t zocRadius[kLayerCount] = {};

    bool HasZoc() const;
    int GetWidestZocLayer() const;
};

// Weapon flag bits.
enum : uint16_t {
    kWeaponDetectLayer6 = 0x0008,
    kWeaponMayHide = 0x0010,
    kWeaponDetectLayer5 = 0x0020,
    kWeaponCloseReconUndersea = 0x0040,
    kWeaponMayOccupy = 0x0080,
    kWeaponWorksOnBridges = 0x0100,
    kWeaponParatroops = 0x0400,
    kWeaponByProductType = 0x0800,
    kWeaponWorksOnBuildings = 0x1000,
    kWeaponHard = 0x2000,
};

// Arm kinds.
enum BRPCArmKind : uint8_t {
    kArmNormal = 0,
    kArmMissile,
    kArmBallistic,
    kArmAntiAir,
    kArmTorpedo,
    kArmSupply,
    kArmGun,
    kArmBomb,
    kArmWarhead,
    kArmEcm,
    kArmWorks,
    kArmNone,
};

// One armament (34 bytes).
struct BRPCArm {
    char name[18] = {};
    uint8_t range = 0;
    uint8_t hitPower = 0;
    uint8_t attack[kTargetClassCount] = {};
    uint8_t strike = 0;
    uint8_t kind = kArmNone;
    uint16_t weight = 0;
    uint16_t flags = 0;
};

// One armament set (10 bytes).
struct BRPCArmSet {
    uint8_t ammo[kArmCount] = {};
    uint8_t move = 0;
    uint8_t fastMove = 0;
    uint8_t reduction = 0;
    uint16_t fuel = 0;
};

// Facts about one hex that decide whether a transport may load there.
struct BRPCLoadHexFacts {
    uint8_t landKind = 0;
    bool transportAircraftHex = false;  // terrain flag 0x02
    bool vtolHex = false;               // flag 0x04 on the terrain, pillbox or road
    bool helicopterHex = false;         // flag 0x08 likewise
    bool infantryCanEnter = false;      // movement cost of 歩兵A above 0
    bool stowRule = false;              // rule 6
    uint8_t anyBuildingRule = 0;        // rule 26
    bool hasBuilding = false;
    int buildingOwner = 0;     // 0 none, 1-8 the countries
    bool ownerAllied = false;  // the owner and the loading country are allied
};

// One weapon (304 bytes).
struct BRPCWeapon {
    char name[34] = {};
    uint8_t available = 0;
    uint8_t spare1 = 0;
    uint8_t layer = 0;
    uint8_t moveType = 0;
    uint8_t role = 0;
    uint8_t weaponType = 0;
    uint8_t machines = 0;
    uint16_t flags = 0;
    uint8_t machineStrength = 0;
    uint8_t searchRadius[kLayerCount] = {};
    uint16_t price = 0;
    uint8_t cargoBay[kCargoBayCount] = {};
    uint8_t carriedClass = 0;
    uint16_t transportClass = 0;
    uint16_t defence[kDefenceClassCount] = {};
    uint16_t supplyBy = 0;
    uint8_t spare2 = 0;
    uint8_t fixedArmSet = 0;
    uint16_t transformTo = 0;    // weapon index + 1, 0 none
    uint16_t missileWeapon = 0;  // weapon index + 1, 0 none
    uint16_t reloadTurns = 0;
    BRPCArm arms[kArmCount];
    BRPCArmSet armSets[kArmSetCount];
    uint16_t picture = 0;
    uint16_t spare4 = 0;
    uint16_t moveAnimation = 0;
    uint16_t icon = 0;
    uint16_t icon16 = 0;

    int GetLayer() const { return layer; }
    int GetTargetClass() const;
    int GetDefenceClass() const;
    int GetMaxSearchRange() const;
    bool IsArmSetUsable(int k) const;
    bool HasArmSetChoice() const;
    bool CanAttackClass(int k, int c) const;
    int GetBestTargetClass(int k) const;
    bool HasStrikeArm() const;
    int GetStrikeArmRange(int i) const;
    bool HasSupplyArm() const;
    bool HasBallisticArm() const;
    bool HasEcmArm() const;
    bool IsJammingType() const;
    int GetPlannerCategory() const;
    // The type icon; transformWeapon is the record of transformTo when it has one.
    int GetIconIndex(const BRPCWeapon* transformWeapon) const;
    // Whether a transport of this weapon may take troops aboard at the hex described.
    bool CanLoadAtHex(const BRPCLoadHexFacts& hex) const;
};

// Names of the look-up columns.
extern const char* const kMoveTypeNames[kMoveTypeCount];
extern const char* const kLayerNames[kLayerCount];
extern const char* const kRoleNames[kRoleCount];
extern const char* const kArmKindNames[kArmKindCount];

const char* GetMoveTypeName(int type);  // "" outside 0-17
int GetWeaponCategory(const BRPCWeapon& w);
int GetWeaponMoveGroup(const BRPCWeapon& w);

BRPCWeaponType ParseWeaponTypeLine(const std::vector<char*>& fields);
// One weapon from a split weapon.dat line; column 6 is looked up among the weapon types.
BRPCWeapon ParseWeaponLine(const std::vector<char*>& fields, const std::vector<BRPCWeaponType>& types);
