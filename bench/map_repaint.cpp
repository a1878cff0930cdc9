// The map view's repaints on the large sample map (120 x 120) with the generated sheets: a full
// repaint of an 800 x 600 view at each zoom (terrain alone, then terrain, roads and a unit on
// every hex), one dirty hex with its row of labels, and a one-hex scroll (the shift and the
// strip that comes in), each beside a plain copy of the view's bytes in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/window.h"
#include "game/game.h"
#include "mainwindow/mapwindow.h"
#include "w32/wm/test.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {

constexpr int kViewW = 800, kViewH = 600;

struct NoPresent : BRPCMapHost {
    bool IsMainWindowShown() override { return false; }
};

// One game, parent window and map window for every benchmark of the run.
struct Scene {
    Scene() {
        test::Init();
        test::SetSleepAdvancesClock(true);
        BRPCGameSetup setup;
        setup.programFolder = BRK_PROGRAM_DIR "/";
        setup.useEnvironment = false;
        setup.createSaveFolders = false;
        game = std::make_unique<BRPCGame>(setup);
        ok = game->LoadScenarioFile(BRK_PROGRAM_DIR "/map/continent.hxm");
        if (!game->DirtyHexes()) game->CreateDirtyHexGrid();
        game->Settings().mapOnLabel = game->Settings().mapOnWinLabel = false;
        game->RulesInForce().SetRule(3, 0);
        for (int r = 0; r < game->MapHeight(); ++r)
            for (int c = 0; c < game->MapWidth(); ++c) saved.push_back(game->CellAt(c, r));
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "BenchMapParent";
        RegisterClassA(&wc);
        parentHwnd = CreateWindowExA(0, "BenchMapParent", "p", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 800,
                                     nullptr, nullptr, nullptr, nullptr);
        parent = std::make_unique<kwCAttachedWindow>(parentHwnd);
    }
    // A ground weapon with a picture of a side's columns.
    int GroundWeapon() const {
        for (int i = 0; i < game->GetWeaponCount(); ++i) {
            const BRPCWeapon& w = game->GetWeapon(i);
            if (w.layer == 2 && w.icon < 64 && w.icon16 < 64) return i;
        }
        return 0;
    }
    // Terrain alone, or with a road and a unit on every hex.
    void Fill(bool full) {
        const int w = game->MapWidth(), h = game->MapHeight(), weapon = GroundWeapon();
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                BRPCHexCell& cell = game->CellAt(c, r);
                cell = saved[size_t(r) * w + c];
                if (!full) {
                    for (int l = 0; l < 5; ++l) cell.list[l] = 0;
                    game->TerrainAt(c, r).road = 0;
                    continue;
                }
                game->TerrainAt(c, r).road = static_cast<uint8_t>(1 + (c + r) % 6);
                const int n = r * w + c, list = (n / kTroopSlotsPerList) % 8, slot = n % kTroopSlotsPerList;
                BRPCTroop& t = *game->GetTroop(list, slot);
                std::memset(static_cast<void*>(&t), 0, sizeof t);
                t.state = 1;
                t.weapon = static_cast<uint16_t>(weapon);
                t.col = static_cast<uint8_t>(c);
                t.row = static_cast<uint8_t>(r);
                t.strength = 10;
                game->Troops().List(list).count = kTroopSlotsPerList;
                cell.list[2] = static_cast<uint16_t>(list + 1);
                cell.index[2] = static_cast<uint16_t>(slot);
            }
    }
    BRPCMapWindow* Open(bool small) {
        if (map) DestroyWindow(map->GetHandle());
        game->smallMap = small;
        BRPCMapWindowSetup s;
        s.owner = parent.get();
        s.game = game.get();
        s.host = &host;
        s.x = 0, s.y = 0, s.width = kViewW, s.height = kViewH;
        s.screenWidth = 1024, s.screenHeight = 768;
        map = new BRPCMapWindow(s);
        game->savedViewCol = 10, game->savedViewRow = 10;
        game->DirtyHexes()->MarkAll();
        map->StartDisplay();
        return map;
    }
    std::unique_ptr<BRPCGame> game;
    std::vector<BRPCHexCell> saved;
    bool ok = false;
    HWND parentHwnd = nullptr;
    std::unique_ptr<kwCAttachedWindow> parent;
    NoPresent host;
    BRPCMapWindow* map = nullptr;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// Runs one step per iteration and reports, beside the mean, the fastest step in microseconds:
// on a shared machine the mean carries the neighbours' load and the fastest does not.
template <typename Step>
void TimeSteps(benchmark::State& state, Step&& step) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        step();
        best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    state.counters["fastest_us"] = best;
}

int64_t ViewBytes(BRPCMapWindow* map) { return int64_t{map->ViewRect().right} * map->ViewRect().bottom * 4; }

// range(0): 1 = 16-pixel zoom; range(1): 1 = roads and units too.
void BM_MapFullRepaint(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ok) return state.SkipWithError("build the maps and assets targets first");
    s.Fill(state.range(1) != 0);
    BRPCMapWindow* map = s.Open(state.range(0) != 0);
    TimeSteps(state, [&] {
        s.game->DirtyHexes()->MarkAll();
        map->DrawView();
    });
    state.SetBytesProcessed(state.iterations() * ViewBytes(map));
}
BENCHMARK(BM_MapFullRepaint)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_MapOneHexRepaint(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ok) return state.SkipWithError("build the maps and assets targets first");
    s.Fill(true);
    BRPCMapWindow* map = s.Open(state.range(0) != 0);
    for (auto _ : state) {
        s.game->MarkHexDirty(14, 14);
        map->RepaintHex(14, 14);
    }
}
BENCHMARK(BM_MapOneHexRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MapOneHexScroll(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.ok) return state.SkipWithError("build the maps and assets targets first");
    s.Fill(true);
    BRPCMapWindow* map = s.Open(state.range(0) != 0);
    int col = 10;
    TimeSteps(state, [&] {
        col = col == 10 ? 11 : 10;
        map->ScrollTo(PackHexParam(col, 10));
    });
    state.SetBytesProcessed(state.iterations() * ViewBytes(map));
}
BENCHMARK(BM_MapOneHexScroll)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The yardstick: a plain copy of an 800 x 600 view's bytes.
void BM_MapPlainCopy(benchmark::State& state) {
    std::vector<uint32_t> src(size_t(kViewW) * kViewH, 0x12345678), dst(src.size());
    TimeSteps(state, [&] {
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::ClobberMemory();
    });
    state.SetBytesProcessed(state.iterations() * int64_t{kViewW} * kViewH * 4);
}
BENCHMARK(BM_MapPlainCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
