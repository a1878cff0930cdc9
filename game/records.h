#pragma once
// The fixed-layout scenario records that saved games and map files hold: countries, buildings,
// pillboxes, named places, the rule block, the turn state and the civilian settings. Each has a
// documented byte layout, a size constant and little-endian Write/Read.

#include <cstddef>
#include <cstdint>

#include "game/lebytes.h"
#include "game/rules.h"

class BRPCGame;

constexpr int kCountryCount = 8;
constexpr int kSideCount = 9;  // countries 0-7 and the civilians
constexpr int kPlaceSlots = 500;
constexpr int kCivilianTroopLimit = 200;

// Country record, 90 bytes:
//  0 name[18]  18 think routine  19 player (0 none, 1 human, 2 computer)  20 alliance mask
//  21 production type  22 anthem  23 reserved  24 troop limit u16  26 funds i32
//  30 participation u16 (1 in, 2 eliminated)  32 result u16  34 price rate %  35 reserved
//  36 think block[16]  52 target country u16  54 home column u16  56 home row u16
//  58 reserved[8]  66 spending u32  70 destroyed i32  74 lost i32  78 neutral occupied i32
//  82 captured i32  86 buildings lost i32
struct BRPCCountry {
    static constexpr size_t kSize = 90;

    char name[18];
    uint8_t think;
    uint8_t player;
    uint8_t alliance;
    uint8_t productType;
    uint8_t anthem;
    uint8_t reserved23;
    uint16_t troopLimit;
    int32_t funds;
    uint16_t participation;
    uint16_t result;
    uint8_t priceRate;
    uint8_t reserved35;
    uint8_t thinkBlock[16];
    uint16_t targetCountry;
    uint16_t homeCol;
    uint16_t homeRow;
    uint8_t reserved58[8];
    uint32_t spending;
    int32_t destroyed;
    int32_t lost;
    int32_t neutralOccupied;
    int32_t captured;
    int32_t buildingsLost;

    void Write(LeWriter& w) const;
    void Read(LeReader& r);
};

// Stow slot of a building: list + 1 (0 empty) and slot.
struct BRPCStowSlot {
    uint16_t list;
    uint16_t slot;
};

// Building record, 44 bytes:
//  0 terrain index  1 owner + 1  2 column i32  6 row i32  10 durability  11 occupation durability
//  12 stow slots 6 x {u16 list + 1, u16 slot}  36 wrecked  37 reserved  38 missile weapon + 1 u16
//  40 missile stock  41 reload countdown  42 reload time  43 initial owner + 1
struct BRPCBuilding {
    static constexpr size_t kSize = 44;
    static constexpr int kStowSlots = 6;

    uint8_t terrain;
    uint8_t owner;
    int32_t col;
    int32_t row;
    uint8_t durability;
    uint8_t occupation;
    BRPCStowSlot stow[kStowSlots];
    uint8_t wrecked;
    uint8_t reserved37;
    uint16_t missileWeapon;
    uint8_t missileStock;
    uint8_t reloadCountdown;
    uint8_t reloadTime;
    uint8_t initialOwner;

    void Write(LeWriter& w) const;
    void Read(LeReader& r);

    // Rule queries; the building's terrain record comes from the game's land list.
    bool IsUsable() const { return wrecked != 1; }
    bool IsDamaged(const BRPCGame& g) const;
    bool CanStow(const BRPCGame& g, int country, int category) const;
    bool HasFreeStowSlot(const BRPCGame& g) const;
    bool CanRefuel(const BRPCGame& g, int country, int category) const;
    bool CanRearm(const BRPCGame& g, int country, int category) const;
    bool CanSupplyInPhase(const BRPCGame& g, int country, int category) const;
    int CountStowed() const;
    bool AddStowed(const BRPCGame& g, int list, int index);
    void RemoveStowed(int list, int index);
};

// Pillbox record, 10 bytes: column i32, row i32, durability u8, flag u8.
struct BRPCPillbox {
    static constexpr size_t kSize = 10;

    int32_t col;
    int32_t row;
    uint8_t durability;
    uint8_t flag;

    void Write(LeWriter& w) const;
    void Read(LeReader& r);
};

// Named place, 37 bytes: name[34] (used when the first byte is non-zero), column, row, objective.
struct BRPCPlace {
    static constexpr size_t kSize = 37;

    char name[34];
    uint8_t col;
    uint8_t row;
    uint8_t objective;

    bool IsUsed() const { return name[0] != 0; }
    void Write(LeWriter& w) const;
    void Read(LeReader& r);
};

// Rule block (game/rules.h) in its 36-byte file layout.
void WriteRules(LeWriter& w, const BRPCRules& rules);
void ReadRules(LeReader& r, BRPCRules& rules);

// Turn state, 108 bytes:
//  0 turn u16  2 phase u16  4 current country u16 (9 none)  6 defeat-report country u16
//  8 viewing country (8 none)  9 game over  10 carried[2]  12 no-units mask u16  14 word u16
//  16 carried[4]  20 important lost by the other sides u16  22 important lost by the lead side u16
//  24 carried[8]  32 lead country u16  34 capital mask  35 HQ mask
//  36 important at start i16[9]  54 transport machines at start i16[9]
//  72 delivered i16[9]  90 transport lost i16[9]
struct BRPCTurnState {
    static constexpr size_t kSize = 108;

    uint16_t turn;
    uint16_t phase;
    uint16_t current;
    uint16_t defeatCountry;
    uint8_t viewer;
    uint8_t gameOver;
    uint8_t carried10[2];
    uint16_t noUnitsMask;
    uint16_t word14;
    uint8_t carried16[4];
    uint16_t importantLostOthers;
    uint16_t importantLostLead;
    uint8_t carried24[8];
    uint16_t leadCountry;
    uint8_t capitalMask;
    uint8_t hqMask;
    int16_t importantAtStart[kSideCount];
    int16_t transportAtStart[kSideCount];
    int16_t transportDelivered[kSideCount];
    int16_t transportLost[kSideCount];

    void Write(LeWriter& w) const;
    void Read(LeReader& r);
};

// Civilian settings, 10 bytes: 0 alliance mask, 1-2 refuge columns, 3-4 refuge rows,
// 5 carried, 6 transport-victory percent u16, 8-9 refuge enabled flags.
struct BRPCCivilianSettings {
    static constexpr size_t kSize = 10;

    uint8_t alliance;
    uint8_t refugeCol[2];
    uint8_t refugeRow[2];
    uint8_t carried5;
    uint16_t transportPercent;
    uint8_t refugeEnabled[2];

    void Write(LeWriter& w) const;
    void Read(LeReader& r);
};
