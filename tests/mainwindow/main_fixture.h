// A main window on the headless host with a game object, scripted stand-ins for the windows of
// the other parts, a settings file of its own and recorded message boxes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/bitmapbutton.h"
#include "framework/profile.h"
#include "game/game.h"
#include "mainwindow/main_messages.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/resources.h"
#include "mainwindow/standins.h"
#include "tests/framework/window_fixture.h"
#include "w32/sys/hooks.h"
#include "w32/ui/menu.h"

namespace mwtest {

using namespace w32;

// Screens that answer as a test says.
class ScriptedScreens : public BRPCScreensStandIn {
public:
    bool RunNewGameDialog(BRPCMainWindow&, int mode, std::string& path) override {
        newGameModes.push_back(mode);
        if (newGamePaths.empty()) return false;
        path = newGamePaths.front();
        newGamePaths.erase(newGamePaths.begin());
        return true;
    }
    int RunBriefing(BRPCMainWindow&, int mode) override {
        briefingModes.push_back(mode);
        if (briefingAnswers.empty()) return 1;
        const int a = briefingAnswers.front();
        briefingAnswers.erase(briefingAnswers.begin());
        return a;
    }
    bool RunSaveChooser(BRPCMainWindow&, const std::string& folder, std::string& path,
                        std::string& chosen) override {
        saveFolders.push_back(folder);
        if (savePath.empty()) return false;
        path = savePath;
        chosen = FolderOfPath(savePath);
        return true;
    }
    bool RunLoadChooser(BRPCMainWindow&, const std::string& folder, std::string& path,
                        std::string& chosen) override {
        loadFolders.push_back(folder);
        if (loadPath.empty()) return false;
        path = loadPath;
        chosen = FolderOfPath(loadPath);
        return true;
    }
    int RunEnvironmentDialog(BRPCMainWindow& owner) override {
        if (environmentEdit) environmentEdit(owner.Game().Settings());
        return environmentAnswer;
    }
    void RunResults(BRPCMainWindow&) override {
        ++results;
        if (onResults) onResults();
    }
    void RunEndingNews(BRPCMainWindow&) override { ++endings; }

    std::vector<std::string> newGamePaths;
    std::vector<int> newGameModes, briefingModes, briefingAnswers;
    std::string savePath, loadPath;
    std::vector<std::string> saveFolders, loadFolders;
    std::function<void(BRPCEnvironment&)> environmentEdit;
    int environmentAnswer = 0;
    int results = 0, endings = 0;
    std::function<void()> onResults;  // called while the results report would be open
};

// The picture buttons read their strips from the built program folder.
inline std::string ProgramStripPath(const char* file) {
    return std::string(BRK_PROGRAM_DIR) + "/bmp/" + file;
}

class MainWindowTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        kwCButtonData buttons;
        buttons.stripPath = &ProgramStripPath;
        SetButtonData(buttons);
        char pattern[] = "/tmp/brkmwXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        kwCProfile::SetFilePathForTests(folder + "/brakmoor.ini");
        sys::SetLockFileDirectory(folder);
        sys::SetShellRecorder([this](const sys::ShellRequest& r) { shell.push_back(r.file); });
        RegisterMainWindowResources();
        subsystems = MakeInstalledSubsystems();
        subsystems.screens = &screens;
        subsystems.infoWindows = &infoWindows;  // the notices answer at once
        subsystems.battleScene = &battleScene;  // no scene windows: every battle ends at once
    }
    void TearDown() override {
        if (main && IsWindow(main->GetHandle())) {
            if (game) game->StopGamePlay();
            DestroyWindow(main->GetHandle());
        }
        main = nullptr;
        FrameworkTest::TearDown();
        game.reset();
        sys::SetShellRecorder(nullptr);
        SetButtonData(kwCButtonData{});
        sys::SetLockFileDirectory("");
        kwCProfile::SetFilePathForTests("");
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // A game of the built program folder (its sounds), with or without the master data.
    void MakeGame(bool masterData = false) {
        BRPCGameSetup setup;
        setup.programFolder = std::string(BRK_PROGRAM_DIR) + "/";
        setup.loadMasterData = masterData;
        setup.useEnvironment = false;
        setup.createSaveFolders = false;
        game = std::make_unique<BRPCGame>(setup);
    }
    // The main window after the opening handed over to the game windows.
    void MakeMain(bool masterData = false) {
        if (!game) MakeGame(masterData);
        main = new BRPCMainWindow(*game, subsystems);
        kwCApplication::Instance().SetMainWindow(main);
        ASSERT_TRUE(main->Create());
        test::PumpUntilIdle();
        ASSERT_NE(main->GetMapWindow(), nullptr);
    }
    HWND Main() const { return main->GetHandle(); }
    HMENU Popup(int position) const { return GetSubMenu(GetMenu(Main()), position); }

    // Runs f while a modal loop waits: fn is called once at the first idle moment of a loop.
    static void AtNextIdle(std::function<void()> fn) {
        auto once = std::make_shared<std::function<void()>>(std::move(fn));
        test::OnIdle([once] {
            if (!*once) return;
            auto f = std::move(*once);
            *once = nullptr;
            f();
        });
    }
    // The visible top-level window with this caption (the save question is "確認").
    static HWND FindCaption(const char* caption) { return FindWindowA(nullptr, caption); }

    std::string folder;
    ScriptedScreens screens;
    BRPCSubsystems subsystems;
    BRPCInfoWindowsStandIn infoWindows;
    BRPCBattleSceneStandIn battleScene;
    std::unique_ptr<BRPCGame> game;
    BRPCMainWindow* main = nullptr;
    std::vector<std::string> shell;
};

// One line per item: "id|text|flags" with g grey, c checked, p popup; "-" for a separator.
inline std::string DumpMenu(HMENU menu) {
    std::string out;
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        MENUITEMINFOA info{};
        char text[128] = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof(text);
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        if (info.fType & MFT_SEPARATOR) {
            out += "-\n";
            continue;
        }
        std::string flags;
        if ((info.fState & MFS_GRAYED) != 0) flags += "g";
        if ((info.fState & MFS_CHECKED) != 0) flags += "c";
        if (info.hSubMenu) flags += "p";
        out += (info.hSubMenu ? std::string("") : std::to_string(info.wID)) + "|" + text + "|" + flags + "\n";
    }
    return out;
}

}  // namespace mwtest
