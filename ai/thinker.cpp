/*
 * Plays one computer country's action phase from its think list. Construction opens the progress
 * window and fixes the think entry and the unit counts; Run then plans and takes the entry's
 * commands in order, offering each to the country's units slot by slot, or to the buildings for
 * code 36. An offer passes the code's filter first, then the behaviour in the code's slot, and a
 * true answer from a unit feeds the progress count. A step ends the phase early by throwing
 * BRPCThinkProcActionExp, which Run turns into its result.
 */
#include "ai/thinker.h"

#include "ai/behave_land.h"
#include "ai/behave_ranged.h"
#include "ai/behave_transport.h"

#include "game/game.h"
#include "game/thinkexception.h"
#include "w32/sys/kernel.h"

namespace {
constexpr int kHandshakePauseMs = 500;
// Percentage points the progress must gain since the last report before another is sent.
constexpr int kProgressStep = 4;
// Must equal BRPCThinkCode::MissileBases; it marks the one code whose index is a building, not a
// unit slot.
constexpr int kCodeMissileBases = 36;

[[noreturn]] void Abort(int code) { throw BRPCThinkProcActionExp{code}; }

bool RoleIn(int role, std::initializer_list<int> roles) {
    for (int r : roles)
        if (r == role) return true;
    return false;
}
}  // namespace

// Returned by value, so each BRPCThinkServices starts with its own table and can replace slots
// without touching another's.
BRPCThinkBehaviours BuiltInThinkBehaviours() {
    BRPCThinkBehaviours table;
    AddLandBehaviours(table);
    AddRangedBehaviours(table);
    // Last: it wraps a slot the behaviours before it filled.
    AddTransportBehaviours(table);
    return table;
}

// The low byte comes first, whatever the machine's byte order. RequestHex (field 3) sits in bytes
// 6 and 7: column 4, row 2 is 5 + 256 x 2 = 517, stored as 5 then 2.
uint16_t GetCountryAi(const BRPCCountry& c, BRPCCountryAiField f) {
    const int at = 2 * static_cast<int>(f);
    return static_cast<uint16_t>(c.thinkBlock[at] | (c.thinkBlock[at + 1] << 8));
}

// Must mirror GetCountryAi's byte order, since the block is saved with the record.
void SetCountryAi(BRPCCountry& c, BRPCCountryAiField f, uint16_t value) {
    const int at = 2 * static_cast<int>(f);
    c.thinkBlock[at] = static_cast<uint8_t>(value & 0xFF);
    c.thinkBlock[at + 1] = static_cast<uint8_t>(value >> 8);
}

BRPCThinker::BRPCThinker(BRPCGame& game, int country, const std::atomic<bool>& stop,
                         const BRPCThinkServices& services)
    : game_(game), services_(services), country_(country), stop_(stop) {
    game_.Requests().pauseRequested = false;
    game_.Requests().Window().PostToMain(BRPCMsg::MainOpenThinkWindow, 0, 0);
    OpeningHandshake();
    Sleep(kHandshakePauseMs);
    game_.RefreshDistanceMaps();
    const int entries = game_.GetThinkEntryCount();
    // A country number past the table has no record to read, so it plays entry 0.
    if (country_ >= kCountryCount) {
        thinkEntry_ = 0;
    } else {
        thinkEntry_ = game_.GetCountry(country_).think;
        // An entry number past the end falls back to the last one: with 5 entries, 9 becomes 4.
        if (thinkEntry_ >= entries) thinkEntry_ = entries - 1;  // -1: no list at all, step 0 only
    }
    // The number of units is the divisor of the progress percentage; the slot count below bounds
    // the loops, whose slots may hold no present unit.
    unitCount_ = game_.CountTroops(country_);
    slotCount_ = game_.Troops().List(country_).count;
    if (slotCount_ > kTroopSlotsPerList) slotCount_ = kTroopSlotsPerList;
}

// Runs after an aborted phase too, because Run returns the abort code instead of letting the
// exception out.
BRPCThinker::~BRPCThinker() { game_.Requests().Window().PostToMain(BRPCMsg::MainCloseThinkWindow, 0, 0); }

void BRPCThinker::OpeningHandshake() { game_.NotifyThinkProgress(0, true); }
void BRPCThinker::ClosingHandshake() { game_.NotifyThinkProgress(100, true); }

void BRPCThinker::Sleep(int ms) {
    if (services_.sleep)
        services_.sleep(ms);
    else
        w32::Sleep(static_cast<uint32_t>(ms));
}

int BRPCThinker::Random(int a, int b) { return game_.Random(a, b); }

bool BRPCThinker::IsPresent(int i) const {
    if (i < 0 || i >= slotCount_) return false;
    const BRPCTroop* t = game_.GetTroop(country_, i);
    return t && t->state == 1 && t->pending == 0;
}

// Answers 0 for entry -1 or a null entry, which keeps Run from calling CommandAt.
int BRPCThinker::CommandCount() const {
    const BRPCThinkEntry* e = thinkEntry_ >= 0 ? game_.GetThinkEntry(thinkEntry_) : nullptr;
    return e ? static_cast<int>(e->commands.size()) : 0;
}

// Needs 0 <= i < CommandCount(); the entry is dereferenced without a test.
BRPCThinkCommand BRPCThinker::CommandAt(int i) const { return game_.GetThinkEntry(thinkEntry_)->commands[i]; }

int BRPCThinker::Run() {
    int result = 0;
    try {
        if (stop_) Abort(3);  // stopped while the window opened: nothing is planned
        ChooseTargetCountry();
        if (!game_.GetRule(7)) game_.SupplyAllTroops();
        UpdateThreatFlag();
        PlanStrategicMissions();
        lastReported_ = 0;
        const int n = CommandCount();
        // Step 0 offers a default command before the list's own, so a list of n commands takes n +
        // 1 steps.
        for (int s = 0; s <= n; ++s) RunStep(s == 0 ? BRPCThinkCommand{} : CommandAt(s - 1));
    } catch (const BRPCThinkProcActionExp& e) {
        result = e.code;
    }
    // An aborted run skips the closing handshake, the ghost-unit report and the pause.
    if (result == 0) {
        ClosingHandshake();
        ReportGhostUnits(game_, services_);
        Sleep(kHandshakePauseMs);
    }
    if (game_.IsPaused()) game_.Requests().pauseRequested = false;
    return result;
}

void BRPCThinker::RunStep(const BRPCThinkCommand& command) {
    // Handled before the unit count is tested, so a country without units still offers its
    // buildings.
    if (command.code == kCodeMissileBases) {
        const int count = game_.BuildingCount();
        for (int b = 0; b < count; ++b) {
            if (RunThinkCommand(&command, b) && game_.TurnState().gameOver) Abort(2);
            CheckAbort(true);
        }
        return;
    }
    if (unitCount_ <= 0) return;
    // These preparations run once per command, ahead of the loop, so that the behaviours find
    // their results ready for the first unit.
    if (command.code == static_cast<uint8_t>(BRPCThinkCode::DefendObjectives)) AssignObjectiveDefence();
    if (command.code == static_cast<uint8_t>(BRPCThinkCode::Refit) ||
        command.code == static_cast<uint8_t>(BRPCThinkCode::Replenish))
        CountTargetUnits();
    // Presence and the acted flag are read afresh for every command, since an earlier action may
    // have removed or spent a unit. IsPresent has to come first because the troop pointer is
    // dereferenced next.
    for (int i = 0; i < slotCount_; ++i) {
        if (IsPresent(i) && !(game_.GetTroop(country_, i)->flags & kTroopActed) &&
            RunThinkCommand(&command, i))
            CountAnswer(country_, i);
        CheckAbort(true);
    }
}

void BRPCThinker::CountAnswer(int list, int i) {
    // A unit that answered true without its acted flag set adds nothing here and stays open to
    // later commands.
    if (game_.GetTroop(list, i)->flags & kTroopActed) ++actedCount_;
    if (unitCount_ > 0) {
        const int percent = actedCount_ * 100 / unitCount_;
        // With 40 units, one acted gives 2% and no report, two give 5% and a report; the next
        // needs 9%, reached at four units (10%).
        if (percent >= lastReported_ + kProgressStep) {
            game_.NotifyThinkProgress(percent, false);
            lastReported_ = percent;
        }
    }
    if (game_.TurnState().gameOver) Abort(2);
}

// The order decides which code wins: a nonzero result of the pause, then 4 for the country handed
// back, then 3 for the stop flag.
void BRPCThinker::CheckAbort(bool humanCheck) {
    if (game_.IsPaused()) {
        const int r = game_.WaitWhilePaused();
        if (r != 0) Abort(r);
    }
    if (humanCheck && country_ < kCountryCount && game_.GetCountry(country_).player == 1 &&
        !game_.Requests().delegation)
        Abort(4);
    if (stop_) Abort(3);
}

void BRPCThinker::Observe(const BRPCThinkCommand& c, int index, bool answer) const {
    if (services_.offerObserver) services_.offerObserver(c, index, answer);
}

bool BRPCThinker::RunThinkCommand(const BRPCThinkCommand* command, int index) {
    const int code = command->code;
    bool answer = false;
    // The range test guards the table index below; a refused unit or an empty slot leaves the
    // answer false.
    if (code <= kLastThinkCode && AcceptsUnit(*command, index)) {
        const BRPCThinkBehaviour& b = services_.behaviours[code];
        answer = b ? b(*this, *command, index) : false;
    }
    // Refused offers are observed as well, with answer false.
    Observe(*command, index, answer);
    return answer;
}

bool BRPCThinker::AcceptsUnit(const BRPCThinkCommand& command, int index) const {
    const int code = command.code;
    if (code > kLastThinkCode || code == 19 || code == 20 || code == 26 || code == 27) return false;
    if (code == kCodeMissileBases) {
        if (index < 0 || index >= game_.BuildingCount()) return false;
        const BRPCBuilding& b = game_.GetBuilding(index);
        // Owners are stored as country + 1, so country 0's buildings carry owner 1.
        return b.IsUsable() && b.owner == country_ + 1;
    }
    if (!IsPresent(index) || !game_.CanTroopAct(country_, index, false)) return false;
    const BRPCTroop& t = *game_.GetTroop(country_, index);
    // Tested before TroopWeapon looks the weapon up and Filter reads its fields.
    if (t.weapon >= game_.GetWeaponCount()) return false;
    return Filter(command, t, game_.TroopWeapon(t));
}

bool BRPCThinker::Filter(const BRPCThinkCommand& command, const BRPCTroop& t, const BRPCWeapon& w) const {
    // Arguments are signed bytes: a stored 255 reads as -1.
    const int a1 = static_cast<int8_t>(command.args[0]);
    const int a2 = static_cast<int8_t>(command.args[1]);
    const int role = w.role;
    const int layer = w.layer;
    // The support roles 3 to 5 are left out here; they advance under AdvanceSupport, while
    // RangedFire admits both groups.
    const bool attackers = RoleIn(role, {0, 1, 2, 12, 14});
    const bool occupies = (w.flags & kWeaponOccupies) != 0;
    switch (static_cast<BRPCThinkCode>(command.code)) {
        case BRPCThinkCode::ContinueMission: {
            const int m = t.orderCode;
            return m == BRPCAiMission::CaptureTask || m == BRPCAiMission::GuardHome ||
                   m == BRPCAiMission::RefuelRendezvous || m == BRPCAiMission::RepairTask;
        }
        case BRPCThinkCode::CaptureInReach:
        case BRPCThinkCode::AdvanceToCapture:
            return role == BRPCWeaponRole::Occupy;
        case BRPCThinkCode::ReconFlight:
            return role == BRPCWeaponRole::Recon;
        case BRPCThinkCode::Refit:
        case BRPCThinkCode::AdvanceOthers:
        case BRPCThinkCode::BombAll:
        case BRPCThinkCode::BombEnemies:
            return true;
        case BRPCThinkCode::SupplyUnits:
            return role == BRPCWeaponRole::Supply;
        case BRPCThinkCode::RangedFire:
            return RoleIn(role, {0, 1, 2, 3, 4, 5, 12, 14});
        case BRPCThinkCode::AttackByDamage:
        case BRPCThinkCode::AdvanceAttackers:
        case BRPCThinkCode::AttackByNetDamage:
        case BRPCThinkCode::AirAttackByNetDamage:
            return attackers;
        case BRPCThinkCode::CloseOnTarget:
            // Takes roles 0 to 2 on the ground and sea layers; AirAttack takes the same roles on
            // the two air layers.
            return role <= 2 && layer >= 2;
        case BRPCThinkCode::SupportStrike:
            return RoleIn(role, {3, 4, 5, 10}) && layer >= 2 && IsStrongEnough(t, a2);
        case BRPCThinkCode::BoardTransport:
            return layer == kAiGroundLayer && w.carriedClass != 0 && !(t.flags & kTroopAboard);
        case BRPCThinkCode::MergeWeak:
            // The limit is one higher than in Replenish: with a first argument of 4, this admits
            // units that fail IsStrongEnough at 5, Replenish those that fail at 4. Any of the low
            // three objective bits keeps a unit out.
            return w.machines == 10 && !(t.objective & 7) && !IsStrongEnough(t, a1 + 1);
        case BRPCThinkCode::EmptyTransport:
            // A unit on an airlift mission passes whatever its role and even while carrying; other
            // units must be transports without cargo.
            return t.orderCode == BRPCAiMission::Airlift ||
                   (role == BRPCWeaponRole::Transport && !(t.flags & kTroopCarrying));
        case BRPCThinkCode::LoadedTransport:
            return (t.flags & kTroopCarrying) != 0;
        case BRPCThinkCode::AdvanceSupport:
            return RoleIn(role, {3, 4, 5});
        case BRPCThinkCode::MoveTransports:
            return role == BRPCWeaponRole::Transport;
        case BRPCThinkCode::OccupierTransport:
            return role == BRPCWeaponRole::Occupy || occupies;
        case BRPCThinkCode::Replenish:
            return game_.GetRule(29) && !IsStrongEnough(t, a1);
        case BRPCThinkCode::AirStrikeOrJam:
            return role <= 5 && layer <= 1 && IsStrongEnough(t, a2);
        case BRPCThinkCode::AirAttack:
            return role <= 2 && layer <= 1;
        case BRPCThinkCode::LaunchMissile:
            return w.missileWeapon != 0;
        case BRPCThinkCode::Demolish:
            return role == BRPCWeaponRole::Engineer && game_.GetRule(15);
        case BRPCThinkCode::RepairBuildings:
            return role == BRPCWeaponRole::Engineer;
        case BRPCThinkCode::DefendObjectives:
            return t.orderCode == BRPCAiMission::HoldObjective ||
                   t.orderCode == BRPCAiMission::GuardObjective;
        case BRPCThinkCode::AirborneAttackByDamage:
        case BRPCThinkCode::AirborneAttackByNetDamage:
            return w.weaponType == kAirborneWeaponType;
        case BRPCThinkCode::BomberAttack:
        case BRPCThinkCode::BomberRangedFire:
            return role == BRPCWeaponRole::Bomber;
        case BRPCThinkCode::CaptureInReachOther:
        case BRPCThinkCode::AdvanceToCaptureOther:
            // Excludes the Occupy role, which CaptureInReach and AdvanceToCapture already serve,
            // so no unit passes both variants.
            return role != BRPCWeaponRole::Occupy && occupies;
        default:
            return false;
    }
}
