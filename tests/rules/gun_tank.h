#pragma once
// The ground unit the scanner and zone tests build their weapons from.

#include <cstdint>

#include "game/game.h"

namespace spatial {

// A tank of weapon type 1 (two machines of strength 10) whose gun, arm 0, reaches two hexes at
// attack 10 against hard targets with three rounds; armFlags say when it may fire.
inline BRPCWeapon GunTank(uint16_t armFlags) {
    BRPCWeapon tank;
    tank.layer = 2;
    tank.moveType = 2;
    tank.weaponType = 1;
    tank.machines = 2;
    tank.machineStrength = 10;
    tank.arms[0].range = 2;
    tank.arms[0].attack[2] = 10;
    tank.arms[0].flags = armFlags;
    tank.armSets[0].ammo[0] = 3;
    return tank;
}

}  // namespace spatial
