// The map writer's text description: which of its three axis pictures a bridge hex gets.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/support/scenario_fixture.h"
#include "tools/mapwriter/mapwriter.h"

namespace {

constexpr int kBridgePicture = 20;
const std::map<char, int> kLandPicture = {{'~', 1}, {'.', 2}, {'=', 3}};

// The lands the default legend names for '.', '~', '=' and '#'.
BRPCMasterData Lands() {
    BRPCLand plain = fixture::Land("平地", kLandBasic);
    plain.picture = static_cast<uint16_t>(kLandPicture.at('.'));
    BRPCLand river = fixture::Land("河川", kLandRiver);
    river.picture = static_cast<uint16_t>(kLandPicture.at('~'));
    BRPCLand road = fixture::Land("道路", kLandRoad);
    road.picture = static_cast<uint16_t>(kLandPicture.at('='));
    BRPCLand bridge = fixture::Land("橋", kLandBridge);
    bridge.picture = kBridgePicture;
    BRPCMasterData master;
    master.ReadLands(fixture::Lines({fixture::LandLine(plain), fixture::LandLine(river),
                                     fixture::LandLine(road), fixture::LandLine(bridge)}));
    return master;
}

// The bridge stands in the middle of a 3 x 3 map; row 1 is odd, so it is shifted half a hex to the
// right: its north-west and north-east neighbours are (1, 0) and (2, 0), its south-west and
// south-east ones (1, 2) and (2, 2). Axis 0 runs SW-NE, 1 SE-NW, 2 W-E.
struct BridgeCase {
    const char* why;
    std::vector<std::string> rows;
    int axis;
};

TEST(MapDescription, BridgeTakesThePictureOfTheAxisItsRoadsJoin) {
    const BRPCMasterData master = Lands();
    const BridgeCase cases[] = {
        {"roads west and east", {"~~~", "=#=", "~~~"}, 2},
        {"roads north-west and south-east", {".=.", "~#~", "..="}, 1},
        {"roads south-west and north-east", {"..=", "~#~", ".=."}, 0},
        {"no road: the axis with dry land at both ends", {"~~~", ".#.", "~~~"}, 2},
        {"a road at one end outweighs land at both", {"~~=", ".#.", "~~~"}, 0},
        {"no land anywhere: the first axis", {"~~~", "~#~", "~~~"}, 0},
    };
    for (const BridgeCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::string text = "size 3 3\nmap\n";
        for (const std::string& r : c.rows) text += r + "\n";
        mapwriter::Map m;
        std::string error;
        ASSERT_TRUE(mapwriter::ParseDescription(text, master, m, error)) << error;
        EXPECT_EQ(m.Cell(1, 1).picture, kBridgePicture + c.axis);
        EXPECT_EQ(m.Cell(0, 0).picture, kLandPicture.at(c.rows[0][0]))
            << "other hexes keep their land's picture";
    }
}

TEST(MapDescription, BridgeOnTheMapEdgeJoinsWhatItHas) {
    const BRPCMasterData master = Lands();
    mapwriter::Map m;
    std::string error;
    ASSERT_TRUE(mapwriter::ParseDescription("size 3 1\nmap\n=#=\n", master, m, error)) << error;
    EXPECT_EQ(m.Cell(1, 0).picture, kBridgePicture + 2);
    ASSERT_TRUE(mapwriter::ParseDescription("size 1 1\nmap\n#\n", master, m, error)) << error;
    EXPECT_EQ(m.Cell(0, 0).picture, kBridgePicture);
}

// "product <country> <type>" gives the country its production type's copy and the index of it in
// the country record, which the map settings show; a country line after it keeps the index.
TEST(MapDescription, ProductLineSetsTheCountrysTypeAndItsIndex) {
    BRPCMasterData master = Lands();
    BRPCProductType standard, army;
    std::snprintf(standard.name, sizeof standard.name, "std");
    std::snprintf(army.name, sizeof army.name, "army");
    master.SetProductType(0, standard);
    master.SetProductType(1, army);
    mapwriter::Map m;
    std::string error;
    ASSERT_TRUE(
        mapwriter::ParseDescription("size 1 1\ncountry 1 computer\nproduct 1 1\nproduct 2 1\n"
                                    "country 2 computer\nmap\n.\n",
                                    master, m, error))
        << error;
    for (int c : {1, 2}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(m.countries[c].productType, 1);
        EXPECT_STREQ(m.productTypes[c].name, "army");
    }
    EXPECT_EQ(m.countries[0].productType, 0);
}

}  // namespace
