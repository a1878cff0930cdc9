// The rules' map animations asked from the game-flow thread reach the map window as the
// requests the rules mean: the battle's explosion with its sound and second strip, a building's
// explosions silent with the variant they ask for.
#include <thread>
#include <tuple>
#include <vector>

#include "game/request_window.h"
#include "rules/battle_display.h"
#include "rules/buildings.h"
#include "tests/mainwindow/main_fixture.h"

namespace mwtest {
namespace {

class RuleServicesTest : public MainWindowTest {};

TEST_F(RuleServicesTest, FlowThreadExplosionsCarryTheirSoundAndVariant) {
    MakeMain();
    // Records what would go to the map window and answers at once, as the map window does.
    struct Recorder : BRPCFlowWindow {
        BRPCGame* g = nullptr;
        std::vector<std::tuple<uint32_t, uintptr_t, intptr_t>> posts;
        bool PostToMap(uint32_t m, uintptr_t w, intptr_t l) override {
            posts.emplace_back(m, w, l);
            g->ReleaseMapNotify();
            return true;
        }
    } recorder;
    recorder.g = game.get();
    game->SetFlowWindow(&recorder);
    game->Requests().Begin();
    std::thread flow([this] {
        game->BattleServices().AnimateExplosion(3, 4);
        game->WorksServices().AnimateExplosion(5, 6, 0);
        game->WorksServices().AnimateExplosion(5, 6, 1);
    });
    flow.join();
    game->SetFlowWindow(nullptr);
    // lParam: low word "with sound", high word the second strip.
    using P = std::tuple<uint32_t, uintptr_t, intptr_t>;
    const std::vector<P> want{P{BRPCMsg::MapExplosion, 4 * 65536 + 3, 0x10001},
                              P{BRPCMsg::MapExplosion, 6 * 65536 + 5, 0},
                              P{BRPCMsg::MapExplosion, 6 * 65536 + 5, 0x10000}};
    EXPECT_EQ(recorder.posts, want);
}

}  // namespace
}  // namespace mwtest
