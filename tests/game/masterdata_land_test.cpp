#include <gtest/gtest.h>

#include "masterdata_fixture.h"

namespace {

// Column c of every number column holds c (so a shifted column shows at once).
std::string IdentityLandLine(const std::string& name, const std::string& kind) {
    std::map<int, std::string> cols{{0, name}, {2, kind}};
    for (int c = 1; c < kLandColumns; ++c) {
        if (c != 2 && !(c >= 41 && c <= 60) && c < 70) cols[c] = std::to_string(c);
    }
    return CsvLine(kLandColumns, cols);
}

BRPCLand ParseOne(const std::string& line) {
    BRPCMasterData m;
    m.ReadLands(Bytes(line + "\n"));
    EXPECT_EQ(m.GetLandCount(), 1);
    return m.GetLand(0);
}

TEST(MasterDataLand, ReadsEveryColumnIntoItsField) {
    const BRPCLand l = ParseOne(IdentityLandLine("草原", "港"));
    EXPECT_STREQ(l.name, "草原");
    EXPECT_EQ(l.number, 1);
    EXPECT_EQ(l.kind, kLandPort);
    for (int t = 0; t < kMoveTypeCount; ++t) {
        EXPECT_EQ(l.moveCost[t], 3 + t);
        EXPECT_EQ(l.evasion[t], 21 + t);
    }
    EXPECT_EQ(l.durability, 39);
    EXPECT_EQ(l.captureDurability, 40);
    for (int k = 0; k < kLayerCount; ++k) EXPECT_EQ(l.searchRadius[k], 61 + k);
    EXPECT_EQ(l.stowCapacity, kMaxStowCapacity);  // 66 is cut to the six slots a building has
    EXPECT_EQ(l.income, 67);
    EXPECT_EQ(l.miniMapColour, 68);
    EXPECT_EQ(l.picture, 69);
    EXPECT_EQ(l.flags, 0);
}

TEST(MasterDataLand, YesColumnsSetTheirBits) {
    // The category masks take a field that begins with the mark, the flags only the exact mark.
    const uint16_t* masks[4];
    for (int m = 0; m < 4; ++m) {
        for (int bit = 0; bit < 5; ++bit) {
            BRPCLand l = ParseOne(CsvLine(kLandColumns, {{0, "x"}, {41 + 5 * m + bit, "○あ"}}));
            masks[0] = &l.refuelMask, masks[1] = &l.rearmMask, masks[2] = &l.supplyMask,
            masks[3] = &l.fourthMask;
            for (int o = 0; o < 4; ++o) EXPECT_EQ(*masks[o], o == m ? 1u << bit : 0u) << m << " " << bit;
        }
    }
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(ParseOne(CsvLine(kLandColumns, {{0, "x"}, {70 + i, "○"}})).flags, 1 << i);
        EXPECT_EQ(ParseOne(CsvLine(kLandColumns, {{0, "x"}, {70 + i, "○ "}})).flags, 0);
    }
}

TEST(MasterDataLand, ShortLinesUnknownKindsAndLongNames) {
    BRPCLand l = ParseOne("山岳地帯の長い長い名前,5,火山");
    EXPECT_STREQ(l.name, "山岳地帯の長");  // 13 bytes at most, whole characters
    EXPECT_EQ(l.kind, kLandBasic);
    EXPECT_EQ(l.moveCost[0], 0);
    BRPCMasterData m;
    m.ReadLands(Bytes("\n,comment\r\nA\r\n\x83"));
    EXPECT_EQ(m.GetLandCount(), 1);  // empty first fields and a lone lead byte make no record
}

TEST(MasterDataLand, RecordsTheSpecialTerrainSlots) {
    std::string text;
    auto add = [&](const char* name, const char* kind, int picture = 0) {
        text += CsvLine(kLandColumns, {{0, name}, {2, kind}, {69, std::to_string(picture)}}) + "\n";
    };
    add("平地", "基本地形");    // 0
    add("道路1", "道路");       // 1
    add("道路2", "道路");       // 2: the later one wins
    add("山岳", "基本地形");    // 3
    add("山岳道", "道路");      // 4: a road named 山岳 is only the road
    add("雪山岳", "荒地");      // 5: wasteland, not snow mountain
    add("雪山岳", "基本地形");  // 6
    add("橋", "橋", 33);        // 7
    add("浅瀬", "浅瀬");        // 8
    BRPCMasterData m;
    m.ReadLands(Bytes(text));
    EXPECT_EQ(m.GetRoadLand(), 4);
    EXPECT_EQ(m.GetMountainLand(), 3);
    EXPECT_EQ(m.GetWastelandLand(), 5);
    EXPECT_EQ(m.GetSnowMountainLand(), 6);
    EXPECT_EQ(m.GetBridgeLand(), 7);
    EXPECT_EQ(m.GetBridgePicture(), 33);
    EXPECT_EQ(m.GetShallowsLand(), 8);
    EXPECT_EQ(m.GetLargeCityLand(), -1);
    // Reloading without shallows keeps the earlier shallows slot; the others are reset.
    m.ReadLands(Bytes(CsvLine(kLandColumns, {{0, "都"}, {2, "大都市"}})));
    EXPECT_EQ(m.GetShallowsLand(), 8);
    EXPECT_EQ(m.GetRoadLand(), 0);
    EXPECT_EQ(m.GetLargeCityLand(), 0);
}

TEST(MasterDataLand, RoadCostReplacesDearerOrImpassableOpenTerrain) {
    auto costs = [](const char* name, const char* kind, int cost) {
        return CsvLine(kLandColumns, {{0, name}, {2, kind}, {3 + 2, std::to_string(cost)}}) + "\n";
    };
    BRPCMasterData m;
    m.ReadLands(Bytes(costs("川", "河川", 0) + costs("平地", "基本地形", 2) + costs("道", "道路", 3) +
                      costs("森", "基本地形", 5) + costs("町", "小都市", 0)));
    struct Case {
        int land;
        bool road;
        int cost;
    } cases[] = {{0, true, 3}, {0, false, 0}, {1, true, 2}, {3, true, 3}, {4, true, 0}};
    for (const Case& c : cases) EXPECT_EQ(m.GetLandMoveCost(c.land, c.road, 2), c.cost) << c.land;
    EXPECT_EQ(m.GetLandMoveCost(0, true, 18), 0);
}

}  // namespace
