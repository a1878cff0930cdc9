// The fuzz targets' game object takes in the shipped sample maps and campaign, so the map and
// campaign fuzzers start from seeds that reach the units, the carry-over and the loaders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/campaign.h"
#include "game/datafile.h"
#include "tests/fuzz/fuzz_world.h"

TEST(FuzzWorld, TakesInTheShippedMapsAndCampaign) {
    fixture::Scenario* world = MakeFuzzWorld();
    BRPCGame& g = world->G();
    const std::string dir = std::string(BRK_PROGRAM_DIR) + "/map/";
    for (const char* f : {"duel.hxm", "front.hxm", "continent.hxm"}) {
        std::vector<uint8_t> image;
        ASSERT_TRUE(ReadDataFile(dir + f, image)) << f;
        EXPECT_TRUE(g.LoadScenarioImage(image.data(), image.size())) << f;
        EXPECT_GT(g.CountTroops(0), 0) << f;
    }
    std::vector<uint8_t> campaign;
    ASSERT_TRUE(ReadDataFile(dir + "campaign.hxc", campaign));
    EXPECT_TRUE(g.LoadCampaignImage(campaign));
    g.CopyCarryOverTroops();
    EXPECT_TRUE(g.LoadNextCampaignStage());
    w32::SetMessageBoxPolicy(nullptr);
    delete world;
}
