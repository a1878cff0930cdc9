#pragma once
// The computer's production planner: once per production phase it counts what a country and
// its target field, finds the hexes where units may appear, fills four prioritised rows of
// candidate weapons (a weapon-group quota and the role rules) and buys them row by row through
// the rules' own unit production.

#include <array>
#include <cstdint>
#include <vector>

class BRPCGame;

// A hex where the planner may place units.
struct BRPCProductionSite {
    int32_t col = 0;
    int32_t row = 0;
    int32_t homeDistance = 0;    // to the country's home hex
    int32_t targetDistance = 0;  // to the target country's home hex
    int32_t capacity = 0;        // units that may still be placed here
    uint16_t mask = 0;           // bit c: production category c may be produced here
};

constexpr int kPlannerLayers = 5;
constexpr int kPlannerRoles = 18;
constexpr int kPlannerWeaponTypes = 57;
constexpr int kPlannerRows = 4;
constexpr int kPlannerGroups = 5;

class BRPCProductionPlanner {
public:
    BRPCProductionPlanner(BRPCGame& game, int country);
    ~BRPCProductionPlanner() = default;

    // Plans and buys; always 0.
    int Run();

    // A random buyable weapon matching role, layer and weapon type (-1 matches any); -1 none.
    int PickWeapon(int role, int layer, int weaponType);

    // The stages Run uses, in order; reachable so that each can be driven on a fixture.
    void CollectSites();
    void CountBuildings();
    // The weapon-group quota of `budget` units (weights 2,2,4,1,1), appended to row 1.
    void SplitGroups();
    void CountTargetUnits();
    void CountOwnUnits();
    void RunRolePickers();
    void ProduceRow(int row, int percent);
    bool PlaceUnit(int weapon, bool byTargetDistance);

    // Distributes n units over the five groups by their weights (carried accumulators).
    static std::array<int, kPlannerGroups> DistributeGroups(int n,
                                                            const std::array<int, kPlannerGroups>& weights);

    // The planner's state; tests set and read it.
    int country = 0;
    int target = 8;  // the target country, 8 none
    bool threat = false;
    std::vector<BRPCProductionSite> sites;
    std::array<int32_t, kPlannerLayers> targetPerLayer{};
    std::array<int32_t, kPlannerLayers> ownPerLayer{};
    std::array<int32_t, kPlannerRoles> ownPerRole{};
    std::array<int32_t, kPlannerWeaponTypes> ownPerType{};
    int32_t unitCount = 0;
    int32_t spendingLimit = 0;
    int32_t spent = 0;
    bool outOfMoney = false;
    std::array<std::vector<int32_t>, kPlannerRows> rows;
    int32_t budget = 0;
    int32_t ownAirports = 0;
    int32_t otherAirports = 0;
    int32_t ownProducingPorts = 0;
    int32_t ownAndAlliedBuildings = 0;
    int32_t neutralAndHostileBuildings = 0;

private:
    bool IsBuyable(int weapon) const;
    int SlotCount(int list) const;
    int O(int type) const { return type >= 0 && type < kPlannerWeaponTypes ? ownPerType[type] : 0; }
    int CountriesInPlay(bool othersOnly, bool notAlliedOnly) const;
    void Append(int row, int weapon);
    void ChooseArmSet(int weapon, int slot);

    // The role rules, run in this order by RunRolePickers.
    void PickHomeGuards();
    void PickWeaponTypes0To11();
    void PickWeaponTypes13To18();
    void PickConstructionUnits();
    void PickWeaponTypes19And23();
    void PickOccupationUnits();
    void PickWeaponTypes24To26();
    void PickWeaponTypes28To30();
    void PickWeaponType22();
    void PickWeaponType35();
    void PickWeaponType36();
    void PickWeaponTypes20And21();
    void PickWeaponTypes27To33();
    void PickWeaponTypes48And49();
    void PickWeaponTypes50And52();
    void PickNavalUnits();

    BRPCGame& game_;
};
