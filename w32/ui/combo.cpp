// "ComboBox" of the drop-down list kind: the face shows the selection; a click opens a topmost
// owned list that tracks the mouse with the combo box holding the capture.
#include <algorithm>

#include "w32/ui/control_proc.h"
#include "w32/ui/listbox_internal.h"

namespace w32::ui {
namespace {

// Joins a face window to a separate list box popup that holds the items and the current selection,
// so the combo box keeps no copy of either. Drop opens the popup, remembers the selection and
// captures the mouse; Mouse and Key then move the highlight in the list, and CloseUp keeps or
// restores the selection and notifies the parent. CB_ messages are translated and sent on to the
// list, and PaintFace reads the selected item back from it. The list is made in WM_CREATE and
// destroyed in WM_DESTROY, and the rest relies on it in between.
constexpr int kVisibleItems = 8;

struct ComboState {
    HWND list = nullptr;
    bool dropped = false;
    // Reset by each Drop. The release of the click that opened the list therefore leaves it open,
    // while press, drag into the list and release picks an item in one movement.
    bool entered = false;  // the mouse went into the open list, so a release there chooses
    // CloseUp compares with this to decide whether to restore the selection or to report a change;
    // -1 when nothing was selected.
    int before = -1;       // selection when the list opened
    HFONT font = nullptr;
    bool focus = false;
    // PassFont receives only the state, so it needs the window from here. It stays null until
    // OnCreated, and a font set before that does not resize the face.
    HWND self = nullptr;
    // Decided once in OnCreated; when false, FitFace leaves the height alone.
    bool fitFace = false;  // created with a list's height: the face keeps one line's height
};

DWORD Style(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
// Every access to the items goes through here as a message to the list.
LRESULT L(ComboState* s, UINT m, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(s->list, m, wp, lp); }
int Cur(ComboState* s) { return static_cast<int>(L(s, LB_GETCURSEL)); }

void MakeList(HWND h, ComboState* s) {
    // LBS_NOINTEGRALHEIGHT keeps the list at exactly the height Drop computes. The 10 by 10 size
    // below is provisional, as Drop places and sizes the list at each opening.
    DWORD st = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
    if (Style(h) & CBS_OWNERDRAWFIXED) st |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    s->list = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "ListBox", "", st, 0, 0, 10, 10,
                              GetAncestor(h, GA_ROOT), nullptr, nullptr, nullptr);
    // Gives the list the combo box's handle for its notifications, which arrive in OnMessage as
    // WM_COMMAND and WM_DRAWITEM.
    L(s, LBP_SETNOTIFY, 1, reinterpret_cast<LPARAM>(h));
}

void Drop(HWND h, ComboState* s) {
    if (s->dropped || !s->list) return;
    // Sent before the items are counted, so a parent may fill the list in its handler and still
    // get the right height.
    NotifyParent(h, CBN_DROPDOWN);
    RECT r;
    GetWindowRect(h, &r);
    // An empty list still shows one row and a long one stops at eight. With 20 items of height 16
    // the list is 8 * 16 + 2 = 130 pixels high, the 2 being its top and bottom border.
    int n = std::clamp(static_cast<int>(L(s, LB_GETCOUNT)), 1, kVisibleItems);
    int ih = static_cast<int>(L(s, LB_GETITEMHEIGHT));
    SetWindowPos(s->list, HWND_TOPMOST, r.left, r.bottom, r.right - r.left, n * ih + 2, SWP_NOACTIVATE);
    if (s->font) L(s, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), 0);
    s->before = Cur(s);
    if (s->before >= 0) L(s, LB_SETTOPINDEX, static_cast<WPARAM>(s->before));
    // Shown without activation, so the program's window stays active and the focus can stay on the
    // combo box.
    ShowWindow(s->list, SW_SHOWNA);
    s->dropped = true;
    s->entered = false;
    if (GetFocus() != h) SetFocus(h);
    // From here on the combo box gets the mouse messages even over the list, in its own client
    // coordinates; ListItemAt converts them.
    SetCapture(h);
    InvalidateRect(h, nullptr, FALSE);
}

// Closes the list, keeping the highlighted item (choose) or going back to the old selection.
void CloseUp(HWND h, ComboState* s, bool choose) {
    if (!s->dropped) return;
    // Cleared first, because releasing the capture or losing the focus can lead back here; the
    // second call then returns at the top.
    s->dropped = false;
    ShowWindow(s->list, SW_HIDE);
    if (GetCapture() == h) ReleaseCapture();
    int now = Cur(s);
    // Moving the highlight really changed the list's selection, so cancelling has to put it back.
    // Opened at item 2 and moved to 5, a cancel selects 2 again and sends only CBN_CLOSEUP; a
    // choice keeps 5 and sends CBN_CLOSEUP, then CBN_SELCHANGE.
    if (!choose && now != s->before) L(s, LB_SETCURSEL, static_cast<WPARAM>(s->before));
    InvalidateRect(h, nullptr, FALSE);
    NotifyParent(h, CBN_CLOSEUP);
    if (choose && now != s->before) NotifyParent(h, CBN_SELCHANGE);
}

// The item of the open list under a point of the combo box's client area, or -1; inList tells
// whether the point lies in the list at all.
int ListItemAt(HWND h, ComboState* s, LPARAM lp, bool* inList) {
    // Signed, since points left of or above the combo box are negative while it holds the capture.
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    MapWindowPoints(h, s->list, &p, 1);
    RECT c;
    GetClientRect(s->list, &c);
    *inList = PtInRect(&c, p);
    return *inList ? static_cast<int>(
                         L(s, LBP_HITTEST, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y))))
                   : -1;
}

void PaintFace(HWND h, ComboState* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    HBRUSH bg = ControlBrush(h, dc, WM_CTLCOLORLISTBOX);
    FillUnlessHollow(dc, r, bg);
    RECT frame = r;
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
    int bw = 16;
    RECT button{r.right - bw - 2, 2, r.right - 2, r.bottom - 2};
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &button, s->dropped ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    // Draws the arrow as four rows, each a pixel shorter at both ends: 7, 5, 3 and 1 pixels wide.
    for (int i = 0; i < 4; ++i) {
        RECT line{cx - 3 + i, cy - 2 + i, cx + 4 - i, cy - 1 + i};
        FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    RECT face{3, 3, button.left - 1, r.bottom - 3};
    int cur = Cur(s);
    // While the list is open the highlight belongs to its item, so the face is not shown as
    // focused.
    UINT state =
        (s->focus && !s->dropped ? ODS_FOCUS | ODS_SELECTED : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
    if (Style(h) & CBS_OWNERDRAWFIXED) {
        // Without a selection the parent is still asked to draw, with item number -1 cast to UINT
        // and data 0.
        ULONG_PTR data =
            cur >= 0 ? static_cast<ULONG_PTR>(L(s, LB_GETITEMDATA, static_cast<WPARAM>(cur))) : 0;
        SendDrawItem(h, ODT_COMBOBOX, static_cast<UINT>(cur), ODA_DRAWENTIRE, state | ODS_COMBOBOXEDIT, dc,
                     face, data);
    } else if (cur >= 0) {
        // One byte more than the length, for the terminating zero that LB_GETTEXT writes; a
        // negative error answer counts as length 0.
        std::string text(static_cast<size_t>(std::max<LRESULT>(0, L(s, LB_GETTEXTLEN, cur))) + 1, '\0');
        L(s, LB_GETTEXT, static_cast<WPARAM>(cur), reinterpret_cast<LPARAM>(text.data()));
        HGDIOBJ old = SelectObject(dc, s->font ? s->font : DefaultFont());
        if (state & ODS_FOCUS) {
            FillRect(dc, &face, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        SetBkMode(dc, TRANSPARENT);
        face.left += 2;
        // DT_NOPREFIX shows an '&' in an item as it is instead of underlining the next letter.
        DrawTextA(dc, text.c_str(), -1, &face, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    EndPaint(h, &ps);
}

LRESULT Mouse(HWND h, ComboState* s, UINT msg, LPARAM lp) {
    bool inList = false;
    RECT c;
    GetClientRect(h, &c);
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    bool onFace = PtInRect(&c, p);
    if (!s->dropped) {
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) Drop(h, s);
        return 0;
    }
    int item = ListItemAt(h, s, lp, &inList);
    switch (msg) {
        case WM_MOUSEMOVE:
            if (inList) {
                s->entered = true;
                // Only the highlight moves; the parent hears nothing until CloseUp.
                if (item >= 0 && item != Cur(s)) L(s, LB_SETCURSEL, static_cast<WPARAM>(item));
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // A press outside the list cancels, and that includes the face, so a second click on
            // the face closes the list.
            if (!inList)
                CloseUp(h, s, false);
            else
                s->entered = true;
            (void)onFace;
            return 0;
        case WM_LBUTTONUP:
            // Without an earlier move or press in the list the release is ignored. A release in
            // the list but on no item closes it and restores the old selection.
            if (inList && s->entered) {
                if (item >= 0) L(s, LB_SETCURSEL, static_cast<WPARAM>(item));
                CloseUp(h, s, item >= 0);
            }
            return 0;
        default:
            return 0;
    }
}

void Key(HWND h, ComboState* s, WPARAM vk) {
    bool alt = GetKeyState(VK_MENU) < 0;
    // These keys toggle the list, and closing it this way accepts the highlighted item, as Enter
    // does.
    if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
        if (s->dropped)
            CloseUp(h, s, true);
        else
            Drop(h, s);
        return;
    }
    if (s->dropped) {
        if (vk == VK_RETURN)
            CloseUp(h, s, true);
        else if (vk == VK_ESCAPE)
            CloseUp(h, s, false);
        else
            L(s, WM_KEYDOWN, vk, 0);
        return;
    }
    // With the list closed, the keys change the selection directly. With nothing selected cur is
    // -1, so Down gives -1 + 1 = 0, the first item.
    int n = static_cast<int>(L(s, LB_GETCOUNT)), cur = Cur(s), to = cur;
    if (vk == VK_UP || vk == VK_LEFT)
        to = cur - 1;
    else if (vk == VK_DOWN || vk == VK_RIGHT)
        to = cur + 1;
    else if (vk == VK_HOME)
        to = 0;
    else if (vk == VK_END)
        to = n - 1;
    else
        return;
    to = std::clamp(to, 0, n - 1);
    if (n == 0 || to == cur) return;
    L(s, LB_SETCURSEL, static_cast<WPARAM>(to));
    InvalidateRect(h, nullptr, FALSE);
    // Sent after the list has the new selection, so CB_GETCURSEL in the parent's handler answers
    // the new index.
    NotifyParent(h, CBN_SELCHANGE);
}

// CB_ messages map onto the list's LB_ messages; errors keep their value (CB_ERR == LB_ERR).
LRESULT ToList(HWND h, ComboState* s, UINT msg, WPARAM wp, LPARAM lp) {
    UINT m = 0;
    switch (msg) {
        case CB_ADDSTRING:
            m = LB_ADDSTRING;
            break;
        case CB_INSERTSTRING:
            m = LB_INSERTSTRING;
            break;
        case CB_DELETESTRING:
            m = LB_DELETESTRING;
            break;
        case CB_RESETCONTENT:
            m = LB_RESETCONTENT;
            break;
        case CB_GETCOUNT:
            m = LB_GETCOUNT;
            break;
        case CB_GETCURSEL:
            m = LB_GETCURSEL;
            break;
        case CB_SETCURSEL:
            m = LB_SETCURSEL;
            break;
        case CB_GETLBTEXT:
            m = LB_GETTEXT;
            break;
        case CB_GETLBTEXTLEN:
            m = LB_GETTEXTLEN;
            break;
        case CB_GETITEMDATA:
            m = LB_GETITEMDATA;
            break;
        case CB_SETITEMDATA:
            m = LB_SETITEMDATA;
            break;
        default:
            return DefWindowProcA(h, msg, wp, lp);
    }
    LRESULT r = L(s, m, wp, lp);
    // The queries leave the face as it is; the other messages can change the selected item, its
    // text or its data, so the face is repainted.
    if (msg != CB_GETCOUNT && msg != CB_GETCURSEL && msg != CB_GETLBTEXT && msg != CB_GETLBTEXTLEN &&
        msg != CB_GETITEMDATA)
        InvalidateRect(h, nullptr, FALSE);
    return r;
}

// The face's height for its font: one line and the edges.
int FaceHeight(HWND h, ComboState* s) {
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, s->font ? s->font : DefaultFont());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The old font goes back before the DC is released, so the font is not left selected in it.
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return tm.tmHeight + 8;
}

void FitFace(HWND h, ComboState* s) {
    if (!s->fitFace) return;
    RECT r;
    GetWindowRect(h, &r);
    // Keeps the width and sets only the height; SWP_NOMOVE makes the zero position meaningless.
    SetWindowPos(h, nullptr, 0, 0, r.right - r.left, FaceHeight(h, s),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A drop-down combo box is created with the height of face and open list together, and a
// vertical scroll bar asked for belongs to the list: the face shows one line and no scroll bar.
// A height up to twice a face's is taken as the face's own.
void OnCreated(HWND h, ComboState* s) {
    s->self = h;
    RECT r;
    GetWindowRect(h, &r);
    // With a 13-pixel font the face is 13 + 8 = 21 high and the limit 42: a box created 100 high
    // shrinks to 21, one created 24 high keeps its height.
    s->fitFace = r.bottom - r.top > 2 * FaceHeight(h, s);
    FitFace(h, s);
}

// The drop-down list shows the face's font.
void PassFont(ComboState* s) {
    L(s, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), 0);
    if (s->self) FitFace(s->self, s);
}

LRESULT OnMessage(HWND h, ComboState* s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCALCSIZE: {
            // WS_VSCROLL stays in the style but belongs to the list: the face has no scroll bar.
            LRESULT r = DefWindowProcA(h, msg, wp, lp);
            // The default calculation took the scroll bar's width off the right side, so it is
            // added back. For either value of wp, lp points at data that begins with the
            // rectangle.
            if ((Style(h) & WS_VSCROLL) && lp)
                reinterpret_cast<RECT*>(lp)->right += GetSystemMetrics(SM_CXVSCROLL);
            return r;
        }
        case WM_CREATE:
            MakeList(h, s);
            if (s->list) OnCreated(h, s);
            // -1 makes the window's creation fail when there is no list to work with.
            return s->list ? 0 : -1;
        case WM_DESTROY:
            if (s->list) DestroyWindow(s->list);
            // Drop tests for null, so the list cannot be opened once it is destroyed.
            s->list = nullptr;
            return 0;
        case WM_GETDLGCODE:
            // While the list is open all keys are claimed, so that Enter and Escape reach Key
            // instead of the dialog's default and cancel buttons.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped ? DLGC_WANTALLKEYS : 0);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focus = msg == WM_SETFOCUS;
            if (!s->focus) CloseUp(h, s, false);
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_CAPTURECHANGED:
            // lp is the window that gains the capture; the combo box's own SetCapture must not
            // close the list it has just opened.
            if (s->dropped && reinterpret_cast<HWND>(lp) != h) CloseUp(h, s, false);
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
            return Mouse(h, s, msg, lp);
        case WM_KEYDOWN:
        // Alt with an arrow key arrives as this message, so both kinds are needed for the toggle
        // in Key.
        case WM_SYSKEYDOWN:
            Key(h, s, wp);
            return 0;
        case WM_MOUSEWHEEL:
            if (s->dropped) L(s, msg, wp, lp);
            return 0;
        case WM_COMMAND:
            return 0;  // the list's own notifications while it tracks
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            // The list's request to draw an item is relabelled as the combo box's own, so the
            // parent handles face and list items under one type and control ID.
            dis->CtlType = ODT_COMBOBOX;
            dis->CtlID = static_cast<UINT>(GetDlgCtrlID(h));
            HWND parent = GetParent(h);
            return parent ? SendMessageA(parent, WM_DRAWITEM, dis->CtlID, lp) : 0;
        }
        case CB_SHOWDROPDOWN:
            // Closing by message counts as a cancel: the selection from before the opening comes
            // back.
            if (wp)
                Drop(h, s);
            else
                CloseUp(h, s, false);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return s->dropped ? TRUE : FALSE;
        default:
            return ToList(h, s, msg, wp, lp);
    }
}

}  // namespace

void RegisterComboBox() {
    // PassFont is passed along so that a font change also reaches the list and the face's height.
    // CS_DBLCLKS is why Mouse accepts a double click wherever it accepts a press.
    RegisterControlClass("ComboBox", ControlProc<ComboState, PaintFace, OnMessage, nullptr, PassFont>,
                         CS_DBLCLKS | CS_PARENTDC, nullptr, 8);
}

}  // namespace w32::ui
