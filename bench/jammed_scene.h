#pragma once
// The reference scene with jamming cover that counts: the high-air units (weapon 5) carry
// jammers of type 6 too, every weapon's second arm (guided, range 2) also serves attacks at
// distance 0-1 and hits high-air and sea-surface troops, and rule 21 (encirclement) is on, so
// attack values and arm choices read the cover of many jammed hexes. Countries target the next
// one.

#include "bench/spatial_scene.h"

inline spatial::World MakeJammedScene() {
    spatial::World w = MakeSpatialScene();
    w.weapons[5].weaponType = 6;
    for (BRPCWeapon& x : w.weapons) {
        x.arms[1].flags = 0x4B;
        x.arms[1].attack[0] = x.arms[1].attack[3] = 20;
    }
    w.Commit();
    w.Rule(21);
    w.G().RecomputeVisibility();
    w.G().RecomputeZocAndJamming();
    for (int c = 0; c < 8; ++c) w.G().GetCountry(c).targetCountry = static_cast<uint16_t>((c + 1) % 8);
    return w;
}
