// The fuzzing build's guard: its game object takes in the shipped sample maps and campaign, so
// the map and campaign fuzzers start from seeds that reach the units and the carry-over.
// Usage: check_fuzz_world MAP-FOLDER; exit 1 when a shipped file is refused.
#include <cstdio>
#include <string>
#include <vector>

#include "game/campaign.h"
#include "game/datafile.h"
#include "tests/fuzz/fuzz_world.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MAP-FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    fixture::Scenario* world = MakeFuzzWorld();
    BRPCGame& g = world->G();
    int failures = 0;
    for (const char* f : {"duel.hxm", "front.hxm", "continent.hxm"}) {
        std::vector<uint8_t> image;
        const bool ok = ReadDataFile(dir + f, image) && g.LoadScenarioImage(image.data(), image.size()) &&
                        g.CountTroops(0) > 0;
        std::printf("%s: %s\n", f, ok ? "taken" : "REFUSED");
        failures += ok ? 0 : 1;
    }
    std::vector<uint8_t> campaign;
    bool ok = ReadDataFile(dir + "campaign.hxc", campaign) && g.LoadCampaignImage(campaign);
    if (ok) {
        g.CopyCarryOverTroops();
        ok = g.LoadNextCampaignStage();
    }
    std::printf("campaign.hxc: %s\n", ok ? "taken, second stage reached" : "REFUSED");
    failures += ok ? 0 : 1;
    delete world;
    return failures == 0 ? 0 : 1;
}
