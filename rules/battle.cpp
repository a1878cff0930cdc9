// Battle resolution: misfire, critical hits, both sides' fire, area effect, experience, the
// results on the troops, destruction and the breach of alliances.
#include <algorithm>
#include <memory>
#include <vector>

#include "game/game.h"
#include "rules/battle_display.h"
#include "rules/engagement.h"

namespace {

// Besides attacks at a distance over 1, weapons of this type may have an area effect at distance
// 1; see AreaEffect.
constexpr int kMissileWeaponType = 34;

// A country counts as its own friend. A negative country is nobody's friend, so IsAllied is not
// asked about it.
bool IsFriend(const BRPCGame& g, int country, int other) {
    return country >= 0 && (country == other || g.IsAllied(other, country));
}

// In a campaign the points are scaled first; the cap then applies to the sum, so a troop near the
// maximum gains just the remainder.
int GainExperience(const BRPCGame& g, int experience, int points) {
    const int gain = g.IsCampaign() ? ScaleCampaignExperience(g, points) : points;
    return std::min(kBattleMaxExperience, experience + gain);
}

// Works on a copy of the troop holding its experience from before the battle, so the rank stays
// the same whenever it is asked for and the real troop is untouched. The side must have a troop,
// since the pointer is dereferenced unchecked.
int RankAt(const BRPCGame& g, const BRPCEngagementSide& s) {
    BRPCTroop t = *g.GetTroop(s.list, s.index);
    t.experience = static_cast<uint16_t>(std::max<int>(0, s.experienceBefore));
    return GetExperienceRank(t);
}

bool Seen(const BRPCGame& g, int viewer, const BRPCEngagementSide& s) {
    return s.HasTroop() && g.IsTroopSeenBy(viewer, s.list, s.index);
}

// Clears the battle-in-progress flag however the battle ends.
struct BattleFlagGuard {
    // Run clears the flag itself before EndRequests; the guard covers an exception thrown out of
    // the display.
    std::atomic<uint8_t>& flag;
    ~BattleFlagGuard() { flag = 0; }
};

class Battle {
public:
    explicit Battle(BRPCGame& g) : g_(g), e_(g.engagement) {}
    void Run();

private:
    void Misfire();
    void CriticalHits();
    int Fire(BRPCEngagement& e, int s, bool critical, bool roll);
    void AttackerFire();
    void CounterFire();
    void AreaEffect();
    void AreaHit(BRPCEngagement& t, const BRPCHexTroop& h);
    void Experience();
    void FinishAreaEffect();
    void ApplyResults();
    void BreachAlliances();
    void EndRequests();

    BRPCGame& g_;
    // Refers to the game's own engagement, so the display functions read the same figures through
    // g.engagement.
    BRPCEngagement& e_;
    BRPCBattleOutcome o_;
    bool critical_[2] = {false, false};
    // Layer of the original defender's weapon, taken before a misfire can replace that defender;
    // Misfire looks for a new target in this layer.
    int layer_ = 0;
};

// The order matters. A misfire may replace the defender, so it comes before the rolls that depend
// on him. Experience needs both final strengths, and the display comes before ApplyResults because
// it still needs the troops that are about to be destroyed.
void Battle::Run() {
    g_.stopRequestedInBattle = 0;
    g_.closeRequestedInBattle = 0;
    g_.battleInProgress = 1;
    BattleFlagGuard guard{g_.battleInProgress};
    g_.criticalHit[0] = g_.criticalHit[1] = 0;
    o_.distance = e_.Distance();
    layer_ = g_.GetWeapon(e_.side[1].weapon).layer;
    Misfire();
    CriticalHits();
    AttackerFire();
    CounterFire();
    AreaEffect();
    BRPCEngagementSide& a = e_.side[0];
    a.strengthAfter = static_cast<int16_t>(std::max(0, a.strengthAfter - o_.damage[1]));
    Experience();
    if (!o_.hidden && IsBattleWatched(g_, o_)) ShowBattle(g_, o_);
    FinishAreaEffect();
    ApplyResults();
    BreachAlliances();
    g_.battleInProgress = 0;
    EndRequests();
}

// The odds are one in kOdds[k]: one in 10 at rank 0, one in 100 at rank 5. Without rule 12 rank is
// ignored and one in 10 applies to all.
void Battle::Misfire() {
    if (o_.distance <= 1 || g_.GetRule(20) != 1) return;
    static const int kOdds[6] = {10, 20, 30, 50, 70, 100};
    const int k = g_.GetRule(12) == 1 ? std::clamp(RankAt(g_, e_.side[0]), 0, 5) : 0;
    if (g_.Random(0, kOdds[k] - 1) != 0) return;
    o_.misfired = true;
    const int viewer = g_.TurnState().viewer;
    if (viewer < 8 && !Seen(g_, viewer, e_.side[0]) && !Seen(g_, viewer, e_.side[1])) o_.hidden = true;
    BRPCEngagementSide& d = e_.side[1];
    // Kept because side 1 is about to be replaced; IsBattleWatched still wants to know whose troop
    // was aimed at.
    if (d.HasTroop()) o_.aimedCountry = d.country;
    // Starts at a random direction and takes the first neighbour that exists: from 4 the order is
    // 4, 5, 0, 1, 2, 3. If there is none, the shot stays on the original hex.
    const int s = g_.Random(0, 5);
    BRPCHexPoint target{d.col, d.row};
    for (int i = 0; i < 6; ++i) {
        const BRPCHexPoint n = g_.Neighbor(d.col, d.row, (s + i) % 6);
        if (n.col < 0) continue;
        target = n;
        break;
    }
    BRPCHexTroop h;
    if (g_.GetTroopAtHex(target.col, target.row, layer_, h) &&
        g_.TroopWeapon(*g_.GetTroop(h.list, h.index)).layer == layer_) {
        e_.SetDefender(g_, h.list, h.index);
        e_.side[1].arm = -1;
        e_.ComputeFigures(g_);
    } else {
        d.list = -1;
        d.arm = -1;
    }
    // The new hex is set even when nobody stands there, since the area effect and the explosion
    // are centred on side 1's position.
    d.col = target.col;
    d.row = target.row;
}

void Battle::CriticalHits() {
    for (int s = 0; s < 2; ++s) {
        if (!e_.side[s].HasTroop()) continue;
        // With rule 12 the chance is 5% at rank 0 and 30% at rank 5. One roll decides for all of
        // the side's shots at the main target.
        const int p = g_.GetRule(12) == 1 ? 5 * (RankAt(g_, e_.side[s]) + 1) : 5;
        if (g_.GetRule(22) == 1) critical_[s] = g_.Random(0, 99) < p;
    }
}

// Side s fires its shots at the other side of e; returns the damage, counts the hits.
int Battle::Fire(BRPCEngagement& e, int s, bool critical, bool roll) {
    const int p = HitChance(g_, s, e);
    int damage = 0;
    for (int shot = 0; shot < e.side[s].shots; ++shot) {
        if (g_.Random(0, 99) >= p) continue;
        // Hits add up over calls, so those scored on neighbours by AreaHit also count in
        // o_.hits[0].
        ++o_.hits[s];
        if (critical) {
            // A critical hit does the full hit power, with no damage roll.
            damage += e.side[s].hitPower;
            g_.criticalHit[s] = 1;
        } else {
            damage += roll ? RollHitDamage(g_, s, e) : e.side[s].hitPower;
        }
    }
    return damage;
}

void Battle::AttackerFire() {
    const int damage = Fire(e_, 0, critical_[0], true);
    BRPCEngagementSide& d = e_.side[1];
    // Unless rule 30 is 1, a stray shot does no damage to a friend: the hits are wiped and the
    // defender's strength stays as it was.
    if (o_.misfired && g_.GetRule(30) != 1 && IsFriend(g_, d.country, e_.side[0].country)) {
        o_.hits[0] = 0;
        return;
    }
    o_.damage[0] = damage;
    d.strengthAfter = static_cast<int16_t>(std::max(0, d.strengthAfter - damage));
}

// The damage is just noted here; Run takes it off the attacker's strength afterwards. At a
// distance over 1 the defender's strength is refreshed first, after AttackerFire has reduced it.
void Battle::CounterFire() {
    BRPCEngagementSide& d = e_.side[1];
    if (!d.HasTroop() || d.attack <= 0) return;
    if (o_.distance > 1) {
        o_.counterAtRange = true;
        e_.RefreshStrength(g_, 1);
    }
    o_.damage[1] = Fire(e_, 1, critical_[1], true);
}

void Battle::AreaEffect() {
    const BRPCEngagementSide& a = e_.side[0];
    if (!a.HasTroop() || a.arm < 0) return;
    const BRPCWeapon& w = g_.GetWeapon(a.weapon);
    if (!(o_.distance > 1 || w.weaponType == kMissileWeaponType) || !(w.arms[a.arm].flags & 0x04)) return;
    o_.areaEffect = true;
    // A separate engagement, so that the splash calculations leave the main battle's figures
    // alone.
    BRPCEngagement t;
    t.SetAttackerAt(g_, a.list, a.index, a.col, a.row, a.mode);
    t.side[0].arm = a.arm;
    std::vector<BRPCHexTroop> around;
    for (int dir = 0; dir < 6; ++dir) {
        const BRPCHexPoint n = g_.Neighbor(e_.side[1].col, e_.side[1].row, dir);
        if (n.col < 0) continue;
        around.clear();
        g_.CollectTroopsAtHex(n.col, n.row, around);
        for (const BRPCHexTroop& h : around) AreaHit(t, h);
    }
}

void Battle::AreaHit(BRPCEngagement& t, const BRPCHexTroop& h) {
    const int attacker = e_.side[0].country;
    // The cast turns a stored 0xFFFF into -1, which IsFriend rejects.
    const int country = static_cast<int16_t>(h.country);
    if (g_.GetRule(30) != 1 && IsFriend(g_, country, attacker)) return;
    t.SetDefender(g_, h.list, h.index);
    t.ComputeSplashFigures(g_);
    if (t.side[0].attack == 0) return;
    const int total = Fire(t, 0, false, false);
    BRPCTroop& troop = *g_.GetTroop(h.list, h.index);
    const int before = troop.strength;
    // Never below zero: strength 5 with damage 7 gives 0, with damage 2 gives 3.
    const int s = total > before ? 0 : before - total;
    if (s > 0) t.side[1].strengthAfter = static_cast<int16_t>(s);
    o_.areaHits.push_back({h.list, h.index, s});
    if (s == 0) {
        o_.destroyed.push_back({h.list, h.index, 0});
        if (o_.misfired && IsFriend(g_, country, attacker) && country < 16)
            g_.friendlyFireMask |= static_cast<uint16_t>(1u << country);
    }
    if (g_.GetRule(12) == 1)
        t.side[1].experienceAfter = static_cast<int16_t>(GainExperience(g_, t.side[1].experienceAfter, 10));
    t.ApplyResult(g_, 1);
    // A survivor gets its old strength back for now. The new one waits in o_.areaHits until
    // AreaResults repaints the hex or FinishAreaEffect writes it.
    if (s > 0) troop.strength = static_cast<uint8_t>(before);
}

void Battle::Experience() {
    BRPCEngagementSide& a = e_.side[0];
    BRPCEngagementSide& d = e_.side[1];
    if (g_.GetRule(12) != 1 || !d.HasTroop() || !a.HasTroop()) return;
    const int r0 = RankAt(g_, a);
    const int r1 = RankAt(g_, d);
    const int lost1 = e_.MachinesBefore(g_, 1) - e_.MachinesAfter(g_, 1);
    const int lost0 = e_.MachinesBefore(g_, 0) - e_.MachinesAfter(g_, 0);
    // Example: a rank 1 attacker destroys a rank 3 defender that loses 4 machines: 10 * (5 + 5 + 3
    // * 4) = 220 points. A lower-ranked enemy gives no deduction.
    const int gain0 = 10 * (5 + (d.strengthAfter == 0 ? 5 : 0) + (1 + std::max(0, r1 - r0)) * lost1);
    const int gain1 = 10 * (5 + (a.strengthAfter == 0 ? 5 : 0) + (1 + std::max(0, r0 - r1)) * lost0);
    a.experienceAfter = static_cast<int16_t>(GainExperience(g_, a.experienceAfter, gain0));
    d.experienceAfter = static_cast<int16_t>(GainExperience(g_, d.experienceAfter, gain1));
}

// Does the work when the map display did not. If AreaDestructions has run, both lists are already
// empty and nothing happens twice.
void Battle::FinishAreaEffect() {
    for (const BRPCAreaHit& h : o_.areaHits)
        g_.GetTroop(h.list, h.index)->strength = static_cast<uint8_t>(h.strength);
    for (const BRPCAreaHit& h : o_.destroyed) {
        const BRPCTroop& t = *g_.GetTroop(h.list, h.index);
        // The hex must be cleared first, while the troop's position and weapon can still be read.
        g_.ClearHexTroopOf(t.col, t.row, g_.TroopWeapon(t).layer, h.list, h.index);
        g_.BattleServices().DestroyTroop(h.list, h.index);
    }
    o_.areaHits.clear();
    o_.destroyed.clear();
}

void Battle::ApplyResults() {
    for (int s = 0; s < 2; ++s) {
        const BRPCEngagementSide& e = e_.side[s];
        if (!e.HasTroop()) continue;
        e_.ApplyResult(g_, s);
        if (e.strengthAfter != 0) continue;
        // A destroyed attacker is not removed here; the defender's country is just recorded as the
        // cause.
        if (s == 0) {
            g_.causeCountry = static_cast<uint8_t>(e_.side[1].country);
            continue;
        }
        g_.ClearHexTroopOf(e.col, e.row, g_.GetWeapon(e.weapon).layer, e.list, e.index);
        g_.BattleServices().DestroyTroop(e.list, e.index);
        if (o_.misfired && IsFriend(g_, e.country, e_.side[0].country) && e.country < 16)
            g_.friendlyFireMask |= static_cast<uint16_t>(1u << e.country);
    }
}

// A misfire breaks no alliance. The country and list come from the engagement, so this works even
// after the defender has been destroyed.
void Battle::BreachAlliances() {
    const BRPCEngagementSide& d = e_.side[1];
    const int attacker = e_.side[0].country;
    if (!d.HasTroop() || o_.misfired || !g_.IsAllied(attacker, d.country)) return;
    if (d.list == kCivilianList)
        g_.BattleServices().BreakCivilianAlliance(attacker);
    else
        g_.BattleServices().BreakAlliances(attacker);
}

// During delegation a stop request ends the delegation; otherwise it pauses the game. A close
// request is passed on independently of that.
void Battle::EndRequests() {
    BRPCBattleServices& ui = g_.BattleServices();
    if (g_.stopRequestedInBattle) {
        g_.stopRequestedInBattle = 0;
        if (g_.Requests().delegation) {
            g_.Requests().delegation = false;
            ui.PostCloseThinkWindow();
        } else {
            g_.RequestPause();
            ui.ShowThinkButtonHeld();
        }
    }
    if (g_.closeRequestedInBattle) ui.PostCloseRequest();
}

}  // namespace

// The engagement must already be set up, as Run reads its distance and the defender's weapon at
// once.
void BRPCGame::ExecuteFight() {
    Battle(*this).Run();
    InvalidateRangeGrids();  // strengths, ammunition and losses
}

BRPCBattleServices& BRPCGame::BattleServices() {
    if (battleServices_) return *battleServices_;
    if (!battleStandIn_) {
        auto standIn = std::make_unique<BRPCRecordingBattleServices>(*this);
        standIn->mainWindowShown = false;
        battleStandIn_ = std::move(standIn);
    }
    return *battleStandIn_;
}
