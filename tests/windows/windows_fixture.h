#pragma once
// Headless window tests of the weapon and production windows: the owned-dialog fixture with the
// panel buttons' pictures, and a small production world built on the rules' scenario fixture.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/bitmapbutton.h"
#include "framework/window.h"
#include "game/game.h"
#include "tests/support/owned_dialog_fixture.h"
#include "tests/support/scenario_fixture.h"
#include "w32/w32.h"
#include "windows/main_services.h"

namespace wintest {

using namespace w32;

class FakeMainServices : public BRPCMainServices {
public:
    HWND MainWindowHandle() override { return main; }
    void SetWeaponInfoWeapon(int slot, int weapon) override { weaponInfo.push_back({slot, weapon}); }
    HWND main = nullptr;
    std::vector<std::pair<int, int>> weaponInfo;
};

// Terrains: 0 plain, 1 sea, 2 factory (ground units, stows 2), 3 airport (air units, stows 6).
// Weapons: 0 tank (ground, price 100), 1 gunship tank with a second usable arm set (price 50),
// 2 fighter (high air), 3 artillery not in the production type, 4 a prototype not available,
// 5 scout (ground, price 30, type 0).
enum Weapon { kTank, kTwinTank, kFighter, kArtillery, kPrototype, kScout };

struct ProductionWorld : fixture::Scenario {
    ProductionWorld() {
        AddLand(fixture::Land("plain", kLandBasic));
        BRPCLand sea = fixture::Land("sea", kLandSea);
        for (int t = 2; t <= 11; ++t) sea.moveCost[t] = 0;
        AddLand(sea);
        BRPCLand factory = fixture::Land("factory", kLandFactory);
        factory.fourthMask = 0x08;
        factory.stowCapacity = 2;
        factory.durability = 10;
        AddLand(factory);
        BRPCLand airport = fixture::Land("airport", kLandAirport);
        airport.fourthMask = 0x07;
        airport.stowCapacity = 6;
        airport.durability = 10;
        AddLand(airport);

        auto make = [](const char* name, int layer, int type, int price) {
            BRPCWeapon w = fixture::Weapon(name, layer, type, 5, 10);
            w.price = static_cast<uint16_t>(price);
            w.flags = kWeaponByProductType;
            w.moveType = layer == 2 ? 2 : 0;
            std::strcpy(w.arms[0].name, "gun");
            w.arms[0].attack[2] = 5;
            w.armSets[0].ammo[0] = 10;
            for (int i = 1; i < kArmCount; ++i) std::strcpy(w.arms[i].name, "なし");
            return w;
        };
        AddWeapon(make("tank", 2, 3, 100));
        BRPCWeapon twin = make("gunship", 2, 2, 50);
        std::strcpy(twin.arms[1].name, "rocket");
        twin.arms[1].attack[2] = 9;
        twin.armSets[1].ammo[1] = 4;
        twin.armSets[1].move = 3;
        twin.armSets[1].fuel = 40;
        AddWeapon(twin);
        AddWeapon(make("fighter", 0, 1, 100));
        AddWeapon(make("artillery", 2, 5, 100));
        BRPCWeapon proto = make("prototype", 2, 6, 100);
        proto.available = 0;
        AddWeapon(proto);
        AddWeapon(make("scout", 2, 0, 30));
        Commit();

        Map({"F.C.", "....", ".A.."}, {{'.', 0}, {'~', 1}, {'F', 2}, {'C', 2}, {'A', 3}});
        G().CreateSpatialGrids();
        G().CreateDirtyHexGrid();
        G().RulesInForce().SetRule(13, 1);  // production wherever the country owns a factory
        Country(0, 1, 0x01).funds = 1000;
        Country(1, 2, 0x02);
        Building(0, 0, 1);
        Building(2, 0, 1);
        Building(1, 2, 1);
        BRPCProductType type;
        for (int w : {kTank, kTwinTank, kFighter, kPrototype, kScout}) type.SetAllowed(w, true);
        G().SetCountryProductType(0, type);
        G().TurnState().turn = 1;
        G().TurnState().current = 0;
        G().TurnState().phase = 6;
        G().TurnState().viewer = 0;
    }
};

class WindowTest : public fixture::OwnedDialogTest {
protected:
    WindowTest() : OwnedDialogTest("brk_windows_", "BrkWindowsOwner") {}
    void SetUp() override {
        OwnedDialogTest::SetUp();
        if (!HasOwner()) return;
        kwCButtonData data;
        data.stripPath = [](const char* file) { return std::string(BRK_PROGRAM_DIR) + "/bmp/" + file; };
        SetButtonData(data);
        services.main = owner->GetHandle();
    }
    void BeforeOwnerGone() override { SetButtonData(kwCButtonData{}); }

    FakeMainServices services;
};

}  // namespace wintest
