#pragma once
// Headless window tests of the weapon and production windows: a fresh window manager per test,
// a recording message-box policy, a plain owner window, a script runner for modal loops that
// cannot hang, and a small production world built on the rules' scenario fixture.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/bitmapbutton.h"
#include "framework/profile.h"
#include "framework/window.h"
#include "game/game.h"
#include "tests/support/scenario_fixture.h"
#include "w32/ui/msgbox_policy.h"
#include "w32/w32.h"
#include "w32/wm/test.h"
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

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Init();
        temp = std::filesystem::temp_directory_path() /
               ("brk_windows_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(temp);
        std::filesystem::create_directories(temp);
        kwCProfile::SetFilePathForTests((temp / "test.ini").string());
        SetMessageBoxPolicy([this](HWND, const char* text, const char* caption, UINT) {
            boxes.push_back({text, caption});
            return IDOK;
        });
        kwCButtonData data;
        data.stripPath = [](const char* file) { return std::string(BRK_PROGRAM_DIR) + "/bmp/" + file; };
        SetButtonData(data);
        owner = std::make_unique<kwCFrameWindow>("BrkWindowsOwner");
        ASSERT_TRUE(owner->Create());
        services.main = owner->GetHandle();
    }
    void TearDown() override {
        test::OnIdle(nullptr);
        SetMessageBoxPolicy(nullptr);
        SetButtonData(kwCButtonData{});
        if (owner && owner->GetHandle()) DestroyWindow(owner->GetHandle());
        owner.release();  // a frame object deletes itself with its window
        MSG m;
        for (int i = 0; i < 10000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        }
        kwCProfile::SetFilePathForTests("");
        test::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(temp, ec);
    }

    // Runs the steps one per idle moment of whichever modal loop is running; afterwards a quit
    // message ends any loop still waiting, so a test cannot hang.
    void Script(std::vector<std::function<void()>> list) {
        steps = std::move(list);
        next = 0;
        overrun = 0;
        test::OnIdle([this] {
            if (next < steps.size()) {
                auto step = steps[next++];
                step();
            } else if (++overrun > 5) {
                PostQuitMessage(99);
            }
            PostMessageA(owner ? owner->GetHandle() : nullptr, WM_NULL, 0, 0);
        });
    }
    static void ClickItem(HWND dialog, int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        test::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2, 0);
    }
    static std::string ItemText(HWND dialog, int id) {
        char text[128] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

    struct Box {
        std::string text, caption;
    };
    std::vector<Box> boxes;
    std::filesystem::path temp;
    std::unique_ptr<kwCFrameWindow> owner;
    FakeMainServices services;
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    int overrun = 0;
};

}  // namespace wintest
