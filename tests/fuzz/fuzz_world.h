// The game object the map and campaign fuzz targets load into: terrains of every kind in turn
// and weapons of every layer (the last one withdrawn), enough for the sample maps' indexes.
#pragma once

#include <string>

#include "tests/support/scenario_fixture.h"
#include "w32/ui/msgbox.h"
#include "w32/ui/msgbox_policy.h"

inline fixture::Scenario* MakeFuzzWorld() {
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
