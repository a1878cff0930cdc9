#include "mainwindow/installed.h"

#include "framework/error.h"
#include "game/game.h"
#include "mainwindow/infopanel.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mapwindow.h"
#include "mainwindow/quicktroop.h"
#include "mainwindow/toolwindow.h"
#include "screens/newgame_dialog.h"
#include "screens/rule_dialogs.h"
#include "screens/title.h"
#include "screens/version_dialog.h"
#include "w32/sys/kernel.h"
#include "w32/wm/wm.h"

using namespace w32;

// ---- Game windows ----------------------------------------------------------------------------

kwCWindow* BRPCInstalledGameWindows::CreateMapWindow(BRPCMainWindow& owner) {
    BRPCMapWindowSetup setup;
    setup.owner = &owner;
    setup.game = &owner.Game();
    setup.host = &owner;
    auto* map = new BRPCMapWindow(setup);
    if (!map->GetHandle()) {
        delete map;
        return nullptr;
    }
    new BRPCQuickTroopWindow(map, owner.Game());  // a child that lives as long as the map window
    owner.Game().SetViewAreaSource([map](int& col, int& row) {
        int topLeft[2] = {0, 0}, size[2] = {0, 0};
        map->GetViewArea(topLeft, size);
        col = topLeft[0];
        row = topLeft[1];
    });
    return map;
}

kwCWindow* BRPCInstalledGameWindows::CreateInfoPanel(BRPCMainWindow& owner) {
    // A missing panel picture comes as a kwCError*, which the main window shows.
    auto* panel = new BRPCInfoPanelWindow(owner);
    if (panel->GetHandle()) return panel;
    delete panel;
    return nullptr;
}

void BRPCInstalledGameWindows::SetPanelHeight(kwCWindow* panel, int height) {
    static_cast<BRPCInfoPanelWindow*>(panel)->SetHeight(height);
}

kwCWindow* BRPCInstalledGameWindows::CreateToolWindow(BRPCMainWindow& owner) {
    auto* tool = new BRPCToolWindow(owner);
    if (tool->GetHandle()) return tool;
    delete tool;
    return nullptr;
}

void BRPCInstalledGameWindows::ResizeMap(kwCWindow* map, int width, int height) {
    static_cast<BRPCMapWindow*>(map)->OnOwnerResized(width, height);
}

void BRPCInstalledGameWindows::ReloadMapPictures(kwCWindow* map) {
    // The main window marks every hex and resizes the map (OnOwnerResized) right after this.
    static_cast<BRPCMapWindow*>(map)->BuildSurfaces(GetSystemMetrics(SM_CXSCREEN),
                                                    GetSystemMetrics(SM_CYSCREEN));
}

void BRPCInstalledGameWindows::OnOwnerMoved(kwCWindow* map) {
    static_cast<BRPCMapWindow*>(map)->OnOwnerMoved();
}

// ---- Screens ---------------------------------------------------------------------------------

kwCWindow* BRPCInstalledScreens::CreateTitle(BRPCMainWindow& owner) {
    auto* title = new BRPCTitle(&owner, owner.Game(), owner);
    if (title->Create()) return title;
    delete title;
    return nullptr;
}

bool BRPCInstalledScreens::RunNewGameDialog(BRPCMainWindow& owner, int mode, std::string& path) {
    BRPCNewGameDialog dialog(&owner, owner.Game(), &owner, mode);
    dialog.Create();
    if (dialog.GetResult() != 1) return false;
    path = dialog.GetChosenPath();
    return true;
}

int BRPCInstalledScreens::RunRuleSet(BRPCMainWindow& owner, uint8_t* rules36) {
    BRPCRules block;
    block.FromBytes(rules36, BRPCRules::kSize);
    BRPCRuleSetDialog dialog(&owner, owner.Game(), block);
    dialog.Create();
    if (dialog.GetResult() != 1) return 0;
    dialog.GetRules().ToBytes(rules36);
    return 1;
}

void BRPCInstalledScreens::RunVersionDialog(BRPCMainWindow& owner) {
    BRPCVersionDialog(&owner, &owner.Game()).Create();
}
