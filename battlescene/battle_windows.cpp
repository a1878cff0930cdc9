/*
 * Thin entry points that join the main window and the game to the battle scene and its two
 * dialogs, each built on the stack for one call.
 */
#include "battlescene/battle_windows.h"

#include "battlescene/fight_display.h"
#include "battlescene/fight_easy_window.h"
#include "battlescene/scene.h"
#include "game/game.h"

bool InitBattleScene(w32::HINSTANCE instance, kwCWindow* mainWindow, const BRPCGame& game) {
    // The callback keeps this pointer and reads the volume at each call, so game must outlive the
    // scene's use of it.
    const BRPCGame* g = &game;
    BRCVScene::State().sound.volume = [g] { return static_cast<long>(GetSeVolume(*g)); };
    return BRCVScene::Init(instance, mainWindow ? mainWindow->GetHandle() : nullptr, game.GetProgramFolder());
}

void RunFightDisplayDialog(kwCWindow* mainWindow, const BRCVFightRecord& record, bool playSe,
                           const std::function<void(BRPCFightDisplay*)>& registerHost) {
    BRPCFightDisplay dialog(mainWindow, record, playSe, registerHost);
    dialog.Create();
}

int RunFightEasyDialog(kwCWindow* mainWindow, BRPCGame& game) {
    BRPCFightEasyWindow window(mainWindow, game);
    window.Create();
    return window.GetResult();
}
