// The developer's check that the unit lists, the buildings' stow slots and the hexes'
// occupancy agree after the computer's moves.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ai/thinker.h"
#include "game/game.h"

namespace {
constexpr int kMissileListCount = 8;

// Accepts the country lists, the civilians' list and the missile lists. A word in the gap between
// them or past the end is refused, which keeps a damaged reference from reaching GetTroop.
bool IsListWord(int list) {
    return (list >= 0 && list <= kCivilianList) ||
           (list >= kMissileListBase && list < kMissileListBase + kMissileListCount);
}

// The country name of a list (a missile list: its country's), "?" for a list naming nobody.
std::string SideName(const BRPCGame& g, int list) {
    const int c = list >= kMissileListBase ? list - kMissileListBase : list;
    if (c == kCivilianList) return "民間人";
    if (c < 0 || c >= kCountryCount) return "?";
    const BRPCCountry& r = g.GetCountry(c);
    // The name field has a fixed size and may be filled without a closing null; strnlen stops at
    // the field's end.
    return std::string(r.name, strnlen(r.name, sizeof r.name));
}

std::string TroopName(const BRPCTroop& t) { return std::string(t.name, strnlen(t.name, sizeof t.name)); }

// The troop a reference names, null when the list or index names no slot of the game.
const BRPCTroop* Referenced(const BRPCGame& g, int list, int index) {
    if (!IsListWord(list) || index < 0 || index >= kTroopSlotsPerList) return nullptr;
    return g.GetTroop(list, index);
}

// A slot at or past the list's count is not present, even if its state still reads 1.
bool IsPresentInList(const BRPCGame& g, int list, int index) {
    const BRPCTroop* t = Referenced(g, list, index);
    return t && index < g.Troops().List(list).count && t->state == 1 && t->pending == 0;
}

// Strings must be passed as c_str(), since the arguments go through snprintf's variable list. A
// line longer than 511 bytes is cut, its newline included.
template <class... A>
void Append(std::string& out, const char* format, A... args) {
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    out += line;
}
}  // namespace

// Compares in three passes: listed units against their hex, stow slots against the lists, and hex
// entries against the lists. It only reads the game; an empty string means no pass found a
// mismatch.
std::string CollectGhostUnits(const BRPCGame& g) {
    std::string out;
    for (int c = 0; c < kCountryCount; ++c) {
        const BRPCCountry& country = g.GetCountry(c);
        if (country.player == 0 || country.participation != 1) continue;
        const std::string name = SideName(g, c);
        for (int list : {c, kMissileListBase + c}) {
            const int count = std::min(g.Troops().List(list).count, kTroopSlotsPerList);
            for (int j = 0; j < count; ++j) {
                const BRPCTroop& t = *g.GetTroop(list, j);
                // A unit flagged off the grid has no hex entry to compare, so it is left out along
                // with absent and pending ones.
                if (t.state != 1 || t.pending != 0 || (t.flags & kTroopOffGrid)) continue;
                const std::string troop = TroopName(t);
                BRPCHexTroop h{};
                // The order matters: weapon index and position are tested before TroopWeapon and
                // GetTroopAtHex use them. A unit failing either test is reported as having no hex
                // entry.
                const bool recorded = t.weapon < g.GetWeaponCount() && g.IsOnMap(t.col, t.row) &&
                                      g.GetTroopAtHex(t.col, t.row, g.TroopWeapon(t).layer, h);
                if (!recorded)
                    Append(out, "%s国 No.%d %s (%d,%d) 幽霊部隊!!\n", name.c_str(), j + 1, troop.c_str(),
                           t.col, t.row);
                else if (h.list != list || h.index != j)
                    Append(out, "%s国 No.%d %s (%d,%d) 幽霊部隊(他の部隊がいる,%d,%d)!!\n", name.c_str(),
                           j + 1, troop.c_str(), t.col, t.row, h.list, h.index + 1);
            }
        }
    }
    for (int b = 0; b < g.BuildingCount(); ++b) {
        const BRPCBuilding& bl = g.GetBuilding(b);
        for (int k = 0; k < BRPCBuilding::kStowSlots; ++k) {
            if (bl.stow[k].list == 0) continue;
            // The stow slot stores the list plus one so that 0 can mean empty: a stored 1 is list
            // 0. The unit index is stored as it is, and only the printed number adds one.
            const int list = bl.stow[k].list - 1;
            const int index = bl.stow[k].slot;
            const BRPCTroop* t = Referenced(g, list, index);
            const std::string troop = t ? TroopName(*t) : "?";
            // IsPresentInList comes first because it is true only for a non-null t, which the
            // later tests read.
            const bool ok = IsPresentInList(g, list, index) && (t->flags & kTroopStowed) &&
                            t->col == bl.col && t->row == bl.row;
            if (!ok)
                Append(out, "(%d,%d)建物に 幽霊収納部隊 %s国 No.%d %s 実際の位置(%d,%d)\n", bl.col, bl.row,
                       SideName(g, list).c_str(), index + 1, troop.c_str(), t ? t->col : -1, t ? t->row : -1);
            // Starting at k + 1 reports each matching pair once. Three slots holding the same unit
            // still give three lines.
            for (int m = k + 1; m < BRPCBuilding::kStowSlots; ++m) {
                if (bl.stow[m].list != bl.stow[k].list || bl.stow[m].slot != bl.stow[k].slot) continue;
                Append(out, "(%d,%d)建物において同一部隊の収納情報あり %s国 No.%d %s\n", bl.col, bl.row,
                       SideName(g, list).c_str(), index + 1, troop.c_str());
            }
        }
    }
    std::vector<BRPCHexTroop> here;
    for (int row = 0; row < g.MapHeight(); ++row) {
        for (int col = 0; col < g.MapWidth(); ++col) {
            here.clear();
            g.CollectTroopsAtHex(col, row, here);
            for (const BRPCHexTroop& h : here) {
                // The reverse of the first pass: finds hex entries whose unit has gone from its
                // list. The unit's own position is not compared here.
                if (IsPresentInList(g, h.list, h.index)) continue;
                Append(out, "(%d,%d)座標の部隊情報に幽霊部隊あり %s国 No.%d\n", col, row,
                       SideName(g, h.list).c_str(), h.index + 1);
            }
        }
    }
    return out;
}

void ReportGhostUnits(const BRPCGame& game, const BRPCThinkServices& services) {
    // Both callbacks may be unset. The whole sweep is skipped unless developer mode is on, so
    // normal play does not pay for it.
    if (!services.developerMode || !services.developerMode()) return;
    const std::string text = CollectGhostUnits(game);
    if (!text.empty() && services.showReport) services.showReport(text, "幽霊部隊発生！");
}
