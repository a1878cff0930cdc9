// Feeds arbitrary bytes to the map-file reader and, when they are accepted, to the loader and
// the rebuild of the derived tables, on one game object with master data built in code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/scenario.h"
#include "tests/support/scenario_fixture.h"
#include "w32/ui/msgbox.h"
#include "w32/ui/msgbox_policy.h"

namespace {

// Enough terrains (every kind in turn) and weapons (every layer, the last one withdrawn) for the
// indexes of the shipped sample maps.
fixture::Scenario* MakeWorld() {
    // A refused weapon shows a message box: answer it at once.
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
extern void (BRPCGame::*volatile keepGrids)();
void (BRPCGame::*volatile keepGrids)() = &BRPCGame::CreateSpatialGrids;
extern BRPCMoveModeServices& (BRPCGame::*volatile keepMoveRange)();
BRPCMoveModeServices& (BRPCGame::*volatile keepMoveRange)() = &BRPCGame::MoveModeServices;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fixture::Scenario* world = MakeWorld();
    BRPCGame& g = world->G();
    if (g.LoadScenarioImage(data, size)) {
        g.CountObjectiveUnits();
        g.ComputeCapitalAndHqMasks();
        g.RebuildHexIndex(1);
    }
    (void)ReadScenarioBlobFromImage(data, size, kEntryScenarioPicture);
    (void)ReadScenarioBlobFromImage(data, size, kEntryEndingPicture);
    return 0;
}
