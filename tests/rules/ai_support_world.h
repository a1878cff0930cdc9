#pragma once
// A small world for the computer player's logistics and target questions: plain, sea, hills and
// a few buildings (factory, airport, capital, bridge), ground, air and supply units with cargo
// bays, and three computer countries, 0 and 2 allied, 1 their enemy.

#include <string>
#include <vector>

#include "tests/rules/battle_world.h"  // battle::Script, the scripted random pool
#include "tests/support/scenario_fixture.h"

namespace aisupport {

enum Land { kPlain, kSea, kFactory, kAirport, kCapital, kBridge, kHill };
enum Weapon {
    kTank,      // ground, 5 machines x 10, move 4, a close gun; heavy vehicle (class 0x10)
    kTruck,     // ground supply truck, weapon type 36, two charges
    kHeli,      // low-air transport helicopter (type 13) carrying heavy vehicles or infantry
    kApc,       // ground carrier of infantry and heavy vehicles
    kEngineer,  // ground, weapon type 38 with engineering flags
    kOccupier,  // ground infantry with flag 0x0080 (class 0x02)
    kLorry,     // ground transport (role 7) of infantry
    kSquad,     // ground, 10 machines x 10, for merging
    kSapper,    // ground, weapon type 38 without engineering flags
    kFighter,   // high air
};

inline BRPCLand Service(const char* name, int kind, uint16_t mask, int stow) {
    BRPCLand l = fixture::Land(name, kind);
    l.refuelMask = l.rearmMask = l.supplyMask = mask;
    l.stowCapacity = static_cast<uint8_t>(stow);
    l.durability = 10;
    return l;
}

struct World : fixture::Scenario {
    explicit World(int width = 9, int height = 9) {
        AddLand(fixture::Land("plain", kLandBasic));
        BRPCLand sea = fixture::Land("sea", kLandSea);
        for (int t = 2; t <= 11; ++t) sea.moveCost[t] = 0;
        AddLand(sea);
        AddLand(Service("factory", kLandFactory, 0x08, 2));
        AddLand(Service("airport", kLandAirport, 0x07, 2));
        AddLand(Service("capital", kLandCapital, 0x08, 2));
        BRPCLand bridge = fixture::Land("bridge", kLandBridge);
        bridge.durability = 10;
        AddLand(bridge);
        BRPCLand hill = fixture::Land("hill", kLandBasic);
        for (uint8_t& m : hill.moveCost) m = 2;
        AddLand(hill);

        BRPCWeapon tank = fixture::Weapon("tank", 2, 1, 5, 10);
        tank.moveType = 2;
        tank.carriedClass = 0x10;
        tank.supplyBy = 0x0007;
        tank.armSets[0].move = 4;
        tank.arms[0].range = 1;
        tank.arms[0].hitPower = 10;
        tank.arms[0].kind = kArmNormal;
        tank.arms[0].flags = 0x19;  // close, attack, counter
        for (int c = 0; c < kTargetClassCount; ++c) tank.arms[0].attack[c] = 40;
        tank.armSets[0].ammo[0] = 6;
        for (int c = 0; c < kDefenceClassCount; ++c) tank.defence[c] = 20;
        for (int l = 0; l < kLayerCount; ++l) tank.searchRadius[l] = 4;
        AddWeapon(tank);
        BRPCWeapon truck = fixture::Weapon("truck", 2, 36, 1, 10);
        truck.moveType = 6;
        truck.arms[0].kind = kArmSupply;
        truck.armSets[0].ammo[0] = 2;
        AddWeapon(truck);
        BRPCWeapon heli = fixture::Weapon("heli", 1, 13, 2, 10);
        heli.moveType = 1;
        heli.role = 7;
        heli.cargoBay[0] = 0x12;
        heli.transportClass = 4;  // loads anywhere
        heli.armSets[0].move = 6;
        AddWeapon(heli);
        BRPCWeapon apc = fixture::Weapon("apc", 2, 20, 2, 10);
        apc.moveType = 2;
        apc.carriedClass = 0x10;  // fits its own kind of bay
        apc.cargoBay[0] = 0x12;
        apc.transportClass = 4;
        AddWeapon(apc);
        BRPCWeapon engineer = fixture::Weapon("engineer", 2, 38, 2, 10);
        engineer.moveType = 9;
        engineer.flags = kWeaponWorksOnBridges | kWeaponWorksOnBuildings;
        engineer.armSets[0].move = 3;
        AddWeapon(engineer);
        BRPCWeapon occupier = fixture::Weapon("occupier", 2, 37, 2, 10);
        occupier.moveType = 9;
        occupier.flags = kWeaponMayOccupy;
        occupier.carriedClass = 0x02;
        AddWeapon(occupier);
        BRPCWeapon lorry = fixture::Weapon("lorry", 2, 20, 2, 10);
        lorry.moveType = 6;
        lorry.role = 7;
        lorry.cargoBay[0] = 0x02;
        lorry.transportClass = 4;
        AddWeapon(lorry);
        BRPCWeapon squad = fixture::Weapon("squad", 2, 1, 10, 10);
        squad.moveType = 9;
        AddWeapon(squad);
        BRPCWeapon sapper = engineer;
        sapper.flags = 0;
        AddWeapon(sapper);
        BRPCWeapon fighter = fixture::Weapon("fighter", 0, 1, 2, 10);
        fighter.moveType = 0;
        AddWeapon(fighter);
        Commit();

        UseMap(std::vector<std::string>(height, std::string(width, '.')));
        Country(0, 2, 0x05);
        Country(1, 2, 0x02);
        Country(2, 2, 0x05);
        for (int c = 0; c < 3; ++c) G().GetCountry(c).targetCountry = c == 1 ? 0 : 1;
        G().GetCountry(1).homeCol = static_cast<uint16_t>(width - 1);
        G().GetCountry(1).homeRow = static_cast<uint16_t>(height - 1);
        G().TurnState().turn = 1;
    }

    // '.' plain, '~' sea, 'F' factory, 'A' airport, 'C' capital, 'B' bridge, 'h' hill.
    void UseMap(const std::vector<std::string>& rows) {
        Map(rows, {{'.', kPlain},
                   {'~', kSea},
                   {'F', kFactory},
                   {'A', kAirport},
                   {'C', kCapital},
                   {'B', kBridge},
                   {'h', kHill}});
        G().CreateSpatialGrids();
        G().CreateDirtyHexGrid();
    }
    void Rule(int i, int v = 1) { G().RulesInForce().SetRule(i, static_cast<uint8_t>(v)); }
    void Script(std::initializer_list<int> draws) { battle::Script(G(), draws); }
    // The next free slot of a list.
    int Next(int list) { return G().Troops().List(list).count; }
    int Add(int list, int weapon, int col, int row) {
        const int slot = Next(list);
        Troop(list, slot, weapon, col, row);
        return slot;
    }
    BRPCTroop& T(int list, int slot) { return *G().GetTroop(list, slot); }
    void Stow(int building, int list, int slot) {
        BRPCTroop& t = *G().GetTroop(list, slot);
        G().SetHexTroop(t.col, t.row, G().TroopWeapon(t).GetLayer(), 0, 0);
        t.flags |= kTroopStowed;
        G().GetBuilding(building).AddStowed(G(), list, slot);
    }
};

}  // namespace aisupport
