/*
 * Lets the player type a new name for one troop and writes it into that troop's record.
 * OnInitDialog builds the controls in code and loads the current name; accepting runs
 * ExchangeData, which cleans the text, refuses an empty result and stores the rest, and only its
 * success closes the dialog with 1. Cancelling closes it with 0 and leaves the record alone. The
 * troop is kept as side and index and looked up at each use.
 */
#include "windows/renametroop.h"

#include <cstring>

#include "framework/font.h"
#include "game/game.h"
#include "game/textreader.h"
#include "game/troop.h"
#include "w32/sys/codepage.h"
#include "w32/ui/controls.h"
#include "w32/ui/dialog.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/wm.h"
#include "windows/infoart.h"

using namespace w32;

namespace {
constexpr int kWidth = 246;
constexpr int kHeight = 74;

// The size here is a placeholder: OnInitDialog sets the real one and creates the controls, which
// the template does not list.
void RegisterRenameTemplate() {
    DialogTemplate tpl;
    tpl.style = WS_POPUP | DS_MODALFRAME;
    tpl.cx = tpl.cy = 10;
    RegisterDialogTemplate(BRPCRenameTroopDialog::kTemplate, tpl);
}
}  // namespace

// Advances by whole characters, one or two bytes each, and stops before one that would pass the
// limit or lacks its second byte. After 31 single-byte characters a double-byte one would end at
// 33, so the result keeps 31 bytes.
std::string CleanTroopName(const std::string& text) {
    std::string trimmed;
    TrimTrailingSpaces(trimmed, text.c_str());
    size_t end = 0;
    while (end < trimmed.size()) {
        const size_t step = cp::IsLeadByte(static_cast<unsigned char>(trimmed[end])) ? 2 : 1;
        if (end + step > static_cast<size_t>(kTroopNameEditLimit) || end + step > trimmed.size()) break;
        end += step;
    }
    trimmed.resize(end);
    return trimmed;
}

void StoreTroopName(BRPCTroop& troop, const std::string& name) {
    // Clearing the whole field removes the rest of a longer old name, and copying at most size - 1
    // bytes keeps the final zero.
    std::memset(troop.name, 0, sizeof troop.name);
    std::memcpy(troop.name, name.data(), std::min(name.size(), sizeof troop.name - 1));
}

BRPCRenameTroopDialog::BRPCRenameTroopDialog(kwCWindow* parent, BRPCGame& game, int side, int index)
    : kwCDialog(MAKEINTRESOURCEA(kTemplate), parent),
      parentWindow_(parent),
      side_(side),
      index_(index),
      game_(game) {
    RegisterRenameTemplate();
}

int BRPCRenameTroopDialog::OnInitDialog() {
    int w, h;
    WindowSizeForClient(hwnd, kWidth, kHeight, w, h);
    CentreOnOwner(*this, parentWindow_ ? parentWindow_->GetHandle() : nullptr, w, h);
    const BRPCTroop* t = game_.GetTroop(side_, index_);
    // strnlen stops at the field's end even without a terminator. The copy must outlive specs,
    // which keeps a pointer into it.
    const std::string current = t ? std::string(t->name, strnlen(t->name, sizeof t->name)) : std::string();
    struct Spec {
        const char* cls;
        const char* text;
        DWORD style, ex;
        int id, x, y, w, h;
    };
    const Spec specs[] = {
        {"Static", "部隊名の変更", 0, 0, 1003, 4, 4, 84, 14},
        {"Edit", current.c_str(), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 1002, 4, 20, 238,
         22},
        {"Button", "OK", WS_TABSTOP, 0, 1000, 19, 46, 96, 24},
        {"Button", "ｷｬﾝｾﾙ", WS_TABSTOP, 0, 1001, 127, 46, 96, 24},
    };
    kwCFont* font = game_.GetFont(kFont14);
    for (const Spec& s : specs) {
        HWND c =
            CreateWindowExA(s.ex, s.cls, s.text, WS_CHILD | WS_VISIBLE | s.style, s.x, s.y, s.w, s.h, hwnd,
                            reinterpret_cast<HMENU>(static_cast<uintptr_t>(s.id)), nullptr, nullptr);
        if (font) SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font->GetHandle()), 0);
    }
    // This limits typing only; CleanTroopName applies the same limit when the text is accepted.
    SendMessageA(GetDlgItem(hwnd, 1002), EM_LIMITTEXT, kTroopNameEditLimit, 0);
    return 1;
}

int BRPCRenameTroopDialog::ExchangeData(int direction) {
    if (direction != 1) return 1;
    char buffer[256] = {};
    GetWindowTextA(GetDlgItem(hwnd, 1002), buffer, sizeof buffer);
    const std::string name = CleanTroopName(buffer);
    if (name.empty()) {
        MessageBoxA(hwnd, "部隊名が空白です。\n部隊名を入力してください。", "注意", MB_OK);
        return 0;
    }
    BRPCTroop* t = game_.GetTroop(side_, index_);
    if (!t) return 0;
    StoreTroopName(*t, name);
    return 1;
}

void BRPCRenameTroopDialog::End(int value) {
    result = value;
    Close();
}

int BRPCRenameTroopDialog::OnCommand(kwCMessage* msg, int id, int code) {
    switch (id) {
        case 1000:
        case IDOK:
            // A zero from ExchangeData keeps the dialog open, so the player can correct the name.
            if (ExchangeData(1)) End(1);
            return 1;
        case 1001:
        case IDCANCEL:
            End(0);
            return 1;
        default:
            return kwCDialog::OnCommand(msg, id, code);
    }
}

int BRPCRenameTroopDialog::OnMessage(kwCMessage* msg) {
    switch (msg->msg) {
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            End(0);
            msg->result = 0;
            return 1;
        case WM_MOVING:
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return 1;
        case WM_ACTIVATEAPP:
            msg->result = 0;
            return 1;
        default:
            return kwCDialog::OnMessage(msg);
    }
}
