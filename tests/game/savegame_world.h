/*
 * Builds a small, fully known game and writes it in any saved-game layout from 0 to 8. A World
 * sets up the master data when constructed; Populate then adds the map, units and turn state, and
 * WriteVersion turns the game into bytes field by field, without calling the program's own save
 * method. The offset constants at the end locate fields in a version-8 image, and PutU32 changes
 * them there. They depend on what Populate adds: one more building, place, pillbox or history
 * record moves the offsets behind it, so both must be changed together.
 */
#pragma once
// A small game state for the saved-game tests and the reader's fuzz target, and an independent
// writer of the saved-game layouts of every version (the program itself writes only version 8).

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/scenario_fixture.h"

namespace savetest {

// Master data every world shares: plain, sea, capital, city; infantry, tanks, a transport.
struct World {
    fixture::Scenario s{fixture::ScenarioOptions{.troopLimit = 1000}};
    // Indices returned when the master data is added; maps, units and test expectations use these
    // instead of fixed numbers.
    int plain = 0, sea = 0, capital = 0, city = 0;
    int infantry = 0, tanks = 0, transport = 0;

    World() {
        plain = s.AddLand(fixture::Land("平地", kLandBasic));
        sea = s.AddLand(fixture::Land("海", kLandSea));
        BRPCLand cap = fixture::Land("首都", kLandCapital);
        cap.durability = 30;
        capital = s.AddLand(cap);
        BRPCLand c = fixture::Land("都市", kLandMediumCity);
        c.durability = 20;
        c.stowCapacity = 2;
        city = s.AddLand(c);
        infantry = s.AddWeapon(fixture::Weapon("歩兵", 2, 1, 1, 10));
        BRPCWeapon tank = fixture::Weapon("戦車", 2, 2, 4, 3);
        tank.armSets[0].ammo[0] = 6;
        tanks = s.AddWeapon(tank);
        BRPCWeapon truck = fixture::Weapon("輸送車", 2, 3, 2, 2);
        truck.cargoBay[0] = 0x02;
        transport = s.AddWeapon(truck);
        s.Commit();
    }
    BRPCGame& G() { return s.G(); }

    // A 10 x 8 map with sea in the top row, two capitals and a city of country 2 at (3, 4);
    // three countries, units with cargo, places, a pillbox, history, a seeded pool.
    void Populate() {
        BRPCGame& g = G();
        std::vector<std::string> rows(8, std::string(10, '.'));
        rows[0] = "~~~~~~~~~~";
        // Rows come first and columns second, so this is column 1 of row 2, the place of the
        // building added at (1, 2) below.
        rows[2][1] = 'A';
        rows[6][8] = 'B';
        rows[4][3] = 'C';
        s.Map(rows, {{'.', plain}, {'~', sea}, {'A', capital}, {'B', capital}, {'C', city}});
        std::strcpy(reinterpret_cast<char*>(g.GetBriefing()), "briefing");
        // Byte 568 is the first one that the short header of versions 0 and 1 leaves out, so the
        // name shows whether the long header was read.
        std::strcpy(reinterpret_cast<char*>(g.GetMapHeader() + 568), "map name");
        s.Country(0, 1, 0x04);
        s.Country(1, 2);
        s.Country(2, 2, 0x01);
        std::strcpy(g.GetCountry(0).name, "Alpha");
        g.GetCountry(1).funds = 12345;
        g.Civilians().transportPercent = 40;
        g.RulesInForce().classNumber = 3;
        g.RulesInForce().SetRule(12, 1);
        s.Building(1, 2, 1);
        s.Building(8, 6, 2);
        // The owner is given as country plus one, so 3 is country 2. The order of these three
        // calls fixes the building indices that the tests expect.
        s.Building(3, 4, 3);
        g.Pillboxes().push_back(BRPCPillbox{5, 5, 7, 1});
        BRPCPlace p{};
        std::strcpy(p.name, "Hill");
        p.col = 4;
        p.row = 3;
        p.objective = 1;
        g.AddPlace(p);
        s.Troop(0, 0, infantry, 2, 2).objective = 1;
        s.Troop(0, 1, tanks, 3, 3).ammo[0] = 2;
        BRPCTroop& truck = s.Troop(1, 0, transport, 7, 6);
        truck.objective = 2;
        // Slot 1 of list 1 rides in slot 0 of the same list, the transport added just before.
        s.Aboard(1, 1, infantry, 1, 0).objective = 4;
        s.Troop(2, 0, tanks, 6, 2);
        s.Troop(kCivilianList, 0, infantry, 5, 6);
        std::strcpy(g.GetTroop(0, 0)->name, "First");
        BRPCTurnState& t = g.TurnState();
        t.turn = 4;
        t.phase = 5;
        t.current = 1;
        t.viewer = 0;
        t.leadCountry = 0;
        t.noUnitsMask = 0x0004;
        t.capitalMask = 0x03;
        // Deliberately not the real count of units, so a stored value can be told from a recounted
        // one.
        t.importantAtStart[0] = 9;
        t.transportAtStart[1] = 9;
        t.transportDelivered[1] = 3;
        BRPCHistory h{};
        h.values[0][kHistUnits] = 2;
        h.values[1][kHistIncome] = 77;
        g.PushHistoryRecord(h);
        g.PushHistoryRecord(h);
        // A fixed seed gives the same pool on every run, and the cursor is moved off its start so
        // that a save that lost it would be noticed.
        g.RandomPool().SetLibraryRandom(BRPCLcgRandom(7));
        g.RandomPool().Seed();
        g.RandomPool().SetCursor(17, 3);
        BRPCProductType pt;
        std::strcpy(pt.name, "Type");
        pt.SetAllowed(1, true);
        g.SetCountryProductType(2, pt);
        g.CreateSpatialGrids();
        g.CreateDirtyHexGrid();
    }
};

// The stored layout of a game for a version 0-8: v >= 1 civilian block; v >= 2 briefing and a
// sized 610-byte header (else the bare 568-byte header); v >= 3 campaign block.
inline std::vector<uint8_t> WriteVersion(BRPCGame& g, int v) {
    std::vector<uint8_t> out;
    LeWriter w(out);
    // Fifteen characters plus one digit fill the 16 bytes written next, so v must stay a single
    // digit.
    std::string magic = "HXKVQ57GME00000" + std::to_string(v);
    w.Bytes(magic.data(), 16);
    // Most blocks begin with the size of one record. The short header has no size before it, so a
    // reader must know its 568 bytes from the version.
    if (v >= 2) {
        w.U32(8129);
        w.Bytes(g.GetBriefing(), 8129);
        w.U32(610);
        w.Bytes(g.GetMapHeader(), 610);
    } else {
        w.Bytes(g.GetMapHeader(), 568);
    }
    w.U32(108);
    // Not reduced for older versions: the full 108 bytes are written, including values that only
    // later versions use.
    g.TurnState().Write(w);
    w.U32(90);
    for (int c = 0; c < 8; ++c) g.GetCountry(c).Write(w);
    if (v >= 1) {
        w.U32(10);
        g.Civilians().Write(w);
    }
    w.U32(36);
    WriteRules(w, g.RulesInForce());
    w.U32(6);
    for (int r = 0; r < g.MapHeight(); ++r)
        for (int c = 0; c < g.MapWidth(); ++c) g.TerrainAt(c, r).Write(w);
    g.RandomPool().Save(w);
    w.U32(44);
    w.U32(static_cast<uint32_t>(g.Buildings().size()));
    for (const BRPCBuilding& b : g.Buildings()) b.Write(w);
    w.U32(37);
    w.U32(static_cast<uint32_t>(g.CountPlaces()));
    for (int i = 0; i < g.CountPlaces(); ++i) g.GetPlace(i).Write(w);
    w.U32(10);
    w.U32(static_cast<uint32_t>(g.Pillboxes().size()));
    for (const BRPCPillbox& p : g.Pillboxes()) p.Write(w);
    w.U32(224);
    w.U32(static_cast<uint32_t>(g.GetHistoryCount()));
    for (int i = 0; i < g.GetHistoryCount(); ++i) g.GetHistory(i)->Write(w);
    // Two groups of unit lists, nine from 0 and eight from 100. The record size stands once before
    // each group, and every list starts with its own count, even when it is empty.
    for (int base : {0, 100}) {
        w.U32(92);
        for (int l = 0; l < (base ? 8 : 9); ++l) {
            const BRPCTroopList& tl = g.Troops().List(base + l);
            w.U32(static_cast<uint32_t>(tl.count));
            for (int k = 0; k < tl.count; ++k) tl.slots[k].Write(w);
        }
    }
    // The fog block has no size field. Its length follows from rules 3 and 4, the map size and the
    // number of countries with a player.
    if (g.GetRuleRaw(3)) {
        const int layers = g.GetRuleRaw(4) == 1 ? 5 : 1;
        const int stride = (g.MapWidth() + 7) / 8;
        for (int c = 0; c < 8; ++c) {
            if (!g.GetCountry(c).player) continue;
            for (int i = 0; i < layers + 2; ++i) {
                // The two extra maps sit at 5 and 6 whatever the layer count: with one layer, i =
                // 0, 1, 2 reads layers 0, 5 and 6; with five, it reads 0 to 6 in order.
                const int layer = i < layers ? i : 5 + (i - layers);
                std::vector<uint8_t> bits(stride * g.MapHeight());
                for (int r = 0; r < g.MapHeight(); ++r)
                    for (int col = 0; col < g.MapWidth(); ++col)
                        if (g.Visibility().TestBit(c, col, r, layer))
                            bits[r * stride + col / 8] |= 1 << (col % 8);
                w.Bytes(bits.data(), bits.size());
            }
        }
    }
    w.U32(4);
    w.I16(static_cast<int16_t>(g.savedViewCol));
    w.I16(static_cast<int16_t>(g.savedViewRow));
    w.U32(284);
    for (int c = 0; c < 8; ++c) {
        uint8_t b[284];
        g.GetCountryProductType(c).ToBytes(b);
        w.Bytes(b, 284);
    }
    if (v >= 3) {
        w.U32(48);
        // The state is copied so that filling in the current values leaves the game alone. The
        // image size is 0 outside a campaign, matching the missing image after the block.
        BRPCCampaignState st = g.CampaignState();
        st.flag = g.IsCampaign() ? 1 : 0;
        st.stage = static_cast<uint8_t>(g.GetCampaignStage());
        st.scenarios = static_cast<uint8_t>(g.GetCampaignScenarioCount());
        st.imageSize = g.IsCampaign() ? static_cast<uint32_t>(g.CampaignFileImage().size()) : 0;
        st.Write(w);
        if (g.IsCampaign()) w.Bytes(g.CampaignFileImage().data(), g.CampaignFileImage().size());
    }
    return out;
}

// Offsets in a version-8 image of the world above (10 x 8 map, valid pool).
constexpr size_t kBriefingSizeAt = 16;
constexpr size_t kHeaderSizeAt = kBriefingSizeAt + 4 + 8129;
constexpr size_t kHeaderAt = kHeaderSizeAt + 4;
constexpr size_t kTurnSizeAt = kHeaderAt + 610;
constexpr size_t kTurnAt = kTurnSizeAt + 4;
constexpr size_t kCountrySizeAt = kTurnAt + 108;
// Eight country records of 90 bytes make the 720.
constexpr size_t kCivilianSizeAt = kCountrySizeAt + 4 + 720;
constexpr size_t kRulesSizeAt = kCivilianSizeAt + 4 + 10;
constexpr size_t kCellSizeAt = kRulesSizeAt + 4 + 36;
constexpr size_t kCellsAt = kCellSizeAt + 4;
// 80 cells of 6 bytes each, which ties this and all later offsets to the 10 x 8 map.
constexpr size_t kPoolAt = kCellsAt + 80 * 6;
constexpr size_t kCursorAt = kPoolAt + 1 + 16384;
constexpr size_t kBuildingSizeAt = kCursorAt + 16;
constexpr size_t kBuildingsAt = kBuildingSizeAt + 8;
// Three building records of 44 bytes. The 8 in the neighbouring lines is a record size plus a
// count, 4 bytes each.
constexpr size_t kPlaceSizeAt = kBuildingsAt + 3 * 44;
constexpr size_t kPillboxSizeAt = kPlaceSizeAt + 8 + 37;
constexpr size_t kHistorySizeAt = kPillboxSizeAt + 8 + 10;
// Populate pushes the same history record twice, hence two records of 224 bytes.
constexpr size_t kUnitSizeAt = kHistorySizeAt + 8 + 2 * 224;
constexpr size_t kList0At = kUnitSizeAt + 4;

// Lowest byte first, as the format stores it: 8130 is 0x1FC2 and becomes C2 1F 00 00. The vector
// is not extended, so four bytes must already exist from at onwards.
inline void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace savetest
