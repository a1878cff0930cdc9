#pragma once
// Shared pieces of the popup tests: a fresh headless window manager, a small game, a visible
// stand-in main window that counts the messages posted to it, and bounded waits.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "framework/application.h"
#include "framework/window.h"
#include "tests/support/scenario_fixture.h"
#include "w32/sys/clock.h"
#include "w32/ui/msgbox_policy.h"
#include "w32/wm/test.h"
#include "w32/wm/wm.h"

namespace popuptest {

using namespace w32;

// The main window's stand-in: records the private messages that reach it.
class MainStandIn : public kwCWindow {
public:
    MainStandIn() : kwCWindow("PopupTestMain", nullptr, nullptr) {
        style = WS_OVERLAPPED | WS_VISIBLE;
        x = 0;
        y = 0;
        width = 800;
        height = 600;
        Create();
    }
    ~MainStandIn() override {
        if (hwnd) DestroyWindow(hwnd);
    }
    int OnMessage(kwCMessage* msg) override {
        if (msg->msg >= WM_USER) seen.push_back(msg->msg);
        return 0;
    }
    bool Saw(UINT m) const {
        for (UINT s : seen)
            if (s == m) return true;
        return false;
    }
    std::vector<UINT> seen;
};

// Waits on the real clock for cond, pumping this thread's messages; false after about 5 s.
inline bool WaitFor(const std::function<bool()>& cond) {
    for (int i = 0; i < 5000; ++i) {
        test::PumpUntilIdle(100);
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Init();
        SetMessageBoxPolicy([this](HWND, const char*, const char*, UINT) {
            ++boxes;
            return 1;
        });
        land = world.AddLand(fixture::Land("plain", 0));
        BRPCLand city = fixture::Land("city", 11);
        city.number = 30;
        city.durability = 100;
        city.captureDurability = 40;
        cityLand = world.AddLand(city);
        tank = world.AddWeapon(fixture::Weapon("tank", 0, 1, 4, 10));
        fighter = world.AddWeapon(fixture::Weapon("fighter", 2, 2, 1, 10));
        world.Commit();
        world.Map({"....", "....", "....", "...."}, {{'.', land}});
        world.Country(0, 1).funds = 1000;
        world.Country(1, 2);
        world.G().TurnState().current = 0;
        main.emplace();  // not on the heap: heap windows delete themselves
    }
    void TearDown() override {
        test::OnIdle(nullptr);
        main.reset();
        SetMessageBoxPolicy(nullptr);
        test::PumpUntilIdle(1000);
        test::Shutdown();
    }
    BRPCGame& G() { return world.G(); }

    // Runs a modal popup on this thread; each time its loop goes idle, step runs with the
    // popup's window until it answers false or the popup has closed.
    template <class D>
    int RunModal(D& dialog, const std::function<bool(HWND)>& step) {
        bool more = true;
        test::OnIdle([&] {
            HWND h = dialog.GetHandle();
            if (more && h && IsWindow(h)) more = step(h);
        });
        dialog.Create();
        test::OnIdle(nullptr);
        return dialog.GetResult();
    }

    fixture::Scenario world;
    int land = 0, cityLand = 0, tank = 0, fighter = 0;
    int boxes = 0;
    std::optional<MainStandIn> main;
};

}  // namespace popuptest
