// Occupancy queries that only count troops the viewer can see.
#include "game/game.h"

// An unseen troop counts as absent, as does the asking troop itself, whose list serves as the
// viewing country.
bool BRPCGame::IsVisibleOtherTroopAtHex(int col, int row, int layer, int list, int index) const {
    BRPCHexTroop t;
    if (!GetTroopAtHex(col, row, layer, t) || (t.list == list && t.index == index)) return false;
    return IsTroopSeenBy(list, t.list, t.index);
}

bool BRPCGame::IsVisibleTroopAtHex(int col, int row, int country) const {
    // An unseen troop does not end the search, since a later layer may hold a seen one.
    for (int l = 0; l < kLayerCount; ++l) {
        BRPCHexTroop t;
        if (GetTroopAtHex(col, row, l, t) && IsTroopSeenBy(country, t.list, t.index)) return true;
    }
    return false;
}
