// "Button": push and default push buttons, owner-drawn buttons, check boxes (also push-like),
// radio buttons in WS_GROUP groups and group boxes.
#include <algorithm>
#include <cmath>

#include "w32/ui/control_proc.h"

namespace w32::ui {
namespace {

// Runs a button from press to click. Mouse and key messages change the state here, SetPushed and
// BM_SETCHECK ask for a repaint when it changes, and Paint draws the window from that state and
// its style bits. A press starts tracking with the mouse captured, and a release inside the client
// area ends in Clicked, as do the space key and BM_CLICK. Clicked updates the check of the
// automatic kinds first and then notifies the parent, so a parent that asks with BM_GETCHECK gets
// the new value.
struct ButtonState {
    // Holds whatever value BM_SETCHECK passed, without a range check; drawing and toggling only
    // tell zero from nonzero.
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;    // drawn pressed
    bool tracking = false;  // the left button went down on us
    bool focus = false;
    // Null means that Paint uses DefaultFont().
    HFONT font = nullptr;
};

// Read from the window on each call and never cached, so a kind changed by BM_SETSTYLE counts from
// the next message on.
DWORD Style(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
DWORD Kind(HWND h) { return Style(h) & BS_TYPEMASK; }
bool IsRadio(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX; }

// The coordinates are signed because a captured mouse can be left of or above the window, which
// gives negative values. The right and bottom edges are outside.
bool Inside(HWND h, LPARAM lp) {
    RECT r;
    GetClientRect(h, &r);
    int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Checks this radio button and clears the others of its group (WS_GROUP to WS_GROUP).
void CheckInGroup(HWND h) {
    HWND parent = GetParent(h);
    HWND first = GroupStart(h);
    for (HWND c = first; c; c = NextInTabOrder(c)) {
        // The first control may carry WS_GROUP itself; the next one that does starts another group
        // and ends the walk.
        if (c != first && (GetWindowLongA(c, GWL_STYLE) & WS_GROUP)) break;
        // Other kinds of control inside the group are passed over. The rest are cleared by
        // message, so each one updates its own state and repaints.
        if (c != h && IsRadio(Kind(c)) && GetParent(c) == parent)
            SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);
}

// Only the automatic kinds change their check here. A plain BS_CHECKBOX or BS_RADIOBUTTON just
// reports the click, and its check stays until someone sends BM_SETCHECK.
void Clicked(HWND h, ButtonState* s) {
    DWORD k = Kind(h);
    if (k == BS_AUTOCHECKBOX) SendMessageA(h, BM_SETCHECK, s->check ? BST_UNCHECKED : BST_CHECKED, 0);
    if (k == BS_AUTORADIOBUTTON) CheckInGroup(h);
    NotifyParent(h, BN_CLICKED);
}

// The rectangle is a copy, so the one-pixel inset for the default button's black frame does not
// move the caller's text area.
void DrawFace(HDC dc, RECT r, bool down, bool isDefault) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (isDefault) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&r, -1, -1);
    }
    DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

// Fills a disc of diameter d whose bounding square starts at (left, top), row by row.
void FillDisc(HDC dc, int left, int top, int d, HBRUSH brush) {
    const double r = d / 2.0;
    for (int y = 0; y < d; ++y) {
        // Measured from the middle of the pixel row. With d = 4, r is 2: row 0 has dy = -1.5 and
        // half = 1.32, so a = 1 and b = 3, two pixels; row 1 has half = 1.94, so a = 0 and b = 4.
        // The rows are 2, 4, 4 and 2 wide.
        const double dy = y + 0.5 - r;
        const double half = std::sqrt(std::max(0.0, r * r - dy * dy));
        const int a = static_cast<int>(std::lround(r - half)), b = d - a;
        if (b <= a) continue;
        RECT row{left + a, top + y, left + b, top + y + 1};
        FillRect(dc, &row, brush);
    }
}

// The check box's square or the radio button's round mark; a disabled one has the face colour
// inside and a grey mark.
void DrawMark(HDC dc, RECT box, bool radio, bool checked, bool enabled) {
    HBRUSH inside = GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    HBRUSH mark =
        enabled ? static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)) : GetSysColorBrush(COLOR_GRAYTEXT);
    if (radio) {
        // Made even so that the dot of 4 can be centred. A 13-pixel box gives d = 12: a shadow
        // disc of 12, an inside of 10 one pixel in, and the dot from 4 to 8.
        const int d = std::min(box.right - box.left, box.bottom - box.top) & ~1;
        FillDisc(dc, box.left, box.top, d, GetSysColorBrush(COLOR_BTNSHADOW));
        FillDisc(dc, box.left + 1, box.top + 1, d - 2, inside);
        if (checked) FillDisc(dc, box.left + d / 2 - 2, box.top + d / 2 - 2, 4, mark);
        return;
    }
    FillRect(dc, &box, inside);
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
    if (!checked) return;
    RECT in = box;
    InflateRect(&in, -3, -3);
    FillRect(dc, &in, mark);
}

void Paint(HWND h, ButtonState* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    DWORD style = Style(h), k = style & BS_TYPEMASK;
    bool enabled = IsWindowEnabled(h);
    if (k == BS_OWNERDRAW) {
        // The parent draws the whole button, so it gets the pressed, focus and disabled states as
        // flags. This path still has to call EndPaint before it returns.
        UINT st = (s->pushed ? ODS_SELECTED : 0) | (s->focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        SendDrawItem(h, ODT_BUTTON, 0, ODA_DRAWENTIRE, st, dc, r, 0);
        EndPaint(h, &ps);
        return;
    }
    bool pushLike = (style & BS_PUSHLIKE) || k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON;
    HBRUSH br = ControlBrush(h, dc, pushLike && k != BS_GROUPBOX ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    HGDIOBJ oldFont = SelectObject(dc, s->font ? s->font : DefaultFont());
    // Set after ControlBrush, so grey wins over a text colour chosen while the brush was fetched.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    std::string text = WindowText(h);
    if (k == BS_GROUPBOX) {
        FillUnlessHollow(dc, r, br);
        RECT frame = r;
        // Lowers the top line so that it runs behind the caption, whose opaque background then
        // interrupts it.
        frame.top += 6;
        DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        TextOutA(dc, 8, 0, text.c_str(), static_cast<int>(text.size()));
    } else if (pushLike) {
        // A checked push-like box stays sunken after the release, but its text shifts only while
        // it is actually pressed.
        DrawFace(dc, r, s->pushed || (style & BS_PUSHLIKE && s->check), k == BS_DEFPUSHBUTTON);
        SetBkMode(dc, TRANSPARENT);
        if (s->pushed) OffsetRect(&r, 1, 1);
        DrawTextA(dc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        FillUnlessHollow(dc, r, br);
        // Centres the 13-pixel mark vertically: a client height of 21 gives top = 4. The text
        // starts 4 pixels right of the mark, at x = 17.
        int box = 13, top = (r.bottom - box) / 2;
        RECT mark{0, top, box, top + box};
        DrawMark(dc, mark, IsRadio(k), s->check != BST_UNCHECKED, enabled);
        SetBkMode(dc, TRANSPARENT);
        RECT tr{box + 4, 0, r.right, r.bottom};
        DrawTextA(dc, text.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, oldFont);
    EndPaint(h, &ps);
}

LRESULT DlgCode(HWND h) {
    DWORD k = Kind(h);
    if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    // An owner-drawn button is no push button to the dialog keys: Enter on it is the default command.
    if (k == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadio(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (k == BS_GROUPBOX) return DLGC_STATIC;
    return DLGC_BUTTON;
}

// Does nothing when the state is unchanged, so mouse moves and repeated key-down messages cause no
// extra repaints.
void SetPushed(HWND h, ButtonState* s, bool on) {
    if (s->pushed == on) return;
    s->pushed = on;
    InvalidateRect(h, nullptr, FALSE);
}

LRESULT OnMessage(HWND h, ButtonState* s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_GETDLGCODE:
            return DlgCode(h);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focus = msg == WM_SETFOCUS;
            // Losing the focus raises the button, so a space key released later finds pushed false
            // and makes no click.
            if (!s->focus) SetPushed(h, s, false);
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_ENABLE:
        case WM_SETTEXT: {
            // The default handling runs first, so that the repaint sees the new text or enabled
            // state.
            LRESULT r = DefWindowProcA(h, msg, wp, lp);
            InvalidateRect(h, nullptr, TRUE);
            return r;
        }
        case WM_LBUTTONDOWN:
        // The class has CS_DBLCLKS, so the second press of a quick pair arrives as this message;
        // it must count as a normal press or that click would be lost.
        case WM_LBUTTONDBLCLK:
            if (Kind(h) == BS_GROUPBOX) return 0;
            s->tracking = true;
            SetCapture(h);
            if (GetFocus() != h) SetFocus(h);
            SetPushed(h, s, true);
            return 0;
        case WM_MOUSEMOVE:
            // Dragging off the button raises it and dragging back presses it again, while tracking
            // goes on.
            if (s->tracking) SetPushed(h, s, Inside(h, lp));
            return 0;
        case WM_LBUTTONUP: {
            if (!s->tracking) return 0;
            // Cleared before the capture is released, so that WM_CAPTURECHANGED finds nothing left
            // to cancel. Clicked comes last, when the button is already raised and the mouse free
            // for whatever the parent does.
            s->tracking = false;
            bool in = Inside(h, lp);
            SetPushed(h, s, false);
            if (GetCapture() == h) ReleaseCapture();
            if (in) Clicked(h, s);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Another window took the mouse in mid-press: the press is dropped without a click.
            if (s->tracking) {
                s->tracking = false;
                SetPushed(h, s, false);
            }
            return 0;
        case WM_KEYDOWN:
            if (wp == VK_SPACE) SetPushed(h, s, true);
            return 0;
        case WM_KEYUP:
            if (wp == VK_SPACE && s->pushed) {
                SetPushed(h, s, false);
                Clicked(h, s);
            }
            return 0;
        case BM_GETCHECK:
            return static_cast<LRESULT>(s->check);
        case BM_SETCHECK:
            if (IsCheck(Kind(h)) || IsRadio(Kind(h))) {
                s->check = wp;
                InvalidateRect(h, nullptr, FALSE);
            }
            return 0;
        case BM_GETSTATE:
            return static_cast<LRESULT>(s->check) | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0);
        case BM_SETSTATE:
            SetPushed(h, s, wp != 0);
            return 0;
        case BM_SETSTYLE:
            // Only the type bits are replaced; other bits in wp are ignored and the remaining
            // window style is kept.
            SetWindowLongA(h, GWL_STYLE, static_cast<LONG>((Style(h) & ~BS_TYPEMASK) | (wp & BS_TYPEMASK)));
            if (lp) InvalidateRect(h, nullptr, TRUE);
            return 0;
        case BM_CLICK:
            Clicked(h, s);
            return 0;
        default:
            return DefWindowProcA(h, msg, wp, lp);
    }
}

}  // namespace

void RegisterButton() {
    RegisterControlClass("Button", ControlProc<ButtonState, Paint, OnMessage>, CS_DBLCLKS | CS_PARENTDC,
                         nullptr, 8);
}

}  // namespace w32::ui
