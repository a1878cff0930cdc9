#pragma once
// The computer player's logistics and target questions: buildings by owner, refit points,
// attack targets, carriers and stow places, buildings to take, repair or be supplied at, merge
// partners, and the troops a supplier should serve. All but the last walk the unit's own
// movement range (see BRPCReachScanner); every scanner is built on the stack and run once.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/mapcells.h"

#include "rules/ai_scanners.h"

class BRPCTroopsInPlay;

// Reached buildings with a home distance of the target country, each owner class admitted by its
// switch (all off at construction): score = home distance, extra = building index + 1; farthest
// from the target's home first.
class BRPCBuildingByOwnerScanner : public BRPCReachScanner {
public:
    BRPCBuildingByOwnerScanner(BRPCGame& game, int list, int index, int budget);
    void Visit(int col, int row) override;
    int Finish() override { return SortDescending(); }
    void AcceptNeutralAndForeign() { acceptNeutral = acceptForeign = 1; }

    uint8_t acceptOwn = 0;
    uint8_t acceptAllied = 0;
    uint8_t acceptForeign = 0;  // countries not allied with the unit's
    uint8_t acceptNeutral = 0;

private:
    int country_;
};

// Where the unit can refuel or rearm: own carriers that can take it aboard (their hex), own
// supply troops that can serve it (each reached stop hex next to them), and buildings that
// serve its category with room for it. Score = cost; extra = troop index + 1, 0 for a building;
// cheapest first. With the best-only switch only the cheapest is kept (free1_ = its cost).
class BRPCRefitPointScanner : public BRPCReachScanner {
public:
    BRPCRefitPointScanner(BRPCGame& game, int list, int index, int budget);
    // The range starts at (col, row) instead of the unit's hex.
    BRPCRefitPointScanner(BRPCGame& game, int list, int index, int col, int row, int budget);
    void Visit(int col, int row) override;
    int Finish() override { return SortAscending(); }
    void SetBestOnly() { flag_ = 1; }

    uint8_t needRefuel = 0;
    uint8_t needRearm = 0;
    uint8_t usableIsEnough = 0;  // any usable building that serves it, room or not

private:
    void VisitTroop(int col, int row, const BRPCHexTroop& t);
    bool BuildingServes(int col, int row) const;
    void Offer(int col, int row, int cost, int extra);
    int country_;
    int category_;
    std::vector<BRPCHexTroop> troops_;  // kept between visits for its capacity
};

// Seen troops of countries not allied with the unit's that it can attack next to them: score
// = the expected damage h (minimum damage), or h minus the expected counter-damage when the
// minimum net is not -10; extra = packed troop; highest first.
class BRPCAttackTargetScanner : public BRPCReachScanner {
public:
    BRPCAttackTargetScanner(BRPCGame& game, int list, int index, int budget);
    void Visit(int col, int row) override;
    int Finish() override { return SortDescending(); }

    int minDamage = 0;
    int minNet = -10;

private:
    std::vector<BRPCHexTroop> troops_;
};

// Own carriers on reached hexes, or stowed in the building there, that can take the unit
// aboard: not on order 11, fuel above 40 %, on a layer of the mask. Score = cost, extra =
// carrier index + 1; cheapest first. Best-only keeps the cheapest.
class BRPCFriendlyTroopScanner : public BRPCReachScanner {
public:
    static constexpr uint8_t kDefaultLayers = 27;  // high air, low air, sea surface, undersea

    BRPCFriendlyTroopScanner(BRPCGame& game, int list, int index, int budget);
    void Visit(int col, int row) override;
    int Finish() override { return SortAscending(); }
    void IncludeGround() { layerMask |= 1u << 2; }
    void SetBestOnly() { flag_ = 1; }

    uint8_t layerMask = kDefaultLayers;

private:
    std::vector<BRPCHexTroop> troops_;
};

// Reached hexes the unit's country reaches from its own home (movement type 6) where the unit
// could rest: buildings that can stow it and hold no stowed transport (role 7) of the country
// (extra 0); and, for a ground or low-air unit, own ground troops with weapon flag 0x0080 that it
// can take aboard (extra 1; the candidate's column field holds that troop's index, its row the
// hex's row). Score = cost; cheapest first.
class BRPCStowPlaceScanner : public BRPCReachScanner {
public:
    BRPCStowPlaceScanner(BRPCGame& game, int list, int index, int budget);
    void Visit(int col, int row) override;
    int Finish() override { return SortAscending(); }

private:
    bool HoldsOwnTransport(int col, int row);
    int country_;
    int category_;
    std::vector<BRPCHexTroop> troops_;
};

// Intact-enough buildings of the owners in the mask (bit = owner byte, 0 neutral) on reached
// hexes, or anywhere with the any-distance flag, where no allied troop of another country
// stands; capitals only with rule 34. A ground unit takes bridges, dams and tunnels only from a
// neighbouring hex that it can stand on. Score = cost, plus a random share (70-100 %, the C
// library generator) of the home distance when the cost exceeds the move points; extra = the
// building's packed hex; cheapest first.
class BRPCObjectiveBuildingScanner : public BRPCReachScanner {
public:
    BRPCObjectiveBuildingScanner(BRPCGame& game, int list, int index, int budget, uint32_t ownerMask,
                                 bool anyDistance);
    void Visit(int col, int row) override;
    int Finish() override { return SortAscending(); }

private:
    bool Qualifies(int col, int row, bool viaNeighbour) const;
    int BridgeNeighbour(int col, int row) const;
    bool AlliedTroopOfOtherCountry(int col, int row);
    uint32_t ownerMask_;
    bool anyDistance_;
    int country_;
    int movePoints_;
    bool ground_;
    std::vector<BRPCHexTroop> troops_;
};

// Damaged buildings of the unit's country, an ally or no one, to be repaired: reached, or from
// a cheapest reached neighbour (bridges, dams and tunnels always; other buildings when held by
// a troop without engineering flags, for a weapon-type-38 unit, which also reaches unreached
// buildings that way). Score = cost (beyond the move points cost x Random(70, 100) / 100 + move
// points + 300), + 200 neutral, + 100 allied; extra = 0, or neighbour row x 256 + column + 1;
// cheapest first.
class BRPCFriendlyBuildingScanner : public BRPCReachScanner {
public:
    BRPCFriendlyBuildingScanner(BRPCGame& game, int list, int index, int budget);
    void Visit(int col, int row) override;
    int Finish() override { return SortAscending(); }

private:
    // The cheapest reached neighbour (the first of equal ones), with the ground-layer test of a
    // bridge approach when bridge is set; (-1, -1) none.
    BRPCHexPoint CheapestNeighbour(int col, int row, bool bridge) const;
    bool BridgeApproachFree(int col, int row) const;
    int country_;
    int movePoints_;
    bool engineer_;  // weapon type 38
};

// Reached buildings that supply the unit's category in the supply phase and can take it (stow
// it under rule 6, else its layer free): score = cost, extra 0; cheapest first. Best-only keeps
// the cheapest.
class BRPCSupplyBuildingScanner : public BRPCReachScanner {
public:
    BRPCSupplyBuildingScanner(BRPCGame& game, int list, int index, int budget);
    void Visit(int col, int row) override;
    int Finish() override { return SortAscending(); }
    void SetBestOnly() { flag_ = 1; }

private:
    int country_;
    int category_;
};

// Troops on the unit's layer in reach that have acted this turn and that it may merge with,
// whose shown strength added to the unit's is between the minimum and 10: score = the merged
// strength (raised to the least strength of that many shown machines when the points fall
// short), extra = packed troop; strongest first.
class BRPCMergePartnerScanner : public BRPCReachScanner {
public:
    BRPCMergePartnerScanner(BRPCGame& game, int list, int index, int minimum);
    void Visit(int col, int row) override;
    int Finish() override { return SortDescending(); }

private:
    int minimum_;
};

// Troops of a country that a supplier of the given weapon type (11 fuel, 36 or 53 fuel and
// ammunition) serves and that run low (49 % or less): score = min(fuel %, ammunition %) + 1, 0
// without fuel; extra = troop index. Those whose own range (zone-of-control pass, move points)
// reaches the centre go to Reaching(), the others to NotReaching(); the base list stays empty.
// Neediest first in each.
class BRPCSupplyNeedScanner : public BRPCHexScanner {
public:
    BRPCSupplyNeedScanner(BRPCGame& game, int country, int supplierType);
    ~BRPCSupplyNeedScanner() override;
    void Visit(int col, int row) override;
    int Finish() override;

    BRPCCandidateList& Reaching() { return reaching_; }
    BRPCCandidateList& NotReaching() { return notReaching_; }

private:
    bool Needs(const BRPCTroop& t) const;
    bool ReachesCentre(int list, int index);
    BRPCGame& game_;
    int country_;
    int supplierType_;
    BRPCCandidateList reaching_;
    BRPCCandidateList notReaching_;
    std::unique_ptr<BRPCTroopsInPlay> inPlay_;  // built at the first range, kept for the run
    std::vector<BRPCHexTroop> troops_;
};
