#pragma once
// A small battlefield: a plain map, tanks and artillery, a scripted random pool and the
// recording stand-in for the windows.

#include <initializer_list>

#include "rules/battle_display.h"
#include "rules/engagement.h"
#include "tests/rules/spatial_world.h"

namespace battle {

enum Weapon { kTank = 0, kArtillery = 1, kCannon = 2 };

// Makes a weapon the battle tank: hard, defence 20, a normal gun of range 1, hit power 10 and
// attack 60 against hard targets, usable in attack, counter and after a move, with 10 rounds.
inline void ArmAsTank(BRPCWeapon& tank) {
    tank.flags = kWeaponHard;
    tank.defence[2] = tank.defence[5] = 20;
    tank.arms[0].kind = kArmNormal;
    tank.arms[0].range = 1;
    tank.arms[0].hitPower = 10;
    tank.arms[0].attack[2] = tank.arms[0].attack[5] = 60;
    tank.arms[0].flags = 0x01 | 0x08 | 0x10 | 0x80;
    tank.armSets[0].ammo[0] = 10;
}

// Weapons: a tank (5 x 10, armed as above); artillery (range 2-3 area arm, no
// counter arm, soft); a cannon like the tank whose gun reaches 3 hexes and also counter-fires
// at range.
inline spatial::World MakeWorld(int width = 7, int height = 7) {
    spatial::World w;
    w.lands = {spatial::UniformLand(1)};
    BRPCWeapon tank;
    tank.layer = 2;
    tank.moveType = 2;
    tank.machines = 5;
    tank.machineStrength = 10;
    ArmAsTank(tank);
    w.weapons.push_back(tank);
    BRPCWeapon art = tank;
    art.flags = 0;
    art.arms[0].range = 3;
    art.arms[0].flags = 0x02 | 0x08 | 0x04;
    w.weapons.push_back(art);
    BRPCWeapon cannon = tank;
    cannon.arms[0].range = 3;
    cannon.arms[0].flags = 0x01 | 0x02 | 0x08 | 0x10;
    w.weapons.push_back(cannon);
    w.Commit();
    w.Map(width, height);
    w.Country(0, 1);  // a human country
    w.Country(1);
    w.Country(2, 2, 1);  // allied with country 0
    w.Country(0, 1, 1 << 2);
    w.G().TurnState().viewer = 0;
    w.G().RecomputeVisibility();
    return w;
}

// Writes draws so that Random(a, b) returns a + x for each x (x below the range size), from the
// pool's cursor on.
inline void Script(BRPCGame& g, std::initializer_list<int> draws) {
    BRPCRandomPool& p = g.RandomPool();
    p.SetValid(1);
    int at = p.Counter();
    p.SetCursor(at, 0);
    for (int x : draws) {
        uint8_t* b = p.Bytes() + 4 * at++;
        b[0] = static_cast<uint8_t>(x >> 24);
        b[1] = static_cast<uint8_t>(x >> 16);
        b[2] = static_cast<uint8_t>(x >> 8);
        b[3] = static_cast<uint8_t>(x);
    }
}

// Prepares the current engagement the way a caller does.
inline void Prepare(BRPCGame& g, int list, int index, int targetList, int targetIndex, int mode = 0) {
    const BRPCTroop& t = *g.GetTroop(list, index);
    BRPCEngagement& e = g.engagement;
    e.SetAttackerAt(g, list, index, t.col, t.row, mode);
    e.SetDefender(g, targetList, targetIndex);
    e.ChooseArms(g);
    e.ComputeFigures(g);
}

}  // namespace battle
