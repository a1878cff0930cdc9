// Shared pieces of the controls: registration, notifications, colours, the default font and
// the process clipboard.
#include <mutex>

#include "w32/ui/internal.h"
#include "w32/wm/platform.h"

namespace w32::ui {

// Registers the control classes once for the process and supplies what the controls share. The
// once_flag makes later calls do nothing and lets concurrent callers wait until every class is
// ready. Controls register through RegisterControlClass, and while running they report to their
// parent with NotifyParent, ControlBrush and SendDrawItem, all synchronous messages. The clipboard
// is a single string behind its own mutex.
void EnsureClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterButton();
        RegisterStatic();
        RegisterEdit();
        RegisterListBox();
        RegisterComboBox();
        RegisterTrackBar();
        RegisterToolTip();
        RegisterDialogClass();
        InstallScrollBarHooks();
        InstallMenuHooks();
    });
}

namespace {
std::mutex g_clipMu;
std::string g_clip;
}  // namespace

void RegisterControlClass(const char* name, WNDPROC proc, UINT style, HBRUSH background, int extra) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // CS_GLOBALCLASS lets a class be found whatever instance the creator passes.
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    wm::RegisterSystemClass(wc);
}

// Tab order runs from the bottom of the z-order to the top, so the first control is the last
// sibling and the next one is found with GW_HWNDPREV.
HWND FirstInTabOrder(HWND parent) {
    HWND c = GetWindow(parent, GW_CHILD);
    return c ? GetWindow(c, GW_HWNDLAST) : nullptr;
}
HWND NextInTabOrder(HWND control) { return GetWindow(control, GW_HWNDPREV); }
HWND PrevInTabOrder(HWND control) { return GetWindow(control, GW_HWNDNEXT); }

// Walks back to the nearest control with WS_GROUP, which may be the control itself, or to the
// first control when none has it.
HWND GroupStart(HWND control) {
    HWND first = control;
    while (!(GetWindowLongA(first, GWL_STYLE) & WS_GROUP)) {
        HWND prev = PrevInTabOrder(first);
        if (!prev) break;
        first = prev;
    }
    return first;
}

void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

HBRUSH ControlBrush(HWND control, HDC dc, UINT ctlColorMsg) {
    bool window = ctlColorMsg == WM_CTLCOLOREDIT || ctlColorMsg == WM_CTLCOLORLISTBOX;
    // Set before the parent is asked, so colours it chooses in its handler are not overwritten.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
    HWND parent = GetParent(control);
    if (parent) {
        LRESULT r = SendMessageA(parent, ctlColorMsg, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(control));
        // A nonzero reply is the parent's brush; zero falls back to the system colour.
        if (r) return reinterpret_cast<HBRUSH>(r);
    }
    return GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
}

HFONT DefaultFont() {
    // Created on first use and shared by all callers, so none of them may delete it.
    static HFONT font =
        CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ Ｐゴシック");
    return font;
}

void FillUnlessHollow(HDC dc, const RECT& r, HBRUSH brush) {
    if (brush && brush != static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))) FillRect(dc, &r, brush);
}

std::string WindowText(HWND hwnd) {
    int n = GetWindowTextLengthA(hwnd);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(hwnd, s.data(), n + 1);
    // Drops the NUL and any surplus if fewer bytes were copied than announced.
    s.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return s;
}

void SendDrawItem(HWND control, UINT type, UINT item, UINT action, UINT state, HDC dc, const RECT& r,
                  ULONG_PTR data) {
    // Filled by position, so the order must match the fields of DRAWITEMSTRUCT. It lives only
    // until SendMessageA returns.
    DRAWITEMSTRUCT dis{type, static_cast<UINT>(GetDlgCtrlID(control)), item, action, state, control, dc, r,
                       data};
    HWND parent = GetParent(control);
    if (parent) SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void SetClipboardText(const std::string& text) {
    std::lock_guard<std::mutex> lk(g_clipMu);
    g_clip = text;
}

std::string ClipboardText() {
    std::lock_guard<std::mutex> lk(g_clipMu);
    // Returns a copy made under the lock, so the caller's string is unaffected by later changes.
    return g_clip;
}

}  // namespace w32::ui

namespace w32 {
void InitCommonControls() { ui::EnsureClasses(); }
}  // namespace w32
