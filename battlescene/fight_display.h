#pragma once
// The invisible modal host of a battle fought on the window thread: it starts the battle scene
// when it opens and is closed by the main window once the scene reports its end.

#include <functional>

#include "framework/dialog.h"
#include "rules/battle_display.h"

class BRPCFightDisplay : public kwCDialog {
public:
    // registerHost: the main window's registration of its battle host (null: none).
    BRPCFightDisplay(kwCWindow* parent, const BRCVFightRecord& record, bool playSe,
                     std::function<void(BRPCFightDisplay*)> registerHost = nullptr);

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnInitDialog() override;

    // Whether the scene started (false: the dialog closed itself at once).
    bool SceneStarted() const { return started; }

private:
    BRCVFightRecord record;
    bool playSe;
    std::function<void(BRPCFightDisplay*)> registerHost;
    bool started = false;
};
