/*
 * Builds a repeatable world in code for the benchmarks to measure, and supplies a memory-copy
 * benchmark to compare them with. Land, weapon and zone tables are filled and committed first,
 * then come the map, buildings, countries and rules, and the units last. All random choices draw
 * in turn from one generator with a fixed seed, so adding or removing a draw changes everything
 * generated after it. Visibility and zones are computed once before the world is returned, so a
 * benchmark loop starts from filled state.
 */
#pragma once
// The reference scene of the spatial benchmarks: a 128 x 128 map of mixed terrain with roads
// and bridges, 300 buildings, eight countries of 200 units and 200 civilians (1800 units; other
// populations give each side perSide units). Every country unit spreads zones on its layer and
// the neighbouring ones; about one in twenty is a jammer; rules 1, 2, 3, 4, 17 and 31 on.

#include <cstring>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "tests/rules/spatial_world.h"

inline spatial::World MakeSpatialScene(bool layered = true, int perSide = 200) {
    // The standard fixes the output of mt19937, and the draws are reduced with plain % rather than
    // a library distribution, whose results may differ between implementations.
    std::mt19937 rng(1234);
    spatial::World w;
    auto land = [](int cost, int sea, uint8_t kind, int search, uint8_t flags) {
        BRPCLand l;
        l.kind = kind;
        for (int t = 0; t < kMoveTypeCount; ++t)
            l.moveCost[t] = static_cast<uint8_t>(t >= 12 && t <= 16 ? sea : cost);
        l.moveCost[0] = l.moveCost[1] = 1;
        for (int k = 0; k < 5; ++k) l.searchRadius[k] = static_cast<uint8_t>(search);
        l.flags = flags;
        return l;
    };
    // The position in this list is the terrain number used below (3 sea, 4 river, 6 bridge, 7
    // city), so the order must stay as it is.
    w.lands = {land(1, 0, 0, 0, 0),           land(2, 0, 0, 0, kLandConcealing), land(3, 0, 0, 0, 0),
               land(0, 1, kLandSea, 0, 0),    land(0, 0, kLandRiver, 0, 0),      land(1, 0, kLandRoad, 0, 0),
               land(1, 0, kLandBridge, 1, 0), land(1, 0, kLandMediumCity, 3, 0)};
    for (int k = 0; k < 8; ++k) {
        BRPCWeapon x;
        x.layer = static_cast<uint8_t>(k < 5 ? 2 : k == 5 ? 0 : k == 6 ? 1 : 3);
        x.moveType = static_cast<uint8_t>(k < 5 ? 2 + k : k == 5 ? 0 : k == 6 ? 1 : 12);
        x.weaponType = static_cast<uint8_t>(k == 4 ? 6 : k == 7 ? 41 : k);
        x.machines = 5;
        x.machineStrength = 10;
        x.flags = k < 3 ? kWeaponHard : 0;
        // Gives radii from 2 to 5, shifted by one for each weapon: weapon 3 has 5 at index 0 and 2
        // at index 1.
        for (int l = 0; l < 5; ++l) x.searchRadius[l] = static_cast<uint8_t>(2 + (k + l) % 4);
        x.arms[0].range = static_cast<uint8_t>(1 + k % 3);
        for (int c = 0; c < 7; ++c) x.arms[0].attack[c] = static_cast<uint8_t>((c + k) % 3 ? 30 : 0);
        x.arms[0].flags = k % 3 == 2 ? 0x0A : 0x09;
        x.arms[0].hitPower = 10;
        x.arms[1].range = 2;
        x.arms[1].attack[0] = 20;
        x.arms[1].flags = 0x42;
        x.armSets[0].ammo[0] = 8;
        x.armSets[0].ammo[1] = 4;
        x.armSets[0].move = static_cast<uint8_t>(5 + k % 4);
        x.armSets[0].fuel = 200;
        w.weapons.push_back(x);
        // Zones on the unit's own layer and its neighbours, radius 1 or 2.
        for (int l = 0; l < 5; ++l)
            w.types[x.weaponType].zocRadius[l] =
                static_cast<uint8_t>(std::abs(l - x.layer) <= 1 ? 1 + (k + l) % 2 : 0);
    }
    w.Commit();
    w.Map(128, 128);
    BRPCGame& g = w.G();
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c) {
            // Terrain 0 gets 70 values in 100 (0 to 54 and 85 to 99), terrain 1 gets 20 and
            // terrain 2 gets 10. The draw is made even where the sea or river columns then replace
            // it, so those columns do not disturb the sequence.
            const unsigned v = rng() % 100;
            uint8_t t = v < 55 ? 0 : v < 75 ? 1 : v < 85 ? 2 : 0;
            if (c > 110) t = 3;
            if (c == 40 || c == 80) t = 4;
            g.TerrainAt(c, r).terrain = t;
            g.TerrainAt(c, r).road = static_cast<uint8_t>(r % 16 == 0 || c % 20 == 0);
        }
    for (int b = 0; b < 300; ++b) {
        BRPCBuilding bd{};
        const bool bridge = b < 40;
        // Bridges go on the two river columns, odd b on 40 and even b on 80; other buildings stay
        // in columns 0 to 109, clear of the sea.
        bd.col = bridge ? (b % 2 ? 40 : 80) : static_cast<int>(rng() % 110);
        bd.row = bridge ? static_cast<int>(rng() % 128) : static_cast<int>(rng() % 128);
        bd.terrain = bridge ? 6 : 7;
        bd.owner = static_cast<uint8_t>(rng() % 9);
        g.TerrainAt(bd.col, bd.row).terrain = bd.terrain;
        g.Buildings().push_back(bd);
    }
    // 0x55 holds the even bits and 0xAA the odd ones, so bit i is set in the mask of country i and
    // the eight countries fall into two groups of four.
    for (int i = 0; i < 8; ++i) w.Country(i, 2, static_cast<uint8_t>(i % 2 ? 0xAA : 0x55));
    g.Civilians().alliance = 0x0F;
    for (int rule : {1, 2, 3, 17, 31}) w.Rule(rule);
    w.Rule(4, layered);
    for (int side = 0; side < 9; ++side) {
        int placed = 0;
        while (placed < perSide) {
            // Jammers (weapons 4 and 7) are about one unit in twenty.
            int weapon = side == 8 ? 3 : static_cast<int>(rng() % 8);
            // Two of the eight weapons are jammers, a quarter of the draws; four in five of those
            // are drawn again from weapons 0 to 3, which leaves 1/4 x 1/5 = 1/20.
            if ((weapon == 4 || weapon == 7) && rng() % 5 != 0) weapon = static_cast<int>(rng() % 4);
            const int layer = g.GetWeapon(weapon).layer;
            // Weapon 7 has move type 12, which pays the sea cost, so it is placed in the sea
            // columns 111 to 127.
            const int c = weapon == 7 ? 111 + static_cast<int>(rng() % 17) : static_cast<int>(rng() % 110);
            const int r = static_cast<int>(rng() % 128);
            // A taken hex costs a fresh draw of weapon and place without counting as placed, so
            // perSide must leave free hexes or the loop does not end.
            if (g.IsTroopAtHex(c, r, layer)) continue;
            w.Troop(side, weapon, c, r);
            ++placed;
        }
    }
    g.TurnState().viewer = 0;
    g.TurnState().current = 0;
    g.RecomputeVisibility();
    g.RecomputeZocAndJamming();
    return w;
}

// The machine's plain memory-copy speed, for reading the other figures: 16 MB copies.
inline void BM_MemoryCopy16MB(benchmark::State& state) {
    // Giving both buffers values here touches their memory before timing starts, which keeps
    // first-use page faults out of the measured copies.
    std::vector<char> a(16 << 20, 1), b(16 << 20);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(a.size()));
}
