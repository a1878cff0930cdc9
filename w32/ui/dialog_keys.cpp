// The dialog keyboard interface and the dialog item helpers.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "w32/ui/dialog_internal.h"
#include "w32/ui/internal.h"
#include "w32/ui/msgbox.h"

namespace w32::ui {
namespace {

// Turns keystrokes into focus moves and commands, and reaches a dialog's items by id.
// IsDialogMessageA takes messages for the dialog or its children and gives WM_KEYDOWN to
// HandleKey, which asks the focused control through WM_GETDLGCODE which keys it keeps. Tab and the
// arrows then look for their target with GetNextDlgTabItem and GetNextDlgGroupItem, while Enter
// and Escape become WM_COMMAND. A key that HandleKey does not use is translated and dispatched as
// usual. The item helpers hold no state and look the control up on each call.
DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
// Items count by their own styles, so navigation works while the dialog is still hidden.
bool Usable(HWND h) { return (StyleOf(h) & WS_VISIBLE) && !(StyleOf(h) & WS_DISABLED); }

// The dialog's direct child containing h (h itself for a direct child).
HWND DirectChild(HWND dlg, HWND h) {
    while (h && GetParent(h) != dlg) h = GetParent(h);
    // Null when h is not inside dlg, as the climb runs out of parents.
    return h;
}

// One step through the tab order, wrapping at both ends, so a caller has to stop by itself once it
// is back at its start. Going back, the sibling that GW_HWNDFIRST finds serves as the end of the
// order, as it does in GetNextDlgTabItem.
HWND Step(HWND dlg, HWND from, bool previous) {
    HWND n = previous ? PrevInTabOrder(from) : NextInTabOrder(from);
    if (n) return n;
    if (!previous) return FirstInTabOrder(dlg);
    return GetWindow(from, GW_HWNDFIRST);
}

void FocusItem(HWND item) {
    if (!item) return;
    SetFocus(item);
    // Controls that report a text selection get all of it selected on arrival by Tab, so typing
    // replaces the old text.
    if (SendMessageA(item, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(item, EM_SETSEL, 0, -1);
}

// Check boxes and radio buttons are not counted, so Enter on one of them goes to the default
// button.
bool IsPushButton(LRESULT code) { return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

void PressDefault(HWND dlg, HWND focus, LRESULT code) {
    int id;
    HWND b;
    // A focused push button takes precedence over the dialog's default one.
    if (focus && IsPushButton(code)) {
        b = focus;
        id = GetDlgCtrlID(focus);
    } else {
        LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
        id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        b = GetDlgItem(dlg, id);
    }
    // A disabled button swallows Enter. If no control has the id, the command is still sent, with
    // a null lParam.
    if (b && !IsWindowEnabled(b)) return;
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(b));
}

bool HandleKey(HWND dlg, MSG* msg) {
    HWND focus = GetFocus();
    // A focus outside this dialog counts as none, so no foreign control gets a say over the keys.
    if (focus && focus != dlg && !IsChild(dlg, focus)) focus = nullptr;
    // The key and the message go along so that the control can decide for this very key.
    LRESULT code = focus ? SendMessageA(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) : 0;
    // An edit that is multi-line and writable answers this way, which keeps Enter, Tab and even
    // Escape for itself.
    if (code & DLGC_WANTALLKEYS) return false;
    // The focus may sit deeper, inside a control of the dialog, but navigation steps between
    // direct children.
    HWND item = focus ? DirectChild(dlg, focus) : nullptr;
    switch (msg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) return false;
            FocusItem(GetNextDlgTabItem(dlg, item, GetKeyState(VK_SHIFT) < 0));
            return true;
        case VK_RETURN:
            PressDefault(dlg, focus, code);
            return true;
        case VK_ESCAPE: {
            HWND cancel = GetDlgItem(dlg, IDCANCEL);
            if (!cancel || IsWindowEnabled(cancel))
                SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(cancel));
            return true;
        }
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
            if ((code & DLGC_WANTARROWS) || !item) return false;
            bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dlg, item, back);
            // With no other usable item in the group, the key is used up without effect.
            if (!next || next == item) return true;
            SetFocus(next);
            // Moving onto a radio button with an arrow also chooses it. The focus is moved first,
            // so it is already there when the click is handled.
            if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                SendMessageA(next, BM_CLICK, 0, 0);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace
}  // namespace w32::ui

namespace w32 {

using namespace ui;

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
    if (!msg || !IsWindow(dialog)) return FALSE;
    // Messages for other windows are left to the caller's loop, as RunModal expects.
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    // A used key is not translated, so no WM_CHAR follows it.
    if (msg->message == WM_KEYDOWN && HandleKey(dialog, msg)) return TRUE;
    TranslateMessage(msg);
    DispatchMessageA(msg);
    // TRUE also covers messages that were merely dispatched here, so the caller must not dispatch
    // them again.
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) return nullptr;
    // A control that is not inside the dialog is treated like none at all.
    HWND start = control && IsChild(dialog, control) ? DirectChild(dialog, control) : nullptr;
    if (!start) {
        // No control: the first tab stop (the last one, going back).
        HWND c = FirstInTabOrder(dialog);
        if (c && previous) c = GetWindow(c, GW_HWNDFIRST);
        for (; c; c = previous ? PrevInTabOrder(c) : NextInTabOrder(c))
            if ((StyleOf(c) & WS_TABSTOP) && Usable(c)) return c;
        return nullptr;
    }
    for (HWND c = Step(dialog, start, previous); c; c = Step(dialog, c, previous)) {
        if ((StyleOf(c) & WS_TABSTOP) && Usable(c)) return c;
        // Tested after the checks above, so a sole tab stop is returned as its own successor, and
        // the walk ends after one full round.
        if (c == start) break;
    }
    return (StyleOf(start) & WS_TABSTOP) && Usable(start) ? start : nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog) || !control || !IsChild(dialog, control)) return nullptr;
    control = DirectChild(dialog, control);
    // The helpers below treat the group as a ring: after its last item comes first again.
    HWND first = GroupStart(control);
    // The group runs from first up to the next WS_GROUP item.
    auto inGroupNext = [&](HWND c) {
        HWND n = NextInTabOrder(c);
        return n && !(StyleOf(n) & WS_GROUP) ? n : first;
    };
    auto inGroupPrev = [&](HWND c) {
        // The item before first belongs to another group, so the last one is found by walking
        // forward: in a group A, B, C, going back from A passes B and ends at C.
        if (c == first) {
            HWND last = first;
            for (HWND n = inGroupNext(first); n != first; n = inGroupNext(n)) last = n;
            return last;
        }
        return PrevInTabOrder(c);
    };
    for (HWND c = previous ? inGroupPrev(control) : inGroupNext(control); c != control;
         c = previous ? inGroupPrev(c) : inGroupNext(c)) {
        if (Usable(c)) return c;
    }
    // No other item is usable, so the starting one is returned even if it is disabled itself.
    return control;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buf, int size) {
    if (!buf || size <= 0) return 0;
    // Cleared up front, so the caller has a valid empty string even when the item is missing.
    buf[0] = '\0';
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(GetWindowTextA(item, buf, size)) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned) {
    char buf[32];
    if (ok) *ok = FALSE;
    if (!GetDlgItemTextA(dialog, id, buf, sizeof buf)) return 0;
    char* end = nullptr;
    long long v = std::strtoll(buf, &end, 10);
    // The whole text must be a number: "12a" fails, and "-5" fails unless isSigned is set. Since
    // failure returns 0 as well, only ok tells it from a real zero.
    if (end == buf || *end != '\0' || (!isSigned && v < 0)) return 0;
    if (ok) *ok = TRUE;
    return static_cast<UINT>(v);
}

// The same bits read differently by isSigned: 0xFFFFFFFF is written as "-1" or as "4294967295".
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char buf[32];
    if (isSigned)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
    else
        std::snprintf(buf, sizeof buf, "%u", value);
    return SetDlgItemTextA(dialog, id, buf);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

// Both ends of the range are included and ids without a control are skipped. A check outside the
// range clears every button in it.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        if (HWND item = GetDlgItem(dialog, id))
            SendMessageA(item, BM_SETCHECK, id == check ? BST_CHECKED : 0, 0);
    return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageA(item, msg, wParam, lParam) : 0;
}

// Converts each edge by itself, as ToPixels does: with base units 6 and 12, left 10 becomes 60 / 4
// = 15 and top 10 becomes 120 / 8 = 15.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    DlgState* s = DialogState(dialog);
    if (!s || !rect) return FALSE;
    *rect = RECT{rect->left * s->baseX / 4, rect->top * s->baseY / 8, rect->right * s->baseX / 4,
                 rect->bottom * s->baseY / 8};
    return TRUE;
}

// Fixed values, width in the low word, equal to the defaults of DlgState; a dialog with another
// font has to use MapDialogRect.
LONG GetDialogBaseUnits() { return MAKELONG(6, 12); }

}  // namespace w32
