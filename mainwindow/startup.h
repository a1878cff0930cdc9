#pragma once
// The program's start-up run: the game object, the producible-weapon list, the display check,
// the single-instance lock, the screen-size check, the accelerators and the main window.

#include <cstdint>
#include <functional>
#include <memory>

#include "ai/computer_player.h"
#include "framework/application.h"
#include "mainwindow/subsystems.h"
#include "w32/types.h"

class BRPCGame;
class BRPCResourceProvider;
class BRPCMainWindow;

// The game object as the application keeps it, with the resources it draws from.
class BRPCGameObject : public kwCGameObject {
public:
    BRPCGameObject(std::unique_ptr<BRPCResourceProvider> resources, std::unique_ptr<BRPCGame> game);
    ~BRPCGameObject() override;
    BRPCGame& Game() { return *game_; }

private:
    std::unique_ptr<BRPCResourceProvider> resources_;
    std::unique_ptr<BRPCGame> game_;
};

// The display capability: 0x600 and above lets the program run. Our platform always has what
// the program draws with, so the probe answers that level whenever the video back end started.
uint32_t ProbeDisplayVersion();

class BRPCStartup : public kwCStartup {
public:
    BRPCStartup();
    ~BRPCStartup() override;
    bool Start(kwCApplication& app) override;
    // Closes the single-instance lock (after the message loop).
    void ReleaseLock();

    // Hooks for tests: how the game object is built (null: the program's own, from the
    // program folder), the display probe, and the windows the main window uses.
    std::function<std::unique_ptr<BRPCGameObject>()> makeGame;
    std::function<uint32_t()> probe = &ProbeDisplayVersion;
    BRPCSubsystems subsystems;
    BRPCMainWindow* mainWindow = nullptr;
    // The game's computer player; it lives with the start-up, past the game and its flow thread.
    BRPCThinkComputerPlayer computerPlayer;

private:
    w32::HANDLE lock_ = nullptr;
};

// The game object of the program: master data, pictures and settings from the program folder.
// A missing master file is reported in the "警告" box and answers null.
std::unique_ptr<BRPCGameObject> MakeProgramGame();
