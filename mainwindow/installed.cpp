/*
 * Creates the concrete windows and dialogs and hands them to the main window through generic
 * interfaces. Lasting windows are made on the heap and returned as kwCWindow*, with null for one
 * that could not be created; the resize, reload and move calls later take that pointer back and
 * downcast it unchecked. Dialogs are locals or temporaries that end with the call, so their
 * results are copied out before returning. A dialog that fills the caller's variables does so only
 * when it was accepted.
 */
#include "mainwindow/installed.h"

#include "framework/error.h"
#include "game/game.h"
#include "mainwindow/infopanel.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mapwindow.h"
#include "mainwindow/quicktroop.h"
#include "mainwindow/toolwindow.h"
#include "screens/briefing_dialog.h"
#include "screens/ending_news_dialog.h"
#include "screens/environment_dialog.h"
#include "screens/gamefile_dialog.h"
#include "screens/newgame_dialog.h"
#include "screens/producttype_list.h"
#include "screens/results_dialog.h"
#include "screens/rule_list_dialog.h"
#include "screens/rule_window.h"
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
    // The constructor already creates the window, so failure shows as a null handle. The test
    // comes before the quick-troop window and the game's callback, so neither can refer to a
    // deleted map.
    if (!map->GetHandle()) {
        delete map;
        return nullptr;
    }
    new BRPCQuickTroopWindow(map, owner.Game());  // a child that lives as long as the map window
    // The lambda keeps the raw map pointer, so the game must not ask for the view area once the
    // map is deleted. GetViewArea fills a corner and a size and only the corner is passed on: a
    // corner of {12, 7} gives col 12 and row 7.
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
    // The null return covers only a panel that was constructed without a handle. When the
    // constructor throws, the language frees the memory and this test is not reached.
    if (panel->GetHandle()) return panel;
    delete panel;
    return nullptr;
}

// The cast is not checked at run time: panel must be the non-null result of CreateInfoPanel.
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

// The surfaces are built for the primary screen's size, not the map window's: on a 1920 by 1080
// screen they get those figures however small the window is.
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
    // Unlike the map, panel and tool windows, the title is made in two steps, so success is what
    // Create returns, not the handle.
    auto* title = new BRPCTitle(&owner, owner.Game(), owner);
    if (title->Create()) return title;
    delete title;
    return nullptr;
}

bool BRPCInstalledScreens::RunNewGameDialog(BRPCMainWindow& owner, int mode, std::string& path) {
    BRPCNewGameDialog dialog(&owner, owner.Game(), &owner, mode);
    dialog.Create();
    // Any result other than 1 counts as not accepted, and path then keeps the value the caller
    // gave it.
    if (dialog.GetResult() != 1) return false;
    path = dialog.GetChosenPath();
    return true;
}

// rules36 is both input and output and must hold at least BRPCRules::kSize bytes. The dialog gets
// a block parsed from it, and the bytes are overwritten only after result 1, so a refused dialog
// leaves the caller's rules as they were.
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
    // The temporary lives until the end of the statement, which keeps the dialog object alive for
    // the whole of Create.
    BRPCVersionDialog(&owner, &owner.Game()).Create();
}

int BRPCInstalledScreens::RunBriefing(BRPCMainWindow& owner, int mode) {
    BRPCBriefingDialog dialog(&owner, owner.Game(), &owner, mode);
    dialog.Create();
    // The result goes back unchanged, so telling the answers apart is up to the caller.
    return dialog.GetResult();
}

void BRPCInstalledScreens::RunEndingNews(BRPCMainWindow& owner) {
    BRPCEndingNewsDialog(&owner, owner.Game()).Create();
}

int BRPCInstalledScreens::RunEnvironmentDialog(BRPCMainWindow& owner) {
    return RunEnvironmentSettings(&owner, owner.Game(), &owner) ? 1 : 0;
}

namespace {

// The save and load dialogs with their preview; the chosen path and folder on success.
bool RunGameFileDialog(BRPCMainWindow& owner, bool save, const std::string& folder, std::string& path,
                       std::string& chosenFolder) {
    BRPCGameFileDialog dialog(owner.Game(), owner.GetHandle());
    // Leaving here on failure keeps path and chosenFolder untouched; the two are written together
    // or not at all.
    if (!(save ? dialog.RunSave(folder) : dialog.RunLoad(folder))) return false;
    path = dialog.GetFullPath();
    chosenFolder = dialog.GetFolder();
    return true;
}

}  // namespace

bool BRPCInstalledScreens::RunSaveChooser(BRPCMainWindow& owner, const std::string& folder, std::string& path,
                                          std::string& chosenFolder) {
    return RunGameFileDialog(owner, true, folder, path, chosenFolder);
}

bool BRPCInstalledScreens::RunLoadChooser(BRPCMainWindow& owner, const std::string& folder, std::string& path,
                                          std::string& chosenFolder) {
    return RunGameFileDialog(owner, false, folder, path, chosenFolder);
}

void BRPCInstalledScreens::RunRuleList(BRPCMainWindow& owner) {
    BRPCRuleListDialog(&owner, owner.Game()).Create();
}

kwCWindow* BRPCInstalledScreens::CreateRuleWindow(BRPCMainWindow& owner) {
    auto* window = new BRPCRuleWindow(&owner, owner.Game());
    // On success the window passes to the caller; otherwise it is deleted here.
    if (window->Create()) return window;
    delete window;
    return nullptr;
}

void BRPCInstalledScreens::RunResults(BRPCMainWindow& owner) {
    BRPCResultDialog(&owner, owner.Game(), owner).Create();
}

void BRPCInstalledScreens::RunProductList(BRPCMainWindow& owner, int mode) {
    BRPCProductListDialog(&owner, owner.Game(), &owner, mode).Create();
}
