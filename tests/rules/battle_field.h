#pragma once
// The small battlefield with the recording stand-in for the windows attached, for the battle tests.

#include <algorithm>
#include <string>

#include "tests/rules/battle_world.h"

namespace battle {

struct Field {
    spatial::World w = MakeWorld();
    BRPCRecordingBattleServices ui{w.G()};
    Field() { w.G().SetBattleServices(&ui); }
    BRPCGame& G() { return w.G(); }
    BRPCTroop& T(int list, int i) { return *w.G().GetTroop(list, i); }
    // Runs the battle and returns the number of draws it made.
    int Fight() {
        const int before = G().RandomPool().Counter();
        G().ExecuteFight();
        return G().RandomPool().Counter() - before;
    }
    bool Logged(const std::string& line) const {
        return std::find(ui.log.begin(), ui.log.end(), line) != ui.log.end();
    }
    std::string Hex(BRPCHexPoint p) const { return std::to_string(p.col) + "," + std::to_string(p.row); }
};

}  // namespace battle
