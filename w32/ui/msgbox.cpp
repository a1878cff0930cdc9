// The message box: a modal platform dialog with an icon, the text (lines broken at "\n") and
// the buttons of its type. The test policy, when set, answers instead of showing it.
#include "w32/ui/msgbox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "w32/sys/kernel.h"
#include "w32/ui/dialog_internal.h"
#include "w32/ui/internal.h"
#include "w32/ui/msgbox_policy.h"

namespace w32 {
namespace {

// Asks the user a question in a modal dialog, or lets g_policy answer it with no window at all.
// MessageBoxA fills a Box on its stack and passes its address through the dialog creation to
// BoxProc, which keeps it in DWL_USER and has Layout create the children and size the window. A
// button press then comes back as WM_COMMAND and ends the dialog with that button's id. The Box
// has to outlive the dialog, which holds because MessageBoxA stays in RunModal meanwhile.
MessageBoxPolicy g_policy;
const ui::AutoRegister g_autoRegister;

constexpr int kMargin = 12;
constexpr int kIcon = 32;
constexpr int kButtonW = 80;
constexpr int kButtonH = 24;
constexpr int kGap = 8;
// Equals none of the button ids, so BoxProc ignores a command that carries it.
constexpr int kTextId = 0xFFFF;

struct Box {
    std::string text;
    UINT type = 0;
    std::vector<int> buttons;
};

// The low four bits choose the set, and the order here is the order on screen from left to right.
// For 0x24 the low part is 4, giving Yes and No, while IconOf keeps 0x20. Unlisted values give a
// lone OK, so the list is never empty and Layout can rely on n being at least 1.
std::vector<int> ButtonsOf(UINT type) {
    switch (type & 0xF) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

const char* Label(int id) {
    switch (id) {
        case IDCANCEL:
            return "キャンセル";
        case IDYES:
            return "はい";
        case IDNO:
            return "いいえ";
        case IDRETRY:
            return "再試行";
        default:
            return "OK";
    }
}

UINT IconOf(UINT type) { return type & 0xF0; }

// DT_CALCRECT draws nothing and only grows the rectangle, wrapping at 600 pixels. The dialog's
// font must be selected first or the size would belong to another font. Empty text still gets a
// height of 12.
SIZE MeasureText(HWND dlg, const std::string& text) {
    HDC dc = GetDC(dlg);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0)));
    RECT r{0, 0, 600, 0};
    DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
    SelectObject(dc, old);
    ReleaseDC(dlg, dc);
    return SIZE{r.right, std::max<LONG>(r.bottom, 12)};
}

// Works from the content outwards. With an icon, one button and text of 100 by 12, iconW is 44, cw
// is max(144, 80, 160) + 24 = 184 and ch is 12 + 32 + 12 + 24 + 12 = 92. The text then sits at y
// 22 and the button at 52, 56.
void Layout(HWND dlg, Box* box) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0));
    SIZE t = MeasureText(dlg, box->text);
    int iconW = IconOf(box->type) ? kIcon + kMargin : 0;
    int n = static_cast<int>(box->buttons.size());
    int buttonsW = n * kButtonW + (n - 1) * kGap;
    int contentH = std::max<int>(t.cy, iconW ? kIcon : 0);
    int cw = std::max({iconW + static_cast<int>(t.cx), buttonsW, 160}) + 2 * kMargin;
    int ch = kMargin + contentH + kMargin + kButtonH + kMargin;
    int ty = kMargin + (contentH - t.cy) / 2;
    // SS_NOPREFIX matches the DT_NOPREFIX used for measuring, so an "&" is shown as itself and
    // takes the width that was counted.
    HWND label = CreateWindowExA(
        0, "Static", box->text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kMargin + iconW, ty,
        t.cx + 2, t.cy, dlg, reinterpret_cast<HMENU>(static_cast<intptr_t>(kTextId)), nullptr, nullptr);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    int x = (cw - buttonsW) / 2, y = ch - kMargin - kButtonH;
    // A request for the second button falls back to the first when there is only one.
    int def = (box->type & MB_DEFBUTTON2) && n > 1 ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        // WS_GROUP goes on the first button only, which makes the row one group for the arrow
        // keys.
        DWORD st = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                   (i == 0 ? WS_GROUP : 0);
        HWND b = CreateWindowExA(
            0, "Button", Label(box->buttons[static_cast<size_t>(i)]), st, x + i * (kButtonW + kGap), y,
            kButtonW, kButtonH, dlg,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(box->buttons[static_cast<size_t>(i)])), nullptr,
            nullptr);
        SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (i == def) {
            SendMessageA(dlg, DM_SETDEFID, static_cast<WPARAM>(box->buttons[static_cast<size_t>(i)]), 0);
            SetFocus(b);
        }
    }
    RECT frame{0, 0, cw, ch};
    // cw and ch are client sizes; the dialog's actual styles decide how much caption and border to
    // add.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dlg, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dlg, GWL_EXSTYLE)));
    int w = frame.right - frame.left, h = frame.bottom - frame.top;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND owner = GetWindow(dlg, GW_OWNER);
    // Centres on the owner while it is visible, otherwise on the whole screen.
    if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &area);
    SetWindowPos(dlg, nullptr, (area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// A plain drawn icon: a coloured disc-like square with a sign.
void PaintIcon(HWND dlg, UINT icon) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dlg, &ps);
    COLORREF colour = icon == MB_ICONERROR     ? RGB(200, 30, 30)
                      : icon == MB_ICONWARNING ? RGB(230, 180, 0)
                                               : RGB(30, 80, 200);
    const char* sign = icon == MB_ICONERROR      ? "×"
                       : icon == MB_ICONWARNING  ? "!"
                       : icon == MB_ICONQUESTION ? "?"
                                                 : "i";
    HBRUSH br = CreateSolidBrush(colour);
    // The same square that Layout keeps free by shifting the text right by kIcon + kMargin.
    RECT r{kMargin, kMargin, kMargin + kIcon, kMargin + kIcon};
    FillRect(dc, &r, br);
    // The brush was never selected into the DC, so it can be deleted straight after the fill.
    DeleteObject(br);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0)));
    DrawTextA(dc, sign, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    EndPaint(dlg, &ps);
}

INT_PTR CALLBACK BoxProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    // Null until WM_INITDIALOG has stored the pointer, so the cases below check it before use.
    auto* box = reinterpret_cast<Box*>(GetWindowLongPtrA(dlg, DWL_USER));
    switch (msg) {
        case WM_INITDIALOG:
            box = reinterpret_cast<Box*>(lp);
            SetWindowLongPtrA(dlg, DWL_USER, lp);
            Layout(dlg, box);
            // FALSE keeps the focus Layout gave to the default button; TRUE would let the dialog
            // code choose the control itself.
            return FALSE;
        case WM_PAINT:
            if (!box || !IconOf(box->type)) return FALSE;
            PaintIcon(dlg, IconOf(box->type));
            return TRUE;
        case WM_COMMAND: {
            if (!box) return FALSE;
            int id = LOWORD(wp);
            // Esc in a box with only OK answers OK; boxes without Cancel ignore it otherwise.
            if (id == IDCANCEL && box->buttons.size() == 1) id = IDOK;
            // Only an id from the box's own list closes it. In a Yes/No box, IDCANCEL (2) is not
            // in {6, 7}, so the box stays open.
            if (std::find(box->buttons.begin(), box->buttons.end(), id) != box->buttons.end())
                EndDialog(dlg, id);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Records only windows that are enabled now, so one that was already disabled is not switched on
// afterwards. TRUE continues the enumeration.
BOOL CollectEnabled(HWND h, LPARAM lp) {
    auto* v = reinterpret_cast<std::vector<HWND>*>(lp);
    if (IsWindowEnabled(h)) v->push_back(h);
    return TRUE;
}

}  // namespace

void SetMessageBoxPolicy(MessageBoxPolicy policy) { g_policy = std::move(policy); }

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // The policy sees the same substitutes for null strings as the real box, and runs before any
    // class or window is needed.
    if (g_policy) return g_policy(owner, text ? text : "", caption ? caption : "エラー", type);
    ui::EnsureClasses();
    Box box{text ? text : "", type, ButtonsOf(type)};
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.exStyle = (type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0;
    t.caption = caption ? caption : "エラー";
    // A starting size only; Layout sets the real one during WM_INITDIALOG.
    t.cx = 100;
    t.cy = 40;
    // A stale handle counts as no owner. A child control is replaced by its top-level window on
    // the next line.
    if (owner && !IsWindow(owner)) owner = nullptr;
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    std::vector<HWND> disabled;
    if (type & MB_TASKMODAL) {
        // Must come before the dialog is created, or the dialog would be enumerated and disabled
        // along with the rest.
        EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&disabled));
        for (HWND h : disabled) EnableWindow(h, FALSE);
    }
    HWND dlg = ui::CreateFromTemplate(nullptr, t, root, BoxProc, reinterpret_cast<LPARAM>(&box));
    INT_PTR r = dlg ? ui::RunModal(dlg, root) : 0;
    // Runs even if the dialog could not be created, so the windows do not stay disabled. Some may
    // have been destroyed while the box was open, hence the check.
    for (auto it = disabled.rbegin(); it != disabled.rend(); ++it)
        if (IsWindow(*it)) EnableWindow(*it, TRUE);
    return r > 0 ? static_cast<int>(r) : 0;
}

}  // namespace w32
