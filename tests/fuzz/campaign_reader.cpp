// Feeds arbitrary bytes to the campaign reader and, when the first stage is accepted, plays the
// campaign through: every later stage is loaded with the player's troops carried over.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/campaign.h"
#include "tests/support/scenario_fixture.h"
#include "w32/ui/msgbox.h"
#include "w32/ui/msgbox_policy.h"

namespace {

// Terrains of every kind and weapons of every layer, as the map-file target has them.
fixture::Scenario* MakeWorld() {
    w32::SetMessageBoxPolicy([](w32::HWND, const char*, const char*, w32::UINT) { return w32::IDOK; });
    auto* s = new fixture::Scenario();
    for (int i = 0; i < 40; ++i) {
        BRPCLand l = fixture::Land(("L" + std::to_string(i)).c_str(), i % kLandKindCount);
        l.durability = 20;
        l.stowCapacity = static_cast<uint8_t>(i % 4);
        s->AddLand(l);
    }
    for (int i = 0; i < 64; ++i) {
        BRPCWeapon w =
            fixture::Weapon(("W" + std::to_string(i)).c_str(), i % 5, i % 40, 1 + i % 10, 1 + i % 3);
        if (i == 63) w.available = 0;
        s->AddWeapon(w);
    }
    s->Commit();
    return s;
}

}  // namespace

// The game library calls into the rules library, which the fuzz link lists first: naming these
// here pulls their objects in.
extern void (BRPCGame::*volatile keepCampaignGrids)();
void (BRPCGame::*volatile keepCampaignGrids)() = &BRPCGame::CreateSpatialGrids;
extern BRPCMoveModeServices& (BRPCGame::*volatile keepCampaignMoveRange)();
BRPCMoveModeServices& (BRPCGame::*volatile keepCampaignMoveRange)() = &BRPCGame::MoveModeServices;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fixture::Scenario* world = MakeWorld();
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
        for (int stage = 0; stage < kCampaignEntrySlots && g.HasNextCampaignScenario(); ++stage) {
            g.CopyCarryOverTroops();
            if (!g.LoadNextCampaignStage()) break;
        }
        g.ClearCampaign();
    }
    return 0;
}
