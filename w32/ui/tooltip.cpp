// "tooltips_class32": tools are whole windows (TTF_IDISHWND); with TTF_SUBCLASS the tooltip
// watches the tool's mouse messages itself. After the initial delay over a tool, a topmost
// popup with its text shows beside the cursor until the cursor leaves the tool.
#include <vector>

#include "w32/ui/control_proc.h"

namespace w32::ui {
namespace {

// Shows a small popup for a tool window after the cursor has entered it and the delay has passed.
// ToolSubclass forwards the tool's mouse moves and presses as TTP_RELAY, and Relay starts the show
// timer for a newly entered tool or hides the tip on a press. Show places the popup and starts the
// watch timer, which polls the cursor and hides the tip once it has left. TipState::current ties
// these steps together: Relay ignores moves over that tool, and clearing it lets the same tool
// start a new delay.
constexpr UINT TTP_RELAY = WM_USER + 0x3E0;  // wParam: the tool, lParam: the message
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kWatchTimer = 2;
// Window properties on the tool itself, which let ToolSubclass find the original procedure and the
// tooltip without shared state.
constexpr const char* kPropProc = "w32.tip.proc";
constexpr const char* kPropTip = "w32.tip.owner";

struct Tool {
    HWND hwnd = nullptr;
    std::string text;
};

struct TipState {
    std::vector<Tool> tools;
    UINT initial = 500;
    HWND current = nullptr;
    bool shown = false;
};

// The pointer goes into the vector, so it is valid only until a tool is added or removed.
Tool* Find(TipState* s, HWND tool) {
    for (auto& t : s->tools)
        if (t.hwnd == tool) return &t;
    return nullptr;
}

LRESULT CALLBACK ToolSubclass(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto orig = reinterpret_cast<WNDPROC>(GetPropA(h, kPropProc));
    auto tip = static_cast<HWND>(GetPropA(h, kPropTip));
    if (tip && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN))
        SendMessageA(tip, TTP_RELAY, reinterpret_cast<WPARAM>(h), msg);
    if (msg == WM_NCDESTROY) {
        // The tool is going away, so its procedure and properties are put back now. orig was read
        // at the top and can still receive this last message.
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(orig));
        RemovePropA(h, kPropProc);
        RemovePropA(h, kPropTip);
    }
    return orig ? CallWindowProcA(orig, h, msg, wp, lp) : DefWindowProcA(h, msg, wp, lp);
}

bool CursorOver(HWND tool) {
    POINT p;
    GetCursorPos(&p);
    // A child of the tool counts as the tool.
    HWND w = WindowFromPoint(p);
    return w && (w == tool || IsChild(tool, w));
}

// Stops both timers, so it cancels a pending tip as well as a visible one. It leaves current
// alone; callers that need it cleared do so themselves.
void Hide(HWND h, TipState* s) {
    KillTimer(h, kShowTimer);
    KillTimer(h, kWatchTimer);
    if (s->shown) ShowWindow(h, SW_HIDE);
    s->shown = false;
}

void Show(HWND h, TipState* s) {
    Tool* t = Find(s, s->current);
    // During the delay the tool may have been removed, its text emptied or the cursor moved away,
    // so all three are checked again.
    if (!t || t->text.empty() || !CursorOver(t->hwnd)) return Hide(h, s);
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, DefaultFont());
    RECT r{0, 0, 400, 0};
    DrawTextA(dc, t->text.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    POINT p;
    GetCursorPos(&p);
    // The extra 8 and 4 pixels are the margins Paint leaves around the text, 4 at each side and 2
    // above and below.
    int w = r.right + 8, ht = r.bottom + 4;
    // Kept on screen. With the cursor at 1000, 750 on a 1024 by 768 screen, a 100 by 16 tip gets x
    // 924; y 770 would end at 786, so it flips above the cursor to 732.
    int x = std::min(p.x, GetSystemMetrics(SM_CXSCREEN) - w), y = p.y + 20;
    if (y + ht > GetSystemMetrics(SM_CYSCREEN)) y = p.y - ht - 2;
    // Paint reads the text back from the window, not from the tool.
    SetWindowTextA(h, t->text.c_str());
    SetWindowPos(h, HWND_TOPMOST, x, y, w, ht, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(h, nullptr, TRUE);
    s->shown = true;
    SetTimer(h, kWatchTimer, 100, nullptr);
}

void Relay(HWND h, TipState* s, HWND tool, UINT msg) {
    if (!Find(s, tool)) return;
    if (msg != WM_MOUSEMOVE) {
        Hide(h, s);
        return;
    }
    if (tool == s->current) return;  // the delay runs from entering the tool
    // Drops the previous tool's tip or pending timer before the new delay starts.
    Hide(h, s);
    s->current = tool;
    SetTimer(h, kShowTimer, s->initial, nullptr);
}

LRESULT AddTool(HWND h, TipState* s, const TOOLINFOA* ti) {
    if (!ti || !(ti->uFlags & TTF_IDISHWND)) return FALSE;
    auto tool = reinterpret_cast<HWND>(ti->uId);
    if (!IsWindow(tool)) return FALSE;
    // Values up to 0xFFFF are resource ids rather than pointers and must not be read as text.
    Tool t{tool, ti->lpszText && reinterpret_cast<uintptr_t>(ti->lpszText) > 0xFFFF ? ti->lpszText : ""};
    // Adding a tool again replaces its entry, so a window appears only once in the list.
    if (Tool* old = Find(s, tool))
        *old = t;
    else
        s->tools.push_back(t);
    // The property check stops a second subclassing, which would save ToolSubclass as its own
    // original and make it call itself endlessly.
    if ((ti->uFlags & TTF_SUBCLASS) && !GetPropA(tool, kPropProc)) {
        SetPropA(tool, kPropTip, h);
        SetPropA(tool, kPropProc, reinterpret_cast<HANDLE>(GetWindowLongPtrA(tool, GWLP_WNDPROC)));
        SetWindowLongPtrA(tool, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ToolSubclass));
    }
    return TRUE;
}

void Paint(HWND h, TipState*) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HGDIOBJ old = SelectObject(dc, DefaultFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    std::string text = WindowText(h);
    RECT tr{4, 2, r.right - 4, r.bottom - 2};
    DrawTextA(dc, text.c_str(), -1, &tr, DT_LEFT | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(h, &ps);
}

LRESULT OnMessage(HWND h, TipState* s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case WM_MOUSEACTIVATE:
            return 3;  // MA_NOACTIVATE
        case TTM_ADDTOOLA:
            return AddTool(h, s, reinterpret_cast<const TOOLINFOA*>(lp));
        case TTM_DELTOOLA:
            if (auto* ti = reinterpret_cast<const TOOLINFOA*>(lp)) {
                // The window stays subclassed after removal, but Relay drops its messages because
                // Find no longer knows it.
                std::erase_if(s->tools,
                              [&](const Tool& t) { return t.hwnd == reinterpret_cast<HWND>(ti->uId); });
                if (s->current == reinterpret_cast<HWND>(ti->uId)) Hide(h, s), s->current = nullptr;
            }
            return 0;
        case TTM_UPDATETIPTEXTA:
            if (auto* ti = reinterpret_cast<const TOOLINFOA*>(lp))
                if (Tool* t = Find(s, reinterpret_cast<HWND>(ti->uId)))
                    t->text = ti->lpszText ? ti->lpszText : "";
            return 0;
        case TTM_SETDELAYTIME:
            if (wp == TTDT_INITIAL || wp == TTDT_AUTOMATIC) s->initial = static_cast<UINT>(LOWORD(lp));
            return 0;
        case TTP_RELAY:
            Relay(h, s, reinterpret_cast<HWND>(wp), static_cast<UINT>(lp));
            return 0;
        case WM_TIMER:
            if (wp == kShowTimer) {
                // Timers repeat until killed, and this one should fire once per delay.
                KillTimer(h, kShowTimer);
                Show(h, s);
            } else if (wp == kWatchTimer && !CursorOver(s->current)) {
                Hide(h, s);
                s->current = nullptr;
            }
            return 0;
        default:
            return DefWindowProcA(h, msg, wp, lp);
    }
}

}  // namespace

void RegisterToolTip() {
    RegisterControlClass(TOOLTIPS_CLASSA, ControlProc<TipState, Paint, OnMessage>, CS_SAVEBITS, nullptr, 8);
}

}  // namespace w32::ui
