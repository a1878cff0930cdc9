// Transport requests, boarding, empty and loaded transports, airlifts, transports on the move
// and occupiers looking for a ride.
#include "ai/behave_transport.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "ai/behave_land.h"
#include "ai/think_internal.h"
#include "game/game.h"
#include "rules/ai_scanners.h"
#include "rules/ai_scanners_area.h"
#include "rules/ai_scanners_support.h"
#include "rules/move_range.h"

namespace {
// Runs both sides of transport: units that need a ride, and the carriers that fetch and deliver
// them. A passenger asks through RequestTransport, walks to a loading point and boards with
// BoardTransport or OccupierTransport; carriers choose their trips in EmptyTransport and
// LoadedTransport, with ContinueAirlift handling a pickup and drop arranged for one particular
// occupier. Plans persist in the troop records as order and mission codes with targets, and the
// latest request is posted in the country's record. Aircraft trips pass a fuel check before they
// are started here. AddTransportBehaviours connects the methods to the think table.
enum : int {
    kMove = 0,
    kStow = 10,
    kLoad = 11,
};

// One bit per land kind, so that sets of kinds can be combined and intersected.
constexpr uint32_t Kind(int k) { return 1u << k; }

// Toward the own home instead of the target country's (transports going back).
class BRPCOwnHomeHexScanner : public BRPCNearHomeHexScanner {
public:
    BRPCOwnHomeHexScanner(BRPCGame& game, int list, int index) : BRPCNearHomeHexScanner(game, list, index) {
        // The base constructor has already run, so this assignment replaces the target it left.
        targetCountry_ = list;
    }
};

// The occupier's record stands on another hex for a search and is put back on every way out.
class HexSwap {
public:
    // The old hex is saved in the initialiser list, which runs before the body overwrites it.
    HexSwap(BRPCTroop& t, int col, int row) : t_(t), col_(t.col), row_(t.row) {
        t.col = static_cast<uint8_t>(col);
        t.row = static_cast<uint8_t>(row);
    }
    ~HexSwap() {
        t_.col = col_;
        t_.row = row_;
    }
    // A copy would write the saved hex back a second time, possibly after the unit had really
    // moved.
    HexSwap(const HexSwap&) = delete;
    HexSwap& operator=(const HexSwap&) = delete;

private:
    BRPCTroop& t_;
    uint8_t col_, row_;
};
}  // namespace

BRPCTransportThink::BRPCTransportThink(BRPCThinker& thinker)
    : t_(thinker), g_(thinker.Game()), country_(thinker.Country()) {}

// The pointer is not checked, so the index must belong to an existing record; CanAct tests
// presence first for that reason.
BRPCTroop& BRPCTransportThink::T(int unit) { return *g_.GetTroop(country_, unit); }
const BRPCWeapon& BRPCTransportThink::W(int unit) { return g_.TroopWeapon(T(unit)); }
bool BRPCTransportThink::CanAct(int unit) {
    return t_.IsPresent(unit) && g_.CanTroopAct(country_, unit, false);
}
int BRPCTransportThink::Points(int unit) { return T(unit).GetMovePoints(g_); }

// transformTo holds the weapon number plus one; 0 or a number past the table gives nullptr, which
// callers must handle.
const BRPCWeapon* BRPCTransportThink::TransformWeapon(int unit) {
    const int to = W(unit).transformTo;
    if (to <= 0 || to > g_.GetWeaponCount()) return nullptr;
    return &g_.GetWeapon(to - 1);
}

bool BRPCTransportThink::TakesPart(int country) const {
    if (country < 0 || country >= kCountryCount) return false;
    const BRPCCountry& c = g_.GetCountry(country);
    return c.player != 0 && c.participation == 1;
}

// Only the air layers are checked. For the others the answer is true even when the hex is out of
// range, so reachability has to be settled separately.
bool BRPCTransportThink::FuelSafe(int unit, const BRPCMoveRange& range, int col, int row) {
    if (W(unit).layer > kAiLowAirLayer) return true;
    const int cost = range.GetCost(col, row);
    return cost >= 0 && KeepsFuelToReturn(unit, col, row, cost);
}

bool BRPCTransportThink::KeepsFuelToReturn(int unit, int col, int row, int cost) {
    // Well filled tanks after the trip are enough; otherwise a refuel point must stay in reach of
    // the destination with what is left, half a move kept in hand. (The thinker's own check
    // accepts any trip that starts above 59 %, which strands an aircraft two trips out.)
    const BRPCTroop& u = T(unit);
    const int cap = W(unit).armSets[u.armSet & 3].fuel;
    const int left = u.fuel - cost;
    if (left < 0) return false;
    // With a capacity of 100, fuel 80 and a cost of 20 leave 60 %, which passes at once. A cost of
    // 30 leaves 50, so with 12 move points a refuel point must lie within 44 of the destination. A
    // capacity of 0 passes and also keeps the division from failing.
    if (cap == 0 || left * 100 / cap > 59) return true;
    const int spare = left - Points(unit) / 2;
    if (spare < 0) return false;
    return RefuelPointInReach(g_, country_, unit, col, row, spare);
}

bool BRPCTransportThink::OwnBuilding(int building) const {
    return building >= 0 && building < g_.BuildingCount() && g_.GetBuilding(building).owner == country_ + 1;
}

std::unique_ptr<BRPCMoveRange> BRPCTransportThink::RangeTo(int unit, int budget, bool zoc, int col, int row) {
    return MakeThinkRange(g_, country_, unit, std::max(0, budget), zoc, col, row);
}

void BRPCTransportThink::Move(int unit, BRPCMoveRange* range, int col, int row, int command, int arg1,
                              int arg2, int stopRule, BRPCHexPoint stopHex) {
    t_.MoveOrActHere(unit, range, col, row, command, arg1, arg2, stopRule, stopHex);
}

// Transforming needs no path, so the computer action runs without a range.
void BRPCTransportThink::Transform(int unit) {
    t_.ComputerAction(unit, nullptr, [this] { g_.TransformTroop(); });
}

// ---- Transport requests -------------------------------------------------------------------

bool BRPCTransportThink::RequestTransport(int unit) {
    // The mission code doubles as a lock: a unit that already has a mission does not ask again. It
    // is set before the walk because GoToLoadingPoint withdraws the request itself when no meeting
    // place is found.
    BRPCTroop& u = T(unit);
    if (u.missionCode != BRPCAiState::None || !CanAct(unit) || !t_.NeedsTransport(u, W(unit))) return false;
    u.missionCode = BRPCAiState::TransportAsked;
    return GoToLoadingPoint(unit);
}

// Matches the land kinds where this unit can be loaded with those that the country's present
// transports can use, then walks to the best matching hex. For example, a unit of class 8 wants
// airport or port; if the only transports are of class 6, offering shallows or port, just port
// remains.
bool BRPCTransportThink::GoToLoadingPoint(int unit) {
    uint32_t wanted = 0;
    switch (W(unit).carriedClass) {
        case 2:
        case 4:
            wanted = Kind(kLandShallows) | Kind(kLandAirport) | Kind(kLandPort);
            break;
        case 8:
        case 16:
            wanted = Kind(kLandAirport) | Kind(kLandPort);
            break;
        default:
            break;
    }
    uint32_t offered = 0;
    for (int i = 0; i < t_.SlotCount(); ++i) {
        if (!t_.IsPresent(i)) continue;
        switch (g_.TroopWeapon(T(i)).transportClass) {
            case 6:
                offered |= Kind(kLandShallows) | Kind(kLandPort);
                break;
            case 1:
                offered |= Kind(kLandAirport);
                break;
            case 5:
                offered |= Kind(kLandPort);
                break;
            default:
                break;
        }
    }
    BRPCCountry& me = g_.GetCountry(country_);
    const uint16_t asked = GetCountryAi(me, BRPCCountryAiField::RequestCount);
    // The count stops at 0xFFFF instead of wrapping to 0. It also includes requests that fail
    // below for lack of a common kind or a reachable hex.
    if (asked < 0xFFFF) SetCountryAi(me, BRPCCountryAiField::RequestCount, static_cast<uint16_t>(asked + 1));
    const uint32_t kinds = wanted & offered;
    if (kinds == 0) {
        T(unit).ClearThinkTargets(1);
        return false;
    }
    BRPCTerrainKindScanner scan(g_, country_, unit, 100, kinds);
    scan.SetBestOnly();
    scan.RunFromTroop();
    BRPCHexPoint meet;
    if (scan.GetCandidates().count <= 0 || !scan.GetCandidateHex(0, meet.col, meet.row)) {
        T(unit).ClearThinkTargets(1);
        return false;
    }
    // The waiting hex and the meeting hex can differ, and the country record gets the meeting hex.
    // If no neighbour of the shallows is reachable, the unit heads for the meeting hex itself.
    BRPCHexPoint dest = meet;
    if (g_.GetLand(g_.TerrainAt(meet.col, meet.row).terrain).kind == kLandShallows) {
        // The unit waits on land beside the water; the transport comes to the shallows.
        int best = 1000;
        for (int dir = 0; dir < 6; ++dir) {
            const BRPCHexPoint n = g_.Neighbor(meet.col, meet.row, dir);
            if (n.col < 0) continue;
            const int cost = scan.Range().GetCost(n.col, n.row);
            if (cost >= 0 && cost < best) {
                best = cost;
                dest = n;
            }
        }
    }
    Move(unit, Lend(scan.Range()), dest.col, dest.row, kMove);
    // Column plus one goes in the low byte and the row in the high byte: column 4, row 7 gives 5 +
    // 1792 = 1797. EmptyTransport unpacks a meeting hex of the same layout from target1, so both
    // must change together. The plus one keeps a real hex from being stored as 0.
    SetCountryAi(me, BRPCCountryAiField::RequestHex, static_cast<uint16_t>((meet.col + 1) + 256 * meet.row));
    SetCountryAi(me, BRPCCountryAiField::RequestUnit, static_cast<uint16_t>(unit + 1));
    return true;
}

// Boards a carrier within this turn's movement if there is one. Otherwise only a unit that has
// already asked goes on toward a loading point; the others are left to RequestTransport.
bool BRPCTransportThink::BoardTransport(int unit) {
    if (!CanAct(unit)) return false;
    BRPCTroop& u = T(unit);
    const BRPCWeapon& w = W(unit);
    if (w.layer != kAiGroundLayer || w.carriedClass == 0 || (u.flags & kTroopAboard)) return false;
    if (!t_.NeedsTransport(u, w)) return false;
    const bool asked = u.missionCode == BRPCAiState::TransportAsked;
    BRPCFriendlyTroopScanner scan(g_, country_, unit, Points(unit));
    scan.SetBestOnly();
    scan.RunFromTroop();
    int c, r;
    if (scan.GetCandidates().count > 0 && scan.GetCandidateHex(0, c, r)) {
        const int carrier = scan.GetCandidates().items[0].extra - 1;
        Move(unit, Lend(scan.Range()), c, r, kLoad, country_, carrier);
        // The request has served its purpose once the unit goes to load, and a leftover mission
        // code would block later requests.
        if (asked) T(unit).ClearThinkTargets(1);
        return true;
    }
    return asked && GoToLoadingPoint(unit);
}

// ---- Empty and loaded transports ----------------------------------------------------------

bool BRPCTransportThink::EmptyTransport(int unit) {
    if (!CanAct(unit)) return false;
    BRPCTroop& u = T(unit);
    if (u.orderCode == BRPCAiMission::Airlift && ContinueAirlift(unit)) return true;
    // An empty transport has no cargo left to deliver, so that order is out of date.
    if (u.orderCode == BRPCAiMission::DeliverCargo) u.ClearThinkTargets(0);
    BRPCHexPoint dest{-1, -1};
    if (u.orderCode == BRPCAiMission::FetchWaitingUnit) {
        const BRPCHexPoint meet{(u.target1 & 0xFF) - 1, u.target1 >> 8};
        if (g_.IsOnMap(meet.col, meet.row)) {
            const BRPCBuilding* b = g_.BuildingOnHex(meet.col, meet.row);
            // A meeting hex with an unowned building on it is not accepted as a destination.
            if (!b || b->owner != 0) {
                auto range = RangeTo(unit, u.fuel, true, meet.col, meet.row);
                if (range->GetCost(meet.col, meet.row) >= 0) dest = meet;
            }
        }
        // The order is used up whether or not the hex was reachable, so a bad meeting hex cannot
        // hold the transport turn after turn.
        u.ClearThinkTargets(0);
    }
    if (dest.col < 0) {
        // The old claim is dropped before choosing, so the pickup is judged again at its present
        // cost.
        if (u.orderCode == BRPCAiMission::FetchOccupier) u.ClearThinkTargets(0);
        BRPCStowPlaceScanner scan(g_, country_, unit, u.fuel);
        scan.RunFromTroop();
        const BRPCCandidateList& list = scan.GetCandidates();
        if (list.count <= 0) return false;
        if (u.orderCode == BRPCAiMission::None) {
            for (int i = 0; i < list.count && dest.col < 0; ++i) {
                if (list.items[i].extra != 1) continue;
                // For entries with extra 1 the column slot carries the occupier's troop index, not
                // a map column; the real hex is read from the occupier's record below.
                int occupier, row;
                scan.GetCandidateHex(i, occupier, row);
                if (!t_.IsPresent(occupier)) continue;
                const int cost = list.items[i].score;
                // An occupier goes to the cheapest claimant: if another transport has claimed it
                // at cost 12, this one takes over at 11 but not at 12. The cost is stored in
                // target2 for such comparisons.
                if (cost >= t_.GetLowestPickupClaim(occupier)) continue;
                u.orderCode = BRPCAiMission::FetchOccupier;
                // Stored without the plus one that ContinueAirlift expects in its target1, so the
                // two orders must not be read alike.
                u.target1 = static_cast<uint16_t>(occupier);
                u.target2 = static_cast<uint16_t>(cost);
                dest = {T(occupier).col, T(occupier).row};
            }
        }
        if (dest.col < 0) {
            // Starts at a random entry and wraps round to the first stowing place, so transports
            // spread out. With 5 entries and a start of 3 the order is 3, 4, 0, 1, 2.
            const int start = t_.Random(0, list.count - 1);
            for (int k = 0; k < list.count; ++k) {
                const int i = (start + k) % list.count;
                if (list.items[i].extra != 0) continue;
                scan.GetCandidateHex(i, dest.col, dest.row);
                break;
            }
        }
        if (dest.col < 0) return false;
    }
    auto range = RangeTo(unit, u.fuel, true, dest.col, dest.row);
    if (!FuelSafe(unit, *range, dest.col, dest.row)) {
        // Giving up the order also releases a claim on an occupier, so another transport can fetch
        // it.
        T(unit).ClearThinkTargets(0);  // an aircraft refits first
        return false;
    }
    int command = kMove;
    const BRPCBuilding* b = g_.BuildingOnHex(dest.col, dest.row);
    if (g_.GetRule(6) && b && b->CanStow(g_, country_, GetWeaponCategory(W(unit))) && b->HasFreeStowSlot(g_))
        command = kStow;
    Move(unit, range.get(), dest.col, dest.row, command);
    return true;
}

// Prefers setting the cargo down beside a building to capture, then a running airlift, and last a
// landing hex that is remembered across turns until it is reached or no longer fits.
bool BRPCTransportThink::LoadedTransport(int unit) {
    if (!CanAct(unit)) return false;
    BRPCTroop& u = T(unit);
    const BRPCWeapon& w = W(unit);
    if (u.orderCode == BRPCAiMission::FetchOccupier) u.ClearThinkTargets(0);
    if ((u.orderCode == BRPCAiMission::None || u.orderCode == BRPCAiMission::DeliverCargo) &&
        (w.layer == kAiLowAirLayer || w.layer == kAiGroundLayer)) {
        BRPCCaptureTargetScanner scan(g_, country_, unit, std::max(0, Points(unit) * 5));
        scan.RunFromTroop();
        BRPCCandidateList& list = scan.GetCandidates();
        t_.Shuffle(list.items, list.count);
        // This must follow the shuffle, which would otherwise scatter the earlier target. Trying
        // it first keeps the transport from changing its mind each turn.
        if (u.orderCode == BRPCAiMission::DeliverCargo) BringToFront(list, u.target1);
        BRPCMoveRange* range = Lend(scan.Range());
        for (int i = 0; i < list.count; ++i) {
            int c, r;
            if (!scan.GetCandidateHex(i, c, r)) continue;
            if (t_.HasFriendlyOccupier(c, r)) continue;
            const BRPCHexPoint d = t_.NextStepToward(range, unit, c, r, false);
            if (d.col < 0 || !FuelSafe(unit, *range, d.col, d.row)) continue;
            // The transport stops beside the building; its cargo takes it.
            Move(unit, range, d.col, d.row, kMove, 0, 0, 2, {c, r});
            // The order is written after the move, on a freshly fetched record, and target1 keeps
            // the building for the next turn's BringToFront.
            BRPCTroop& after = T(unit);
            after.orderCode = BRPCAiMission::DeliverCargo;
            after.target1 = static_cast<uint16_t>(list.items[i].extra);
            return true;
        }
    }
    if (u.orderCode == BRPCAiMission::Airlift && ContinueAirlift(unit)) return true;
    BRPCHexPoint goal{-1, -1};
    // Both coordinates are stored plus one, so 0 means that no goal is set.
    if (u.orderCode == BRPCAiMission::GoToLandingHex && u.target2 != 0 && u.target3 != 0) {
        goal = {u.target2 - 1, u.target3 - 1};
        if (!g_.IsOnMap(goal.col, goal.row) ||
            !w.CanLoadAtHex(g_.GetLoadHexFacts(goal.col, goal.row, country_)))
            goal = {-1, -1};
    }
    // Reaching the goal with cargo still aboard also calls for a new one.
    if (goal.col < 0 || (goal.col == u.col && goal.row == u.row)) {
        BRPCUsableHexScanner scan(g_, country_, unit, u.fuel);
        scan.RunFromTroop();
        const BRPCCandidateList& list = scan.GetCandidates();
        const int n = list.count;
        if (n <= 0) return false;
        // Weighted draw: the nearest candidate to the target's home gets the largest weight.
        long long total = 0;
        for (int i = 0; i < n; ++i) total += std::max(0, list.items[i].score);
        int chosen = 0;
        if (total > 0) {
            long long draw = t_.Random(0, static_cast<int>(std::min<long long>(total, INT_MAX) - 1));
            for (int i = 0; i < n; ++i) {
                // Each entry is given the score of its mirror entry. Scores 2, 5, 9 become weights
                // 9, 5, 2: draws 0 to 8 choose entry 0, 9 to 13 entry 1, and 14 or 15 entry 2. If
                // all the weights are 0, the first entry stands.
                const int weight = std::max(0, list.items[n - 1 - i].score);
                if (draw < weight) {
                    chosen = i;
                    break;
                }
                draw -= weight;
            }
        }
        scan.GetCandidateHex(chosen, goal.col, goal.row);
        // The goal is recorded before the fuel check, so it remains for a later turn if the trip
        // is refused now.
        u.orderCode = BRPCAiMission::GoToLandingHex;
        u.target2 = static_cast<uint16_t>(goal.col + 1);
        u.target3 = static_cast<uint16_t>(goal.row + 1);
    }
    auto range = RangeTo(unit, u.fuel, true, goal.col, goal.row);
    if (!FuelSafe(unit, *range, goal.col, goal.row)) return false;
    int command = kMove;
    const BRPCBuilding* b = g_.BuildingOnHex(goal.col, goal.row);
    if (g_.GetRule(6) && b && b->CanStow(g_, country_, GetWeaponCategory(w))) command = kStow;
    Move(unit, range.get(), goal.col, goal.row, command);
    return true;
}

// Has two phases, told apart by whether the occupier is in the cargo: first fly to a hex where it
// can board, then to one near its target building. If neither phase finds a usable hex the order
// is dropped, and the caller goes on with its other choices.
bool BRPCTransportThink::ContinueAirlift(int unit) {
    BRPCTroop& u = T(unit);
    const int occupier = u.target1 - 1;
    if (occupier == unit || !t_.IsPresent(occupier)) {
        u.ClearThinkTargets(0);
        return false;
    }
    bool aboard = false;
    for (int k = 0; k < kCargoSlots; ++k) {
        // Reset for each slot because GetCargo reports the cargo's country through it; the same
        // index in another country's list is a different unit.
        int list = country_;
        if (u.GetCargo(k, list) == occupier + 1 && list == country_) aboard = true;
    }
    const BRPCWeapon& w = W(unit);
    auto range = RangeTo(unit, u.fuel, true);
    if (!aboard) {
        BRPCUsableTerrainScanner scan(g_, country_, occupier, w);
        scan.RunFromTroop();
        for (int i = 0; i < scan.GetCandidates().count; ++i) {
            int c, r;
            if (!scan.GetCandidateHex(i, c, r) || range->GetCost(c, r) < 0 || !range->CanStopAt(c, r))
                continue;
            if (!FuelSafe(unit, *range, c, r)) continue;
            Move(unit, range.get(), c, r, g_.CanStow(country_, unit, c, r) ? kStow : kMove);
            return true;
        }
    } else {
        BRPCTroop& occ = T(occupier);
        const int b = occ.target1 - 1;
        // The destination is kept in the occupier's record, not the transport's, so the airlift
        // ends if the occupier has since been given another order.
        if (occ.orderCode != BRPCAiMission::AwaitAirlift || b < 0 || b >= g_.BuildingCount()) {
            u.ClearThinkTargets(0);
            return false;
        }
        const BRPCBuilding& bd = g_.GetBuilding(b);
        BRPCHexPoint to{-1, -1};
        {
            // The scanner starts from the occupier's hex, so the occupier is placed on the
            // building for the search. The block closes before the move, which must see the true
            // position again.
            const HexSwap placed(occ, bd.col, bd.row);
            BRPCUsableTerrainScanner scan(g_, country_, occupier, w);
            scan.RunFromTroop();
            const BRPCCandidateList& list = scan.GetCandidates();
            for (int i = 0; i < list.count && to.col < 0; ++i) {
                int c, r;
                // A hex with score 0 is used only when it is the sole candidate.
                if (!scan.GetCandidateHex(i, c, r) || (list.items[i].score == 0 && list.count > 1)) continue;
                if (range->GetCost(c, r) < 0 || !range->CanStopAt(c, r)) continue;
                if (!FuelSafe(unit, *range, c, r)) continue;
                to = {c, r};
            }
        }
        if (to.col >= 0) {
            Move(unit, range.get(), to.col, to.row, kMove);
            return true;
        }
    }
    u.ClearThinkTargets(0);
    return false;
}

// ---- Transports on the move and occupiers -------------------------------------------------

bool BRPCTransportThink::MoveTransport(int unit) {
    // The result is ignored on purpose of flow: if the request used up the unit's action, the
    // CanAct check further down stops a second move.
    RequestTransport(unit);
    if (BRPCUnitThink(t_).GuardBuilding(unit, 2)) return true;
    BRPCTroop& u = T(unit);
    if (u.orderCode == BRPCAiMission::TransportForward || u.orderCode == BRPCAiMission::TransportBack) {
        // target1 counts down the calls left in the current direction. At 0 a new direction is
        // drawn, back for one of the four values and forward for the other three, and kept for 5
        // to 7 calls.
        if (u.target1 > 0) --u.target1;
        if (u.target1 == 0) {
            u.orderCode =
                t_.Random(0, 3) == 0 ? BRPCAiMission::TransportBack : BRPCAiMission::TransportForward;
            u.target1 = static_cast<uint16_t>(t_.Random(5, 7));
        }
    }
    const int layer = W(unit).layer;
    if (u.orderCode == BRPCAiMission::TransportForward && layer > kAiGroundLayer && SeaPatrol(unit))
        return true;
    if (!CanAct(unit)) return false;
    std::unique_ptr<BRPCNearHomeHexScanner> near;
    if (T(unit).orderCode == BRPCAiMission::TransportBack)
        near = std::make_unique<BRPCOwnHomeHexScanner>(g_, country_, unit);
    else
        near = std::make_unique<BRPCNearHomeHexScanner>(g_, country_, unit);
    near->RunFromTroop();
    int c, r;
    if (near->GetCandidates().count <= 0 || !near->GetCandidateHex(0, c, r)) return false;
    if (!FuelSafe(unit, near->Range(), c, r)) return false;  // an aircraft refits instead
    Move(unit, Lend(near->Range()), c, r, kMove);
    return true;
}

// Returns home under threat, otherwise looks for a ride, and walks toward the target country's
// home only when neither a request nor a nearby carrier works out.
bool BRPCTransportThink::OccupierTransport(int unit) {
    if (!CanAct(unit)) return false;
    if (t_.ThreatFlag() && BRPCUnitThink(t_).ReturnHome(unit)) return true;
    BRPCTroop& u = T(unit);
    if (u.flags & kTroopAboard) {
        const BRPCTroop* carrier = CarrierOf(g_, u);
        // The unit stays aboard while its carrier has more than two moves of fuel: with 12 move
        // points, 25 is enough and 24 is not. Marking it as acted keeps later behaviours from
        // unloading it.
        if (carrier && g_.TroopWeapon(*carrier).layer <= kAiGroundLayer &&
            carrier->fuel > 2 * carrier->GetMovePoints(g_)) {
            u.flags |= kTroopActed;  // it stays aboard
            return false;
        }
    }
    if (RequestTransport(unit)) return true;
    // A mission code still set, or an action already spent, rules out boarding and walking on.
    if (T(unit).missionCode != BRPCAiState::None || !CanAct(unit)) return false;
    const int m = Points(unit);
    {
        BRPCFriendlyTroopScanner scan(g_, country_, unit, m);
        scan.IncludeGround();
        scan.SetBestOnly();
        scan.RunFromTroop();
        int c, r;
        if (scan.GetCandidates().count > 0 && scan.GetCandidateHex(0, c, r) &&
            scan.GetCandidates().items[0].score <= m) {
            Move(unit, Lend(scan.Range()), c, r, kLoad, country_, scan.GetCandidates().items[0].extra - 1);
            return true;
        }
    }
    BRPCNearHomeHexScanner near(g_, country_, unit);
    near.RunFromTroop();
    int c, r;
    if (near.GetCandidates().count <= 0 || !near.GetCandidateHex(0, c, r)) return false;
    // Copied by value, because the record changes during the move. Comparing afterwards reports
    // success only if the unit really left its hex.
    const BRPCHexPoint from{T(unit).col, T(unit).row};
    Move(unit, Lend(near.Range()), c, r, kMove, 0, 0, 4);
    return T(unit).col != from.col || T(unit).row != from.row;
}

// ---- The behaviour table ------------------------------------------------------------------

void AddTransportBehaviours(BRPCThinkBehaviours& table) {
    auto slot = [&table](BRPCThinkCode code) -> BRPCThinkBehaviour& { return table[static_cast<int>(code)]; };
    using C = BRPCThinkCode;
    slot(C::ReconFlight) = [](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        return BRPCTransportThink(t).ReconFlight(i, ThinkArg(c, 0));
    };
    // Copied before the slot is overwritten; reading the table inside the new function would make
    // it call itself without end.
    BRPCThinkBehaviour strike = slot(C::SupportStrike);
    slot(C::SupportStrike) = [strike](BRPCThinker& t, const BRPCThinkCommand& c, int i) {
        BRPCGame& g = t.Game();
        const BRPCWeapon& w = g.TroopWeapon(*g.GetTroop(t.Country(), i));
        if (w.transformTo != 0) return BRPCTransportThink(t).RunTransformingUnit(i);
        return strike ? strike(t, c, i) : false;
    };
    slot(C::BoardTransport) = [](BRPCThinker& t, const BRPCThinkCommand&, int i) {
        return BRPCTransportThink(t).BoardTransport(i);
    };
    slot(C::EmptyTransport) = [](BRPCThinker& t, const BRPCThinkCommand&, int i) {
        return BRPCTransportThink(t).EmptyTransport(i);
    };
    slot(C::LoadedTransport) = [](BRPCThinker& t, const BRPCThinkCommand&, int i) {
        return BRPCTransportThink(t).LoadedTransport(i);
    };
    slot(C::MoveTransports) = [](BRPCThinker& t, const BRPCThinkCommand&, int i) {
        return BRPCTransportThink(t).MoveTransport(i);
    };
    slot(C::OccupierTransport) = [](BRPCThinker& t, const BRPCThinkCommand&, int i) {
        return BRPCTransportThink(t).OccupierTransport(i);
    };
}
