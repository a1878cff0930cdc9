// The fixture of a whole-program run and what its checks read: the program's own entry runs
// under a script on the virtual clock, with a lock folder of the run's own.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/winmain.h"
#include "framework/application.h"
#include "game/game.h"
#include "mainwindow/main_messages.h"
#include "mainwindow/startup.h"
#include "tests/app/player_support.h"
#include "w32/sys/hooks.h"
#include "w32/wm/test.h"

namespace apptest {

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        w32::test::Init();
        w32::test::SetSleepAdvancesClock(true);  // the program's pauses run on the virtual clock
        lockDir = std::filesystem::temp_directory_path() / ("brk_app_" + std::to_string(::getpid()));
        std::filesystem::create_directories(lockDir);
        w32::sys::SetLockFileDirectory(lockDir.string());
    }
    void TearDown() override {
        w32::test::OnIdle(nullptr);
        w32::test::SetSleepAdvancesClock(false);
        w32::sys::SetLockFileDirectory("");
        w32::test::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(lockDir, ec);
    }
    // Runs the program under the script; answers its exit code.
    int RunProgram(Script& script) {
        script.Install();
        return ::WinMain(nullptr, nullptr, const_cast<char*>(""), w32::SW_SHOWNORMAL);
    }
    std::filesystem::path lockDir;
};

// What the checks read of the game (never to drive it).
inline BRPCGame* Game() {
    auto* object = static_cast<BRPCGameObject*>(kwCApplication::Instance().GetGame());
    return object ? &object->Game() : nullptr;
}

// The main window once it fills the screen (at start it waits small behind the opening).
inline w32::HWND MainWindow() {
    w32::HWND main = FindShown("", kMainWindowClass);
    w32::RECT r{};
    if (!main || !w32::GetWindowRect(main, &r) || r.right - r.left < 800) return nullptr;
    return main;
}

// The dialog in front (the program's dialogs and message boxes share the dialog class).
inline w32::HWND Dialog() { return FindShown("", "#32770"); }

// The opening skipped and the title left, with clicks and Enter now and then.
inline Step LeaveTitle() {
    auto pokes = std::make_shared<int>(0);
    return {"skip the opening and leave the title",
            [pokes] {
                if (MainWindow()) return true;
                if (++*pokes % 25 == 0) {
                    if (*pokes % 50 == 0)
                        PressKey(w32::VK_RETURN);
                    else
                        ClickAt(512, 384);
                }
                return false;
            },
            nullptr};
}

}  // namespace apptest
