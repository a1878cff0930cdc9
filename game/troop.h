#pragma once
// The unit record and its file layout.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/lebytes.h"

class BRPCGame;
struct BRPCWeapon;

// Unit flag word bits.
enum : uint16_t {
    kTroopActed = 0x0001,           // has acted this turn
    kTroopAboard = 0x0002,          // aboard a carrier
    kTroopCarrying = 0x0004,        // carries troops
    kTroopStowed = 0x0008,          // stowed in a building
    kTroopFought = 0x0020,          // fought this turn: no fatigue recovery next phase
    kTroopComputerMark = 0x0100,    // computer-player mark
    kTroopMissileWaiting = 0x4000,  // missile that has not yet flown
    kTroopMissile = 0x8000,         // missile
    kTroopOffGrid = 0x400A,         // any of these: the troop stands in no map cell
};

// Cargo slot word: index + 1 in the low 15 bits, this bit for a troop of the civilian list.
constexpr uint16_t kCargoCivilian = 0x8000;
constexpr int kCargoSlots = 6;
constexpr int kCivilianList = 8;
constexpr int kTroopSlotsPerList = 1000;

// Unit record, 92 bytes in files:
//  0 state (presence low byte)      1 name[35]             36 weapon u16       38 strength
//  39 column   40 row   41 arm set  42 ammo[5]             47 reserved          48 fuel u16
//  50 flags u16  52 experience u16  54 fatigue u16         56 cargo[6] u16      68 carrier u16
//  70 order code u16  72 mission code u16  74/76/78 order targets 1-3 u16       80 reload
//  81 jammed-by  82 objective flags  83 goal column  84 goal row  85 carrier list + 1
//  86 pending (presence high byte)  87 reserved  88 mission value u16  90 mission counter u16
struct BRPCTroop {
    static constexpr size_t kSize = 92;

    uint8_t state;
    char name[35];
    uint16_t weapon;
    uint8_t strength;
    uint8_t col;
    uint8_t row;
    uint8_t armSet;
    uint8_t ammo[5];
    uint8_t reserved47;
    uint16_t fuel;
    uint16_t flags;
    uint16_t experience;
    uint16_t fatigue;
    uint16_t cargo[kCargoSlots];
    uint16_t carrier;
    uint16_t orderCode;
    uint16_t missionCode;
    uint16_t target1;
    uint16_t target2;
    uint16_t target3;
    uint8_t reload;
    uint8_t jammedBy;
    uint8_t objective;
    uint8_t goalCol;
    uint8_t goalRow;
    uint8_t carrierList;
    uint8_t pending;
    uint8_t reserved87;
    uint16_t missionValue;
    uint16_t missionCounter;

    void Write(LeWriter& w) const;
    void Read(LeReader& r);

    // Presence value: 0 free, 1 in play, 2-999 arrival turn, 1000 carried over, not yet placed.
    int Presence() const { return state + 256 * pending; }
    void SetPresence(int v) {
        state = static_cast<uint8_t>(v & 0xFF);
        pending = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    bool InUse() const { return state != 0 || pending != 0; }
    bool IsOffGrid() const { return (flags & kTroopOffGrid) != 0; }

    // Cargo slots.
    int GetCargo(int i, int& list) const;
    void SetCargo(int i, int slot) { cargo[i] = static_cast<uint16_t>(slot + 1); }
    void SetCivilianCargo(int i, int slot) { cargo[i] = static_cast<uint16_t>((slot + 1) | kCargoCivilian); }
    void ClearCargo(int i) { cargo[i] = 0; }
    bool CarriesCivilians() const;
    bool HasCargo() const;
    void DropCargo(int list, int slot);

    // Computer-player order groups: 0 order code and targets, 1 mission code, value, counter.
    void ClearThinkTargets(int group);

    // Weapon-dependent operations (the weapon is this troop's).
    int GetMachineCount(const BRPCWeapon& w) const;
    int GetDisplayStrength(const BRPCWeapon& w) const;

    // Cargo operations of a carrier (this troop); ownList is the carrier's own list.
    bool HasFreeCargoBay(const BRPCGame& g, int classMask, int ownList) const;
    bool TakeAboard(const BRPCGame& g, int list, int slot, int ownList);
    void MoveCargoWith(BRPCGame& g, int list);
    void SetArmSet(const BRPCGame& g, int k);

    // Unit state and needs.
    bool IsFit(const BRPCGame& g) const;
    bool CanAttackClass(const BRPCGame& g, int targetClass) const;
    bool CanFireAtRange(const BRPCGame& g) const;
    bool NeedsFuel(const BRPCGame& g) const;
    bool NeedsAmmo(const BRPCGame& g) const;
    bool NeedsAmmoExceptSupply(const BRPCGame& g) const;
    int GetAmmoMax(const BRPCGame& g, int slot) const;
    int GetAmmoPrice(const BRPCGame& g, int slot) const;
    int GetReplenishRoom(const BRPCGame& g) const;
    int GetFuelPercent(const BRPCGame& g) const;
    int GetAmmoPercent(const BRPCGame& g) const;
    int GetMovePoints(const BRPCGame& g) const;
    int GetFastMovePoints(const BRPCGame& g) const;
    int GetSearchRange(const BRPCGame& g, int layer) const;

    // First slot of an arm kind that holds ammunition, -1 none.
    int FindMissileSlot(const BRPCGame& g) const;
    int FindJammingSlot(const BRPCGame& g) const;
    int FindEngineeringSlot(const BRPCGame& g) const;

    // Experience gains (rule 12), scaled in a campaign, capped at 2550.
    void AddActionExperience(const BRPCGame& g);
    void AddWorkExperience(const BRPCGame& g);
    void AddSupplyExperience(const BRPCGame& g);
    void AddLaunchExperience(const BRPCGame& g);
    void AddExperience(const BRPCGame& g, int gain);

    // Carriers (this troop carries troop (list, index) of a country).
    bool CanTakeAboard(const BRPCGame& g, int list, int index, int country) const;
    bool CanHoldAboard(const BRPCGame& g, int list, int index, int country) const;
    bool CanTakeAboardNested(const BRPCGame& g, int list, int index, int country) const;
    void CollectCarriers(const BRPCGame& g, std::vector<int32_t>& out, int cargoList, int cargoIndex,
                         int carrierCountry, int carrierIndex) const;

    // Stores a new strength, rescales the cargo and books kills and losses.
    void SetStrength(BRPCGame& g, int list, int newStrength, int attacker);

  private:
    int FindSlotOfKind(const BRPCGame& g, int kind) const;
    bool PassesLoadingHex(const BRPCGame& g, const BRPCTroop& cargo, int country) const;
};

// Experience ranks 0-5 and progress within a rank.
int GetExperienceRank(const BRPCTroop& t);
const char* GetExperienceRankName(int rank);
int GetExperienceProgress(const BRPCTroop& t);
void GetExperienceProgressPoints(const BRPCTroop& t, int& done, int& size);
