#pragma once
// The per-turn statistics record: seven figures for each of the eight countries.

#include <cstddef>
#include <cstdint>

#include "game/lebytes.h"

enum BRPCHistoryValue : int {
    kHistBuildings = 0,  // buildings owned
    kHistIncome = 1,     // income of its usable buildings
    kHistKills = 2,      // machines it destroyed
    kHistLosses = 3,     // machines it lost
    kHistUnits = 4,      // slots in use
    kHistForce = 5,      // force value
    kHistValueLost = 6,  // machines lost x weapon price
    kHistValueCount = 7,
};

// 224 bytes: for each country 0-7, seven i32 values in the order above.
struct BRPCHistory {
    static constexpr size_t kSize = 224;
    int32_t values[8][kHistValueCount];

    void Write(LeWriter& w) const;
    void Read(LeReader& r);
};
