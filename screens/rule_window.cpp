/*
 * Shows the rules in force of the running game in a child window where they cannot be edited.
 * OnInitDialog builds the controls once, and Reload then fills them from a fresh copy of the
 * game's block, at the start and on each RuleWindowRefresh, so a rule change stays unseen until
 * that message comes. Closing is a request: the OK button, WM_CLOSE and a right click post a
 * message to the parent, and the window does not destroy itself.
 */
#include "screens/rule_window.h"

#include "framework/application.h"
#include "framework/placement.h"
#include "game/game.h"
#include "screens/rule_option_panel.h"
#include "screens/screen_util.h"
#include "w32/ui/dialog.h"

using namespace w32;

namespace {

constexpr int kTemplate = 125;

void RegisterTemplate() {
    static const bool done = [] {
        RegisterDialogTemplate(kTemplate, EmptyTemplate(WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS,
                                                        "選択ルール", WS_EX_TOOLWINDOW));
        return true;
    }();
    (void)done;
}

}  // namespace

BRPCRuleWindow::BRPCRuleWindow(kwCWindow* parent, BRPCGame& game)
    : kwCModelessDialog(MAKEINTRESOURCEA(kTemplate), parent), game(game) {
    RegisterTemplate();
    kwCApplication::Instance().AddModelessDialog(this);
}

int BRPCRuleWindow::OnInitDialog() {
    block = game.RulesInForce();
    int w = 0, h = 0;
    WindowSizeForClient(hwnd, 400, 588, w, h);
    MoveInWorkArea(ReadPlacementValue(kPlacementName, "WindowPosLeft", 0),
                   ReadPlacementValue(kPlacementName, "WindowPosTop", 0), w, h, false, 1);
    CreateRuleOptionPanel(hwnd, &game, block, false, true);
    MakeChildControl(hwnd, "Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, kOkId, 296, 554, 96, 24,
                     GameFont(&game, 14, 400));
    Reload();
    ShowWindow(hwnd, SW_SHOW);
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(hwnd);
    return 1;
}

void BRPCRuleWindow::Reload() {
    block = game.RulesInForce();
    // Numbers below 24 index the game's rule classes: 23 is looked up by name, while 24 or more
    // gets the fixed custom label and no lookup.
    const char* name = block.classNumber >= kRuleCustomClass
                           ? "カスタム"
                           : game.GetRuleClass(block.classNumber).Name.c_str();
    SetDlgItemTextA(hwnd, kRuleNameId, name);
    SetRuleOptionControls(hwnd, block, false, false, nullptr);
}

void BRPCRuleWindow::AskToClose() {
    if (parent) PostMessageA(parent->GetHandle(), BRPCMsg::MainCloseRuleWindow, 0, 0);
}

int BRPCRuleWindow::OnCommand(kwCMessage* msg, int id, int code) {
    if (id == kOkId) {
        AskToClose();
        return 1;
    }
    // Enter and Esc reach a dialog as IDOK and IDCANCEL; ending them here keeps the base class
    // from acting on them.
    if (id == IDOK || id == IDCANCEL) return 1;
    return kwCModelessDialog::OnCommand(msg, id, code);
}

int BRPCRuleWindow::OnMessage(kwCMessage* msg) {
    switch (msg->msg) {
        case WM_DESTROY:
            SavePlacement(kPlacementName);
            break;
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            AskToClose();
            return 1;
        case WM_PARENTNOTIFY:
            // A right click on a child control goes to that control, and this window hears of it
            // through the notification.
            if (LOWORD(msg->wParam) == WM_RBUTTONDOWN) {
                AskToClose();
                return 1;
            }
            break;
        case WM_LBUTTONDOWN:
            SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            return 1;
        case WM_MOVING:
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return 1;
        case BRPCMsg::RuleWindowRefresh:
            Reload();
            return 1;
        default:
            break;
    }
    return kwCModelessDialog::OnMessage(msg);
}
