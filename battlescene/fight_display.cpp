/*
 * Ties a battle scene to the life of a dialog: opening it registers the host and starts the scene
 * from the stored record, and WM_CLOSE ends both scene windows before the dialog closes with
 * result 1.
 */
#include "battlescene/fight_display.h"

#include "battlescene/scene.h"
#include "battlescene/templates.h"

using namespace w32;

BRPCFightDisplay::BRPCFightDisplay(kwCWindow* parent, const BRCVFightRecord& record, bool playSe,
                                   std::function<void(BRPCFightDisplay*)> registerHost)
    : kwCDialog(MAKEINTRESOURCEA(113), parent),
      record(record),
      playSe(playSe),
      registerHost(std::move(registerHost)) {
    RegisterBattleTemplates();
}

int BRPCFightDisplay::OnInitDialog() {
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW);
    // Registered before the scene starts, so the receiver already knows this host while StartFight
    // runs.
    if (registerHost) registerHost(this);
    started = BRCVScene::StartFight(record, playSe);
    // Without a scene nothing would ever close the dialog: it closes itself.
    if (!started) PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return 1;
}

int BRPCFightDisplay::OnCommand(kwCMessage*, int id, int) {
    // Enter and Escape do nothing: the battle plays on.
    return id == IDOK || id == IDCANCEL ? 1 : 0;
}

int BRPCFightDisplay::OnMessage(kwCMessage* msg) {
    if (msg->msg == WM_CLOSE) {
        BRCVSceneState& s = BRCVScene::State();
        // Either window may be absent. SendMessageA returns only after the window has handled End,
        // so this is done before Close.
        if (s.windows[0]) SendMessageA(s.windows[0], BRCVMsg::End, 0, 0);
        if (s.windows[1]) SendMessageA(s.windows[1], BRCVMsg::End, 0, 0);
        result = 1;
        Close();
        return 1;
    }
    return 0;
}
