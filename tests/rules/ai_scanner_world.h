#pragma once
// What the computer player's scanner tests share: the ground unit they start from, buildings on
// the map, a borrowed move range and scripted draws from the library generator.

#include <deque>
#include <utility>
#include <vector>

#include "rules/move_range.h"
#include "tests/rules/gun_tank.h"
#include "tests/rules/spatial_world.h"

namespace aiscan {

using Hexes = std::vector<std::pair<int, int>>;

// The gun tank with a close gun (arm 0 reaches one hex, attack and counter), move 3 and fuel 100.
inline BRPCWeapon AiTank() {
    BRPCWeapon tank = spatial::GunTank(0x09);
    tank.arms[0].range = 1;
    tank.armSets[0].move = 3;
    tank.armSets[0].fuel = 100;
    return tank;
}

// A building of terrain 2 owned by owner at (col, row); answers its index.
inline int AddBuilding(spatial::World& w, int col, int row, int owner) {
    BRPCBuilding b{};
    b.col = col;
    b.row = row;
    b.terrain = 2;
    b.owner = static_cast<uint8_t>(owner);
    b.durability = 10;
    w.G().TerrainAt(col, row).terrain = 2;
    w.G().Buildings().push_back(b);
    w.G().CellAt(col, row).building = static_cast<uint16_t>(w.G().Buildings().size());
    return static_cast<int>(w.G().Buildings().size()) - 1;
}

// A borrowed range as the computer player computes it.
struct Range {
    BRPCMoveRange range;
    Range(BRPCGame& g, int list, int index, int budget) : range(g, list, index) {
        range.budget = budget;
        range.zocPass = 1;
        range.Compute();
        range.MarkStopHexes(nullptr, nullptr);
    }
};

// Draws from the library generator (the pool left unfilled): each call answers the next value.
struct ScriptedDraws {
    std::deque<int> values;
    int used = 0;
    ScriptedDraws(BRPCGame& g, std::deque<int> v) : values(std::move(v)) {
        g.RandomPool().SetLibraryRandom([this] {
            ++used;
            if (values.empty()) return 0;
            const int x = values.front();
            values.pop_front();
            return x;
        });
    }
};

}  // namespace aiscan
