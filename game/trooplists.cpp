/*
 * Holds troops in fixed arrays of 1000 records per list, and mends or rejects the links between
 * them. ValidateLinks first bounds the counts, because IsUsedSlot and the later loops rely on
 * them. It then clears links that lead to no used troop while noting who carries whom, and last
 * searches those notes for a ring of carriers. False means a troop held twice or such a ring; by
 * then some links may already have been cleared.
 */
#include "game/trooplists.h"

#include <cstring>
#include <vector>

// new[] leaves the records uninitialised; Clear zeroes them, which makes each slot free.
BRPCTroopList::BRPCTroopList() : slots(new BRPCTroop[kTroopSlotsPerList]) { Clear(); }

void BRPCTroopList::Clear() {
    count = 0;
    std::memset(static_cast<void*>(slots.get()), 0, sizeof(BRPCTroop) * kTroopSlotsPerList);
}

bool BRPCTroopLists::IsUsedSlot(int list, int slot) const {
    if (!IsValidList(list) || slot < 0) return false;
    const BRPCTroopList& l = List(list);
    return slot < l.count && slot < kTroopSlotsPerList && l.slots[slot].InUse();
}

void BRPCTroopLists::ClearAll() {
    for (BRPCTroopList& l : sides_) l.Clear();
    for (BRPCTroopList& l : missiles_) l.Clear();
}

namespace {
constexpr int kNodes = kSideLists * kTroopSlotsPerList;
// One number per troop: list 2, slot 15 is 2015. Unique only while slot stays below 1000.
int Node(int list, int slot) { return list * kTroopSlotsPerList + slot; }
}  // namespace

bool BRPCTroopLists::ValidateLinks() {
    for (BRPCTroopList& l : sides_)
        if (l.count > kTroopSlotsPerList) l.count = kTroopSlotsPerList;
    for (BRPCTroopList& l : missiles_)
        if (l.count > kTroopSlotsPerList) l.count = kTroopSlotsPerList;

    // parent[n]: the carrier node whose cargo slot holds n, -1 none.
    std::vector<int> parent(kNodes, -1);
    for (int list = 0; list < kSideLists; ++list) {
        BRPCTroopList& l = sides_[list];
        for (int s = 0; s < l.count; ++s) {
            BRPCTroop& t = l.slots[s];
            if (!t.InUse()) {
                // A free slot links nothing.
                for (uint16_t& c : t.cargo) c = 0;
                t.carrier = 0;
                t.carrierList = 0;
                continue;
            }
            for (int i = 0; i < kCargoSlots; ++i) {
                if (t.cargo[i] == 0) continue;
                int cl = list;
                const int idx = t.GetCargo(i, cl) - 1;
                if (!IsUsedSlot(cl, idx)) {
                    t.ClearCargo(i);
                    continue;
                }
                int& p = parent[Node(cl, idx)];
                // A second cargo slot claims the same troop, so there is no telling which link is
                // right.
                if (p >= 0) return false;
                p = Node(list, s);
            }
            const int carrierList = t.carrierList - 1;
            const int carrierIdx = t.carrier - 1;
            // Both fields 0 means no carrier. A half-set link fails the range test, and both
            // halves are cleared together.
            if ((t.carrierList != 0 || t.carrier != 0) &&
                (carrierList < 0 || carrierList >= kSideLists || !IsUsedSlot(carrierList, carrierIdx))) {
                t.carrierList = 0;
                t.carrier = 0;
            }
        }
    }
    // A cycle of carriers: walking up the cargo parents never reaches a root.
    std::vector<uint8_t> state(kNodes, 0);  // 0 unseen, 1 on the current walk, 2 known to end
    std::vector<int> walk;
    for (int n = 0; n < kNodes; ++n) {
        walk.clear();
        int cur = n;
        // Stops at a root or at a troop seen before, so each troop is walked once, however deep
        // the nesting.
        while (cur >= 0 && state[cur] == 0) {
            state[cur] = 1;
            walk.push_back(cur);
            cur = parent[cur];
        }
        // Meeting a 1 means the walk has come back to itself, as when A carries B and B carries A;
        // a 2 joins a chain already known to end.
        if (cur >= 0 && state[cur] == 1) return false;
        for (int w : walk) state[w] = 2;
    }
    return true;
}
