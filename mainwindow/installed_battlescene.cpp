#include "mainwindow/installed_battlescene.h"

#include "battlescene/battle_windows.h"
#include "battlescene/fight_display.h"
#include "battlescene/scene.h"
#include "framework/application.h"
#include "mainwindow/mainwindow.h"

using namespace w32;

namespace {

// The main window behind an owner handle; the program's main window when the handle has none.
BRPCMainWindow* MainOf(HWND owner) {
    auto* main = dynamic_cast<BRPCMainWindow*>(owner ? kwCWindow::FromHandle(owner) : nullptr);
    if (!main) main = dynamic_cast<BRPCMainWindow*>(kwCApplication::Instance().GetMainWindow());
    return main;
}

}  // namespace

void BRPCInstalledBattleScene::Init(HINSTANCE instance, HWND owner) {
    // Without the scene's data the scene stays off: its battles show nothing and the game goes on.
    if (BRPCMainWindow* main = MainOf(owner)) InitBattleScene(instance, main, main->Game());
}

void BRPCInstalledBattleScene::Shutdown() { BRCVScene::Shutdown(); }

bool BRPCInstalledBattleScene::StartFight(const BRCVFightRecord& record, bool withSound) {
    return BRCVScene::StartFight(record, withSound);
}

bool BRPCInstalledBattleScene::HasSceneWindows() {
    const BRCVSceneState& s = BRCVScene::State();
    return s.windows[0] || s.windows[1];
}

void BRPCInstalledBattleScene::HideSceneWindows() {
    for (HWND window : BRCVScene::State().windows)
        if (window && IsWindow(window)) ShowWindow(window, SW_HIDE);
}

void BRPCInstalledBattleScene::PostSceneDestroy() {
    for (HWND window : BRCVScene::State().windows)
        if (window) PostMessageA(window, BRCVMsg::Destroy, 0, 0);
}

void BRPCInstalledBattleScene::RunFightDisplay(HWND owner, const BRCVFightRecord& record, bool playSe) {
    BRPCMainWindow* main = MainOf(owner);
    if (!main) return;
    RunFightDisplayDialog(main, record, playSe,
                          [main](BRPCFightDisplay* host) { main->SetBattleHost(host); });
    // The host is gone however it closed (a scene that could not start closes it at once).
    main->SetBattleHost(nullptr);
}

void BRPCInstalledBattleScene::RunFightEasyWindow(HWND owner) {
    if (BRPCMainWindow* main = MainOf(owner)) RunFightEasyDialog(main, main->Game());
}
