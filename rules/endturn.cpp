// What the game-flow thread runs for a side outside the player's control: the fuel aircraft burn
// at the end of a turn, the interception pass after the action phase, and the missiles' flight
// step and impact in the missile phase.
#include <algorithm>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/thinkexception.h"
#include "rules/flow_thread.h"
#include "rules/move_range.h"
#include "rules/rule_scanners.h"

namespace {

constexpr int kPillboxTarget = 201;
constexpr uint16_t kNotFlown = kTroopActed | kTroopMissileWaiting;
constexpr uint16_t kRestingBlocked = kTroopActed | kTroopAboard | kTroopStowed;
enum : int { kNoticeCrash = 0, kNoticeIntercepted = 7 };

// Commands the flow thread carries out itself run with the computer-acting flag set: notices give
// the main window its focus back and repaints go through the map request.
class FlowThreadActing {
public:
    explicit FlowThreadActing(uint8_t& flag) : flag_(flag), saved_(flag) { flag_ = 1; }
    ~FlowThreadActing() { flag_ = saved_; }
    FlowThreadActing(const FlowThreadActing&) = delete;
    FlowThreadActing& operator=(const FlowThreadActing&) = delete;

private:
    uint8_t& flag_;
    uint8_t saved_;
};

bool IsCountry(int c) { return c >= 0 && c < kCountryCount; }

// An aircraft that stays put without burning fuel: in a building that refuels it (not with rule 6,
// where it must be stowed for that), or a helicopter on ground that lets it land.
bool RestsWithoutFuel(const BRPCGame& g, int side, const BRPCTroop& t) {
    const int category = GetWeaponCategory(g.TroopWeapon(t));
    if (!g.GetRule(6)) {
        const BRPCBuilding* b = g.BuildingOnHex(t.col, t.row);
        if (b && b->CanRefuel(g, side, category)) return true;
    }
    if (category == 1) return g.HexHasLandBit2(t.col, t.row);
    if (category == 2) return g.HexHasLandBit3(t.col, t.row);
    return false;
}

// Where a missile is aimed and whether that target is still there to be hit. Every field of the
// record is checked: a building index beyond the table, a list or slot that names no troop.
struct MissileAim {
    enum Kind { kPillbox, kBuilding, kUnit } kind = kUnit;
    bool exists = false;  // the pillbox, building or troop named is there
    bool valid = false;   // and may still be flown at (a building not wrecked, a troop seen)
    BRPCHexPoint hex{0, 0};
    int list = 0;
    int index = 0;
};

MissileAim AimOf(const BRPCGame& g, int country, const BRPCTroop& m) {
    MissileAim a;
    if (m.target2 == kPillboxTarget) {
        a.kind = MissileAim::kPillbox;
        a.hex = {m.target1, m.target3};
        a.exists = a.valid = g.IsOnMap(a.hex.col, a.hex.row) && g.FindPillbox(a.hex.col, a.hex.row) >= 0;
    } else if (m.target1 != 0) {
        a.kind = MissileAim::kBuilding;
        a.index = m.target1 - 1;
        if (a.index >= g.BuildingCount()) return a;
        const BRPCBuilding& b = g.GetBuilding(a.index);
        a.hex = {b.col, b.row};
        a.exists = g.IsOnMap(b.col, b.row);
        a.valid = a.exists && b.durability != 0;
    } else {
        a.list = m.target2;
        a.index = m.target3;
        if (!BRPCTroopLists::IsValidList(a.list) || a.index >= kTroopSlotsPerList) return a;
        const BRPCTroop& t = *g.GetTroop(a.list, a.index);
        a.hex = {t.col, t.row};
        a.exists = t.Presence() == 1 && g.IsOnMap(t.col, t.row);
        a.valid = a.exists && g.IsTroopSeenBy(country, a.list, a.index);
    }
    return a;
}

}  // namespace

// ---- End of turn ---------------------------------------------------------------------------------

void BRPCGame::ConsumeEndOfTurnFuel(int side) {
    if (side < 0 || side > kCivilianList) return;
    BRPCTroopList& list = troops_.List(side);
    for (int i = 0; i < list.count; ++i) {
        BRPCTroop& t = list.slots[i];
        if (t.Presence() != 1) continue;
        if (!(t.flags & kRestingBlocked) && IsOnMap(t.col, t.row) &&
            GetWeaponMoveGroup(TroopWeapon(t)) == 0 && !RestsWithoutFuel(*this, side, t)) {
            const int burn = MinimumFlightBurn(*this, t);
            if (burn < t.fuel) {
                t.fuel = static_cast<uint16_t>(t.fuel - burn);
            } else {
                t.fuel = 0;
                CrashForLackOfFuel(side, i);
            }
        }
        if (t.Presence() == 1) t.flags &= static_cast<uint16_t>(~kTroopActed);
    }
    if (IsCountry(side)) {
        BRPCTroopList& missiles = troops_.List(kMissileListBase + side);
        for (int i = 0; i < missiles.count; ++i) {
            BRPCTroop& m = missiles.slots[i];
            if (m.Presence() == 1) m.flags &= static_cast<uint16_t>(~kTroopActed);
        }
    }
    if (objectiveEvents) {
        commandMode = kModeTroopList;  // a crash credits no enemy
        friendlyFireMask = 0;
        CheckGameEnd(true);
    }
}

void BRPCGame::CrashForLackOfFuel(int side, int index) {
    const BRPCTroop& t = *GetTroop(side, index);
    const int col = t.col, row = t.row;
    const int layer = TroopWeapon(t).layer;
    if (IsUserCountry(side)) BattleServices().ShowEventNotice(kNoticeCrash, side, index);
    if (IsTroopStandingAt(col, row, layer, side, index)) SetHexTroop(col, row, layer, 0, 0);
    DestroyTroop(side, index);
    MarkHexDirty(col, row);
    BRPCFlowWindow& w = requests_.Window();
    {
        BRPCDisplayBatch batch(requests_);
        w.RefreshInfoPanelMap();
        w.RefreshInfoPanelTroop();
    }
    NotifyRepaintHex(col, row);
}

// ---- Interception pass ---------------------------------------------------------------------------

void BRPCGame::RunInterceptionPass(int country) {
    if (!GetRule(31) || !IsCountry(country)) return;
    FlowThreadActing acting(computerActing);
    actingList = country;
    BRPCTroopList& list = troops_.List(country);
    for (int i = 0; i < list.count; ++i) {
        const BRPCTroop& t = list.slots[i];
        if (t.Presence() != 1 || (t.flags & (kTroopOffGrid | kTroopActed))) continue;
        actingIndex = i;
        int interceptorList = 0, interceptorIndex = 0;
        if (IsInterceptableAt(t.col, t.row, country, i) &&
            FindInterceptor(i, interceptorList, interceptorIndex))
            InterceptTroop(country, i, interceptorList, interceptorIndex);
    }
    if (objectiveEvents) {
        commandMode = kModeTroopList;  // losses of the pass credit no enemy
        friendlyFireMask = 0;
        CheckGameEnd(true);
    }
}

void BRPCGame::InterceptTroop(int country, int index, int interceptorList, int interceptorIndex) {
    BRPCTroop& t = *GetTroop(country, index);
    const int col = t.col, row = t.row;
    const int layer = TroopWeapon(t).layer;
    AttackMover(interceptorList, interceptorIndex, kNoticeIntercepted);
    if (!t.InUse() || t.GetMachineCount(TroopWeapon(t)) == 0) {
        if (IsTroopStandingAt(col, row, layer, country, index)) SetHexTroop(col, row, layer, 0, 0);
        DestroyTroop(country, index);
    } else {
        t.flags |= kTroopActed;
    }
    RecomputeZocAndJamming();
    if (dirty_) dirty_->MarkAll();
    RefreshCommandViews();
}

// ---- Missile flight ------------------------------------------------------------------------------

void BRPCGame::FlyMissile(int country, int index) {
    if (!IsCountry(country) || index < 0 || index >= troops_.List(kMissileListBase + country).count) return;
    const int list = kMissileListBase + country;
    BRPCTroop& m = *GetTroop(list, index);
    if (m.Presence() != 1) return;
    const MissileAim aim = AimOf(*this, country, m);
    BeginMissileFlight(country, index);
    FlowThreadActing acting(computerActing);
    try {
        if (aim.valid) {
            battleInProgress = 1;
            const int fuelBefore = m.fuel;
            if (MoveMissile(aim.hex.col, aim.hex.row)) MissileHit(country, index);
            if (m.InUse()) EndMissileFuel(country, index, fuelBefore);
            battleInProgress = 0;
            if (m.Presence() == 1) m.flags |= kTroopActed;
        } else {
            const int layer = TroopWeapon(m).layer;
            if (IsTroopStandingAt(m.col, m.row, layer, list, index)) SetHexTroop(m.col, m.row, layer, 0, 0);
            MarkHexDirty(m.col, m.row);
            m = BRPCTroop{};
        }
    } catch (const BRPCThinkProcActionExp&) {
        // The game is being stopped: leave no flight half begun.
        battleInProgress = 0;
        interactionActive = 0;
        DeleteMoveRange();
        throw;
    }
    EndMissileFlight();
}

// A flight burns at least its minimum each turn; a missile left without fuel falls.
void BRPCGame::EndMissileFuel(int country, int index, int fuelBefore) {
    const int list = kMissileListBase + country;
    BRPCTroop& m = *GetTroop(list, index);
    const int left = std::max(0, fuelBefore - MinimumFlightBurn(*this, m));
    if (left < m.fuel) m.fuel = static_cast<uint16_t>(left);
    if (m.fuel != 0) return;
    m.state = 0;
    m.pending = 0;
    const int layer = TroopWeapon(m).layer;
    if (IsTroopStandingAt(m.col, m.row, layer, list, index)) SetHexTroop(m.col, m.row, layer, 0, 0);
    MarkHexDirty(m.col, m.row);
}

void BRPCGame::MissileHit(int country, int index) {
    if (!IsCountry(country) || index < 0 || index >= kTroopSlotsPerList) return;
    const int list = kMissileListBase + country;
    BRPCTroop& m = *GetTroop(list, index);
    if (!m.InUse()) return;
    const BRPCHexPoint own{m.col, m.row};
    const int layer = TroopWeapon(m).layer;
    const MissileAim aim = AimOf(*this, country, m);
    BRPCHexPoint repaint = own;
    if (aim.kind != MissileAim::kUnit) {
        if (aim.exists) {
            repaint = aim.hex;
            actingIndex = index;
            if (actingList == kActingMissileBase) actingList = country;
            DestroyAt(aim.hex.col, aim.hex.row, true);
        }
    } else if (aim.exists) {
        engagement = BRPCEngagement{};
        engagement.SetAttacker(*this, list, index);
        engagement.SetDefender(*this, aim.list, aim.index);
        engagement.ChooseArms(*this);
        engagement.side[1].arm = -1;
        engagement.ComputeFigures(*this);
        ExecuteFight();
        repaint = {engagement.side[1].col, engagement.side[1].row};
    }
    if (IsTroopStandingAt(own.col, own.row, layer, list, index)) SetHexTroop(own.col, own.row, layer, 0, 0);
    MarkHexDirty(repaint.col, repaint.row);
    bool active = true;
    if (turn_.phase != kPhaseAction || battleInProgress) active = NotifyRepaintHex(repaint.col, repaint.row);
    *GetTroop(list, index) = BRPCTroop{};  // spent, also when the game is being stopped
    if (!active) throw BRPCThinkProcActionExp{3};
}

bool BRPCGame::MoveMissile(int col, int row) {
    const int country = actingList;
    const int index = actingIndex;
    if (!IsCountry(country) || index < 0 || index >= kTroopSlotsPerList || !IsOnMap(col, row)) return false;
    const int list = kMissileListBase + country;
    BRPCTroop& m = *GetTroop(list, index);
    if (m.col == col && m.row == row) return true;
    const BRPCWeapon& w = TroopWeapon(m);
    const int budget = m.GetMovePoints(*this);
    const BRPCHexPoint from{m.col, m.row};

    // The range to fly in: the flight's own, else one of the missile's fuel without zones.
    std::vector<std::pair<int, int>> path;
    BRPCMoveRange fallback;
    const BRPCMoveRange* range = moveRange_;
    if (!range || !range->TracePath(col, row, path)) {
        fallback.InitExplicit(*this, country, from.col, from.row, w.moveType, w.layer);
        fallback.budget = m.fuel;
        fallback.Compute();
        range = &fallback;
        path.clear();
        if (!fallback.TracePath(col, row, path)) return false;  // out of its reach: it only burns fuel
    }
    BRPCHexPoint aim = from;
    for (const auto& [c, r] : path) {
        const int cost = range->GetCost(c, r);
        if (cost >= 0 && cost <= budget) aim = {c, r};
    }
    BRPCNearestFreeHexScanner scan(*range, budget);
    int toCol = 0, toRow = 0;
    if (scan.Run(aim.col, aim.row, budget) <= 0 || !scan.GetCandidateHex(0, toCol, toRow)) return false;
    std::vector<std::pair<int, int>> flight;
    if (!range->TracePath(toCol, toRow, flight)) return false;

    if (IsTroopStandingAt(from.col, from.row, w.layer, list, index))
        SetHexTroop(from.col, from.row, w.layer, 0, 0);
    MarkHexDirty(from.col, from.row);
    BRPCHexPoint stop = from;
    int walked = 0;  // path hexes up to the stop hex
    for (int k = 0; k < static_cast<int>(flight.size()); ++k) {
        const auto [c, r] = flight[k];
        const int cost = range->GetCost(c, r);
        if (cost < 0 || cost > budget) break;
        if (!IsOtherTroopAtHex(c, r, w.layer, list, index)) {
            stop = {c, r};
            walked = k + 1;
            if (GetRule(31) && IsInterceptableAt(c, r, list, index)) {
                moveIntercepted = 1;
                interceptCol = c;
                interceptRow = r;
                break;
            }
        }
        if (c == toCol && r == toRow) break;
    }
    const bool moved = !(stop == from);
    if (moved) {
        m.flags &= static_cast<uint16_t>(~kNotFlown);
        SetHexMark(from.col, from.row, kMarkActing);
        bool stopSeen = false;
        const std::vector<BRPCHexPoint> hexes =
            SeenMoveHexes(*this, list, index, from, flight, walked, stopSeen);
        AnimateTroopMove(hexes, w.moveAnimation, stopSeen);
        m.col = static_cast<uint8_t>(stop.col);
        m.row = static_cast<uint8_t>(stop.row);
        m.fuel = static_cast<uint16_t>(std::max(0, m.fuel - std::max(0, range->GetCost(stop.col, stop.row))));
        MarkHexDirty(stop.col, stop.row);
    }
    if (moveIntercepted) {
        int interceptorList = 0, interceptorIndex = 0;
        if (FindInterceptor(index, interceptorList, interceptorIndex))
            AttackWithoutCounter(interceptorList, interceptorIndex, list, index);
        else
            moveIntercepted = 0;
    }
    if (!m.InUse() || m.fuel == 0) {
        m.state = 0;
        m.pending = 0;
        return false;
    }
    if (!(m.flags & kTroopOffGrid) && !IsOtherTroopAtHex(m.col, m.row, w.layer, list, index)) {
        SetHexTroop(m.col, m.row, w.layer, list, index);
        MarkHexDirty(m.col, m.row);
    }
    // A missile that could not move strikes only from next to its target.
    return !moveIntercepted && HexDistance({m.col, m.row}, {col, row}) <= 1;
}
