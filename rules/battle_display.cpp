// Showing a battle: map animations, the misfire notice, the battle scene or the result window,
// the area effect and the destroyed troops.
#include "rules/battle_display.h"

#include <string>

#include "game/game.h"
#include "rules/engagement.h"

namespace {

// Passed as column and row in place of a side that the viewer may not see.
constexpr int kHiddenHex = 255;
// Replaces the country in the fight record when the side is not seen.
constexpr int kHiddenCountry = 9;

// Puts a strength into a troop for the time of a repaint and restores it on every exit.
struct StrengthSwap {
    BRPCTroop& troop;
    uint8_t saved;
    StrengthSwap(BRPCTroop& t, int strength) : troop(t), saved(t.strength) {
        t.strength = static_cast<uint8_t>(strength);
    }
    ~StrengthSwap() { troop.strength = saved; }
    // A copy would write the saved strength back a second time, possibly over a newer value.
    StrengthSwap(const StrengthSwap&) = delete;
    StrengthSwap& operator=(const StrengthSwap&) = delete;
};

// The range check comes first, so an absent country such as -1 is simply not human.
bool HumanHere(const BRPCGame& g, int country) {
    return country >= 0 && country < kCountryCount && g.IsUserCountry(country);
}

// An unseen side has just its country masked; weapon, machines and hits are filled in regardless.
// The weapon, type and arm records are pointers to the game's entries, not copies.
void FillEntry(const BRPCGame& g, const BRPCBattleOutcome& o, int s, bool shown, BRCVFightEntry& r) {
    const BRPCEngagement& e = g.engagement;
    const BRPCEngagementSide& side = e.side[s];
    r = BRCVFightEntry{};
    r.country = shown ? side.country : kHiddenCountry;
    const BRPCWeapon& w = g.GetWeapon(side.weapon);
    r.weaponType = w.weaponType;
    r.weapon = side.weapon;
    r.weaponRecord = &w;
    r.name = side.HasTroop() ? g.GetTroop(side.list, side.index)->name : nullptr;
    r.typeRecord = &g.GetWeaponType(w.weaponType);
    r.arm = side.arm;
    // The arm can be -1, as it is for a troop struck by a misfire; the record is then null.
    r.armRecord = side.arm >= 0 && side.arm < kArmCount ? &w.arms[side.arm] : nullptr;
    // The scene picks its background by the land's own terrain number, not by its list index.
    r.terrain = g.IsOnMap(side.col, side.row) ? g.GetLand(g.TerrainAt(side.col, side.row).terrain).number : 0;
    r.machinesBefore = e.MachinesBefore(g, s);
    r.machinesAfter = e.MachinesAfter(g, s);
    r.critical = g.criticalHit[s];
    r.hits = o.hits[s];
    r.counterAtRange = o.counterAtRange ? 1 : 0;
}

void AreaResults(BRPCGame& g, BRPCBattleOutcome& o, const bool (&shown)[2]) {
    BRPCBattleServices& ui = g.BattleServices();
    const BRPCEngagementSide& d = g.engagement.side[1];
    if (shown[1] && o.areaEffect) ui.AnimateAreaBlast(d.col, d.row);
    if (o.areaHits.empty()) return;
    if (shown[1] && d.HasTroop()) {
        // ApplyResults has not run yet, so the main defender still carries its old strength. The
        // new one is lent to it for this repaint only.
        StrengthSwap swap(*g.GetTroop(d.list, d.index), d.strengthAfter);
        ui.RepaintHex(d.col, d.row);
    }
    for (const BRPCAreaHit& h : o.areaHits) {
        BRPCTroop& t = *g.GetTroop(h.list, h.index);
        // Unlike the main defender, these troops keep the new strength. AreaDestructions relies on
        // it to find the destroyed ones.
        t.strength = static_cast<uint8_t>(h.strength);
        ui.RepaintHex(t.col, t.row);
    }
}

void DestroyedEffects(BRPCGame& g, const BRPCBattleOutcome& o, const bool (&shown)[2]) {
    BRPCBattleServices& ui = g.BattleServices();
    const BRPCEngagement& e = g.engagement;
    // With an area effect the blast has its own animation, so a misfire gets the single explosion
    // only without one.
    const bool explosion = o.misfired && !o.areaEffect;
    for (int s = 0; s < 2; ++s) {
        const BRPCEngagementSide& side = e.side[s];
        if (!shown[s]) {
            // The impact of a misfire is drawn even when the troop it struck is not seen, but
            // without revealing whether that troop was destroyed.
            if (s == 1 && explosion && side.HasTroop()) ui.AnimateExplosion(side.col, side.row);
            continue;
        }
        // Destruction takes precedence over the explosion. An empty target hex counts as shown, so
        // a misfire that strikes nobody reaches the explosion below.
        if (side.HasTroop() && side.strengthAfter == 0)
            ui.AnimateHexEffect(side.col, side.row, side.list, side.index);
        else if (s == 1 && explosion)
            ui.AnimateExplosion(side.col, side.row);
    }
}

void AreaDestructions(BRPCGame& g, BRPCBattleOutcome& o) {
    BRPCBattleServices& ui = g.BattleServices();
    const int viewer = g.TurnState().viewer;
    for (const BRPCAreaHit& h : o.areaHits) {
        const BRPCTroop& t = *g.GetTroop(h.list, h.index);
        if (t.strength != 0) continue;
        // The animation has to come before the troop is removed, as it is given the troop's list
        // and index.
        if (g.IsTroopSeenBy(viewer, h.list, h.index)) ui.AnimateHexEffect(t.col, t.row, h.list, h.index);
        g.ClearHexTroopOf(t.col, t.row, g.TroopWeapon(t).layer, h.list, h.index);
        ui.DestroyTroop(h.list, h.index);
    }
    // Emptying both lists keeps FinishAreaEffect from destroying the same troops again.
    o.areaHits.clear();
    o.destroyed.clear();
}

}  // namespace

// Without the fightOfAll setting a human country must be involved as attacker, defender or, after
// a misfire, as the one originally aimed at. A viewer number of 8 or more watches nothing.
bool IsBattleWatched(BRPCGame& g, const BRPCBattleOutcome& o) {
    if (o.hidden || g.TurnState().viewer >= 8) return false;
    const BRPCEngagement& e = g.engagement;
    const bool interested = g.Settings().fightOfAll || HumanHere(g, e.side[0].country) ||
                            (e.side[1].HasTroop() && HumanHere(g, e.side[1].country)) ||
                            (o.misfired && HumanHere(g, o.aimedCountry));
    return interested && g.BattleServices().IsMainWindowShown();
}

void FillFightRecord(const BRPCGame& g, const BRPCBattleOutcome& o, const bool (&shown)[2],
                     BRCVFightRecord& r) {
    for (int s = 0; s < 2; ++s) FillEntry(g, o, s, shown[s], r.side[s]);
}

// Besides drawing, this may change the game: with map animations on it writes the area strengths
// and destroys troops. When it returns early, FinishAreaEffect does that instead.
void ShowBattle(BRPCGame& g, BRPCBattleOutcome& o) {
    BRPCBattleServices& ui = g.BattleServices();
    const BRPCEngagement& e = g.engagement;
    const int viewer = g.TurnState().viewer;
    bool shown[2];
    for (int s = 0; s < 2; ++s)
        shown[s] = !e.side[s].HasTroop() || g.IsTroopSeenBy(viewer, e.side[s].list, e.side[s].index);
    if (!shown[0] && !shown[1]) return;
    const BRPCEnvironment& env = g.Settings();
    const BRPCEngagementSide& a = e.side[0];
    const BRPCEngagementSide& d = e.side[1];
    if (env.mapOnBombAnim) {
        // After a misfire side 1 already stands for the hex actually struck, so its position is
        // withheld from the duel animation.
        const bool defenderShown = shown[1] && !o.misfired;
        ui.AnimateDuelEffect(shown[0] ? a.col : kHiddenHex, shown[0] ? a.row : kHiddenHex,
                             defenderShown ? d.col : kHiddenHex, defenderShown ? d.row : kHiddenHex);
    }
    if (o.misfired && g.IsTroopSeenBy(viewer, a.list, a.index)) {
        ui.ShowEventNotice(kNoticeMisfire, a.list, a.index);
        if (g.computerActing) ui.ActivateMainWindow();
    }
    // A misfire into an empty hex has no opponent to present, so neither the scene nor the result
    // window opens.
    if (env.showFight && d.HasTroop()) {
        if (env.fightOnReal) {
            FillFightRecord(g, o, shown, g.fightRecord);
            ui.RunFightDisplay(g.fightRecord, env.playSe);
        } else {
            ui.RunFightEasyWindow();
            if (g.computerActing) ui.ActivateMainWindow();
        }
    }
    if (!env.mapOnBombAnim) return;
    // AreaResults must come first, because it sets the strengths by which AreaDestructions
    // recognises destroyed troops.
    AreaResults(g, o, shown);
    DestroyedEffects(g, o, shown);
    AreaDestructions(g, o);
}

// ---- The recording stand-in ----------------------------------------------------------------

namespace {
// Joins the numbers with commas, so {3, 4} becomes "3,4".
std::string Args(std::initializer_list<int> v) {
    std::string s;
    for (int x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
    return s;
}
}  // namespace

void BRPCRecordingBattleServices::Display(const std::string& line) {
    log.push_back(line);
    // With throwAtDisplayCall at 2 the second display call throws, after its line has been logged.
    // At 0 nothing is thrown and calls are not counted.
    if (throwAtDisplayCall > 0 && ++displayCalls_ == throwAtDisplayCall) throw BRPCThinkProcActionExp{3};
}

bool BRPCRecordingBattleServices::IsMainWindowShown() { return mainWindowShown; }
void BRPCRecordingBattleServices::AnimateDuelEffect(int c1, int r1, int c2, int r2) {
    Display("duel " + Args({c1, r1, c2, r2}));
}
void BRPCRecordingBattleServices::AnimateAreaBlast(int col, int row) { Display("blast " + Args({col, row})); }
// Notes the strength of the first troop found in layers 0 to 4, or -1 for an empty hex. Reading it
// during the call captures a strength that StrengthSwap has lent for the repaint.
void BRPCRecordingBattleServices::RepaintHex(int col, int row) {
    BRPCHexTroop h;
    int strength = -1;
    for (int layer = 0; layer < 5 && strength < 0; ++layer)
        if (game_.GetTroopAtHex(col, row, layer, h)) strength = game_.GetTroop(h.list, h.index)->strength;
    repaintStrengths.push_back(strength);
    Display("repaint " + Args({col, row}));
}
void BRPCRecordingBattleServices::AnimateHexEffect(int col, int row, int list, int index) {
    Display("destroyed " + Args({col, row, list, index}));
}
void BRPCRecordingBattleServices::AnimateExplosion(int col, int row) {
    Display("explosion " + Args({col, row}));
}
void BRPCRecordingBattleServices::ShowEventNotice(int code, int list, int index) {
    Display("notice " + Args({code, list, index}));
}
void BRPCRecordingBattleServices::RunFightDisplay(const BRCVFightRecord& record, bool playSe) {
    // Stored before Display, so the record is kept even if that call throws.
    lastRecord = record;
    Display("scene " + Args({playSe ? 1 : 0}));
}
void BRPCRecordingBattleServices::RunFightEasyWindow() { Display("result window"); }
// This and the three calls below write to the log directly, so they do not count towards
// throwAtDisplayCall.
void BRPCRecordingBattleServices::ActivateMainWindow() { log.push_back("activate"); }
void BRPCRecordingBattleServices::PostCloseThinkWindow() { log.push_back("close think window"); }
void BRPCRecordingBattleServices::ShowThinkButtonHeld() { log.push_back("think button held"); }
void BRPCRecordingBattleServices::PostCloseRequest() { log.push_back("close request"); }
void BRPCRecordingBattleServices::DestroyTroop(int list, int index) {
    log.push_back("destroy " + Args({list, index}));
    game_.DestroyTroop(list, index);
}
void BRPCRecordingBattleServices::BreakAlliances(int country) {
    log.push_back("break alliances " + Args({country}));
    game_.BreakAlliances(country);
}
void BRPCRecordingBattleServices::BreakCivilianAlliance(int country) {
    log.push_back("break civilian alliance " + Args({country}));
    game_.BreakCivilianAlliance(country);
}
