/*
 * Runs the two rule dialogs on their own copies of the rules, so cancelling leaves the caller's
 * data as it was. Both build their controls through OpenRuleDialog and share closing and placement
 * through HandleRuleDialogMessage. ExchangeData fills the controls for direction 0 and otherwise
 * reads them back; OK reads before it sets result 1, after which the caller can fetch the copy.
 * Only the rule-set dialog switches between classes, and DecideRuleClassChange rules on that
 * first.
 */
#include "screens/rule_dialogs.h"

#include "game/game.h"
#include "game/textreader.h"
#include "screens/rule_option_panel.h"
#include "screens/screen_util.h"

using namespace w32;

const char* const kRuleStowRefused = "収納部隊が配置されているために、収納なしに設定できません。";
const char* const kRuleStackRefused = "部隊が配置されているために、スタックありなしの変更はできません。";
const char* const kRuleNameMissing = "ルール名を設定してください。";

namespace {

constexpr int kOkId = 1107;
constexpr int kCancelId = 1108;
// These index BRPCRules::options. The option panel locks the same indexes while troops are stowed
// or placed, so both files must change together.
constexpr int kStowOption = 6;
constexpr int kStackOption = 17;

// Client size, OK and Cancel, and the panel: the common opening of both dialogs.
void OpenRuleDialog(kwCWindow& dialog, const BRPCGame& game, const BRPCRules& block, bool nameMode,
                    const char* placement) {
    HWND hwnd = dialog.GetHandle();
    RECT r{};
    GetWindowRect(hwnd, &r);
    int w = 0, h = 0;
    WindowSizeForClient(hwnd, 400, 588, w, h);
    dialog.MoveInWorkArea(r.left, r.top, w, h, false, 1);
    HFONT font = GameFont(&game, 14, 400);
    MakeChildControl(hwnd, "Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, kOkId, 192, 554, 96, 24, font);
    MakeChildControl(hwnd, "Button", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, kCancelId, 296, 554, 96, 24, font);
    CreateRuleOptionPanel(hwnd, &game, block, true, nameMode);
    // Restored only after the window has its size and controls. The key must match the one the
    // dialog passes to HandleRuleDialogMessage, which saves under it.
    dialog.RestorePlacement(placement, false, true);
}

// Close box, Cancel and right clicks; true when the message was one of them.
bool HandleRuleDialogMessage(kwCDialog& dialog, kwCMessage* msg, const char* placement) {
    switch (msg->msg) {
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            dialog.SetResult(0);
            dialog.Close();
            return true;
        case WM_PARENTNOTIFY:
            // A right click on a child control reaches the dialog only as this notification.
            // WM_CLOSE is posted, not sent, so the dialog closes after the notification has
            // returned.
            if (LOWORD(msg->wParam) == WM_RBUTTONDOWN) PostMessageA(dialog.GetHandle(), WM_CLOSE, 0, 0);
            return false;
        case WM_DESTROY:
            // The window still exists during WM_DESTROY, so its position can still be read.
            // Returning false lets the base class handle the message too.
            dialog.SavePlacement(placement);
            return false;
        default:
            return false;
    }
}

}  // namespace

// Works on plain values, without a window. Both checks run, so one change can collect two
// messages. A custom choice or a null candidate is accepted without any check.
BRPCRuleClassChange DecideRuleClassChange(const BRPCRules& current, int chosen, const BRPCRules* candidate,
                                          bool troopsStowed, bool troopsPlaced) {
    BRPCRuleClassChange c;
    if (chosen >= kRuleCustomClass || !candidate) return c;
    const bool curStow = current.options[kStowOption] != 0, newStow = candidate->options[kStowOption] != 0;
    // Only switching stowing off is refused; switching it on passes even with stowed troops. The
    // stacking check below refuses a change in either direction.
    if (curStow != newStow && !newStow && troopsStowed) {
        c.messages.push_back(kRuleStowRefused);
        c.accepted = false;
    }
    const bool curStack = current.options[kStackOption] != 0,
               newStack = candidate->options[kStackOption] != 0;
    if (curStack != newStack && troopsPlaced) {
        c.messages.push_back(kRuleStackRefused);
        c.accepted = false;
    }
    return c;
}

// ---- Rule-set dialog -----------------------------------------------------------------------

BRPCRuleSetDialog::BRPCRuleSetDialog(kwCWindow* parent, BRPCGame& game, const BRPCRules& block)
    : kwCDialog(MAKEINTRESOURCEA(108), parent), game(game), block(block) {
    RegisterScreenTemplates();
}

int BRPCRuleSetDialog::OnInitDialog() {
    OpenRuleDialog(*this, game, block, false, "RuleSet");
    return 1;
}

int BRPCRuleSetDialog::ExchangeData(int direction) {
    if (direction == 0) {
        // Classes 0 to 3 are shown with their options locked; from 4 upwards they can be edited.
        // The guard adds locks for troops already stowed or placed.
        SetRuleOptionControls(hwnd, block, block.classNumber >= 4, true, &game);
    } else {
        ReadRuleOptionControls(hwnd, block);
    }
    return 1;
}

void BRPCRuleSetDialog::ChangeClass() {
    LRESULT sel = SendDlgItemMessageA(hwnd, kRuleChooserId, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers a negative value when nothing is selected, which counts as class 0
    // here.
    const int b = sel < 0 ? 0 : static_cast<int>(sel);
    const BRPCRules* candidate = b < kRuleCustomClass ? &game.GetRuleClass(b).rules : nullptr;
    const BRPCRuleClassChange change =
        DecideRuleClassChange(block, b, candidate, !game.HasNoStowedTroops(), !game.HasNoPlacedTroops());
    for (const char* text : change.messages) MessageBoxA(hwnd, text, "注意", MB_OK);
    if (!change.accepted) {
        // The list has already moved to the refused entry, so the old one is selected again.
        // CB_SETCURSEL sends no CBN_SELCHANGE, so this does not call ChangeClass again.
        const int current = block.classNumber < kRuleCustomClass ? block.classNumber : kRuleCustomClass;
        SendDlgItemMessageA(hwnd, kRuleChooserId, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
        return;
    }
    if (candidate) {
        block = *candidate;
        // Set after the copy, which would otherwise overwrite it with the candidate's own class
        // byte.
        block.classNumber = static_cast<uint8_t>(b);
    } else {
        ReadRuleOptionControls(hwnd, block);  // "カスタム" keeps the options as shown
        block.classNumber = static_cast<uint8_t>(b);
    }
    SetRuleOptionControls(hwnd, block, b >= 4, true, &game);
}

int BRPCRuleSetDialog::OnCommand(kwCMessage* msg, int id, int code) {
    if (id == kRuleChooserId) {
        if (code == CBN_SELCHANGE) ChangeClass();
        return 1;
    }
    // IDOK and IDCANCEL come from the Enter and Esc keys; they act like the two buttons.
    if (id == kOkId || id == IDOK) {
        ExchangeData(1);
        result = 1;
        Close();
        return 1;
    }
    if (id == kCancelId || id == IDCANCEL) {
        result = 0;
        Close();
        return 1;
    }
    if (code == BN_CLICKED && RunRuleDependencyForRadio(hwnd, id)) return 1;
    return kwCDialog::OnCommand(msg, id, code);
}

int BRPCRuleSetDialog::OnMessage(kwCMessage* msg) {
    if (HandleRuleDialogMessage(*this, msg, "RuleSet")) return 1;
    return kwCDialog::OnMessage(msg);
}

// ---- Rule editor ---------------------------------------------------------------------------

BRPCRuleEditDialog::BRPCRuleEditDialog(kwCWindow* parent, BRPCGame& game, const BRPCRuleClass& entry)
    : kwCDialog(MAKEINTRESOURCEA(123), parent), game(game), entry(entry) {
    RegisterScreenTemplates();
}

int BRPCRuleEditDialog::OnInitDialog() {
    OpenRuleDialog(*this, game, entry.rules, true, "RuleEdit");
    return 1;
}

int BRPCRuleEditDialog::ExchangeData(int direction) {
    if (direction == 0) {
        // Unguarded: troops on the map of the running game do not lock options in a stored rule
        // set.
        SetRuleOptionControls(hwnd, entry.rules, true, false, &game);
        SetDlgItemTextA(hwnd, kRuleNameId, entry.Name.c_str());
        return 1;
    }
    char text[64] = {};
    GetDlgItemTextA(hwnd, kRuleNameId, text, sizeof text);
    std::string name;
    TrimTrailingSpaces(name, text);
    // A name of nothing but spaces counts as missing. This check comes before entry is touched, so
    // a refusal changes neither name nor options.
    if (name.empty()) {
        MessageBoxA(hwnd, kRuleNameMissing, "注意", MB_OK);
        return 0;
    }
    entry.Name = name;
    ReadRuleOptionControls(hwnd, entry.rules);
    return 1;
}

int BRPCRuleEditDialog::OnCommand(kwCMessage* msg, int id, int code) {
    if (id == kOkId || id == IDOK) {
        // A 0 means the name was refused; the dialog stays open for another try.
        if (ExchangeData(1)) {
            result = 1;
            Close();
        }
        return 1;
    }
    if (id == kCancelId || id == IDCANCEL) {
        result = 0;
        Close();
        return 1;
    }
    if (code == BN_CLICKED && RunRuleDependencyForRadio(hwnd, id)) return 1;
    return kwCDialog::OnCommand(msg, id, code);
}

int BRPCRuleEditDialog::OnMessage(kwCMessage* msg) {
    if (HandleRuleDialogMessage(*this, msg, "RuleEdit")) return 1;
    return kwCDialog::OnMessage(msg);
}
