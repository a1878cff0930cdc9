/*
 * Sorts the troops standing on the map into one bucket per map row at construction; each country
 * gives its own list and then its missile list, any other side a single list.
 */
#include "rules/troops_in_play.h"

#include "game/game.h"

BRPCTroopsInPlay::BRPCTroopsInPlay(const BRPCGame& game) : rows_(game.MapHeight()) {
    for (int side = 0; side < kSideLists; ++side) {
        for (int pass = 0; pass < (side < kCountryCount ? 2 : 1); ++pass) {
            const int l = pass == 0 ? side : kMissileListBase + side;
            const BRPCTroopList& tl = game.Troops().List(l);
            for (int i = 0; i < tl.count; ++i) {
                const BRPCTroop& t = tl.slots[i];
                // The row test keeps a troop with a bad row from being written past the buckets.
                if (t.state != 1 || t.pending != 0 || t.IsOffGrid() || t.row >= rows_.size()) continue;
                rows_[t.row].push_back(
                    {static_cast<uint16_t>(l), static_cast<uint16_t>(i), t.col, static_cast<uint8_t>(side)});
                ++count_;
            }
        }
    }
}
