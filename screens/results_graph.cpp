/*
 * Calculates what the results report shows; nothing here draws. The graph functions turn history
 * records into line segments for a 500 by 400 pixel picture, scaled by a turn maximum and a value
 * maximum. The roster functions pack troops and header rows into 32-bit entries and order both
 * with one comparison. The page and staff roll functions map a number to the neighbouring page or
 * to the rows to show.
 */
#include "screens/results_graph.h"

#include <algorithm>

#include "game/game.h"
#include "game/selectionsort.h"
#include "game/troop.h"

// ---- Graph axes ------------------------------------------------------------------------------

BRPCAxisSteps TurnAxisFor(int turn) {
    // Turns beyond 1000 keep this maximum. Turn 80 gives {100, 1, 10}, turn 120 gives {250, 5, 50}
    // and turn 1200 gives {1000, 10, 50}.
    int maximum = 1000;
    for (int m : {50, 100, 250, 500, 1000}) {
        if (m >= turn) {
            maximum = m;
            break;
        }
    }
    if (maximum > 100) return {maximum, maximum == 250 ? 5 : 10, 50};
    return {maximum, 1, 10};
}

const std::vector<BRPCAxisSteps>& ValueAxisTable() {
    // Rows must stay in ascending order of maximum, because ValueAxisFor takes the first that
    // fits: 4500 passes the 4000 row and gets 5000.
    static const std::vector<BRPCAxisSteps> table = {
        {50, 1, 10},           {100, 1, 10},          {200, 5, 50},
        {400, 5, 50},          {800, 10, 50},         {2000, 20, 100},
        {4000, 50, 200},       {5000, 50, 200},       {10000, 100, 500},
        {20000, 200, 1000},    {50000, 500, 2000},    {100000, 1000, 5000},
        {200000, 2000, 10000}, {500000, 5000, 20000}, {1000000, 10000, 100000},
    };
    return table;
}

BRPCAxisSteps ValueAxisFor(int64_t largest) {
    for (const BRPCAxisSteps& row : ValueAxisTable())
        if (row.maximum >= largest) return row;
    return ValueAxisTable().back();
}

int64_t LargestHistoryValue(const std::vector<BRPCHistory>& history, int kind) {
    int64_t largest = 0;
    if (kind < 0 || kind >= kHistValueCount) return 0;
    for (const BRPCHistory& h : history)
        for (const auto& country : h.values) largest = std::max<int64_t>(largest, country[kind]);
    return largest;
}

// ---- Graph lines -----------------------------------------------------------------------------

int GraphHeight(int64_t value, int valueMax) {
    if (valueMax <= 0) return 0;
    // The product is formed in 64 bits before the division, which drops the fraction: 30 on an
    // axis of 200 gives height 60.
    return static_cast<int>(value * 400 / valueMax);
}

std::vector<BRPCGraphSegment> BuildGraphSegments(const std::vector<BRPCHistory>& history, int kind,
                                                 uint8_t shown, int turnMax, int valueMax) {
    std::vector<BRPCGraphSegment> out;
    if (history.empty() || kind < 0 || kind >= kHistValueCount || turnMax <= 0) return out;
    int last[8] = {};
    int64_t sum[8] = {};
    for (int c = 0; c < 8; ++c) last[c] = GraphHeight(history[0].values[c][kind], valueMax);
    int previousX = 0, count = 0;
    for (size_t t = 1; t < history.size(); ++t) {
        // Counts the records since the last plotted x, this one included. With turnMax 1000,
        // records 1 and 2 map to x 0 and 1, so the point at x 1 averages both.
        ++count;
        const int x = static_cast<int>(static_cast<int64_t>(t) * 500 / turnMax);
        for (int c = 0; c < 8; ++c) {
            if (!((shown >> c) & 1)) continue;
            sum[c] += history[t].values[c][kind];
            if (x == previousX) continue;
            const int h = GraphHeight(sum[c] / count, valueMax);
            if (last[c] != 0 || h != 0) out.push_back({c, previousX, 400 - last[c], x, 400 - h});
            // Kept even when no segment was added, so the next line starts from the right height.
            last[c] = h;
            sum[c] = 0;
        }
        // Done after the country loop, because all countries must see the same previousX and
        // count.
        if (x != previousX) {
            previousX = x;
            count = 0;
        }
    }
    return out;
}

// ---- Pages -----------------------------------------------------------------------------------

int NextResultPage(int page, bool hasRoster) {
    if (page < 0 || page >= kEndPage) return -1;
    if (page == 7 && !hasRoster) return kEndPage;
    return page + 1;
}

int PreviousResultPage(int page, bool hasRoster) {
    if (page <= 0 || page > kEndPage) return -1;
    if (page == kEndPage && !hasRoster) return 7;
    return page - 1;
}

// ---- Campaign roster -------------------------------------------------------------------------

namespace {

const BRPCTroop* RosterTroopOf(const BRPCGame& game, uint32_t e) {
    const int country = static_cast<int>(e & 0xFFFF), index = static_cast<int>(e >> 16);
    if (country >= kCountryCount || index >= kTroopSlotsPerList) return nullptr;
    return game.GetTroop(country, index);
}

int TroopLayer(const BRPCGame& game, const BRPCTroop& t) { return game.TroopWeapon(t).GetLayer(); }

}  // namespace

bool CompareRosterEntries(const BRPCGame& game, uint32_t a, uint32_t b) {
    const bool ha = IsRosterHeader(a), hb = IsRosterHeader(b);
    if (ha && hb) return (a >> 16) < (b >> 16);
    if (ha || hb) {
        const BRPCTroop* t = RosterTroopOf(game, ha ? b : a);
        const int troopLayer = t ? TroopLayer(game, *t) : 0;
        // The high half is layer * 10 + row, so 23 is row 3 of layer 2. On equal layers the header
        // wins, whichever side it is passed on.
        const int headerLayer = static_cast<int>((ha ? a : b) >> 16) / 10;
        return ha ? headerLayer <= troopLayer : troopLayer < headerLayer;
    }
    const BRPCTroop* ta = RosterTroopOf(game, a);
    const BRPCTroop* tb = RosterTroopOf(game, b);
    // An entry without a troop sorts after one with a troop; two such entries count as equal.
    if (!ta || !tb) return ta != nullptr;
    const int la = TroopLayer(game, *ta), lb = TroopLayer(game, *tb);
    if (la != lb) return la < lb;
    const int ra = GetExperienceRank(*ta), rb = GetExperienceRank(*tb);
    if (ra != rb) return ra > rb;
    return game.TroopWeapon(*ta).weaponType < game.TroopWeapon(*tb).weaponType;
}

std::vector<uint32_t> BuildCampaignRoster(BRPCGame& game) {
    std::vector<uint32_t> entries;
    const int c = game.CampaignState().player;
    if (c >= kCountryCount) return entries;
    bool layers[kLayerCount] = {};
    const int count = std::min(game.Troops().List(c).count, kTroopSlotsPerList);
    for (int i = 0; i < count; ++i) {
        const BRPCTroop* t = game.GetTroop(c, i);
        if (t->state == 0 && t->pending == 0) continue;
        entries.push_back(RosterTroop(c, i));
        const int layer = TroopLayer(game, *t);
        if (layer >= 0 && layer < kLayerCount) layers[layer] = true;
    }
    if (entries.empty()) return entries;
    // Headers are simply appended here; the sort moves them above their layer. Troops in two
    // layers add eight header rows.
    for (int l = 0; l < kLayerCount; ++l)
        if (layers[l])
            for (int r = 0; r < 4; ++r) entries.push_back(RosterHeader(l, r));
    std::vector<int32_t> order(entries.begin(), entries.end());
    SelectionSortIndexes(order, [&](int32_t a, int32_t b) {
        return CompareRosterEntries(game, static_cast<uint32_t>(a), static_cast<uint32_t>(b));
    });
    return std::vector<uint32_t>(order.begin(), order.end());
}

// ---- Staff roll ------------------------------------------------------------------------------

BRPCStaffRollDraw StaffRollDraw(int n) {
    // Each step scrolls two rows through a view 520 high. Step 100 shows credit rows 0 to 199 at y
    // 320.
    const int s = 2 * n, h = s - 520;
    if (s < 520) return {0, s, 520 - s, 0, 0};
    if (s <= kStaffRows) return {h, 520, 0, 0, 0};
    const int staff = std::max(0, 2680 - s);
    // Step 1100 (s = 2200) shows the last 480 credit rows at y 0 and 40 picture rows at y 480.
    // From step 1240 the picture rests at y 200, and at step 1340 no credit rows are left.
    return {h, staff, 0, std::min(s - kStaffRows, 80), std::max(2680 - s, 200)};
}
