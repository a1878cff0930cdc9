// The game-end check: capitals, units gone, transport objectives, target places and important
// units, the last side standing; the fall of a capital, the elimination of a country and the
// delivery of transports.
#include "rules/victory.h"

#include <algorithm>

#include "game/game.h"

namespace {

// Bits of objectiveEvents, which pick the steps CheckGameEnd runs: capital for the capital check,
// destroyed for lost units and failed transports, delivered for the delivery check, and capital or
// target for the objectives. A step may raise a bit that a later step tests in the same call.
constexpr int kEventCapital = 0x01;
constexpr int kEventTarget = 0x02;
constexpr int kEventDestroyed = 0x04;
constexpr int kEventDelivered = 0x08;
// Either of the two bits makes a troop important; hasImportant tests them together.
constexpr int kObjectiveImportant = 0x01 | 0x04;
constexpr int kObjectiveTransport = 0x02;
constexpr int kModeNoCredit = 17;
constexpr int kModeFight = 1;
constexpr int kRuleCapitalOwner = 25;
constexpr int kRuleFriendlyFire = 30;
constexpr int kMaxCargoDepth = 16;

bool IsCountry(int c) { return c >= 0 && c < kCountryCount; }
// Sides take in the civilians as well, so loops over sides test for kCivilianList before they read
// countries_.
bool IsSide(int s) { return s >= 0 && s < kSideCount; }
// A stored owner + 1 as a country, -1 for none (or anything that is not a country).
int OwnerCountry(int owner1) { return IsCountry(owner1 - 1) ? owner1 - 1 : -1; }
// Status 0 (in play) and exactly 100 are neither winning nor losing.
bool IsWinningStatus(int s) { return s >= 1 && s <= 99; }
bool IsLosingStatus(int s) { return s > 100; }

}  // namespace

const char* GetGameEndReasonText(int reason) {
    switch (reason) {
        case kGameEndCapitalTaken:
            return "の首都が制圧されました。";
        case kGameEndAllUnitsLost:
            return "の部隊が全滅しました。";
        case kGameEndObjectivesMet:
            return "が勝利条件を達成しました。";
        case kGameEndSurrendered:
            return "が降伏しました。";
        case kGameEndHeadquartersTaken:
            return "の司令部が制圧されました。";
        case kGameEndCannotWin:
            return "は勝利条件を達成できません。";
        case kGameEndBasesLost:
            return "は全ての重要拠点を制圧されました。";
        case kGameEndImportantLost:
            return "は全ての重要部隊を撃破されました。";
        default:
            return "";
    }
}

void BRPCRecordingVictoryServices::ShowGameEndNotice(int country, int reason) {
    log.push_back("end " + std::to_string(country) + " " + std::to_string(reason));
}

// Passing true only asks for notices; CheckGameEnd still drops them when the main window is not
// shown.
void BRPCGameEndMoveModeServices::CheckGameEnd() { game_.CheckGameEnd(true); }

BRPCVictoryServices& BRPCGame::VictoryServices() {
    if (victoryServices_) return *victoryServices_;
    if (!victoryStandIn_) {
        auto standIn = std::make_unique<BRPCRecordingVictoryServices>();
        standIn->mainWindowShown = false;
        victoryStandIn_ = std::move(standIn);
    }
    return *victoryStandIn_;
}

// The local state of one check.
struct BRPCGame::GameEndCheck {
    bool shown = false;
    // Set once a country has been eliminated in this check; CheckLastSideStanding runs only then.
    bool removed = false;
    // The game-over code CheckLastSideStanding will store: 1 capital, 2 units gone, 3 objectives.
    int result = 0;
    // Some side lost its important units, so DecideObjectiveWinners picks the winners by who acted
    // and not by the counts.
    bool objectiveLoss = false;
    int noticeCountry = -1;
    // Countries whose defeat is announced only at the end, by ShowDefeatNotices, if the game goes
    // on.
    std::vector<int> unitsLost, basesLost, transportFailed;
    // A country wins on objectives when need is above 0 and held has reached it. CountTargetPlaces
    // and CheckImportantUnits both add to these four arrays.
    int need[kSideCount] = {};
    int held[kSideCount] = {};
    int cur[kSideCount] = {};
    int init[kSideCount] = {};

    void Notice(BRPCGame& g, int country, int reason) const {
        // The country test lets callers pass the -1 of a search that found nobody.
        if (shown && IsCountry(country)) g.VictoryServices().ShowGameEndNotice(country, reason);
    }
    void SetResultOnce(int r) {
        // Keeps the first cause: after a fallen capital set 1, lost units do not turn it into 2.
        // Failed transports assign 3 directly and do override it.
        if (result == 0) result = r;
    }
};

// ---- Queries ------------------------------------------------------------------------------------

bool BRPCGame::HasIntactCapital(int country) const {
    for (const BRPCBuilding& b : buildings_) {
        if (b.owner != country + 1 || b.wrecked != 0 || b.terrain >= GetLandCount()) continue;
        if (BuildingLand(b).kind == kLandCapital) return true;
    }
    return false;
}

int BRPCGame::FindCountryWithStatus(bool winning) const {
    // The current country is tried first, then the lead country, then the lowest number. If 2 and
    // 5 have both won and 5 is current, the answer is 5.
    auto fits = [&](int c) {
        if (!IsCountry(c)) return false;
        const int s = countries_[c].result;
        return winning ? IsWinningStatus(s) : IsLosingStatus(s);
    };
    if (fits(turn_.current)) return turn_.current;
    if (fits(turn_.leadCountry)) return turn_.leadCountry;
    for (int c = 0; c < kCountryCount; ++c)
        if (fits(c)) return c;
    return -1;
}

int BRPCGame::FindWinningCountry() const { return FindCountryWithStatus(true); }

int BRPCGame::FindLosingCountry() const { return FindCountryWithStatus(false); }

// ---- Transport objectives -----------------------------------------------------------------------

// Sum of a per-side value over the sides allied with side: the civilians always count, a
// country only when somebody plays it.
int BRPCGame::TransportSum(int side, const int16_t (&values)[kSideCount]) const {
    int sum = 0;
    for (int i = 0; i < kSideCount; ++i)
        if (IsAllied(i, side) && (i == kCivilianList || countries_[i].player != 0)) sum += values[i];
    return sum;
}

int BRPCGame::GetTransportTarget(int side) const {
    if (!IsSide(side)) return 0;
    // Adding 99 rounds the share up: 7 machines at 50 percent give (350 + 99) / 100 = 4.
    return (TransportSum(side, turn_.transportAtStart) * civilians_.transportPercent + 99) / 100;
}

bool BRPCGame::IsTransportAchieved(int side) const {
    if (!IsSide(side)) return false;
    const int delivered = TransportSum(side, turn_.transportDelivered);
    // At least one machine must arrive, even when the percentage makes the target 0.
    return delivered >= 1 && delivered >= GetTransportTarget(side);
}

bool BRPCGame::IsTransportPossible(int side) const {
    if (!IsSide(side)) return false;
    // A side that started without transports has nothing to fail, so it counts as possible.
    if (turn_.transportAtStart[side] <= 0) return true;
    // The best case still open: machines already delivered plus those of every transport troop
    // left on the allied sides. With a target of 4, 1 delivered and 2 left give 3, so it can no
    // longer be met.
    int sum = TransportSum(side, turn_.transportDelivered);
    for (int i = 0; i < kSideCount; ++i) {
        if (!IsAllied(i, side) || (i != kCivilianList && countries_[i].player == 0)) continue;
        const BRPCTroopList& l = troops_.List(i);
        for (int k = 0; k < std::min(l.count, kTroopSlotsPerList); ++k) {
            const BRPCTroop& t = l.slots[k];
            if (t.InUse() && (t.objective & kObjectiveTransport)) sum += t.GetMachineCount(TroopWeapon(t));
        }
    }
    return sum != 0 && sum >= GetTransportTarget(side);
}

// Returns true only when the troop has been delivered and removed from its list; a caller that
// still refers to it, such as a cargo slot, must then drop the reference.
bool BRPCGame::TryDeliverTransport(int list, int index) {
    if (!IsSide(list) || index < 0 || index >= kTroopSlotsPerList) return false;
    BRPCTroop& t = *GetTroop(list, index);
    if (!t.InUse() || !(t.objective & kObjectiveTransport) || t.col != t.goalCol || t.row != t.goalRow ||
        !CanTroopAct(list, index, true))
        return false;
    // The notices come before the removal below, while the list and index they name still hold the
    // troop.
    if (IsTransportPossible(list)) {
        if (list == kCivilianList) {
            // Civilians who are the acting troop themselves get their own notice; otherwise the
            // notice names the acting troop and not the civilians.
            if (list == actingList && index == actingIndex)
                BattleServices().ShowEventNotice(kNoticeEvacuated, list, index);
            else
                BattleServices().ShowEventNotice(kNoticeCiviliansCarried, actingList, actingIndex);
        } else if (IsUserCountry(list)) {
            BattleServices().ShowEventNotice(kNoticeTransportReached, list, index);
        }
    }
    // The machines must be counted before RemoveTroopSilently takes the troop away. The event bit
    // makes the next CheckGameEnd look at the deliveries.
    turn_.transportDelivered[list] =
        static_cast<int16_t>(turn_.transportDelivered[list] + t.GetMachineCount(TroopWeapon(t)));
    objectiveEvents |= kEventDelivered;
    // The position is saved first, so TakeTroopOffMap gets the hex where the troop stood before it
    // left its building or carrier.
    const int col = t.col, row = t.row;
    LeaveBuildingOrCarrier(list, index);
    TakeTroopOffMap(list, index, col, row, TroopWeapon(t).layer);
    RemoveTroopSilently(list, index);
    return true;
}

namespace {

// Cargo that carries units is visited first; the depth bound keeps a bad cargo chain finite.
void DeliverCargo(BRPCGame& g, int list, int index, int depth) {
    if (depth > kMaxCargoDepth) return;
    BRPCTroop& t = *g.GetTroop(list, index);
    for (int k = 0; k < kCargoSlots; ++k) {
        if (t.cargo[k] == 0) continue;
        int cl = list;
        // Cargo slots hold index + 1, with 0 for empty. GetCargo can also change cl, which starts
        // as the carrier's own list, when the cargo belongs to another one.
        const int ci = t.GetCargo(k, cl) - 1;
        if (!IsSide(cl) || ci < 0 || ci >= kTroopSlotsPerList) continue;
        // This has to precede the delivery of the inner carrier, since its cargo is reached
        // through the record that TryDeliverTransport removes.
        if (g.GetTroop(cl, ci)->flags & kTroopCarrying) DeliverCargo(g, cl, ci, depth + 1);
        // The slot is emptied only on success; cargo that is not a transport for this goal stays
        // aboard.
        if (g.TryDeliverTransport(cl, ci)) t.ClearCargo(k);
    }
    // The carrying flag goes only when the last slot is empty.
    if (!t.HasCargo()) t.flags &= static_cast<uint16_t>(~kTroopCarrying);
}

}  // namespace

void BRPCGame::DeliverCargoAtGoal(int list, int index) {
    if (!IsSide(list) || index < 0 || index >= kTroopSlotsPerList) return;
    DeliverCargo(*this, list, index, 0);
}

// ---- Capital fall and elimination ---------------------------------------------------------------

void BRPCGame::CapitalFalls(int country) {
    if (!IsCountry(country)) return;
    // If no phase below names a taker, it stays -1 and the capital ends up without an owner.
    int taker = -1;
    if (turn_.phase == 1) {
        // Missile lists are numbered from kMissileListBase, so list 103 stands for country 3.
        taker = actingList >= kMissileListBase ? actingList - kMissileListBase : actingList;
    } else if (turn_.phase == 5 || turn_.phase == 6) {
        // A country cannot take its own capital: if it is the current one, the country that caused
        // the event takes it, and 0xFF there means nobody.
        taker = turn_.current != country ? turn_.current : (causeCountry == 0xFF ? -1 : causeCountry);
    }
    // Owners are stored as country + 1, so taker 3 is written as 4 and 0 means no owner. A nonzero
    // capital rule leaves the capital unowned.
    const int newOwner1 = IsCountry(taker) && GetRuleRaw(kRuleCapitalOwner) == 0 ? taker + 1 : 0;
    for (int i = 0; i < BuildingCount(); ++i) {
        BRPCBuilding& b = buildings_[i];
        if (b.owner != country + 1 || b.terrain >= GetLandCount() || BuildingLand(b).kind != kLandCapital)
            continue;
        // Kept because TakeCapitalAsLargeCity changes the building, while the history entry needs
        // the terrain from before as well as after.
        const int oldTerrain = b.terrain;
        // The capital bit is saved and put back around the conversion, so the call leaves it as it
        // was; other event bits raised by it are kept.
        const uint8_t capitalEvent = objectiveEvents & kEventCapital;
        TakeCapitalAsLargeCity(i);
        objectiveEvents = static_cast<uint8_t>((objectiveEvents & ~kEventCapital) | capitalEvent);
        HistoryMoveBuilding(newOwner1, b.terrain, country + 1, b.IsUsable() ? 1 : 0, oldTerrain);
        b.owner = static_cast<uint8_t>(newOwner1);
        DestroyStowedTroops(b);
        MarkHexDirty(b.col, b.row);
    }
}

// The owner of the building on the country's home hex, else the current country; only a
// country still in play other than the eliminated one inherits, otherwise no one does.
int BRPCGame::CapitalHeir(int country) const {
    if (GetRuleRaw(kRuleCapitalOwner) != 0) return -1;
    const BRPCHexPoint home = GetHomeHex(country);
    int heir = turn_.current;
    if (IsOnMap(home.col, home.row)) {
        // Building numbers on the map start at 1. A building found here replaces the current
        // country even when it has no owner: OwnerCountry then gives -1 and nobody inherits.
        const int b = CellAt(home.col, home.row).building;
        if (b > 0 && b <= BuildingCount()) heir = OwnerCountry(buildings_[b - 1].owner);
    }
    return IsCountry(heir) && heir != country && IsInPlayCountry(heir) ? heir : -1;
}

// Takes every troop of a list out of the map, its building and its carrier, and clears the list.
// Civilians aboard a troop of the list are lost with it.
void BRPCGame::RemoveCountryTroops(int list) {
    BRPCTroopList& l = troops_.List(list);
    for (int i = 0; i < std::min(l.count, kTroopSlotsPerList); ++i) {
        BRPCTroop& t = l.slots[i];
        if (!t.InUse()) continue;
        for (int k = 0; k < kCargoSlots; ++k) {
            // Only civilian cargo is handled here. The list's own troops aboard are reached by the
            // outer loop through their own slots.
            if (!(t.cargo[k] & kCargoCivilian)) continue;
            int cl = list;
            const int ci = t.GetCargo(k, cl) - 1;
            // The slot is emptied before the civilians are destroyed, so the carrier no longer
            // refers to them during that call.
            t.ClearCargo(k);
            if (ci >= 0 && ci < kTroopSlotsPerList) DestroyTroop(kCivilianList, ci);
        }
        const int col = t.col, row = t.row;
        LeaveBuildingOrCarrier(list, i);
        // A troop without a position on the map has no hex to be taken from.
        if (IsOnMap(col, row)) TakeTroopOffMap(list, i, col, row, TroopWeapon(t).layer);
    }
    l.Clear();
}

void BRPCGame::EliminateCountry(int country) {
    if (!IsCountry(country)) return;
    ClearJammedByCountry(country);
    // Found before the loop, because the loop rewrites the owners that CapitalHeir reads.
    const int heir = CapitalHeir(country);
    for (int i = 0; i < BuildingCount(); ++i) {
        BRPCBuilding& b = buildings_[i];
        if (b.owner != country + 1) continue;
        // An heir of -1 becomes 0, the stored value for no owner.
        b.owner = static_cast<uint8_t>(heir + 1);
        HistoryMoveBuilding(heir + 1, b.terrain, country + 1, b.IsUsable() ? 1 : 0, -1);
        if (heir >= 0) AddBuildingSight(i);
        DestroyStowedTroops(b);
        MarkHexDirty(b.col, b.row);
    }
    RemoveCountryTroops(country);
    // The country's missiles live in a list of their own and must go too.
    RemoveCountryTroops(kMissileListBase + country);
    countries_[country].participation = 2;
}

// ---- The check ----------------------------------------------------------------------------------

void BRPCGame::DefeatCountry(GameEndCheck& c, int country, int status) {
    countries_[country].result = static_cast<uint16_t>(status);
    // The capital must fall first: EliminateCountry gives away every building of the country,
    // after which CapitalFalls would find none under its owner number.
    CapitalFalls(country);
    EliminateCountry(country);
    c.removed = true;
}

// The order of the steps matters. A fallen capital raises the destroyed bit, and lost units or
// failed transports raise the target bit, so one call follows the whole chain. Once gameOver is
// set, the objective and last-side steps are skipped.
void BRPCGame::CheckGameEnd(bool showNotices) {
    GameEndCheck c;
    c.shown = showNotices && VictoryServices().IsMainWindowShown();
    CheckCapitals(c);
    if (objectiveEvents & kEventDestroyed) {
        CheckUnitsGone(c);
        CheckTransportFailures(c);
    }
    if (objectiveEvents & kEventDelivered) CheckTransportsDelivered(c);
    if ((objectiveEvents & (kEventCapital | kEventTarget)) && turn_.gameOver == 0) CheckObjectives(c);
    if (c.removed && turn_.gameOver == 0) CheckLastSideStanding(c);
    // Defeats are announced here only while the game goes on.
    if (turn_.gameOver == 0 && c.shown) ShowDefeatNotices(c);
}

void BRPCGame::CheckCapitals(GameEndCheck& c) {
    if (!(objectiveEvents & kEventCapital)) return;
    for (int d = 0; d < kCountryCount; ++d) {
        // Only countries with their bit in capitalMask can lose this way, and one intact capital
        // is enough to stay in.
        if (!IsInPlayCountry(d) || !((turn_.capitalMask >> d) & 1) || HasIntactCapital(d)) continue;
        CapitalFalls(d);
        c.Notice(*this, d, kGameEndCapitalTaken);
        // Makes the units and transport checks run in this same call, since the elimination below
        // removes troops.
        objectiveEvents |= kEventDestroyed;
        EliminateCountry(d);
        c.removed = true;
        c.result = 1;
    }
}

void BRPCGame::CheckUnitsGone(GameEndCheck& c) {
    for (int d = 0; d < kCountryCount; ++d) {
        // A list that was never filled is no defeat: there must be entries but no troops left.
        // noUnitsMask excuses sides whose transports have all arrived.
        if (!IsInPlayCountry(d) || troops_.List(d).count <= 0 || CountTroops(d) != 0 ||
            ((turn_.noUnitsMask >> d) & 1))
            continue;
        c.Notice(*this, d, kGameEndAllUnitsLost);
        CapitalFalls(d);
        EliminateCountry(d);
        c.removed = true;
        c.SetResultOnce(2);
        // Makes CheckObjectives run after this, as the elimination can decide the targets of
        // others.
        objectiveEvents |= kEventTarget;
        if (turn_.importantAtStart[d] > 0) c.objectiveLoss = true;
    }
}

void BRPCGame::CheckTransportFailures(GameEndCheck& c) {
    for (int s = 0; s < kSideCount; ++s) {
        if ((s != kCivilianList && !IsInPlayCountry(s)) || turn_.transportAtStart[s] <= 0 ||
            IsTransportPossible(s))
            continue;
        if (s == kCivilianList) {
            // When the civilians' transports fail, the countries allied with them lose; if they
            // have no ally, the lead side does.
            const bool anyAlly = (civilians_.alliance & 0xFF) != 0;
            for (int d = 0; d < kCountryCount; ++d) {
                if (!IsInPlayCountry(d) || !(anyAlly ? IsAllied(d, kCivilianList) : IsOnLeadSide(d)))
                    continue;
                c.transportFailed.push_back(d);
                DefeatCountry(c, d, kStatusDefeated);
                c.result = 3;
                objectiveEvents |= kEventTarget;
            }
            continue;
        }
        c.transportFailed.push_back(s);
        DefeatCountry(c, s, kStatusDefeated);
        c.result = 3;
        // Allies fall together with the side that failed, but only that side is put on the notice
        // list.
        for (int d = 0; d < kCountryCount; ++d)
            if (d != s && IsInPlayCountry(d) && IsAllied(d, s)) DefeatCountry(c, d, kStatusDefeated);
        objectiveEvents |= kEventTarget;
    }
}

void BRPCGame::CheckTransportsDelivered(GameEndCheck& c) {
    enum { kNone, kAchieved, kOpen };
    int mark[kSideCount];
    for (int s = 0; s < kSideCount; ++s) {
        if (turn_.transportAtStart[s] <= 0) {
            mark[s] = kNone;
        } else if (IsTransportAchieved(s)) {
            mark[s] = kAchieved;
            // A side can meet its target by delivering its last troop. The bit keeps
            // CheckUnitsGone from taking the empty list for a defeat.
            if (CountTroops(s) == 0) turn_.noUnitsMask = static_cast<uint16_t>(turn_.noUnitsMask | (1u << s));
        } else {
            mark[s] = kOpen;
        }
    }
    for (int s = 0; s < kSideCount; ++s) {
        if (mark[s] != kAchieved) continue;
        // An allied side whose own transports are still open holds back the win. Allies that never
        // had transports do not.
        bool allyOpen = false;
        for (int j = 0; j < kSideCount; ++j)
            if (j != s && IsAllied(j, s) && mark[j] == kOpen) allyOpen = true;
        if (allyOpen) continue;
        turn_.gameOver = 3;
        // Results are set for every country in play, but nobody is eliminated here.
        for (int k = 0; k < kCountryCount; ++k)
            if (IsInPlayCountry(k))
                countries_[k].result =
                    static_cast<uint16_t>(IsAllied(k, s) ? kStatusWonObjectives : kStatusLostObjectives);
        if (c.shown) {
            const int w = FindWinningCountry();
            // No winner is found if, say, the civilians succeeded without an ally in play; the
            // notice then names a loser instead.
            const int l = w < 0 ? FindLosingCountry() : -1;
            c.noticeCountry = w >= 0 ? w : l;
            if (w >= 0)
                c.Notice(*this, w, kGameEndObjectivesMet);
            else if (l >= 0)
                c.Notice(*this, l, kGameEndCannotWin);
        }
        return;
    }
}

void BRPCGame::CheckObjectives(GameEndCheck& c) {
    // The counts must be complete before the decision: CheckImportantUnits reads the place counts
    // and adds to them, and DecideObjectiveWinners reads the sums.
    CountTargetPlaces(c);
    CheckImportantUnits(c);
    DecideObjectiveWinners(c);
}

// NEED: the targets a country must hold to win; HELD: those its side holds; CUR: those it holds
// now; INIT: those it held at the start.
void BRPCGame::CountTargetPlaces(GameEndCheck& c) const {
    const int places = CountPlaces();
    for (int p = 0; p < places; ++p) {
        const BRPCPlace& place = places_[p];
        if (!place.objective || !IsOnMap(place.col, place.row)) continue;
        const int bi = CellAt(place.col, place.row).building;
        if (bi <= 0 || bi > BuildingCount()) continue;
        const BRPCBuilding& b = buildings_[bi - 1];
        const int io = OwnerCountry(b.initialOwner);
        const int co = OwnerCountry(b.owner);
        const bool coAllied = co >= 0 && io >= 0 && IsAllied(co, io);
        // By default every country needs the place. While the first owner's side keeps it, that
        // side is excused; once another side has it, that side is credited. Say country 1 with
        // alliance mask 0x06 starts with it: while held, needMask is 0xF9 and nobody is credited.
        // Taken by country 3 with mask 0x09, all need it and 0 and 3 hold it.
        int needMask = 0xFF, heldMask = 0;
        if (io >= 0) {
            ++c.init[io];
            if (coAllied) needMask = ~countries_[io].alliance & 0xFF;
        }
        if (co >= 0) {
            ++c.cur[co];
            if (!coAllied) heldMask = countries_[co].alliance;
        }
        for (int i = 0; i < kCountryCount; ++i) {
            c.need[i] += (needMask >> i) & 1;
            c.held[i] += (heldMask >> i) & 1;
        }
    }
}

void BRPCGame::CheckImportantUnits(GameEndCheck& c) {
    const int cause = causeCountry == 0xFF ? -1 : causeCountry;
    // Decides whether country i is credited with a lost important side: not in the no-credit mode,
    // not for its own friendly fire under that rule, and otherwise only if it caused the loss or
    // no cause is known.
    auto credits = [&](int i) {
        if (commandMode == kModeNoCredit) return false;
        if (commandMode == kModeFight && GetRule(kRuleFriendlyFire) && ((friendlyFireMask >> i) & 1))
            return false;
        return cause == -1 || cause == i;
    };
    auto hasImportant = [&](int side) {
        const BRPCTroopList& l = troops_.List(side);
        for (int k = 0; k < std::min(l.count, kTroopSlotsPerList); ++k)
            if (l.slots[k].InUse() && (l.slots[k].objective & kObjectiveImportant)) return true;
        return false;
    };
    auto lose = [&](int d) {
        c.objectiveLoss = true;
        DefeatCountry(c, d, kStatusDefeated);
        c.SetResultOnce(3);
        c.unitsLost.push_back(d);
    };
    // Read before the loop, which sets this entry to 0 when the civilians' important units are
    // gone.
    const bool civiliansImportant = turn_.importantAtStart[kCivilianList] > 0;
    for (int w = 0; w < kSideCount; ++w) {
        if (turn_.importantAtStart[w] > 0) {
            const bool playing = w == kCivilianList || IsInPlayCountry(w);
            const bool alive = playing && hasImportant(w);
            // Living important units count as something held, so the side does not pass for one
            // that lost all its bases.
            if (alive) ++c.cur[w];
            if (!alive) {
                // Losing the important units is fatal only if the side holds no target place
                // either.
                if (playing && c.cur[w] == 0) {
                    if (w != kCivilianList) {
                        // A country allied with civilians who have important units of their own is
                        // spared here; its fate hangs on theirs.
                        if ((objectiveEvents & kEventDestroyed) &&
                            (!IsAllied(w, kCivilianList) || !civiliansImportant))
                            lose(w);
                    } else {
                        c.objectiveLoss = true;
                        // The civilians' loss brings down the allied countries that have neither
                        // important units nor a target place to fall back on.
                        for (int d = 0; d < kCountryCount; ++d)
                            if (IsInPlayCountry(d) && IsAllied(d, kCivilianList) &&
                                turn_.importantAtStart[d] <= 0 && c.cur[d] == 0)
                                lose(d);
                    }
                }
                turn_.importantAtStart[w] = 0;  // the objective is spent
            }
            // Each country not allied with w gets one more target, and it counts as met only when
            // w's units are gone and the credit is theirs.
            for (int i = 0; i < kCountryCount; ++i) {
                if (IsAllied(i, w)) continue;
                ++c.need[i];
                if (!alive && credits(i)) ++c.held[i];
            }
        } else if (IsCountry(w) && IsInPlayCountry(w) && c.init[w] == 0) {
            // A country without objectives of its own must be beaten some other way.
            for (int i = 0; i < kCountryCount; ++i) {
                if (IsAllied(i, w)) continue;
                if (c.init[i] > 0) {
                    // Raises the target only if it is 0 or not yet met: need 2 with held 1 becomes
                    // 3, and 0 becomes 1, but 2 with held 2 stays and still wins.
                    if (c.need[i] == 0 || c.need[i] > c.held[i]) ++c.need[i];
                } else if (turn_.importantAtStart[i] > 0) {
                    // With important units but no places of its own, the target is always raised.
                    ++c.need[i];
                }
            }
        }
    }
}

void BRPCGame::DecideObjectiveWinners(GameEndCheck& c) {
    const bool civiliansImportant = turn_.importantAtStart[kCivilianList] > 0;
    int winners = 0;
    for (int d = 0; d < kCountryCount; ++d) {
        if (!IsInPlayCountry(d)) continue;
        // A need of 0 means there was nothing to win by, so it never counts as a win.
        if (c.need[d] > 0 && c.held[d] >= c.need[d]) {
            ++winners;
        } else if (c.init[d] > 0 && c.cur[d] == 0 && (!IsAllied(d, kCivilianList) || !civiliansImportant)) {
            c.basesLost.push_back(d);
            DefeatCountry(c, d, kStatusDefeated);
            c.SetResultOnce(3);
        }
    }
    // Defeats made above stand even without a winner; CheckLastSideStanding then looks at who is
    // left.
    if (winners == 0) return;
    turn_.gameOver = 3;
    if (c.objectiveLoss) {
        const int cause = causeCountry == 0xFF ? -1 : causeCountry;
        // The current country is preferred, then the one that caused the event. If neither is in
        // play, u stays -1 and the real counts decide.
        int u = -1;
        if (IsCountry(turn_.current) && IsInPlayCountry(turn_.current))
            u = turn_.current;
        else if (IsCountry(cause) && IsInPlayCountry(cause))
            u = cause;
        // Setting both values to 1 for u's side and 0 for the rest makes the test below pick
        // exactly that side.
        for (int j = 0; u >= 0 && j < kCountryCount; ++j)
            if (IsInPlayCountry(j)) c.need[j] = c.held[j] = IsAllied(j, u) ? 1 : 0;
    }
    for (int j = 0; j < kCountryCount; ++j) {
        if (!IsInPlayCountry(j)) continue;
        if (c.need[j] > 0 && c.held[j] >= c.need[j])
            countries_[j].result = kStatusWonObjectives;
        else
            DefeatCountry(c, j, kStatusDefeated);
    }
    const int w = FindWinningCountry();
    c.noticeCountry = w;
    if (w < 0) return;
    c.Notice(*this, w, kGameEndObjectivesMet);
    // Only one side may win: countries still in play that are not allied with the announced winner
    // are turned into losers.
    for (int k = 0; k < kCountryCount; ++k)
        if (IsInPlayCountry(k) && !IsAllied(k, w)) countries_[k].result = kStatusLostObjectives;
}

void BRPCGame::CheckLastSideStanding(GameEndCheck& c) {
    // The first country in play stands for its side, and the others are compared with it alone.
    // With nobody left, p stays -1 and the game ends without a winner.
    int p = -1;
    for (int d = 0; d < kCountryCount && p < 0; ++d)
        if (IsInPlayCountry(d)) p = d;
    bool enemyLeft = false;
    for (int q = p + 1; p >= 0 && q < kCountryCount; ++q)
        if (IsInPlayCountry(q) && !IsAllied(p, q)) enemyLeft = true;
    if (!enemyLeft) {
        for (int d = 0; d < kCountryCount; ++d)
            if (IsInPlayCountry(d)) countries_[d].result = kStatusWonNoEnemy;
        // The game-over code is the cause of the eliminations: 1, 2 or 3.
        turn_.gameOver = static_cast<uint8_t>(c.result);
    } else {
        bool human = false, humanIn = false;
        for (int d = 0; d < kCountryCount; ++d) {
            if (countries_[d].player != 1) continue;
            human = true;
            if (IsInPlayCountry(d)) humanIn = true;
        }
        // Enemies may still face each other, but the game ends once every country with player 1 is
        // out. Without such a country it goes on.
        if (human && !humanIn) turn_.gameOver = static_cast<uint8_t>(c.result);
    }
    if (c.noticeCountry == -1 && turn_.gameOver == 3)
        c.Notice(*this, FindWinningCountry(), kGameEndObjectivesMet);
}

void BRPCGame::ShowDefeatNotices(GameEndCheck& c) {
    for (int d : c.unitsLost) c.Notice(*this, d, kGameEndImportantLost);
    for (int d : c.basesLost) c.Notice(*this, d, kGameEndBasesLost);
    for (int d : c.transportFailed) c.Notice(*this, d, kGameEndCannotWin);
}
