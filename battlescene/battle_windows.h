#pragma once
// What the main window's battle services call to show a battle: the scene's start-up with the
// game's effect volume, the host dialog of a battle fought on the window thread, and the simple
// result window of a battle shown without the scene.

#include <functional>

#include "rules/battle_display.h"
#include "w32/w32.h"

class BRPCGame;
class BRPCFightDisplay;
class kwCWindow;

// BRCVScene::Init for the main window, the scene's sounds following the game's SeVolume.
bool InitBattleScene(w32::HINSTANCE instance, kwCWindow* mainWindow, const BRPCGame& game);
// Runs the host dialog; returns when the scene has ended (at once when it could not start).
void RunFightDisplayDialog(kwCWindow* mainWindow, const BRCVFightRecord& record, bool playSe,
                           const std::function<void(BRPCFightDisplay*)>& registerHost);
// Runs the simple battle result window on the calling thread; its result (1 closed by itself
// or its button, 0 cancelled).
int RunFightEasyDialog(kwCWindow* mainWindow, BRPCGame& game);
