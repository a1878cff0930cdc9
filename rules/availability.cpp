// Which troop commands a troop may give at a hex, their targets, and the attack permissions.
#include <vector>

#include "rules/availability.h"

#include "game/game.h"
#include "rules/combat_values.h"
#include "rules/resupply.h"
#include "rules/target_scanners.h"
#include "rules/move_range.h"

namespace {

using Cmd = BRPCTroopCommand;
// Also the exclusive end of both mask loops. Raising it needs a matching case in CanRunCommand,
// whose default answers false.
constexpr int kMaskedCommands = 21;  // commands 0-20 have a bit
// The bits GetCommandMask keeps once an airborne drop is possible. A troop that can still drop is
// thus offered no fight, load or end of action from inside its carrier.
constexpr int kAirborneDropOnlyMask =
    CommandBit(Cmd::Stow) | CommandBit(Cmd::AirborneDrop) | CommandBit(Cmd::Supply);
constexpr int kGroundLayer = 2;
constexpr int kReleaseMoveType = 9;
constexpr int kHeadquartersType = 39;
constexpr uint16_t kWeaponEngineering = 0x1000;
constexpr uint8_t kLandBridgeable = 0x20;
constexpr uint8_t kLandPillboxGround = 0x40;
// One set bit among these three in a troop's objective is enough to bar it from merging and
// splitting.
constexpr uint8_t kObjectiveFlags = 0x07;
constexpr int kPillboxKind = 7;
constexpr int kCapitalKind = 11;
// Bound of every walk up a carrier chain (links are checked when a file is read).
constexpr int kMaxCarrierDepth = 16;

// The pointer from GetTroop is dereferenced unchecked, so list and index must name an existing
// record before T or W is used.
const BRPCTroop& T(const BRPCGame& g, int list, int index) { return *g.GetTroop(list, index); }
const BRPCWeapon& W(const BRPCGame& g, int list, int index) { return g.TroopWeapon(T(g, list, index)); }

// Counts just a visible troop as holding the place, so a command can still be offered on a hex
// where a hidden one stands. Code that needs the place really empty asks IsOtherTroopAtHex
// instead.
bool IsFree(const BRPCGame& g, int list, int index, int col, int row) {
    return !g.IsVisibleOtherTroopAtHex(col, row, W(g, list, index).layer, list, index);
}

// These kinds are worked on from a neighbouring hex, other buildings from their own; the destroy
// and repair collectors both rest on this split.
bool IsWorksKind(int kind) { return kind == kLandBridge || kind == kLandDam || kind == kLandTunnel; }

// The carrier a troop is aboard, null when none or the link is out of range.
const BRPCTroop* CarrierOf(const BRPCGame& g, const BRPCTroop& t, int* list = nullptr) {
    // Carrier links are stored one higher than the index, so a stored 0 becomes -1 and fails the
    // range check. The list output is written only on success; callers set it beforehand and keep
    // their value when the climb ends.
    if (!(t.flags & kTroopAboard)) return nullptr;
    const int cl = t.carrierList - 1;
    const int ci = t.carrier - 1;
    if (cl < 0 || cl >= kSideLists || ci < 0 || ci >= kTroopSlotsPerList) return nullptr;
    if (list) *list = cl;
    return g.GetTroop(cl, ci);
}

// Hex lists are flat: column then row, two entries per hex. A vector of 6 entries holds 3 hexes,
// so the two pushes must stay together and in this order.
void AppendHex(std::vector<int32_t>& out, int col, int row) {
    out.push_back(col);
    out.push_back(row);
}

// Whether the list has a slot for one more record.
bool HasFreeSlot(const BRPCTroopList& l) {
    // A count at the limit does not settle the matter, because a slot within the list may be out
    // of use; the scan looks for such a slot.
    if (l.count < kTroopSlotsPerList) return true;
    for (int i = 0; i < kTroopSlotsPerList; ++i)
        if (!l.slots[i].InUse()) return true;
    return false;
}

// The country of a troop list: lists 100 and above are missiles of country list - 100.
int ListCountry(int list) { return list >= kMissileListBase ? list - kMissileListBase : list; }

// The attack rules shared by a unit and a missile base: c is the target's country.
bool MayAttack(const BRPCGame& g, int country, int targetList, int targetIndex) {
    // The order of the tests matters. The own country is refused first, then an ally is decided by
    // rule 23 alone, with civilians exempt and no sight needed. The sight test is reached just for
    // targets that are not allied.
    const int c = ListCountry(targetList);
    if (c == country) return false;
    if (g.IsAllied(country, c)) return g.GetRule(23) == 1 && c != kCivilianList;
    return g.IsTroopSeenBy(country, targetList, targetIndex);
}

// Without a current move range the budget is 0. Since CollectNeighboursInBudget wants a cost above
// 0 and within the budget, no merge or split hex is then found.
int MergeBudget(const BRPCGame& g) { return g.currentMoveRange ? g.currentMoveRange->budget : 0; }

// Appends the neighbours the troop can step onto within the merge budget for which fits(col, row)
// holds; true when it appended any.
template <typename Fits>
bool CollectNeighboursInBudget(const BRPCGame& g, std::vector<int32_t>& out, int list, int index, int col,
                               int row, Fits fits) {
    // The cost is that of a single step from col, row by the troop's own move type; no longer path
    // is searched.
    const int moveType = W(g, list, index).moveType;
    const int budget = MergeBudget(g);
    bool any = false;
    for (int dir = 0; dir < 6; ++dir) {
        const BRPCHexPoint n = g.Neighbor(col, row, dir);
        if (n.col < 0) continue;
        const int cost = g.GetMoveCost(n.col, n.row, moveType);
        // A cost of 0 means the hex cannot be entered. With a budget of 4, a neighbour costing 3
        // goes on to fits and one costing 5 does not. The comma keeps both actions inside the if,
        // so the flag is set just when a hex is appended.
        if (cost > 0 && cost <= budget && fits(n.col, n.row)) AppendHex(out, n.col, n.row), any = true;
    }
    return any;
}

}  // namespace

// ---- Masks ---------------------------------------------------------------------------------

const char* GetTroopCommandLabel(int command) {
    // Indexed by command number, so the order of the strings must follow BRPCTroopCommand. Entry 0
    // is empty, and a number outside the table gives an empty string too.
    static const char* const kLabels[kTroopCommandCount] = {
        "",     "戦闘", "射撃",       "占領",       "変形",     "破壊",     "妨害", "修復",
        "合流", "分散", "収納",       "搭載",       "空挺",     "武装交換", "架橋", "ﾄｰﾁｶ設営",
        "補給", "解散", "民間人収容", "民間人解放", "行動終了", "ｷｬﾝｾﾙ"};
    return command >= 0 && command < kTroopCommandCount ? kLabels[command] : "";
}

// Bit n of the result stands for command n: if command 3 alone can run, the mask is 1 << 3, or 8.
// Each bit comes from a separate CanRunCommand call, so one command's answer does not affect
// another's until the drop is handled below.
int BRPCGame::GetCommandMask(int list, int index, int col, int row, bool afterMove) const {
    int mask = 0;
    for (int n = 0; n < kMaskedCommands; ++n)
        if (CanRunCommand(list, index, col, row, n, afterMove)) mask |= 1 << n;
    // The drop overrides the rest after the loop, since it must be known to be possible before the
    // other bits are cleared.
    if (mask & CommandBit(Cmd::AirborneDrop)) mask &= kAirborneDropOnlyMask;
    return mask;
}

// Asks the same predicates as GetCommandMask, with afterMove fixed to true and the drop left out,
// so the narrowing to the drop's own commands does not apply here.
int BRPCGame::GetCommandMaskAfterMove(int list, int index, int col, int row) const {
    int mask = 0;
    for (int n = 0; n < kMaskedCommands; ++n)
        if (n != static_cast<int>(Cmd::AirborneDrop) && CanRunCommand(list, index, col, row, n, true))
            mask |= 1 << n;
    // The end of the action is set whatever CanEndAction said, so the mask is never 0 and a troop
    // that has moved has at least one command to choose.
    return mask | CommandBit(Cmd::EndAction);
}

// The one place where a command number meets its predicate. Some predicates take no hex because
// they judge the troop where its record puts it: transform, jam, drop and disband. Numbers without
// a case, such as a plain move, are answered with false.
bool BRPCGame::CanRunCommand(int list, int index, int col, int row, int command, bool afterMove) const {
    switch (static_cast<Cmd>(command)) {
        case Cmd::Fight:
            return CanFight(list, index, col, row, afterMove);
        case Cmd::Fire:
            return CanFireMissile(list, index, col, row, afterMove);
        case Cmd::Occupy:
            return CanOccupy(list, index, col, row);
        case Cmd::Transform:
            return CanTransform(list, index, afterMove);
        case Cmd::Destroy:
            return CanDestroy(list, index, col, row, afterMove);
        case Cmd::Jam:
            return CanJam(list, index);
        case Cmd::Repair:
            return CanRepair(list, index, col, row);
        case Cmd::Merge:
            return CanMerge(list, index, col, row);
        case Cmd::Split:
            return CanSplit(list, index, col, row);
        case Cmd::Stow:
            return CanStow(list, index, col, row);
        case Cmd::Load:
            return CanBoardAt(list, index, col, row);
        case Cmd::AirborneDrop:
            return CanAirborneDrop(list, index);
        case Cmd::ArmChange:
            return CanChangeArms(list, index, col, row, afterMove);
        case Cmd::BuildBridge:
            return CanBuildBridge(list, index, col, row);
        case Cmd::BuildPillbox:
            return CanBuildPillbox(list, index, col, row);
        case Cmd::Supply:
            // CanSupplyCommand is not told about the move, so the refusal after a move has to be
            // made here.
            return !afterMove && CanSupplyCommand(list, index, col, row);
        case Cmd::Disband:
            return CanDisband(list, index, afterMove);
        case Cmd::TakeInCivilians:
            return CanTakeInCivilians(list, index, col, row);
        case Cmd::ReleaseCivilians:
            return CanReleaseCivilians(list, index, col, row);
        case Cmd::EndAction:
            return CanEndAction(list, index, col, row);
        default:
            return false;
    }
}

// ---- Predicates ----------------------------------------------------------------------------

bool BRPCGame::CanFight(int list, int index, int col, int row, bool afterMove) const {
    // Fitness and the free hex are tested before the scanner is built, so an unfit troop costs no
    // target search.
    if (!T(*this, list, index).IsFit(*this) || !IsFree(*this, list, index, col, row)) return false;
    BRPCCombatTargetScanner s(*this, list, index, col, row, afterMove ? 1 : 0);
    s.Run();
    return !s.targets.empty();
}

// The hex goes unnamed because a launch is made from the troop's own position and is refused after
// a move.
bool BRPCGame::CanFireMissile(int list, int index, int, int, bool afterMove) const {
    const BRPCTroop& t = T(*this, list, index);
    const BRPCWeapon& w = TroopWeapon(t);
    // The missile weapon is stored one higher than its index: 0 means none, and a value equal to
    // the weapon count is still valid.
    if (afterMove || !t.IsFit(*this) || w.missileWeapon == 0 || w.missileWeapon > GetWeaponCount())
        return false;
    if (!IsFree(*this, list, index, t.col, t.row)) return false;
    // A launch needs a free record in the country's missile list.
    if (list < 0 || list >= kCountryCount || !HasFreeSlot(Troops().List(kMissileListBase + list)))
        return false;
    // The scan for targets comes last, after the tests on the troop, its hex and the missile list
    // have passed.
    BRPCFireTargetScanner s(*this, list, index, 0);
    s.Run();
    return s.GetCandidates().count > 0;
}

bool BRPCGame::CanOccupy(int list, int index, int col, int row) const {
    if (!IsFree(*this, list, index, col, row) || !(W(*this, list, index).flags & kWeaponMayOccupy))
        return false;
    const BRPCBuilding* b = BuildingOnHex(col, row);
    if (!b) return false;
    // Owners are stored one higher than the country, so an unowned building gives -1 here. The
    // test for a negative owner must come first, or -1 would be passed to IsAllied as a country.
    const int owner = b->owner - 1;
    return owner < 0 || !IsAllied(list, owner) || (GetRule(23) == 1 && owner != list);
}

bool BRPCGame::CanTransform(int list, int index, bool afterMove) const {
    const BRPCTroop& t = T(*this, list, index);
    // The weapon to change into is stored one higher than its index, with 0 for none; hence the
    // upper bound includes the weapon count itself.
    const int to = TroopWeapon(t).transformTo;
    return !afterMove && IsFree(*this, list, index, t.col, t.row) && to != 0 && to <= GetWeaponCount();
}

bool BRPCGame::CanDestroy(int list, int index, int col, int row, bool afterMove) const {
    if (!IsFree(*this, list, index, col, row)) return false;
    std::vector<int32_t> targets;
    // First way to destroy: targets the troop can work on by its weapon flags. One of these is
    // enough, and neither fitness nor a usable arm is asked for.
    CollectDestroyTargets(targets, list, index, col, row);
    if (!targets.empty()) return true;
    // Second way: targets found by the scanner, which need rule 15, a fit troop and a usable arm.
    // With rule 15 off, the command is left to engineering troops standing on pillbox terrain,
    // which the collector above reports without that rule.
    if (GetRule(15) != 1 || !T(*this, list, index).IsFit(*this)) return false;
    if (FirstUsableArm(*this, list, index, afterMove ? kArmAfterMove : 0, 0) < 0) return false;
    BRPCDestroyTargetScanner s(*this, list, index, col, row, afterMove);
    s.Run();
    return s.GetCandidates().count > 0;
}

bool BRPCGame::CanJam(int list, int index) const {
    // No hex is tested here: the answer rests on the rule and on the troop having a jamming slot,
    // so another troop on the hex does not hide the command.
    return GetRule(3) == 1 && T(*this, list, index).FindJammingSlot(*this) >= 0;
}

bool BRPCGame::CanRepair(int list, int index, int col, int row) const {
    if (!IsFree(*this, list, index, col, row)) return false;
    std::vector<int32_t> targets;
    CollectRepairTargets(targets, list, index, col, row);
    return !targets.empty();
}

bool BRPCGame::CanMerge(int list, int index, int col, int row) const {
    const BRPCTroop& t = T(*this, list, index);
    // A troop with cargo cannot merge, nor can one with an objective flag; both are tested before
    // the neighbours are searched.
    if (t.HasCargo() || !IsFree(*this, list, index, col, row) || (t.objective & kObjectiveFlags))
        return false;
    if (GetRule(18) != 1) return false;
    std::vector<int32_t> hexes;
    return CollectMergeTargets(hexes, list, index, col, row);
}

bool BRPCGame::CanSplit(int list, int index, int col, int row) const {
    const BRPCTroop& t = T(*this, list, index);
    const BRPCWeapon& w = TroopWeapon(t);
    if (!IsFree(*this, list, index, col, row) || GetRule(28) != 1) return false;
    // The count is of slots in use, and the limit is at most the 1000 slots of a list.
    if (CountTroops(list) >= GetTroopLimit(list) || t.HasCargo()) return false;
    // Both the weapon's full machine count and the troop's present one must exceed 1. A troop of 4
    // machines worn down to 1 has nothing left to split off.
    if (w.machines <= 1 || t.GetMachineCount(w) <= 1 || (t.objective & kObjectiveFlags)) return false;
    std::vector<int32_t> hexes;
    return CollectSplitHexes(hexes, list, index, col, row);
}

bool BRPCGame::CanStow(int list, int index, int col, int row) const {
    const BRPCTroop& t = T(*this, list, index);
    const BRPCWeapon& w = TroopWeapon(t);
    if (GetRule(6) != 1 || w.weaponType == kHeadquartersType) return false;
    const BRPCBuilding* b = BuildingOnHex(col, row);
    if (!b) return false;
    // A troop already stowed in this building has its place there, so it may choose to stay
    // without the building being asked again whether it can take one more.
    if ((t.flags & kTroopStowed) && b->col == t.col && b->row == t.row) return true;
    return b->CanStow(*this, list, GetWeaponCategory(w));
}

bool BRPCGame::CanBoardAt(int list, int index, int col, int row) const {
    if (!IsOnMap(col, row)) return false;
    std::vector<BRPCHexTroop> here;
    CollectTroopsAtHex(col, row, here);
    // Stowed troops are added to those on the map, so a carrier inside the building on this hex
    // can be boarded too.
    CollectStowedTroops(col, row, here);
    for (const BRPCHexTroop& h : here) {
        // Just the troop's own list can supply a carrier here, and the troop itself, which may be
        // standing on the hex, is passed over.
        if (h.list != list || h.index == index) continue;
        if (T(*this, h.list, h.index).CanTakeAboardNested(*this, list, index, list)) return true;
    }
    return false;
}

bool BRPCGame::CanAirborneDrop(int list, int index) const {
    const BRPCTroop& t = T(*this, list, index);
    if (!(t.flags & kTroopAboard) || !(TroopWeapon(t).flags & kWeaponParatroops)) return false;
    // Climbs to the outermost carrier, because that one decides whether a drop is possible. With a
    // troop in a vehicle in an aircraft, c ends on the aircraft. carrierList must move with c, as
    // the load facts below are asked for that carrier's list; next holds the candidate until the
    // climb has succeeded.
    int carrierList = list;
    const BRPCTroop* c = CarrierOf(*this, t, &carrierList);
    for (int depth = 0; c && depth < kMaxCarrierDepth; ++depth) {
        int next = carrierList;
        const BRPCTroop* up = CarrierOf(*this, *c, &next);
        if (!up) break;
        c = up;
        carrierList = next;
    }
    if (!c) return false;
    const BRPCWeapon& cw = TroopWeapon(*c);
    // The drop is for a carrier on layer 0 or 1 that cannot load at this hex. Where it could, the
    // drop is refused.
    if (cw.layer > 1 || cw.CanLoadAtHex(GetLoadHexFacts(t.col, t.row, carrierList))) return false;
    std::vector<int32_t> hexes;
    return CollectDropHexes(list, index, t.col, t.row, hexes) > 0;
}

bool BRPCGame::CanChangeArms(int list, int index, int col, int row, bool afterMove) const {
    const BRPCTroop& t = T(*this, list, index);
    const BRPCWeapon& w = TroopWeapon(t);
    if (!w.HasArmSetChoice()) return false;
    // Before a move, a troop aboard depends wholly on its carrier for new arms; a building on the
    // hex is not considered.
    if (!afterMove && (t.flags & kTroopAboard)) return CanCarrierSupply(*this, t);
    const BRPCBuilding* b = BuildingOnHex(col, row);
    if (!b || !b->CanRearm(*this, list, GetWeaponCategory(w))) return false;
    // Ending a move on a building another troop holds needs a stow slot to end in.
    const bool staysStowed = (t.flags & kTroopStowed) && t.col == col && t.row == row;
    // A troop stowed here that did not leave keeps its slot and skips this test. The check counts
    // hidden troops as well, since the move really has to end somewhere; HasNoPlaceAtHeldStop
    // refuses the same cases on arrival.
    if (afterMove && !staysStowed && IsOtherTroopAtHex(col, row, w.layer, list, index))
        return GetRule(6) == 1 && b->HasFreeStowSlot(*this);
    return true;
}

bool BRPCGame::CanBuildBridge(int list, int index, int col, int row) const {
    const BRPCTroop& t = T(*this, list, index);
    if (!(TroopWeapon(t).flags & kWeaponEngineering) || t.FindEngineeringSlot(*this) < 0) return false;
    if (!IsFree(*this, list, index, col, row)) return false;
    // The bridge goes on a neighbouring hex, not the troop's own, and one suitable neighbour is
    // enough. An enemy on the ground layer rules a neighbour out; a friendly troop there does not.
    for (int dir = 0; dir < 6; ++dir) {
        const BRPCHexPoint n = Neighbor(col, row, dir);
        if (n.col < 0 || IsEnemyTroopAtHexLayer(n.col, n.row, kGroundLayer, list)) continue;
        if (GetLand(TerrainAt(n.col, n.row).terrain).flags & kLandBridgeable) return true;
    }
    return false;
}

bool BRPCGame::CanBuildPillbox(int list, int index, int col, int row) const {
    const BRPCTroop& t = T(*this, list, index);
    if (!(TroopWeapon(t).flags & kWeaponEngineering) || t.FindEngineeringSlot(*this) < 0) return false;
    // Unlike a bridge, a pillbox is built on the hex the troop stands on, so that hex's terrain
    // must allow it.
    return IsFree(*this, list, index, col, row) &&
           (GetLand(TerrainAt(col, row).terrain).flags & kLandPillboxGround);
}

bool BRPCGame::CanSupplyCommand(int list, int index, int col, int row) const {
    const BRPCTroop& t = T(*this, list, index);
    if (GetRule(7) == 1) return false;
    const bool fuel = t.NeedsFuel(*this);
    const bool ammo = t.NeedsAmmo(*this);
    if (!fuel && !ammo) return false;
    // A supplier counts for missing fuel, or for missing ammunition other than supply if the troop
    // is not on layer 0. The search runs just when such a need exists, so a layer 0 troop short of
    // ammunition alone gets nothing by this route.
    const bool supplierNear = (fuel || (TroopWeapon(t).layer != 0 && t.NeedsAmmoExceptSupply(*this))) &&
                              FindSupplier(*this, list, index, col, row) >= 0;
    // Aboard, the sources are the carrier and the building on the hex; a supplier nearby is
    // ignored.
    if (t.flags & kTroopAboard) {
        if ((fuel || t.NeedsAmmoExceptSupply(*this)) && CanCarrierSupply(*this, t)) return true;
        return CanBuildingResupply(list, index, t.col, t.row);
    }
    // With stowing in force, a troop in the open cannot draw on the building under it and needs a
    // supplier. Once stowed, or with rule 6 off, either source will do.
    if (!(t.flags & kTroopStowed) && GetRule(6) == 1) return supplierNear;
    return CanBuildingResupply(list, index, t.col, t.row) || supplierNear;
}

bool BRPCGame::CanDisband(int list, int index, bool afterMove) const {
    const BRPCTroop& t = T(*this, list, index);
    if (afterMove || (t.flags & kTroopActed) || turn_.phase != 5) return false;
    // Passing false keeps the acted test in force. For a troop aboard, CanTroopAct further
    // requires that it could leave its carrier here.
    return !(t.flags & kTroopAboard) || CanTroopAct(list, index, false);
}

bool BRPCGame::CanTakeInCivilians(int list, int index, int col, int row) const {
    if (!IsFree(*this, list, index, col, row) || !IsAllied(list, kCivilianList)) return false;
    const BRPCTroop& t = T(*this, list, index);
    // Directions 0 to 5 are the neighbours and 6 stands for the hex itself, so civilians on the
    // troop's own hex are found as well.
    for (int dir = 0; dir <= 6; ++dir) {
        const BRPCHexPoint n = dir < 6 ? Neighbor(col, row, dir) : BRPCHexPoint{col, row};
        BRPCHexTroop h;
        if (!IsOnMap(n.col, n.row) || !GetTroopAtHex(n.col, n.row, kGroundLayer, h)) continue;
        if (h.list == kCivilianList && t.CanTakeAboard(*this, kCivilianList, h.index, list)) return true;
    }
    return false;
}

bool BRPCGame::CanReleaseCivilians(int list, int index, int col, int row) const {
    const BRPCTroop& t = T(*this, list, index);
    const BRPCWeapon& w = TroopWeapon(t);
    if (!IsFree(*this, list, index, col, row) || !t.CarriesCivilians()) return false;
    if (!w.CanLoadAtHex(GetLoadHexFacts(col, row, list))) return false;
    const int last = w.layer == kGroundLayer ? 5 : 6;  // a ground carrier never uses its own hex
    for (int dir = 0; dir <= last; ++dir) {
        const BRPCHexPoint n = dir < 6 ? Neighbor(col, row, dir) : BRPCHexPoint{col, row};
        if (!IsOnMap(n.col, n.row) || IsVisibleOtherTroopAtHex(n.col, n.row, kGroundLayer, list, index))
            continue;
        // The cost is taken for the released group's move type, not the carrier's, so a ship or
        // aircraft can release onto ground it could not enter itself. A cost of 0 bars the hex.
        if (GetMoveCost(n.col, n.row, kReleaseMoveType) >= 1) return true;
    }
    return false;
}

bool BRPCGame::CanEndAction(int list, int index, int col, int row) const {
    // A troop that can still drop cannot simply end its action, which agrees with the mask
    // GetCommandMask leaves it.
    return IsFree(*this, list, index, col, row) && !CanAirborneDrop(list, index);
}

bool BRPCGame::CanTroopAct(int list, int index, bool ignoreActed) const {
    const BRPCTroop& t = T(*this, list, index);
    if ((t.flags & kTroopActed) && !ignoreActed) return false;
    if (!(t.flags & (kTroopStowed | kTroopAboard))) return true;
    // An enemy on the hex holds a stowed or carried troop inside. Under rule 17 just an enemy on
    // the troop's own layer does so, otherwise one on whichever layer. Lists beyond the countries
    // skip this test.
    if (list < kCountryCount) {
        const int layer = TroopWeapon(t).layer;
        const bool enemy = GetRule(17) == 1 ? IsEnemyTroopAtHexLayer(t.col, t.row, layer, list)
                                            : IsEnemyTroopAtHex(t.col, t.row, list);
        if (enemy) return false;
    }
    if (!(t.flags & kTroopAboard)) return true;
    const BRPCWeapon& w = TroopWeapon(t);
    const bool canWalk = GetMoveCost(t.col, t.row, w.moveType) > 0;
    const uint8_t cls = w.carriedClass;
    // For these classes the carriers are not consulted: ground the troop can enter is enough.
    if (cls == 0x80 || cls == 0x40 || cls == 0x20 || (cls & 0x01)) return canWalk;
    bool answer = false;
    int carrierList = list;
    const BRPCTroop* c = CarrierOf(*this, t, &carrierList);
    for (int depth = 0; c && depth < kMaxCarrierDepth; ++depth) {
        const BRPCWeapon& cw = TroopWeapon(*c);
        // Each pass overwrites the answer, so the outermost carrier decides. If the inner one
        // could load here but the outer one could not, the result is false, unless the drop below
        // applies.
        answer = cw.CanLoadAtHex(GetLoadHexFacts(t.col, t.row, carrierList)) && canWalk;
        // Paratroops have a second way out of a carrier on layer 0 or 1. It does not depend on
        // canWalk, since they land on one of the drop hexes rather than step out here.
        if (!answer && cw.layer <= 1 && (w.flags & kWeaponParatroops)) {
            std::vector<int32_t> hexes;
            answer = CollectDropHexes(list, index, t.col, t.row, hexes) > 0;
        }
        c = CarrierOf(*this, *c, &carrierList);
    }
    return answer;
}

bool BRPCGame::IsInterceptableAt(int col, int row, int list, int index) const {
    if (!IsOnMap(col, row)) return false;
    const int c = ListCountry(list);
    const BRPCWeapon& w = W(*this, list, index);
    // Missile records are judged on layer 5 whatever their weapon says, while the test for another
    // troop on the hex below uses the weapon's own layer.
    const int layer = list >= kMissileListBase ? 5 : w.layer;
    if (!zoc_.IsHostile(static_cast<uint16_t>(GetAllianceMask(c)), c, col, row, layer)) return false;
    if (IsOtherTroopAtHex(col, row, w.layer, list, index)) return false;
    const uint8_t m = zoc_.Get(col, row, layer);
    // A weapon with this flag must be seen on the contact layer; being visible on its own layer
    // does not count.
    const int seenLayer = (w.flags & kWeaponDetectLayer6) ? kContactLayer : layer;
    // Bit i of m stands for country i. With m = 5 and c = 0, bit 0 is the troop's own and is
    // skipped, leaving country 2, which must be no ally and must see the hex. Control of the hex
    // without sight does not intercept.
    for (int i = 0; i < kCountryCount; ++i)
        if (((m >> i) & 1) && i != c && !IsAllied(i, c) && visibility_.IsVisible(i, col, row, seenLayer))
            return true;
    return false;
}

// ---- Target collectors ---------------------------------------------------------------------

bool BRPCGame::CanDestroyBuildingAt(int country, int col, int row) const {
    if (!IsOnMap(col, row)) return false;
    const BRPCBuilding* b = BuildingOnHex(col, row);
    // A hex without a building may still hold a pillbox, which counts while it has durability
    // left. No owner is checked for it.
    if (!b) {
        const int p = FindPillbox(col, row);
        return p >= 0 && pillboxes_[p].durability != 0;
    }
    const int owner = b->owner - 1;
    // A building already at 0 has nothing left to destroy, and a country may not destroy its own.
    // The capital and ally rules below then narrow the rest.
    if (b->durability == 0 || owner == country) return false;
    if (BuildingLand(*b).kind == kCapitalKind && GetRule(34) != 1) return false;
    return GetRule(23) == 1 || owner < 0 || !IsAllied(owner, country);
}

void BRPCGame::CollectDestroyTargets(std::vector<int32_t>& out, int list, int index, int col, int row) const {
    const uint16_t flags = W(*this, list, index).flags;
    if (GetRule(15) == 1 && (flags & (kWeaponWorksOnBridges | kWeaponEngineering))) {
        for (int dir = -1; dir < 6; ++dir) {
            const BRPCHexPoint n = dir < 0 ? BRPCHexPoint{col, row} : Neighbor(col, row, dir);
            if (n.col < 0 || !CanDestroyBuildingAt(list, n.col, n.row)) continue;
            const BRPCBuilding* b = BuildingOnHex(n.col, n.row);
            // The equality takes bridges, dams and tunnels from a neighbouring hex and other
            // buildings from the troop's own. A bridge in direction 2 compares true with true and
            // is taken; the same bridge underfoot compares true with false and is not. Pillboxes
            // without a building drop out here.
            if (b && IsWorksKind(BuildingLand(*b).kind) == (dir >= 0)) AppendHex(out, n.col, n.row);
        }
    }
    // Pillbox terrain underfoot is added outside the rule 15 block, so engineering troops keep
    // this target when that rule is off.
    if ((flags & kWeaponEngineering) && IsOnMap(col, row) &&
        GetLand(TerrainAt(col, row).terrain).kind == kPillboxKind)
        AppendHex(out, col, row);
}

void BRPCGame::CollectRepairTargets(std::vector<int32_t>& out, int list, int index, int col, int row) const {
    const uint16_t flags = W(*this, list, index).flags;
    if (!(flags & (kWeaponWorksOnBridges | kWeaponEngineering))) return;
    for (int dir = -1; dir < 6; ++dir) {
        const BRPCHexPoint n = dir < 0 ? BRPCHexPoint{col, row} : Neighbor(col, row, dir);
        const BRPCBuilding* b = n.col < 0 ? nullptr : BuildingOnHex(n.col, n.row);
        // A building at full durability is skipped: one at 30 of 50 is a target, one at 50 of 50
        // is not.
        if (!b || b->durability >= BuildingLand(*b).durability) continue;
        const bool works = IsWorksKind(BuildingLand(*b).kind);
        bool ok;
        // On its own hex a troop repairs ordinary buildings. Next to it, a weapon that works on
        // bridges is limited to bridges, dams and tunnels, while one that is just engineering may
        // repair whatever building is there.
        if (dir < 0)
            ok = !works;
        else
            ok = (flags & kWeaponWorksOnBridges) ? works : true;
        if (ok) AppendHex(out, n.col, n.row);
    }
}

bool BRPCGame::CollectMergeTargets(std::vector<int32_t>& out, int list, int index, int col, int row) const {
    const int layer = W(*this, list, index).layer;
    // The lambda looks at the troop's own layer alone, so a troop above or below on the same hex
    // is not offered as a partner.
    return CollectNeighboursInBudget(*this, out, list, index, col, row, [&](int c, int r) {
        BRPCHexTroop h;
        return GetTroopAtHex(c, r, layer, h) && CanMergeWith(list, index, h.list, h.index);
    });
}

// A split-off part takes the hex's place on its layer, so a hex any other troop holds (seen or
// not) is never offered.
bool BRPCGame::CollectSplitHexes(std::vector<int32_t>& out, int list, int index, int col, int row) const {
    const int layer = W(*this, list, index).layer;
    return CollectNeighboursInBudget(*this, out, list, index, col, row, [&](int c, int r) {
        return !IsOtherTroopAtHex(c, r, layer, list, index);
    });
}

// Appends to out without clearing it and returns the number of hexes added here, not the vector's
// size. A landing hex is judged on the ground layer whatever the layer of the carrier.
int BRPCGame::CollectDropHexes(int list, int index, int col, int row, std::vector<int32_t>& out) const {
    int n = 0;
    for (int dir = 0; dir <= 6; ++dir) {
        const BRPCHexPoint p = dir < 6 ? Neighbor(col, row, dir) : BRPCHexPoint{col, row};
        if (!IsOnMap(p.col, p.row) || IsVisibleOtherTroopAtHex(p.col, p.row, kGroundLayer, list, index))
            continue;
        if (HexHasLandBit4(p.col, p.row)) AppendHex(out, p.col, p.row), ++n;
    }
    return n;
}

void BRPCGame::CollectCarriersAt(std::vector<int32_t>& out, int list, int index, int col, int row) const {
    if (!IsOnMap(col, row)) return;
    std::vector<BRPCHexTroop> here;
    CollectTroopsAtHex(col, row, here);
    CollectStowedTroops(col, row, here);
    for (const BRPCHexTroop& h : here)
        if (h.country == list && !(h.list == list && h.index == index))
            T(*this, h.list, h.index).CollectCarriers(*this, out, list, index, h.list, h.index);
}

bool BRPCGame::CanBuildingResupply(int list, int index, int col, int row) const {
    const BRPCBuilding* b = BuildingOnHex(col, row);
    if (!b) return false;
    const BRPCTroop& t = T(*this, list, index);
    const int category = GetWeaponCategory(TroopWeapon(t));
    // Need and service must match: a troop short of ammunition gets no answer from a building that
    // can just refuel. One matching pair is enough.
    if (t.NeedsFuel(*this) && b->CanRefuel(*this, list, category)) return true;
    return t.NeedsAmmo(*this) && b->CanRearm(*this, list, category);
}

bool BRPCGame::HasSupplierAt(int list, int index, int col, int row) const {
    if (!IsOnMap(col, row)) return false;
    std::vector<BRPCHexTroop> here;
    CollectTroopsAtHex(col, row, here);
    for (const BRPCHexTroop& h : here)
        if (h.country == list && CanSupply(*this, T(*this, h.list, h.index), list, index, col, row))
            return true;
    return false;
}

int BRPCGame::GetMoveCost(int col, int row, int moveType) const {
    // Off the map the cost is 0, the same value callers read as impassable, so they need no
    // separate bounds check.
    if (!IsOnMap(col, row)) return 0;
    const BRPCTerrainCell& c = TerrainAt(col, row);
    return GetLandMoveCost(c.terrain, c.road != 0, moveType);
}

// ---- Attack permissions --------------------------------------------------------------------

bool BRPCGame::CanAttackTroop(int list, int index, int col, int row, int targetList, int targetIndex,
                              int mode, bool ballisticOnly) const {
    if (!MayAttack(*this, list, targetList, targetIndex)) return false;
    const BRPCTroop& target = T(*this, targetList, targetIndex);
    // Distance runs from the hex passed in, not from the troop's record, so an attack can be
    // judged from a hex it has yet to reach.
    const int distance = HexDistance({col, row}, {target.col, target.row});
    return ChooseArm(*this, list, index, targetList, targetIndex, target.col, target.row,
                     mode == 1 ? 0x88 : 0x08, 0, distance, ballisticOnly) >= 0;
}

bool BRPCGame::CanBuildingMissileAttack(int building, int targetList, int targetIndex) const {
    if (building < 0 || building >= BuildingCount()) return false;
    const BRPCBuilding& b = buildings_[building];
    const int owner = b.owner - 1;
    // Both numbers are stored one higher than the index. An unowned building has no country to
    // attack for and is refused before MayAttack is asked.
    if (owner < 0 || b.missileWeapon == 0 || b.missileWeapon > GetWeaponCount()) return false;
    if (!MayAttack(*this, owner, targetList, targetIndex)) return false;
    const BRPCWeapon& m = GetWeapon(b.missileWeapon - 1);
    const int cls = W(*this, targetList, targetIndex).GetTargetClass();
    // One arm with a nonzero value against the target's class is enough. Distance plays no part in
    // this answer.
    for (const BRPCArm& a : m.arms)
        if (a.attack[cls] != 0) return true;
    return false;
}
