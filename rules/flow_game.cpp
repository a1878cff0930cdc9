// Start and stop of play on the window thread, and the phase work the game-flow thread asks of
// the rules.
#include <algorithm>
#include <functional>
#include <mutex>

#include "game/game.h"
#include "rules/flow_computer.h"
#include "rules/flow_thread.h"

namespace {
constexpr int kFundsCap = 99999999;
constexpr int kNoViewerHuman = -1;

// A supply building stands on the troop's hex and serves its category in the supply phase.
bool SupplyBuildingUnder(BRPCGame& g, const BRPCTroop& t, int list) {
    if (!g.IsOnMap(t.col, t.row)) return false;
    const int b = g.CellAt(t.col, t.row).building;
    if (b < 1 || b > static_cast<int>(g.Buildings().size())) return false;
    return g.GetBuilding(b - 1).CanSupplyInPhase(g, list, GetWeaponCategory(g.TroopWeapon(t)));
}

// Rule 6: the troop is aboard a chain of carriers that ends in one stowed in a building.
bool InStowedCarrierChain(const BRPCGame& g, const BRPCTroop& t) {
    const BRPCTroop* c = &t;
    for (int n = 0; n < kTroopSlotsPerList; ++n) {  // bounded: a bad chain cannot loop
        if (!(c->flags & kTroopAboard) || c->carrier == 0 || c->carrierList == 0) return false;
        const int list = c->carrierList - 1;
        const int slot = c->carrier - 1;
        if (!BRPCTroopLists::IsValidList(list) || slot >= kTroopSlotsPerList) return false;
        c = g.GetTroop(list, slot);
        if (c->flags & kTroopStowed) return true;
    }
    return false;
}

void SupplyTroopTree(BRPCGame& g, int list, int slot, int depth) {
    if (depth > kCargoSlots * 4 || slot < 0 || slot >= kTroopSlotsPerList) return;
    BRPCTroop& t = *g.GetTroop(list, slot);
    const bool stowed = t.flags & kTroopStowed;
    const bool plainRefill = g.GetRule(29) && (!g.GetRule(6) || stowed);
    if (t.GetReplenishRoom(g) > 0) {
        const bool allowed = g.GetRule(6) && !stowed ? InStowedCarrierChain(g, t) : g.GetRule(29) != 0;
        if (allowed && SupplyBuildingUnder(g, t, list)) g.ReplenishTroop(list, slot);
    } else if (t.GetDisplayStrength(g.TroopWeapon(t)) == 10 && t.strength < g.FullStrength(t) &&
               plainRefill && SupplyBuildingUnder(g, t, list)) {
        t.strength = static_cast<uint8_t>(g.FullStrength(t));
    }
    for (int i = 0; i < kCargoSlots; ++i) {
        int cargoList = list;
        const int cargo = t.GetCargo(i, cargoList);
        if (cargo != 0 && cargoList == list) SupplyTroopTree(g, list, cargo - 1, depth + 1);
    }
}

}  // namespace

BRPCComputerPlayer& BRPCGame::ComputerPlayer() {
    static BRPCComputerPlayer standIn;
    return computerPlayer_ ? *computerPlayer_ : standIn;
}

bool BRPCGame::WriteAutosave(const std::string& path) {
    return autosaveWriter_ ? autosaveWriter_(path) : SaveToFile(path, 0);
}

// A game not played yet drops the sides that do not take part: their troops, their hex entries,
// and their buildings (neutral, a capital a large city, stowed troops of others removed).
void BRPCGame::PrepareNewGame() {
    auto takes = [this](int c) { return countries_[c].player != 0 && countries_[c].participation == 1; };
    for (int c = 0; c < kCountryCount; ++c) {
        if (takes(c))
            UpdateHomeHex(c);
        else
            troops_.List(c).Clear();
    }
    // Occupancy entries of sides that do not take part (list words 1-8 name countries 0-7).
    for (BRPCHexCell& cell : map_.cells) {
        for (int layer = 0; layer < kLayerCount; ++layer) {
            const int word = cell.list[layer];
            if (word < 1 || word > kCountryCount || takes(word - 1)) continue;
            cell.list[layer] = 0;
            cell.index[layer] = 0;
        }
    }
    NeutraliseDroppedBuildings(takes);
    int lead = -1;
    for (int c = 0; c < kCountryCount && lead < 0; ++c)
        if (takes(c) && countries_[c].player == 1) lead = c;
    for (int c = 0; c < kCountryCount && lead < 0; ++c)
        if (takes(c)) lead = c;
    turn_.leadCountry = static_cast<uint16_t>(std::max(lead, 0));
    CountObjectiveUnits();
    ComputeCapitalAndHqMasks();
}

// Each building with an owner: an owner taking part keeps its building but loses the stow slots
// of sides that do not; any other owner's building becomes neutral, a capital turns into a large
// city, and the troops stowed in it are removed silently.
void BRPCGame::NeutraliseDroppedBuildings(const std::function<bool(int)>& takes) {
    auto sideTakes = [&](int list) {
        return list == kCivilianList || (list >= 0 && list < kCountryCount && takes(list));
    };
    for (BRPCBuilding& b : buildings_) {
        if (b.owner == 0) continue;
        const int owner = b.owner - 1;
        if (owner < kCountryCount && takes(owner)) {
            for (BRPCStowSlot& st : b.stow)
                if (st.list != 0 && !sideTakes(st.list - 1)) st = BRPCStowSlot{};
            continue;
        }
        b.owner = 0;
        if (b.terrain < GetLandCount() && BuildingLand(b).kind == kLandCapital && GetLargeCityLand() >= 0 &&
            IsOnMap(b.col, b.row)) {
            BRPCTerrainCell& cell = TerrainAt(b.col, b.row);
            cell.terrain = static_cast<uint8_t>(GetLargeCityLand());
            cell.picture = GetLand(cell.terrain).picture;
            b.terrain = cell.terrain;
        }
        for (BRPCStowSlot& st : b.stow) {
            const int list = st.list - 1;
            if (st.list != 0 && sideTakes(list) && st.slot < kTroopSlotsPerList &&
                GetTroop(list, st.slot)->InUse())
                RemoveTroopSilently(list, st.slot);
            st = BRPCStowSlot{};
        }
    }
}

void BRPCGame::PrepareGamePlay() {
    restartFlag = 0;
    InvalidateDistanceMaps();
    causeCountry = 0xFF;
    CreateDirtyHexGrid();
    nextTroopCursor = -1;
    nextBuildingCursor = -1;
    auto takes = [this](int c) { return countries_[c].player != 0 && countries_[c].participation == 1; };
    if (turn_.turn == 0) {
        PrepareNewGame();
    } else if (turn_.viewer >= kCountryCount || countries_[turn_.viewer].player != 1) {
        int viewer = kNoViewerHuman;
        for (int i = 1; i <= kCountryCount && viewer < 0; ++i) {
            const int c = (turn_.viewer + i) % kCountryCount;
            if (takes(c) && countries_[c].player == 1) viewer = c;
        }
        if (viewer >= 0) turn_.viewer = static_cast<uint8_t>(viewer);
    }
    gameSaved = false;
    FlushStaleDistanceMaps();
    for (int c = 0; c < kCountryCount; ++c) BuildTroopOrder(c, 0, 0);
    interactionActive = 0;
    requests_.delegation = false;
}

void BRPCGame::StartGamePlay() {
    PrepareGamePlay();
    // With a thread running this is the restart into the next campaign stage: the thread goes on
    // in place and ends the stop state itself (ResumeFlowAfterRestart), so no stop is lost.
    if (!flowThread_) {
        // Stops are over before the thread can make its first request.
        requests_.Begin();
        flowThread_ = std::make_unique<BRPCFlowThread>(*this);
        SetFlowShutdownHook([this] {
            RequestFlowStop();
            if (flowThread_) flowThread_->Stop();
            flowThread_.reset();
        });
        flowThread_->Start();
    }
}

bool BRPCGame::RequestFlowStop() {
    {
        std::lock_guard<std::mutex> lock(flowStopMutex_);
        if (flowThread_) flowThread_->DetachAndStop();
        requests_.ReleaseAllForStop();
    }
    return IsFlowFinished();
}

bool BRPCGame::IsFlowFinished() const { return !flowThread_ || flowThread_->IsFinished(); }

bool BRPCGame::IsFlowQuiet() const { return IsFlowFinished() || requests_.IsFlowParked(); }

void BRPCGame::StopGamePlay() {
    RequestFlowStop();
    if (flowThread_) {
        flowThread_->Stop();
        flowThread_.reset();
    }
    ClearPlayState();
}

void BRPCGame::ClearPlayState() {
    reconLayersShown = 0xFF;
    troopLayersShown = 0xFF;
    buildings_.clear();
    ClearPlaces();
    pillboxes_.clear();
    ClearHistory();
    troops_.ClearAll();
    DeleteMoveRange();  // a range the computer player lent is only let go
    InvalidateDistanceMaps();
}

// ---- Phase work ------------------------------------------------------------------------------

void BRPCGame::FlowStartPhaseRules(int country) {
    ClearJammedByCountry(country);
    RecomputeVisibility();
    RecomputeZocAndJamming();
    UpdateHomeHex(country);
}

void BRPCGame::FlowMissilePhase(int country) {
    if (country < 0 || country >= kCountryCount) return;
    const BRPCTroopList& missiles = troops_.List(kMissileListBase + country);
    for (int slot = 0; slot < missiles.count && !turn_.gameOver; ++slot)
        if (missiles.slots[slot].Presence() == 1) FlyMissile(country, slot);
}

void BRPCGame::FlowIncomePhase(int country) {
    BRPCCountry& c = countries_[country];
    const int income = GetBuildingIncome(country);
    incomeForReport = income;
    c.funds = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(c.funds) + income, kFundsCap));
    if (GetRule(9) && turn_.turn >= 4)
        c.priceRate = static_cast<uint8_t>(ComputePriceRate(c.spending, income, c.priceRate));
    c.spending = 0;
}

void BRPCGame::FlowRecoveryPhase(int country) {
    BRPCTroopList& list = troops_.List(country);
    for (int i = 0; i < list.count; ++i) {
        BRPCTroop& t = list.slots[i];
        if (t.Presence() != 1) continue;
        if (t.flags & kTroopFought)
            t.flags &= static_cast<uint16_t>(~kTroopFought);
        else
            t.fatigue = static_cast<uint16_t>(t.fatigue > 10 ? t.fatigue - 10 : 0);
        t.flags &= static_cast<uint16_t>(~kTroopComputerMark);
    }
    if (GetRule(7)) {
        SupplyAllTroops();
        RecomputeZocAndJamming();
        if (dirty_) dirty_->MarkAll();
    }
}

void BRPCGame::FlowSupplyPhase(int country) {
    BRPCTroopList& list = troops_.List(country);
    for (int i = 0; i < list.count; ++i) {
        BRPCTroop& t = list.slots[i];
        if (t.Presence() != 1) continue;
        if (!(t.flags & kTroopAboard)) SupplyTroopTree(*this, country, i, 0);
        if (t.reload > 0) --t.reload;
    }
    for (BRPCBuilding& b : buildings_)
        if (b.owner == country + 1 && !b.wrecked && b.reloadCountdown > 0) --b.reloadCountdown;
    if (dirty_) dirty_->MarkAll();
    ArriveReinforcements(country);
}

void BRPCGame::FlowInterceptionPass(int country) { RunInterceptionPass(country); }

void BRPCGame::FlowEndOfTurnFuel(int side) { ConsumeEndOfTurnFuel(side); }
