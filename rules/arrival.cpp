// The end of a troop's action at its stop hex: leaving its building or carrier, the ambush or
// interception, the fuel of the move, the command's executor, the acted flag, the crash of an
// aircraft out of fuel, the removal of destroyed troops and the delivery of transports.

#include <algorithm>
#include <cstdint>

#include "game/game.h"
#include "rules/availability.h"
#include "rules/move_range.h"

namespace {

using Cmd = BRPCTroopCommand;

constexpr int kNoticeFuelCrash = 0;
constexpr int kAirMoveGroup = 0;
constexpr uint16_t kInside = kTroopStowed | kTroopAboard;

int Machines(const BRPCGame& g, const BRPCTroop& t) {
    return t.InUse() ? t.GetMachineCount(g.TroopWeapon(t)) : 0;
}

bool IsAircraft(const BRPCGame& g, const BRPCTroop& t) {
    return GetWeaponMoveGroup(g.TroopWeapon(t)) == kAirMoveGroup;
}

// Whether the troop's hex has a building that refuels it, or terrain that does.
bool BuildingRefuels(const BRPCGame& g, int list, const BRPCTroop& t) {
    const BRPCBuilding* b = g.BuildingOnHex(t.col, t.row);
    return b && b->CanRefuel(g, list, GetWeaponCategory(g.TroopWeapon(t)));
}

bool TerrainRefuels(const BRPCGame& g, const BRPCTroop& t) {
    const int category = GetWeaponCategory(g.TroopWeapon(t));
    return (g.GetLand(g.TerrainAt(t.col, t.row).terrain).refuelMask >> category) & 1;
}

// The commands a troop carries out standing on the map at its hex.
bool IsOnMapCommand(int command) {
    switch (static_cast<Cmd>(command)) {
        case Cmd::MoveOnly:
        case Cmd::Fight:
        case Cmd::Occupy:
        case Cmd::Destroy:
        case Cmd::Jam:
        case Cmd::Repair:
        case Cmd::Merge:
        case Cmd::Split:
        case Cmd::AirborneDrop:
        case Cmd::BuildBridge:
        case Cmd::BuildPillbox:
        case Cmd::TakeInCivilians:
        case Cmd::ReleaseCivilians:
            return true;
        default:
            return false;
    }
}

}  // namespace

// ---- The steps of the arrival ---------------------------------------------------------------

// A fresh engagement: the attacker fights from its own hex in mode 0; its arms are chosen.
void BRPCGame::BuildEngagement(int attackerList, int attackerIndex, int defenderList, int defenderIndex) {
    const BRPCTroop& a = *GetTroop(attackerList, attackerIndex);
    engagement = BRPCEngagement{};
    engagement.SetAttackerAt(*this, attackerList, attackerIndex, a.col, a.row, 0);
    engagement.SetDefender(*this, defenderList, defenderIndex);
    engagement.ChooseArms(*this);
}

void BRPCGame::AttackWithoutCounter(int attackerList, int attackerIndex, int defenderList,
                                    int defenderIndex) {
    BuildEngagement(attackerList, attackerIndex, defenderList, defenderIndex);
    engagement.side[1].arm = -1;
    engagement.ComputeFigures(*this);
    ExecuteFight();
}

// A troop that moved leaves its building (at the old hex) or carrier. One that did not move
// leaves only when its layer is free at its hex, or to stow from a carrier or to load from a
// building or another carrier; it then takes in its surroundings again, unless it is about to
// go back in.
void BRPCGame::LeaveForArrival(int oldCol, int oldRow, int col, int row, int command, int arg1, int arg2) {
    const int list = actingList, index = actingIndex;
    BRPCTroop& t = *GetTroop(list, index);
    const bool moved = t.col != oldCol || t.row != oldRow;
    const bool stowed = t.flags & kTroopStowed;
    const bool aboard = t.flags & kTroopAboard;
    bool leaves = moved || !IsOtherTroopAtHex(t.col, t.row, TroopWeapon(t).layer, list, index);
    if (!leaves && col == t.col && row == t.row) {
        const bool namedCarrier = t.carrierList == arg1 + 1 && t.carrier == arg2 + 1;
        leaves = (command == kCommandStow && aboard) ||
                 (command == kCommandLoad && (stowed || (aboard && !namedCarrier)));
    }
    if (!leaves || !(stowed || aboard)) return;
    if (stowed) {
        t.flags &= static_cast<uint16_t>(~kTroopStowed);
        if (BRPCBuilding* b = BuildingOnHex(oldCol, oldRow)) b->RemoveStowed(list, index);
        MarkHexDirty(oldCol, oldRow);
    }
    LeaveBuildingOrCarrier(list, index);
    if (!moved && ((stowed && command != kCommandStow) || (aboard && command != kCommandLoad)))
        AddTroopSight(t.col, t.row, list, index);
}

int BRPCGame::ArrivalRangeCost() const {
    if (!moveRange_) return 0;
    const BRPCTroop& t = *GetTroop(actingList, actingIndex);
    int cost = std::max(0, moveRange_->GetCost(t.col, t.row));
    if (!waypoints_.empty()) cost += waypoints_.back().cost;
    return cost;
}

// Burns the move's fuel; true for a fast move (beyond the arm set's move allowance, which burns
// double). An aircraft in the open burns at least half its allowance (a quarter under rule 0)
// even when it did not move.
bool BRPCGame::BurnArrivalFuel(int cost) {
    BRPCTroop& t = *GetTroop(actingList, actingIndex);
    const int allowance = TroopWeapon(t).armSets[t.armSet & 3].move;
    if (cost == -1) cost = ArrivalRangeCost();
    cost = std::max(0, cost);
    const bool fastMove = cost > allowance;
    if (fastMove) cost *= 2;
    if (IsAircraft(*this, t) && !(t.flags & kInside) && !BuildingRefuels(*this, actingList, t))
        cost = std::max(cost, MinimumFlightBurn(*this, t));
    t.fuel = static_cast<uint16_t>(std::max(0, t.fuel - cost));
    return fastMove;
}

// Puts the acting troop on its layer at its hex, unless another troop holds that place.
void BRPCGame::PlaceActingTroop() {
    const BRPCTroop& t = *GetTroop(actingList, actingIndex);
    const int layer = TroopWeapon(t).layer;
    if (!t.InUse() || IsOtherTroopAtHex(t.col, t.row, layer, actingList, actingIndex)) return;
    PutTroopOnMap(actingList, actingIndex, layer);
}

// Runs the command's executor; the split-off troop's index, or -1.
int BRPCGame::RunArrivalCommand(int command, int arg1, int arg2, bool fastMove) {
    const BRPCTroop& t = *GetTroop(actingList, actingIndex);
    switch (static_cast<Cmd>(command)) {
        case Cmd::Stow:
            StowTroop();
            return -1;
        case Cmd::Load:
            LoadTroop(arg1, arg2);
            return -1;
        case Cmd::ArmChange:
            // Without stowing, a troop that changed arms on a hex another troop holds on its
            // layer stays off the map rather than taking that troop's place there.
            if (!GetRule(6) && IsOtherTroopAtHex(t.col, t.row, TroopWeapon(t).layer, actingList, actingIndex))
                PayArmSet(actingList, actingIndex, arg1);
            else
                ChangeArms(arg1);
            return -1;
        default:
            break;
    }
    if (!IsOnMapCommand(command) || (t.flags & kInside)) return -1;
    commandMode = static_cast<uint16_t>(command);
    PlaceActingTroop();
    switch (static_cast<Cmd>(command)) {
        case Cmd::Fight:
            ExecuteFight();
            break;
        case Cmd::Occupy:
            OccupyBuilding();
            break;
        case Cmd::Destroy:
            DestroyAt(arg1, arg2, false);
            break;
        case Cmd::Jam:
            JamArea();
            break;
        case Cmd::Repair:
            RepairBuilding(arg1, arg2);
            break;
        case Cmd::Merge: {
            const int pl = PackedLow(arg1), pi = PackedHigh(arg1);
            if (IsPlayingTroop(*this, pl, pi) && !(pl == actingList && pi == actingIndex))
                MergeTroops(pl, pi, arg2, fastMove);
            break;
        }
        case Cmd::Split:
            return SplitTroop(PackedLow(arg1), PackedHigh(arg1), arg2, fastMove);
        case Cmd::BuildBridge:
            BuildBridge(PackedLow(arg1), PackedHigh(arg1));
            break;
        case Cmd::BuildPillbox:
            BuildPillbox();
            break;
        case Cmd::TakeInCivilians:
            TakeInCivilians(PackedLow(arg1), PackedHigh(arg1));
            break;
        case Cmd::ReleaseCivilians:
            ReleaseCivilians(PackedLow(arg1), PackedHigh(arg1));
            break;
        default:  // a plain move or an airborne drop: the troop only stands there
            break;
    }
    return -1;
}

// An aircraft with no fuel left in the open, over terrain that does not refuel it, crashes;
// the part it split off in this action goes down with it.
void BRPCGame::CrashForWantOfFuel(int splitOff) {
    const BRPCTroop& t = *GetTroop(actingList, actingIndex);
    if (!IsAircraft(*this, t) || Machines(*this, t) < 1 || t.fuel != 0 || (t.flags & kInside) ||
        TerrainRefuels(*this, t))
        return;
    if (IsUserCountry(actingList))
        BattleServices().ShowEventNotice(kNoticeFuelCrash, actingList, actingIndex);
    DisbandTroop(actingList, actingIndex);
    if (splitOff >= 0) DisbandTroop(actingList, splitOff);
}

// A troop with machines left delivers the transports it carries that reached their goal, and
// itself when it is one; a troop without machines leaves the map and is destroyed.
void BRPCGame::SettleAfterArrival(int list, int index) {
    const BRPCTroop& t = *GetTroop(list, index);
    if (!t.InUse()) return;
    if (Machines(*this, t) < 1) {
        DisbandTroop(list, index);
        return;
    }
    if (t.flags & kTroopCarrying) DeliverCargoAtGoal(list, index);
    TryDeliverTransport(list, index);
}

// ---- Entries --------------------------------------------------------------------------------

// A troop that came to stow or change arms on a hex another troop holds on its layer ends off
// the map only inside the building; with stowing off or the stow slots full it has no place there.
bool BRPCGame::HasNoPlaceAtHeldStop(int command) const {
    if (command != kCommandArmChange && command != kCommandStow) return false;
    const BRPCTroop& t = *GetTroop(actingList, actingIndex);
    if (!IsOtherTroopAtHex(t.col, t.row, TroopWeapon(t).layer, actingList, actingIndex)) return false;
    const BRPCBuilding* b = BuildingOnHex(t.col, t.row);
    return (command == kCommandArmChange && !GetRule(6)) || !b || !b->HasFreeStowSlot(*this);
}

int BRPCGame::RunCommandAtDestination(int oldCol, int oldRow, int col, int row, int command, int arg1,
                                      int arg2, int cost) {
    const int list = actingList, index = actingIndex;
    if (IsPlayingTroop(*this, list, index) &&
        IsOnMap(GetTroop(list, index)->col, GetTroop(list, index)->row)) {
        BRPCTroop& t = *GetTroop(list, index);
        if ((t.col != oldCol || t.row != oldRow) && IsOnMap(oldCol, oldRow) &&
            HasNoPlaceAtHeldStop(command)) {
            // The command is refused: the troop stays where it stood.
            t.col = static_cast<uint8_t>(oldCol);
            t.row = static_cast<uint8_t>(oldRow);
            if (!(t.flags & kInside)) PlaceActingTroop();
            return dirty_ ? dirty_->MarkAll() : 0;
        }
        t.MoveCargoWith(*this, list);
        LeaveForArrival(oldCol, oldRow, col, row, command, arg1, arg2);
        ResolveMoveEncounter();
        const bool fastMove = BurnArrivalFuel(cost);
        int splitOff = -1;
        if (!moveAmbushed && !moveIntercepted && t.col == col && t.row == row)
            splitOff = RunArrivalCommand(command, arg1, arg2, fastMove);
        else if (!(t.flags & (kInside | kTroopMissileWaiting)))
            PlaceActingTroop();
        if (Machines(*this, t) > 0) t.flags |= kTroopActed;
        CrashForWantOfFuel(splitOff);
        SettleAfterArrival(list, index);
        if (splitOff >= 0) SettleAfterArrival(list, splitOff);
    }
    return dirty_ ? dirty_->MarkAll() : 0;
}

void BRPCGame::ExecuteCommandHere(int command, int arg1, int arg2) {
    const int list = actingList, index = actingIndex;
    if (!IsPlayingTroop(*this, list, index)) return;
    const BRPCTroop& t = *GetTroop(list, index);
    if (command == static_cast<int>(Cmd::Fight)) {
        if (!IsValidFightOrder(arg1, arg2)) return;
        PrepareOrderedFight(t.col, t.row, 0, arg1, arg2);
    }
    moveAmbushed = 0;
    moveIntercepted = 0;
    splitAmbushed = 0;
    splitIntercepted = 0;
    RunCommandAtDestination(t.col, t.row, t.col, t.row, command, arg1, arg2, -1);
}
