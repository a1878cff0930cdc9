#pragma once
// The troop lists of a scenario: lists 0-7 the countries, 8 the civilians, 100-107 the
// countries' missiles in flight. Each has 1000 zeroed slots and a count of slots ever used.

#include <memory>

#include "game/troop.h"

constexpr int kMissileListBase = 100;
constexpr int kSideLists = 9;

struct BRPCTroopList {
    int count = 0;
    std::unique_ptr<BRPCTroop[]> slots;

    BRPCTroopList();
    void Clear();
};

class BRPCTroopLists {
public:
    // Lists 0-8 and 100-107; no range check (callers pass valid handles).
    BRPCTroop* Get(int list, int slot) { return &List(list).slots[slot]; }
    const BRPCTroop* Get(int list, int slot) const { return &List(list).slots[slot]; }
    BRPCTroopList& List(int list) {
        return list >= kMissileListBase ? missiles_[list - kMissileListBase] : sides_[list];
    }
    const BRPCTroopList& List(int list) const {
        return list >= kMissileListBase ? missiles_[list - kMissileListBase] : sides_[list];
    }
    static bool IsValidList(int list) {
        return (list >= 0 && list < kSideLists) || (list >= kMissileListBase && list < kMissileListBase + 8);
    }
    // A handle names a slot below its list's count that is in use.
    bool IsUsedSlot(int list, int slot) const;

    void ClearAll();

    // Checks the cargo and carrier links of lists 0-8 after a file was read: a link beyond its
    // list's count, to a free slot or to another list than a cargo word can name is cleared (and a
    // free slot's own links); a
    // troop held in two cargo slots or a cycle of carriers is refused (false), so the recursive
    // cargo walks always end. List counts above 1000 are held to 1000.
    bool ValidateLinks();

private:
    BRPCTroopList sides_[kSideLists];
    BRPCTroopList missiles_[8];
};
