/*
 * Writes and reads the figures in one order, country by country, so both loops must match.
 */
#include "game/history.h"

void BRPCHistory::Write(LeWriter& w) const {
    for (const auto& country : values)
        for (int32_t v : country) w.I32(v);
}

void BRPCHistory::Read(LeReader& r) {
    for (auto& country : values)
        for (int32_t& v : country) v = r.I32();
}
