#pragma once
// A scenario whose troops act around one own town (building 0): where they stand, stowing them in
// the town and which hexes were marked for repainting.

#include <gtest/gtest.h>

#include "tests/support/scenario_fixture.h"

namespace town {

struct Scenario : fixture::Scenario {
    BRPCTroop& T(int list, int index) { return *G().GetTroop(list, index); }
    BRPCBuilding& Town() { return G().GetBuilding(0); }
    bool Stands(int col, int row, int layer, int list, int index) {
        return G().IsTroopStandingAt(col, row, layer, list, index);
    }
    bool Empty(int col, int row, int layer) { return !G().IsTroopAtHex(col, row, layer); }
    // Puts a troop standing on the town into the town's stow slots.
    void Stow(int list, int index) {
        BRPCTroop& t = T(list, index);
        G().SetHexTroop(t.col, t.row, G().TroopWeapon(t).layer, 0, 0);
        ASSERT_TRUE(Town().AddStowed(G(), list, index));
        t.flags |= kTroopStowed;
    }
    void ClearDirty() {
        for (int r = 0; r < G().MapHeight(); ++r)
            for (int c = 0; c < G().MapWidth(); ++c) G().DirtyHexes()->Clear(c, r);
    }
    bool Dirty(int col, int row) { return G().DirtyHexes()->IsMarked(col, row); }
    bool AllDirty() {
        for (int r = 0; r < G().MapHeight(); ++r)
            for (int c = 0; c < G().MapWidth(); ++c)
                if (!Dirty(c, r)) return false;
        return true;
    }
};

}  // namespace town
