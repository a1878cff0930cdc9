#pragma once
// A fresh window manager per test, the shipped master data with the real fonts and shared
// pictures, a settings file of the test's own, a recording message-box policy, a plain owner
// window, and a script runner for modal loops that cannot hang.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/profile.h"
#include "framework/window.h"
#include "game/game.h"
#include "game/gameresources.h"
#include "w32/sys/hooks.h"
#include "w32/ui/msgbox_policy.h"
#include "w32/w32.h"
#include "w32/wm/test.h"
#include "windows/main_services.h"

namespace screentest {

using namespace w32;

class QuietGame : public BRPCGame {
public:
    using BRPCGame::BRPCGame;

protected:
    int ShowMessage(const char*, const char*, unsigned) override { return 1; }
};

// Records what the screens post to the main window.
class FakeMainServices : public BRPCMainServices {
public:
    HWND MainWindowHandle() override { return main; }
    kwCSound* Sound() override { return sound; }
    void LoadSounds() override { ++soundLoads; }
    HWND main = nullptr;
    kwCSound* sound = nullptr;
    int soundLoads = 0;
};

inline std::string ProgramDir() { return std::string(BRK_PROGRAM_DIR) + "/"; }

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Init();
        temp = std::filesystem::temp_directory_path() /
               ("brk_screens_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(temp);
        std::filesystem::create_directories(temp);
        kwCProfile::SetFilePathForTests((temp / "test.ini").string());
        SetMessageBoxPolicy([this](HWND, const char* text, const char* caption, UINT) {
            boxes.push_back({text, caption});
            return IDOK;
        });
        owner = std::make_unique<kwCFrameWindow>("BrkScreenOwner");
        ASSERT_TRUE(owner->Create());
        services.main = owner->GetHandle();
    }
    void TearDown() override {
        test::OnIdle(nullptr);
        SetMessageBoxPolicy(nullptr);
        if (owner && owner->GetHandle()) DestroyWindow(owner->GetHandle());
        owner.release();  // a frame object deletes itself with its window
        game.reset();
        resources.reset();
        MSG m;
        for (int i = 0; i < 10000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        }
        kwCProfile::SetFilePathForTests("");
        test::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(temp, ec);
    }

    // The shipped master data, the real fonts and shared pictures, no settings file.
    BRPCGame& MakeGame(const std::string& programFolder = ProgramDir()) {
        resources = std::make_unique<BRPCFileResourceProvider>();
        BRPCGameSetup s;
        s.programFolder = programFolder;
        s.resources = resources.get();
        s.useEnvironment = false;
        s.createSaveFolders = false;
        game = std::make_unique<QuietGame>(s);
        return *game;
    }

    // Runs the steps one per idle moment of the modal loop; afterwards a quit message ends any
    // loop still waiting, so a test cannot hang.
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
            // A step that posts nothing must not leave the loop waiting for ever.
            PostMessageA(owner ? owner->GetHandle() : nullptr, WM_NULL, 0, 0);
        });
    }

    // A click at the centre of a dialog item, through the input router.
    static void ClickItem(HWND dialog, int id, int button = 0) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        test::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2, button);
    }
    static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
    static RECT ItemRect(HWND dialog, int id) {
        RECT r{};
        HWND item = GetDlgItem(dialog, id);
        GetWindowRect(item, &r);
        POINT tl{r.left, r.top};
        ScreenToClient(dialog, &tl);
        return {tl.x, tl.y, r.right - r.left, r.bottom - r.top};
    }

    struct Box {
        std::string text, caption;
    };
    std::vector<Box> boxes;
    std::filesystem::path temp;
    std::unique_ptr<BRPCFileResourceProvider> resources;
    std::unique_ptr<BRPCGame> game;
    std::unique_ptr<kwCFrameWindow> owner;
    FakeMainServices services;
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    int overrun = 0;
};

}  // namespace screentest
