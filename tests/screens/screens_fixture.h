#pragma once
// The owned-dialog fixture with the shipped master data, the real fonts and shared pictures.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/application.h"
#include "framework/window.h"
#include "game/game.h"
#include "game/gameresources.h"
#include "tests/support/owned_dialog_fixture.h"
#include "w32/sys/hooks.h"
#include "w32/w32.h"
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

class ScreenTest : public fixture::OwnedDialogTest {
protected:
    ScreenTest() : OwnedDialogTest("brk_screens_", "BrkScreenOwner") {}
    void SetUp() override {
        OwnedDialogTest::SetUp();
        if (HasOwner()) services.main = owner->GetHandle();
    }
    void AfterOwnerGone() override {
        game.reset();
        resources.reset();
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

    std::unique_ptr<BRPCFileResourceProvider> resources;
    std::unique_ptr<BRPCGame> game;
    FakeMainServices services;
};

}  // namespace screentest
