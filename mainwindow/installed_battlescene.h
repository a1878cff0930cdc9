#pragma once
// The battle scene the program installs: the scene module's two windows, the modal host of a
// battle fought on the window thread, and the simple battle result window.

#include "mainwindow/subsystems.h"

class BRPCInstalledBattleScene : public BRPCBattleScene {
public:
    void Init(w32::HINSTANCE instance, w32::HWND owner) override;
    void Shutdown() override;
    bool StartFight(const BRCVFightRecord& record, bool withSound) override;
    bool HasSceneWindows() override;
    void HideSceneWindows() override;
    void PostSceneDestroy() override;
    void RunFightDisplay(w32::HWND owner, const BRCVFightRecord& record, bool playSe) override;
    void RunFightEasyWindow(w32::HWND owner) override;
};
