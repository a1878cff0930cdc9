// Feeds arbitrary bytes to the campaign reader and, when the first stage is accepted, plays the
// campaign through: every later stage is loaded with the player's troops carried over.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/campaign.h"
#include "tests/fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fixture::Scenario* world = MakeFuzzWorld();
    std::array<uint8_t, kCampaignTitleRecordBytes> title{};
    std::vector<uint8_t> stages(4096);
    BRPCCampaignReader::Table table{};
    table[0] = {title.data(), title.size()};
    for (int i = 1; i < kCampaignDestinations; ++i) table[i] = {stages.data(), stages.size()};
    (void)BRPCCampaignReader(table).ReadImage(data, size);
    for (int i = -1; i <= kCampaignEntrySlots; ++i) {
        size_t stageSize = 0;
        const uint8_t* stage = GetCampaignScenarioImage(i, data, size, stageSize);
        if (stage != nullptr && (stage < data || stage + stageSize > data + size)) __builtin_trap();
    }
    BRPCGame& g = world->G();
    if (g.LoadCampaignImage(std::vector<uint8_t>(data, data + size))) {
        // Each stage is started as the campaign starts it, short of its game-flow thread.
        g.PrepareGamePlay();
        for (int stage = 0; stage < kCampaignEntrySlots && g.HasNextCampaignScenario(); ++stage) {
            g.CopyCarryOverTroops();
            if (!g.LoadNextCampaignStage()) break;
            g.PrepareGamePlay();
        }
        g.ClearCampaign();
    }
    return 0;
}
