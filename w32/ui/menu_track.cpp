// Drawing and tracking menus: popup windows for each open level, the menu bar in the
// non-client area, and one tracking loop with capture on the owner's thread.
#include <algorithm>

#include "w32/sys/codepage.h"
#include "w32/ui/internal.h"
#include "w32/ui/menu_internal.h"
#include "w32/wm/internal.h"
#include "w32/wm/platform.h"

namespace w32::ui {
namespace {

// Two entry points, RunPopup for a free popup and TrackBar for a window's menu bar, put a Tracker
// on the stack, open the first level and run Loop until an item is chosen or tracking is given up.
// Loop hands input to OnMouse, OnKey and OnChar, which grow and shrink the stack of open levels
// and set done to finish. Painting runs the other way: PopupProc finds its Tracker through the
// window's extra bytes and draws from the level's copied items. Finish has to run while the
// Tracker still exists, because the popup windows point to it, and InstallMenuHooks has to
// register the popup class before a popup opens.
constexpr const char* kPopupClass = "#32768";
constexpr int kItemH = 18;
constexpr int kSepH = 8;
constexpr int kBarPad = 8;

// One open popup. rects is filled by Measure with one entry per item, so an index found in one
// vector is valid in the other.
struct Level {
    HWND wnd = nullptr;
    HMENU menu = nullptr;
    std::vector<MenuItem> items;
    std::vector<RECT> rects;  // client coordinates
    // -1 while nothing is highlighted. The mouse can also put it on a separator or a grayed item,
    // so code acting on it still checks Selectable.
    int sel = -1;
};

// levels[0] is the outermost popup and back() the deepest. The bar fields stay empty when a free
// popup is tracked, so barWnd also tells the two modes apart.
struct Tracker {
    HWND owner = nullptr;
    UINT flags = 0;
    std::vector<Level> levels;
    HWND barWnd = nullptr;  // tracking the bar of this window
    HMENU barMenu = nullptr;
    std::vector<RECT> barRects;  // screen
    int barSel = -1;
    bool done = false;
    // Stays 0 unless a command item was taken; callers read 0 as "nothing chosen".
    UINT chosen = 0;
};

// Without a tab, find gives npos and substr returns the whole text. A Shift-JIS trail byte is 0x40
// or above, so a tab or '&' found bytewise is never half of a two-byte character.
std::string Label(const std::string& text) { return text.substr(0, text.find('\t')); }
std::string AccelText(const std::string& text) {
    size_t t = text.find('\t');
    return t == std::string::npos ? std::string() : text.substr(t + 1);
}
// Gives the text as DrawTextA shows it, so that widths come out right: "&File" becomes "File" and
// "A&&B" becomes "A&B". A lone '&' at the end is kept.
std::string Plain(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}
int Width(HDC dc, const std::string& s) {
    SIZE sz{0, 0};
    if (!s.empty()) GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &sz);
    return sz.cx;
}
// Guards both choosing a command and opening a sub-menu, so a grayed MF_POPUP item does not open.
bool Selectable(const MenuItem& it) {
    return !(it.type & MF_SEPARATOR) && !(it.state & (MF_GRAYED | MF_DISABLED));
}

// Stacks the items from y = 0 and gives the client size without the border. Item, separator, item
// gives rows 0-18, 18-26 and 26-44, so the height is 44. A menu without items still gets 60 by 4.
void Measure(Tracker* t, Level& lv, int* w, int* h) {
    // The popup window does not exist yet, so the text is measured on the screen DC, with the same
    // font that PopupProc selects for painting.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, DefaultFont());
    int maxW = 60, y = 0;
    for (size_t i = 0; i < lv.items.size(); ++i) {
        MenuItem& it = lv.items[i];
        int iw = 0, ih = kItemH;
        if (it.type & MF_SEPARATOR) {
            ih = kSepH;
        } else if (it.type & MF_OWNERDRAW) {
            // The owner is asked once per item; SetMeasured writes the answer back to the menu,
            // since lv.items is only a copy that goes away with the level.
            if (!it.measured) {
                MEASUREITEMSTRUCT mis{ODT_MENU, 0, it.id, 0, 0, it.data};
                SendMessageA(t->owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
                it.width = static_cast<int>(mis.itemWidth);
                it.height = static_cast<int>(mis.itemHeight);
                it.measured = true;
                SetMeasured(lv.menu, i, it.width, it.height);
            }
            iw = it.width;
            // At least one pixel high, so an owner answering 0 still leaves a row that the mouse
            // can hit.
            ih = std::max(1, it.height);
        } else {
            std::string acc = AccelText(it.text);
            // 20 pixels on the left hold the check mark and 20 on the right the sub-menu arrow. A
            // 50 pixel label with a 30 pixel accelerator text needs 20 + 50 + 24 + 30 + 20 = 144.
            iw = 20 + Width(dc, Plain(Label(it.text))) + (acc.empty() ? 0 : 24 + Width(dc, acc)) + 20;
        }
        maxW = std::max(maxW, iw);
        lv.rects.push_back(RECT{0, y, 0, y + ih});
        y += ih;
    }
    // The common width is known only after the last item, so the right edges are filled in
    // afterwards.
    for (auto& r : lv.rects) r.right = maxW;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    *w = maxW;
    *h = std::max(y, 4);
}

// Draws one row entirely, background included, which is why the popup needs no erasing.
// Owner-drawn items are left to the owner's WM_DRAWITEM handler.
void PaintItem(Tracker* t, Level& lv, HDC dc, int i) {
    const MenuItem& it = lv.items[static_cast<size_t>(i)];
    RECT r = lv.rects[static_cast<size_t>(i)];
    bool sel = i == lv.sel, gray = (it.state & (MF_GRAYED | MF_DISABLED)) != 0;
    if (it.type & MF_OWNERDRAW) {
        UINT st = (sel ? ODS_SELECTED : 0) | ((it.state & MF_GRAYED) ? ODS_GRAYED : 0) |
                  ((it.state & MF_DISABLED) ? ODS_DISABLED : 0) | ((it.state & MF_CHECKED) ? ODS_CHECKED : 0);
        // For menus, Win32 passes the menu handle in the window field of this structure, hence the
        // cast.
        DRAWITEMSTRUCT dis{ODT_MENU, 0, it.id,  ODA_DRAWENTIRE, st, reinterpret_cast<HWND>(lv.menu),
                           dc,       r, it.data};
        SendMessageA(t->owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    // The mouse can select a separator, so it is excluded from the highlight here.
    FillRect(dc, &r, GetSysColorBrush(sel && !(it.type & MF_SEPARATOR) ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (it.type & MF_SEPARATOR) {
        RECT line{r.left + 2, (r.top + r.bottom) / 2 - 1, r.right - 2, (r.top + r.bottom) / 2 + 1};
        DrawEdge(dc, &line, EDGE_SUNKEN, BF_TOP | BF_BOTTOM);
        return;
    }
    SetTextColor(dc, GetSysColor(gray ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    RECT tr{r.left + 20, r.top, r.right - 20, r.bottom};
    std::string label = Label(it.text), acc = AccelText(it.text);
    DrawTextA(dc, label.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!acc.empty())
        DrawTextA(dc, acc.c_str(), -1, &tr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (it.state & MF_CHECKED) {
        RECT cr{r.left + 2, r.top, r.left + 18, r.bottom};
        DrawTextA(dc, "レ", -1, &cr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (it.type & MF_POPUP) {
        int cx = r.right - 12, cy = (r.top + r.bottom) / 2;
        HBRUSH arrow = GetSysColorBrush(sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        // Four one-pixel columns, 7, 5, 3 and 1 pixels high, make a triangle pointing right.
        for (int k = 0; k < 4; ++k) {
            RECT col{cx + k, cy - 3 + k, cx + k + 1, cy + 4 - k};
            FillRect(dc, &col, arrow);
        }
    }
}

LRESULT CALLBACK PopupProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* t = reinterpret_cast<Tracker*>(GetWindowLongPtrA(h, 0));
    auto idx = static_cast<size_t>(GetWindowLongPtrA(h, 8));
    switch (msg) {
        case WM_MOUSEACTIVATE:
            return 3;  // MA_NOACTIVATE
        case WM_ERASEBKGND:
            // Claims the background is erased; PaintItem fills each row itself, which avoids
            // flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            // Open fills the extra bytes only after the window is created and adds the level after
            // that. Until then t is null or idx is one past the end, and nothing is painted.
            if (t && idx < t->levels.size()) {
                Level& lv = t->levels[idx];
                HGDIOBJ old = SelectObject(dc, DefaultFont());
                SetBkMode(dc, TRANSPARENT);
                for (size_t i = 0; i < lv.items.size(); ++i) PaintItem(t, lv, dc, static_cast<int>(i));
                SelectObject(dc, old);
            }
            EndPaint(h, &ps);
            return 0;
        }
        default:
            return DefWindowProcA(h, msg, wp, lp);
    }
}

void Invalidate(Level& lv) {
    if (lv.wnd) InvalidateRect(lv.wnd, nullptr, FALSE);
}

// Leaves the first keep levels open and destroys the others from the deepest up. To close the
// children of level l, pass l + 1; 0 closes everything.
void CloseFrom(Tracker* t, size_t keep) {
    while (t->levels.size() > keep) {
        if (t->levels.back().wnd) DestroyWindow(t->levels.back().wnd);
        t->levels.pop_back();
    }
}

// Opens menu as a new level with its top-left at (x, y); pos is its place in its parent.
void Open(Tracker* t, HMENU menu, int x, int y, int pos) {
    // Sent before the items are read, so changes the program makes to the menu in its handler show
    // up in this popup.
    if (!(t->flags & TPM_NONOTIFY))
        SendMessageA(t->owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                     MAKELPARAM(static_cast<WORD>(pos), FALSE));
    Level lv;
    lv.menu = menu;
    lv.items = ItemsOf(menu);
    int w, h;
    Measure(t, lv, &w, &h);
    // WS_BORDER takes one pixel on each side, while Measure gave the client size.
    w += 2, h += 2;
    // Shifts the popup back onto the screen: 122 wide at x = 600 on a 640 pixel screen moves to
    // 518. The inner max keeps the upper limit from going below 0 for an oversized popup, which
    // clamp does not allow.
    x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - w));
    y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - h));
    lv.wnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP | WS_BORDER, x, y, w,
                             h, t->owner, nullptr, nullptr, nullptr);
    // No level is added on failure, so callers look at levels.size() or empty() to learn whether
    // the popup opened.
    if (!lv.wnd) return;
    SetWindowLongPtrA(lv.wnd, 0, reinterpret_cast<LONG_PTR>(t));
    // The window keeps an index and not a Level pointer, because push_back may move the levels in
    // memory. The index stays right since levels are added and removed only at the end.
    SetWindowLongPtrA(lv.wnd, 8, static_cast<LONG_PTR>(t->levels.size()));
    t->levels.push_back(std::move(lv));
    // Shown without activation, so the owner's window stays the active one.
    ShowWindow(t->levels.back().wnd, SW_SHOWNA);
}

// Closes whatever hangs below level l first, even when item i turns out to have no sub-menu to
// open.
void OpenSub(Tracker* t, size_t l, int i) {
    CloseFrom(t, l + 1);
    const MenuItem& it = t->levels[l].items[static_cast<size_t>(i)];
    if (!(it.type & MF_POPUP) || !Selectable(it)) return;
    POINT p{t->levels[l].rects[static_cast<size_t>(i)].right, t->levels[l].rects[static_cast<size_t>(i)].top};
    ClientToScreen(t->levels[l].wnd, &p);
    // One pixel up makes room for the new popup's border, so its first row lines up with the
    // parent item.
    Open(t, it.sub, p.x, p.y - 1, i);
}

// The menu bar's items in window coordinates (one row).
std::vector<RECT> BarLayout(HWND hwnd, HMENU menu, RECT bar) {
    std::vector<RECT> out;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, DefaultFont());
    int x = bar.left + 2;
    // Each item is its text plus 8 pixels on both sides. With bar.left = 4 and a 30 pixel text the
    // first one spans 6 to 52 and the next starts at 52.
    for (const auto& it : ItemsOf(menu)) {
        int w = Width(dc, Plain(Label(it.text))) + 2 * kBarPad;
        out.push_back(RECT{x, bar.top, x + w, bar.bottom});
        x += w;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    (void)hwnd;
    return out;
}

// The bar in window coordinates, just below the caption. With border 4, caption 18, menu 19 and a
// 640 wide window it is {4, 22, 636, 41}.
RECT BarRect(HWND hwnd) {
    RECT wr;
    GetWindowRect(hwnd, &wr);
    wm::Frame f = wm::FrameFor(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)),
                               static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)), true);
    return RECT{f.border, f.border + f.caption, wr.right - wr.left - f.border, f.border + f.caption + f.menu};
}

// Mouse positions are compared in screen coordinates. Both this and DrawBar go through BarLayout,
// so the hit areas match the drawn text as long as the same bar rectangle is used.
std::vector<RECT> BarScreenRects(HWND hwnd, HMENU menu) {
    RECT wr;
    GetWindowRect(hwnd, &wr);
    auto rects = BarLayout(hwnd, menu, BarRect(hwnd));
    for (auto& r : rects) OffsetRect(&r, wr.left, wr.top);
    return rects;
}

void DrawBar(HWND hwnd, HDC dc, RECT bar) {
    HMENU menu = GetMenu(hwnd);
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    if (!menu) return;
    auto items = ItemsOf(menu);
    auto rects = BarLayout(hwnd, menu, bar);
    HGDIOBJ old = SelectObject(dc, DefaultFont());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < items.size(); ++i) {
        bool gray = (items[i].state & (MF_GRAYED | MF_DISABLED)) != 0;
        SetTextColor(dc, GetSysColor(gray ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
        RECT r = rects[i];
        DrawTextA(dc, Label(items[i].text).c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, old);
}

// Searches from the deepest level outward, because a sub-menu may lie over its parent. A point on
// the border counts as inside the menu but gives item -1.
bool Hit(Tracker* t, POINT p, size_t* level, int* item) {
    for (size_t l = t->levels.size(); l-- > 0;) {
        POINT c = p;
        ScreenToClient(t->levels[l].wnd, &c);
        const auto& rs = t->levels[l].rects;
        for (size_t i = 0; i < rs.size(); ++i) {
            if (PtInRect(&rs[i], c)) {
                *level = l;
                *item = static_cast<int>(i);
                return true;
            }
        }
        RECT wr;
        GetWindowRect(t->levels[l].wnd, &wr);
        if (PtInRect(&wr, p)) {
            *level = l;
            *item = -1;
            return true;
        }
    }
    return false;
}

int BarHit(Tracker* t, POINT p) {
    for (size_t i = 0; i < t->barRects.size(); ++i)
        if (PtInRect(&t->barRects[i], p)) return static_cast<int>(i);
    return -1;
}

void Select(Tracker* t, size_t l, int i) {
    // Mouse moves within one item come here repeatedly; leaving early saves a repaint for each.
    if (t->levels[l].sel == i) return;
    t->levels[l].sel = i;
    Invalidate(t->levels[l]);
}

// Opens the bar item's popup (or nothing for a plain command item).
void OpenBarItem(Tracker* t, int i) {
    CloseFrom(t, 0);
    t->barSel = i;
    // Read afresh, since the program may have changed the bar after barRects was laid out; the
    // index is checked against the current count for the same reason.
    auto items = ItemsOf(t->barMenu);
    if (i < 0 || static_cast<size_t>(i) >= items.size()) return;
    if ((items[static_cast<size_t>(i)].type & MF_POPUP) && Selectable(items[static_cast<size_t>(i)]))
        Open(t, items[static_cast<size_t>(i)].sub, t->barRects[static_cast<size_t>(i)].left,
             t->barRects[static_cast<size_t>(i)].bottom, i);
}

// Takes an item as a click or Enter does: a sub-menu opens with its first item highlighted, a
// command ends tracking. A command with id 0 ends it too, but looks like no choice to the callers.
void Activate(Tracker* t, size_t l, int i) {
    const MenuItem& it = t->levels[l].items[static_cast<size_t>(i)];
    if (!Selectable(it)) return;
    if (it.type & MF_POPUP) {
        OpenSub(t, l, i);
        if (t->levels.size() > l + 1 && !t->levels[l + 1].items.empty()) Select(t, l + 1, 0);
        return;
    }
    t->chosen = it.id;
    t->done = true;
}

void MoveSel(Tracker* t, int dir) {
    if (t->levels.empty()) return;
    Level& lv = t->levels.back();
    int n = static_cast<int>(lv.items.size());
    for (int k = 1, i = lv.sel; k <= n; ++k) {
        // Steps with wrap-around; adding n * 2 keeps the sum positive before the final remainder.
        // With n = 3, down from 2 gives (2 + 1 + 6) % 3 = 0. With no selection, down starts at 0
        // and up at n - 1. Separators are passed over, grayed items are not.
        int j = ((i < 0 ? (dir > 0 ? -1 : 0) : i) + dir * k % n + n * 2) % n;
        if (!(lv.items[static_cast<size_t>(j)].type & MF_SEPARATOR)) {
            Select(t, t->levels.size() - 1, j);
            return;
        }
    }
}

void BarStep(Tracker* t, int dir) {
    int n = static_cast<int>(t->barRects.size());
    if (!n) return;
    // dir is a distance, not just a sign: 0 reopens the current item, and OnChar passes target
    // minus current. It must not be below -n, or the remainder could turn negative.
    OpenBarItem(t, ((t->barSel < 0 ? 0 : t->barSel) + dir + n) % n);
    if (!t->levels.empty() && !t->levels[0].items.empty()) Select(t, 0, 0);
}

// Acts on a navigation key; false for a key the menu does not use.
bool OnKey(Tracker* t, WPARAM vk) {
    // 0 also when no popup is open, so levels[deep] may be used only after checking that levels is
    // not empty.
    size_t deep = t->levels.empty() ? 0 : t->levels.size() - 1;
    switch (vk) {
        case VK_ESCAPE:
            // Backs out one level at a time; at the outermost popup, or with none open, it ends
            // tracking.
            if (t->levels.size() > 1)
                CloseFrom(t, t->levels.size() - 1);
            else
                t->done = true;
            break;
        case VK_UP:
            MoveSel(t, -1);
            break;
        case VK_DOWN:
            // On a bar with no popup open, Down opens the current item's popup and does not move a
            // selection.
            if (t->levels.empty() && t->barWnd)
                BarStep(t, 0);
            else
                MoveSel(t, 1);
            break;
        case VK_RIGHT:
            if (!t->levels.empty() && t->levels[deep].sel >= 0 &&
                (t->levels[deep].items[static_cast<size_t>(t->levels[deep].sel)].type & MF_POPUP))
                Activate(t, deep, t->levels[deep].sel);
            else if (t->barWnd)
                BarStep(t, 1);
            break;
        case VK_LEFT:
            if (t->levels.size() > 1)
                CloseFrom(t, t->levels.size() - 1);
            else if (t->barWnd)
                BarStep(t, -1);
            break;
        case VK_RETURN:
            if (!t->levels.empty() && t->levels[deep].sel >= 0)
                Activate(t, deep, t->levels[deep].sel);
            else if (t->barWnd && t->barSel >= 0)
                BarStep(t, 0);
            break;
        case VK_MENU:
        case VK_F10:
            t->done = true;
            break;
        default:
            return false;
    }
    return true;
}

// Looks for the mnemonic in the deepest popup only, or in the bar when none is open. The first
// match wins, and in a popup it is taken at once.
void OnChar(Tracker* t, WPARAM ch) {
    char c = static_cast<char>(std::toupper(static_cast<int>(ch & 0xFF)));
    if (t->levels.empty()) {
        auto items = ItemsOf(t->barMenu);
        for (size_t i = 0; i < items.size(); ++i)
            if (Mnemonic(items[i].text) == c) return BarStep(t, static_cast<int>(i) - std::max(t->barSel, 0));
        return;
    }
    size_t l = t->levels.size() - 1;
    for (size_t i = 0; i < t->levels[l].items.size(); ++i) {
        if (Mnemonic(t->levels[l].items[i].text) == c) {
            Select(t, l, static_cast<int>(i));
            return Activate(t, l, static_cast<int>(i));
        }
    }
}

void OnMouse(Tracker* t, const MSG& m) {
    size_t l = 0;
    int i = -1;
    // m.pt is in screen coordinates whichever window the message was for, as Hit and BarHit
    // expect.
    bool in = Hit(t, m.pt, &l, &i);
    int bar = t->barWnd ? BarHit(t, m.pt) : -1;
    bool down = m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN;
    // The right button chooses an item only if the caller asked for it with TPM_RIGHTBUTTON.
    bool up = m.message == WM_LBUTTONUP || (m.message == WM_RBUTTONUP && (t->flags & TPM_RIGHTBUTTON));
    if (m.message == WM_MOUSEMOVE) {
        if (bar >= 0 && bar != t->barSel) return OpenBarItem(t, bar);
        if (!in || i < 0) return;
        Select(t, l, i);
        const MenuItem& it = t->levels[l].items[static_cast<size_t>(i)];
        if ((it.type & MF_POPUP) && Selectable(it)) {
            // Opens the sub-menu only if it is not already showing, since each mouse move over the
            // item comes through here.
            if (t->levels.size() <= l + 1 || t->levels[l + 1].menu != it.sub) OpenSub(t, l, i);
        } else {
            CloseFrom(t, l + 1);
        }
    } else if (down) {
        // Pressing the open bar item again, or anywhere outside the menu, ends tracking. A press
        // on a popup item does nothing yet; the release takes it.
        if (bar >= 0 && bar == t->barSel)
            t->done = true;
        else if (bar >= 0)
            OpenBarItem(t, bar);
        else if (!in)
            t->done = true;
    } else if (up) {
        // Releasing over a bar item whose popup is open matches neither branch, so the click that
        // opened a menu leaves it open. A plain command on the bar has no popup and is chosen by
        // the release.
        if (in && i >= 0)
            Activate(t, l, i);
        else if (bar >= 0 && t->levels.empty()) {
            auto items = ItemsOf(t->barMenu);
            if (static_cast<size_t>(bar) < items.size() && Selectable(items[static_cast<size_t>(bar)]) &&
                !(items[static_cast<size_t>(bar)].type & MF_POPUP)) {
                t->chosen = items[static_cast<size_t>(bar)].id;
                t->done = true;
            }
        }
    }
}

// Runs until done is set, the capture is lost or WM_QUIT arrives. Mouse and key input stays here,
// while messages such as WM_PAINT are dispatched so the windows keep drawing.
void Loop(Tracker* t) {
    HWND cap = t->levels.empty() ? t->barWnd : t->levels[0].wnd;
    SetCapture(cap);
    MSG m;
    while (!t->done) {
        if (GetCapture() != cap) break;
        if (!GetMessageA(&m, nullptr, 0, 0)) {
            // This loop has swallowed WM_QUIT, so it is posted again for the program's own message
            // loop to end on.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
            OnMouse(t, m);
        else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
            // A key the menu took is not translated, so it types nothing afterwards.
            if (!OnKey(t, m.wParam)) TranslateMessage(&m);
        } else if (m.message == WM_CHAR)
            OnChar(t, m.wParam);
        else if (m.message != WM_KEYUP && m.message != WM_SYSKEYUP && m.message != WM_SYSCHAR &&
                 m.message != WM_MOUSEWHEEL)
            DispatchMessageA(&m);
    }
    // If another window has taken the capture meanwhile, it must keep it.
    if (GetCapture() == cap) ReleaseCapture();
}

void Finish(Tracker* t, bool popup) {
    // Destroys the windows before the message is sent and before the caller's Tracker goes out of
    // scope, since they hold a pointer to it.
    CloseFrom(t, 0);
    SendMessageA(t->owner, WM_EXITMENULOOP, popup ? TRUE : FALSE, 0);
}

}  // namespace

// Answers the chosen id and posts nothing, so each caller decides how to deliver it. 0 means
// nothing was chosen or the popup did not open.
UINT RunPopup(HMENU menu, UINT flags, POINT at, HWND owner) {
    Tracker t;
    t.owner = owner;
    t.flags = flags;
    SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
    Open(&t, menu, at.x, at.y, 0);
    if (!t.levels.empty()) {
        RECT wr;
        GetWindowRect(t.levels[0].wnd, &wr);
        int w = wr.right - wr.left;
        // Alignment needs the width, known only once the popup is measured and open, so it is
        // moved afterwards. For at.x = 500 and a width of 120, right alignment gives 380 and
        // centered 440.
        int x = (flags & TPM_RIGHTALIGN) ? at.x - w : (flags & TPM_CENTERALIGN) ? at.x - w / 2 : at.x;
        if (x != at.x)
            SetWindowPos(t.levels[0].wnd, nullptr, std::max(0, x), wr.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Loop(&t);
    }
    Finish(&t, true);
    return t.chosen;
}

void TrackBar(HWND hwnd, POINT screen, int startItem, bool keyboard) {
    HMENU menu = GetMenu(hwnd);
    if (!menu) return;
    Tracker t;
    t.owner = hwnd;
    t.barWnd = hwnd;
    t.barMenu = menu;
    t.barRects = BarScreenRects(hwnd, menu);
    SendMessageA(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    SendMessageA(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    int start = startItem >= 0 ? startItem : BarHit(&t, screen);
    if (start >= 0) {
        OpenBarItem(&t, start);
        if (keyboard && !t.levels.empty() && !t.levels[0].items.empty()) Select(&t, 0, 0);
    } else if (!keyboard) {
        // The press hit no bar item. The loop is skipped, but the owner still gets WM_EXITMENULOOP
        // to match the WM_ENTERMENULOOP already sent.
        t.done = true;
    }
    if (!t.done) Loop(&t);
    Finish(&t, false);
    // Posted after Finish, so the program handles the command with the popups gone and the menu
    // loop over.
    if (t.chosen) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(t.chosen), 0), 0);
}

void InstallMenuHooks() {
    // The 16 extra bytes hold the Tracker pointer at offset 0 and the level index at offset 8.
    RegisterControlClass(kPopupClass, PopupProc, CS_SAVEBITS, nullptr, 16);
    wm::MenuHooks hooks;
    hooks.drawMenuBar = DrawBar;
    hooks.trackMenuBar = [](HWND h, POINT p) { TrackBar(h, p, -1, false); };
    hooks.trackSysMenu = [](HWND h, POINT p) {
        // RunPopup only returns the id, and system menu commands go out as WM_SYSCOMMAND rather
        // than WM_COMMAND.
        UINT cmd = RunPopup(GetSystemMenu(h, FALSE), TPM_RETURNCMD, p, h);
        if (cmd) PostMessageA(h, WM_SYSCOMMAND, cmd, 0);
    };
    hooks.keyMenu = [](HWND h, WPARAM key) {
        HMENU menu = GetMenu(h);
        if (!menu) return;
        int start = 0;
        // Key 0 starts at the first item. Another key must match a mnemonic on the bar, or no
        // tracking starts.
        if (key) {
            auto items = ItemsOf(menu);
            start = -1;
            for (size_t i = 0; i < items.size(); ++i)
                if (Mnemonic(items[i].text) == static_cast<char>(std::toupper(static_cast<int>(key & 0xFF))))
                    start = static_cast<int>(i);
            if (start < 0) return;
        }
        TrackBar(h, POINT{0, 0}, start, true);
    };
    wm::SetMenuHooks(std::move(hooks));
}

}  // namespace w32::ui

namespace w32 {

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    // Checked up front so that no menu messages are sent for a bad menu or owner.
    if (!ui::GetMenuObject(menu) || !IsWindow(owner)) return FALSE;
    ui::EnsureClasses();
    UINT chosen = ui::RunPopup(menu, flags, POINT{x, y}, owner);
    // The result is then the command id, with 0 for no choice. Without the flag, TRUE says only
    // that the menu was run, even if it was dismissed.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return TRUE;
}

}  // namespace w32
