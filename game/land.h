#pragma once
// Terrain master records (land.dat).

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kMoveTypeCount = 18;
constexpr int kLayerCount = 5;
constexpr int kLandKindCount = 27;
constexpr int kLandColumns = 77;
constexpr int kMaxStowCapacity = 6;

// Terrain kinds, in the order of their names in land.dat.
enum BRPCLandKind : uint8_t {
    kLandBasic = 0,
    kLandRiver,
    kLandDeepRiver,
    kLandFrozenRiver,
    kLandSnowfield,
    kLandShallows,
    kLandSea,
    kLandPillbox,
    kLandWasteland,
    kLandRoad,
    kLandBuilding,
    kLandCapital,
    kLandLargeCity,
    kLandMediumCity,
    kLandSmallCity,
    kLandAirport,
    kLandPort,
    kLandFactory,
    kLandBase,
    kLandBridge,
    kLandOilField,
    kLandPowerPlant,
    kLandMissileBase,
    kLandWeaponFactory,
    kLandDam,
    kLandTunnel,
    kLandFortress,
};

// Terrain flag bits.
enum : uint8_t {
    kLandConcealing = 0x01,
    kLandTransportAircraft = 0x02,
    kLandVtol = 0x04,
    kLandTransportHelicopter = 0x08,
    kLandParatroops = 0x10,
    kLandBridgeBuildable = 0x20,
    kLandPillboxBuildable = 0x40,
};

// One terrain kind (76 bytes in the original layout; kept in memory only).
struct BRPCLand {
    char name[14] = {};
    uint8_t number = 0;
    uint8_t kind = 0;
    uint8_t moveCost[kMoveTypeCount] = {};  // 0 impassable
    uint8_t evasion[kMoveTypeCount] = {};
    uint8_t durability = 0;
    uint8_t captureDurability = 0;
    uint16_t refuelMask = 0;  // bit c: weapon category c
    uint16_t rearmMask = 0;
    uint16_t supplyMask = 0;
    uint16_t fourthMask = 0;
    uint8_t searchRadius[kLayerCount] = {};
    uint8_t stowCapacity = 0;  // 0-6
    uint16_t income = 0;
    uint16_t miniMapColour = 0;
    uint16_t picture = 0;
    uint8_t flags = 0;

    bool IsBuilding() const { return kind > kLandRoad; }
};

// The 27 kind names of land.dat column 2.
extern const char* const kLandKindNames[kLandKindCount];

// One record from the fields of a split land.dat line (missing columns read empty).
BRPCLand ParseLandLine(const std::vector<char*>& fields);
