#pragma once
// The computer player's vocabulary: think command codes, the mission and AI-state words of a
// unit, the weapon roles, and the computer player's fields of the country record.

#include <cstdint>

struct BRPCCountry;

enum class BRPCThinkCode : uint8_t {
    ContinueMission = 0,
    CaptureInReach = 1,
    ReconFlight = 2,
    Refit = 3,
    SupplyUnits = 4,
    RangedFire = 5,
    AttackByDamage = 6,
    CloseOnTarget = 7,
    SupportStrike = 8,
    BoardTransport = 9,
    MergeWeak = 10,
    EmptyTransport = 11,
    LoadedTransport = 12,
    AdvanceToCapture = 13,
    AdvanceAttackers = 14,
    AdvanceSupport = 15,
    MoveTransports = 16,
    OccupierTransport = 17,
    AdvanceOthers = 18,
    None = 19,  // also 20, 26 and 27
    BombAll = 21,
    Replenish = 22,
    AirStrikeOrJam = 23,
    AirAttack = 24,
    LaunchMissile = 25,
    Demolish = 28,
    RepairBuildings = 29,
    AttackByNetDamage = 30,
    AirAttackByNetDamage = 31,
    BombEnemies = 32,
    DefendObjectives = 33,
    AirborneAttackByDamage = 34,
    AirborneAttackByNetDamage = 35,
    MissileBases = 36,
    BomberAttack = 37,
    BomberRangedFire = 38,
    CaptureInReachOther = 39,
    AdvanceToCaptureOther = 40,
};
constexpr int kLastThinkCode = 40;

// The unit's mission word.
namespace BRPCAiMission {
enum : uint16_t {
    None = 0,
    CaptureTask = 2,
    GuardHome = 3,
    FetchWaitingUnit = 4,
    PatrolSea = 5,
    RefuelRendezvous = 7,
    RepairTask = 8,
    ReconFlight = 9,
    AwaitAirlift = 10,
    Airlift = 11,
    DeployNearBuilding = 12,
    HoldObjective = 14,
    GuardObjective = 15,
    EscortSea = 16,
    CaptureAdvance = 18,
    TransportForward = 19,
    TransportBack = 20,
    DeliverCargo = 21,
    GoToLandingHex = 22,
    FetchOccupier = 23,
};
}

// The unit's AI state word.
namespace BRPCAiState {
enum : uint16_t {
    None = 0,
    TransportAsked = 1,
    GuardDuty = 6,
    MustMakeWay = 17,
    HoldingObjective = 24,
    HeldObjectiveTwice = 25,
    Deployed = 26,
};
}

// The weapon's role byte.
namespace BRPCWeaponRole {
enum : uint8_t {
    AntiAir = 0,
    GroundAttack = 1,
    AntiShip = 2,
    AirSupport = 3,
    GroundSupport = 4,
    SeaSupport = 5,
    Occupy = 6,
    Transport = 7,
    Supply = 8,
    Recon = 9,
    BallisticMissile = 10,
    Warhead = 11,
    AntiSubPatrol = 12,
    Bomber = 13,
    AntiSubAttack = 14,
    AirDefenceRadar = 15,
    Engineer = 16,
    Carried = 17,
};
}

// The weapon flag of units that may occupy buildings.
constexpr uint16_t kWeaponOccupies = 0x80;
// Weapon type of airborne infantry and of headquarters.
constexpr int kAirborneWeaponType = 37;
// Unit layers: 0 high air, 1 low air, 2 ground, 3 sea surface, 4 undersea.
constexpr int kAiLowAirLayer = 1;
constexpr int kAiGroundLayer = 2;
constexpr int kHeadquartersWeaponType = 39;

// The computer player's 16-bit fields of the country record, kept in its think block (saved
// with the record): the three home-guard slots, the transport request, then reserved words.
enum class BRPCCountryAiField : int {
    GuardRecon = 0,
    GuardAntiAir = 1,
    GuardGround = 2,
    RequestHex = 3,   // (column + 1) + 256 x row, 0 none
    RequestUnit = 4,  // waiting unit index + 1
    RequestCount = 5,
};
uint16_t GetCountryAi(const BRPCCountry& c, BRPCCountryAiField f);
void SetCountryAi(BRPCCountry& c, BRPCCountryAiField f, uint16_t value);
