/*
 * Moves a unit record to and from its 92-byte file form, edits its cargo words and turns
 * experience into a rank. Write and Read go through the fields in the same order, reserved bytes
 * included, so a change to one must be made in the other. The cargo methods work on the raw slot
 * words, and both progress functions start from GetExperienceRank and share its threshold table.
 */
#include "game/troop.h"

#include <cstring>

void BRPCTroop::Write(LeWriter& w) const {
    w.U8(state);
    w.Bytes(name, sizeof name);
    w.U16(weapon);
    w.U8(strength);
    w.U8(col);
    w.U8(row);
    w.U8(armSet);
    w.Bytes(ammo, sizeof ammo);
    w.U8(reserved47);
    w.U16(fuel);
    w.U16(flags);
    w.U16(experience);
    w.U16(fatigue);
    for (uint16_t c : cargo) w.U16(c);
    w.U16(carrier);
    w.U16(orderCode);
    w.U16(missionCode);
    w.U16(target1);
    w.U16(target2);
    w.U16(target3);
    w.U8(reload);
    w.U8(jammedBy);
    w.U8(objective);
    w.U8(goalCol);
    w.U8(goalRow);
    w.U8(carrierList);
    w.U8(pending);
    w.U8(reserved87);
    w.U16(missionValue);
    w.U16(missionCounter);
}

void BRPCTroop::Read(LeReader& r) {
    state = r.U8();
    r.Bytes(name, sizeof name);
    weapon = r.U16();
    strength = r.U8();
    col = r.U8();
    row = r.U8();
    armSet = r.U8();
    r.Bytes(ammo, sizeof ammo);
    reserved47 = r.U8();
    fuel = r.U16();
    flags = r.U16();
    experience = r.U16();
    fatigue = r.U16();
    for (uint16_t& c : cargo) c = r.U16();
    carrier = r.U16();
    orderCode = r.U16();
    missionCode = r.U16();
    target1 = r.U16();
    target2 = r.U16();
    target3 = r.U16();
    reload = r.U8();
    jammedBy = r.U8();
    objective = r.U8();
    goalCol = r.U8();
    goalRow = r.U8();
    carrierList = r.U8();
    pending = r.U8();
    reserved87 = r.U8();
    missionValue = r.U16();
    missionCounter = r.U16();
}

// Answers the slot index plus one, or 0 for an empty slot. list is overwritten for civilian cargo
// only, so the caller must first set it to the carrier's own list: 0x8005 gives 5 and list 8.
int BRPCTroop::GetCargo(int i, int& list) const {
    if (cargo[i] & kCargoCivilian) list = kCivilianList;
    return cargo[i] & 0x7FFF;
}

bool BRPCTroop::CarriesCivilians() const {
    for (uint16_t c : cargo)
        if (c != 0 && (c & kCargoCivilian)) return true;
    return false;
}

bool BRPCTroop::HasCargo() const {
    for (uint16_t c : cargo)
        if (c != 0) return true;
    return false;
}

// Compares the whole word, so slot 4 is sought as 0x8005 in the civilian list and as 0x0005
// otherwise. The dropped troop's own carrier fields stay as they are.
void BRPCTroop::DropCargo(int list, int slot) {
    const uint16_t want = static_cast<uint16_t>((slot + 1) | (list == kCivilianList ? kCargoCivilian : 0));
    for (uint16_t& c : cargo) {
        if (c == want) {
            c = 0;
            break;
        }
    }
    if (!HasCargo()) flags &= static_cast<uint16_t>(~kTroopCarrying);
}

void BRPCTroop::ClearThinkTargets(int group) {
    if (group == 0) {
        orderCode = target1 = target2 = target3 = 0;
    } else if (group == 1) {
        missionCode = missionValue = missionCounter = 0;
    }
}

namespace {
constexpr int kRankThreshold[6] = {0, 200, 500, 1000, 1700, 2500};
}

// Experience 1200 reaches 200, 500 and 1000 but not 1700, which gives rank 3.
int GetExperienceRank(const BRPCTroop& t) {
    int rank = 0;
    for (int i = 1; i < 6; ++i)
        if (t.experience >= kRankThreshold[i]) rank = i;
    return rank;
}

const char* GetExperienceRankName(int rank) {
    static const char* const kNames[6] = {"Ｅ", "Ｄ", "Ｃ", "Ｂ", "Ａ", "★"};
    if (rank < 0) rank = 0;
    if (rank > 5) rank = 5;
    return kNames[rank];
}

int GetExperienceProgress(const BRPCTroop& t) {
    const int rank = GetExperienceRank(t);
    // The top rank has no next threshold, so it must return before rank + 1 is used as an index.
    if (rank >= 5) return 100;
    const int lo = kRankThreshold[rank];
    const int hi = kRankThreshold[rank + 1];
    return (t.experience - lo) * 100 / (hi - lo);
}

// Same span as the percentage, but in tens: experience 1200 gives 20 of 70, where
// GetExperienceProgress gives 28.
void GetExperienceProgressPoints(const BRPCTroop& t, int& done, int& size) {
    const int rank = GetExperienceRank(t);
    if (rank >= 5) {
        done = size = 100;
        return;
    }
    const int lo = kRankThreshold[rank];
    const int hi = kRankThreshold[rank + 1];
    done = (t.experience - lo) / 10;
    size = (hi - lo) / 10;
}
