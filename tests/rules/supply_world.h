#pragma once
// A small world for production, reinforcements and resupply: a few terrains (plain, sea, a
// factory, a capital, an airport), tanks, supply trucks, a headquarters, aircraft, a carrier and
// single-machine weapons, two computer countries, and the recording stand-in for the windows.

#include <string>
#include <vector>

#include "rules/supply_services.h"
#include "tests/rules/battle_world.h"  // battle::Script, the scripted random pool
#include "tests/support/scenario_fixture.h"

namespace supply {

enum Land { kPlain, kSea, kFactory, kCapital, kAirport };
enum Weapon {
    kTank,          // 5 machines x 10, price 100, gun price 3 a round, 10 rounds, fuel 50
    kSupplyTruck,   // weapon type 36, two supply charges
    kFuelTruck,     // weapon type 11, two supply charges
    kHeadquarters,  // weapon type 39
    kFighter,       // high air, category 0
    kHelicopter,    // low air, weapon type 13: category 2
    kCarrier,       // weapon type 10, sea, one supply charge, carries heavy vehicles
    kSquad,         // 10 machines x 10, price 100
    kSingle,        // 1 machine of 4 points (shown in tenths), price 100
    kSwarm,         // 200 machines x 1
};

inline BRPCLand BuildingLand(const char* name, int kind, uint16_t produce, uint16_t service, int stow,
                             int income) {
    BRPCLand l = fixture::Land(name, kind);
    l.fourthMask = produce;
    l.refuelMask = service;
    l.rearmMask = service;
    l.stowCapacity = static_cast<uint8_t>(stow);
    l.income = static_cast<uint16_t>(income);
    l.durability = 10;
    return l;
}

inline BRPCWeapon Armed(BRPCWeapon w, int kind, int rounds, int price) {
    w.arms[0].kind = static_cast<uint8_t>(kind);
    w.arms[0].weight = static_cast<uint16_t>(price);
    w.armSets[0].ammo[0] = static_cast<uint8_t>(rounds);
    return w;
}

struct World : fixture::Scenario {
    BRPCRecordingSupplyServices ui;

    explicit World(int width = 9, int height = 9) {
        AddLand(fixture::Land("plain", kLandBasic));
        BRPCLand sea = fixture::Land("sea", kLandSea);
        for (int t = 2; t <= 11; ++t) sea.moveCost[t] = 0;
        AddLand(sea);
        AddLand(BuildingLand("factory", kLandFactory, 0x08, 0x08, 2, 5));
        AddLand(BuildingLand("capital", kLandCapital, 0x08, 0x08, 6, 10));
        BRPCLand airport = BuildingLand("airport", kLandAirport, 0x07, 0x07, 4, 5);
        airport.flags = kLandTransportHelicopter;
        AddLand(airport);

        BRPCWeapon tank = Armed(fixture::Weapon("tank", 2, 1, 5, 10), kArmNormal, 10, 3);
        tank.moveType = 2;
        tank.price = 100;
        tank.supplyBy = 0x0001 | 0x0002 | 0x0100;
        tank.carriedClass = 0x10;
        tank.searchRadius[2] = 1;
        AddWeapon(tank);
        BRPCWeapon truck = Armed(fixture::Weapon("truck", 2, 36, 1, 10), kArmSupply, 2, 0);
        truck.moveType = 6;
        AddWeapon(truck);
        truck.weaponType = 11;
        AddWeapon(truck);
        BRPCWeapon hq = fixture::Weapon("hq", 2, 39, 1, 10);
        hq.moveType = 9;
        AddWeapon(hq);
        BRPCWeapon fighter = Armed(fixture::Weapon("fighter", 0, 1, 2, 10), kArmMissile, 4, 1);
        fighter.supplyBy = 0x0001;
        AddWeapon(fighter);
        BRPCWeapon heli = Armed(fixture::Weapon("heli", 1, 13, 2, 10), kArmMissile, 4, 1);
        heli.moveType = 1;
        heli.supplyBy = 0x0001;
        AddWeapon(heli);
        BRPCWeapon carrier = Armed(fixture::Weapon("carrier", 3, 10, 1, 10), kArmSupply, 1, 0);
        carrier.moveType = 12;
        carrier.cargoBay[0] = 0xFF;
        carrier.cargoBay[1] = 0xFF;
        AddWeapon(carrier);
        BRPCWeapon squad = fixture::Weapon("squad", 2, 1, 10, 10);
        squad.price = 100;
        AddWeapon(squad);
        BRPCWeapon single = fixture::Weapon("single", 2, 1, 1, 4);
        single.price = 100;
        AddWeapon(single);
        BRPCWeapon swarm = fixture::Weapon("swarm", 2, 1, 200, 1);
        AddWeapon(swarm);
        Commit();

        UseMap(std::vector<std::string>(height, std::string(width, '.')));
        Country(0, 2, 0x01);  // each country's alliance mask holds its own bit
        Country(1, 2, 0x02);
        G().TurnState().turn = 1;
        G().TurnState().leadCountry = 0;
        G().SetSupplyServices(&ui);
    }

    // '.' plain, '~' sea, 'F' factory, 'C' capital, 'A' airport.
    void UseMap(const std::vector<std::string>& rows) {
        Map(rows, {{'.', kPlain}, {'~', kSea}, {'F', kFactory}, {'C', kCapital}, {'A', kAirport}});
        G().CreateSpatialGrids();
        G().CreateDirtyHexGrid();
    }
    void Rule(int i, int v = 1) { G().RulesInForce().SetRule(i, static_cast<uint8_t>(v)); }
    void Script(std::initializer_list<int> draws) { battle::Script(G(), draws); }
};

}  // namespace supply
