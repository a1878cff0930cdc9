// "Edit": a single-line edit (scrolling sideways with ES_AUTOHSCROLL) or a multi-line,
// usually read-only, text box. Double-byte characters arrive as two WM_CHAR bytes, lead first.
#include "w32/sys/codepage.h"
#include "w32/ui/edit_text.h"
#include "w32/ui/control_proc.h"

namespace w32::ui {
namespace {

// Puts an edit window around an EditText, which holds the text, caret and selection, while
// EditState adds the font, scrolling and input state. OnMessage turns window messages into calls
// on the text. Edits that alter it end in Changed, which scrolls, repaints and notifies the
// parent; moves of the caret or selection end in Moved, which does not notify. Text positions are
// byte offsets, and they are matched to pixels by measuring the text before them in the edit's own
// font.
struct EditState {
    EditText text;
    HFONT font = nullptr;
    int scrollX = 0;    // pixels scrolled off the left (single line)
    int firstLine = 0;  // multi-line
    // First byte of a double-byte character whose second byte has not come yet; -1 when there is
    // none.
    int pendingLead = -1;
    bool focus = false;
    // True while a selection is being dragged with the left button down.
    bool tracking = false;
};

DWORD Style(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
bool ReadOnly(HWND h) { return Style(h) & ES_READONLY; }
bool Multi(HWND h) { return Style(h) & ES_MULTILINE; }

// Width of the first n bytes, which is also the x offset of position n. An empty prefix is 0
// without asking the DC.
int TextWidth(HDC dc, const std::string& s, size_t n) {
    SIZE sz{0, 0};
    if (n) GetTextExtentPoint32A(dc, s.data(), static_cast<int>(n), &sz);
    return sz.cx;
}

// Runs f at once on a DC with the edit's font selected, so widths measured outside painting match
// what Paint draws. The old font goes back before the DC is released.
template <typename F>
void WithDC(HWND h, EditState* s, F f) {
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, s->font ? s->font : DefaultFont());
    f(dc);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
}

// Keeps the caret visible by scrolling a single-line edit sideways.
void ScrollToCaret(HWND h, EditState* s) {
    if (Multi(h)) return;
    RECT r;
    GetClientRect(h, &r);
    // Leaves a margin of 2 pixels on each side.
    int width = r.right - 4;
    WithDC(h, s, [&](HDC dc) {
        int x = TextWidth(dc, s->text.Text(), s->text.Caret());
        // Scrolls just far enough: with width 96 and the caret at 150, scrollX becomes 54 and the
        // caret sits at the right edge. If it then moves to 20, the next line brings scrollX down
        // to 20.
        if (x - s->scrollX > width) s->scrollX = x - width;
        if (x < s->scrollX) s->scrollX = x;
    });
}

// Where a single line's text starts: scrolled from the left, or, when ES_RIGHT or ES_CENTER asks
// and the whole text fits, against the right edge or in the middle.
int LineOrigin(HWND h, EditState* s, HDC dc) {
    const DWORD align = Style(h) & (ES_RIGHT | ES_CENTER);
    if (align) {
        RECT r;
        GetClientRect(h, &r);
        const std::string& t = s->text.Text();
        const int free = r.right - 4 - TextWidth(dc, t, t.size());
        // In a client 100 wide, a text of 40 leaves 96 - 40 = 56 free: it starts at 58 for
        // ES_RIGHT and at 30 for ES_CENTER. A text that fills the width falls through to the
        // scrolled origin.
        if (free > 0) return 2 + (align & ES_RIGHT ? free : free / 2);
    }
    return 2 - s->scrollX;
}

// To be called after the text has been altered. EN_UPDATE goes out before the repaint is
// requested, EN_CHANGE after it. A parent that sets this edit's text from either one comes back in
// here, as WM_SETTEXT ends in this call too.
void Changed(HWND h, EditState* s) {
    ScrollToCaret(h, s);
    NotifyParent(h, EN_UPDATE);
    InvalidateRect(h, nullptr, TRUE);
    NotifyParent(h, EN_CHANGE);
}

// For caret and selection moves, where the text is the same and the parent need not hear of it.
void Moved(HWND h, EditState* s) {
    ScrollToCaret(h, s);
    InvalidateRect(h, nullptr, FALSE);
}

void Paint(HWND h, EditState* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    // A read-only edit asks its parent for colours as a static control does.
    HBRUSH br = ControlBrush(h, dc, ReadOnly(h) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    FillUnlessHollow(dc, r, br);
    HGDIOBJ old = SelectObject(dc, s->font ? s->font : DefaultFont());
    // Keeps the text from painting its own background over the brush.
    SetBkMode(dc, TRANSPARENT);
    const std::string& t = s->text.Text();
    if (Multi(h)) {
        RECT tr{2, 1, r.right - 2, r.bottom};
        DrawTextA(dc, t.c_str(), static_cast<int>(t.size()), &tr, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    } else {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        int y = (r.bottom - tm.tmHeight) / 2, x0 = LineOrigin(h, s, dc);
        size_t a = s->text.SelStart(), b = s->text.SelEnd();
        TextOutA(dc, x0, y, t.c_str(), static_cast<int>(t.size()));
        if (s->focus && a != b) {
            // The selection is shown by inverting pixels, so the text must already be drawn.
            // Without the focus it is not shown.
            RECT sel{x0 + TextWidth(dc, t, a), y, x0 + TextWidth(dc, t, b), y + tm.tmHeight};
            InvertRect(dc, &sel);
        }
        // The caret is a strip one pixel wide, inverted in the same way; a read-only edit has
        // none.
        if (s->focus && !ReadOnly(h)) {
            int cx = x0 + TextWidth(dc, t, s->text.Caret());
            RECT caret{cx, y, cx + 1, y + tm.tmHeight};
            InvertRect(dc, &caret);
        }
    }
    SelectObject(dc, old);
    EndPaint(h, &ps);
}

// The byte position nearest to x (client coordinates).
size_t PosFromX(HWND h, EditState* s, int x) {
    size_t best = 0;
    WithDC(h, s, [&](HDC dc) {
        const std::string& t = s->text.Text();
        int target = x - (Multi(h) ? 2 - s->scrollX : LineOrigin(h, s, dc));
        size_t i = 0;
        while (i < t.size()) {
            // Steps by whole characters, so a click cannot land between the two bytes of one.
            size_t n = cp::CharLength(t, i);
            // The nearer edge wins: for a character from 10 to 20 the middle is 15, so 14 lands
            // before it and 15 after it. A point past the text gives its full length.
            int mid = (TextWidth(dc, t, i) + TextWidth(dc, t, i + n)) / 2;
            if (target < mid) break;
            i += n;
        }
        best = i;
    });
    return best;
}

// For input from the user, by typing or pasting, which a read-only edit ignores. A refused
// insertion is reported as EN_MAXTEXT.
void InsertTyped(HWND h, EditState* s, const std::string& bytes) {
    if (ReadOnly(h)) return;
    if (s->text.Insert(bytes))
        Changed(h, s);
    else
        NotifyParent(h, EN_MAXTEXT);
}

void OnChar(HWND h, EditState* s, WPARAM wp) {
    auto b = static_cast<unsigned char>(wp & 0xFF);
    // This has to come before the tests below, because a second byte can have the value of an
    // ordinary ASCII character. The lead is cleared first, so it is gone even when a number edit
    // drops the pair.
    if (s->pendingLead >= 0) {
        std::string two{static_cast<char>(s->pendingLead), static_cast<char>(b)};
        s->pendingLead = -1;
        if (Style(h) & ES_NUMBER) return;
        return InsertTyped(h, s, two);
    }
    if (cp::IsLeadByte(b)) {
        s->pendingLead = b;
        return;
    }
    if (b == '\b') {
        if (!ReadOnly(h) && s->text.Backspace()) Changed(h, s);
        return;
    }
    // Ctrl+C, Ctrl+V and Ctrl+X arrive as the control characters 3, 22 and 24.
    if (b == 3 || b == 22 || b == 24) {
        // Sent as messages so that the keys and a program's own WM_COPY, WM_PASTE or WM_CUT take
        // the same path.
        SendMessageA(h, b == 3 ? WM_COPY : b == 22 ? WM_PASTE : WM_CUT, 0, 0);
        return;
    }
    // Other control characters are dropped. Enter counts only in a multi-line edit, where it is
    // stored as "\r\n".
    if (b < 0x20 && !(b == '\r' && Multi(h))) return;
    if ((Style(h) & ES_NUMBER) && (b < '0' || b > '9')) return;  // a number edit takes digits only
    InsertTyped(h, s, b == '\r' ? std::string("\r\n") : std::string(1, static_cast<char>(b)));
}

// Returns true when the key was used; OnMessage hands the rest to DefWindowProcA. The moves share
// the Moved call at the end, while Delete alters the text and goes through Changed.
bool OnKey(HWND h, EditState* s, WPARAM vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (vk) {
        case VK_LEFT:
            s->text.MoveLeft(shift);
            break;
        case VK_RIGHT:
            s->text.MoveRight(shift);
            break;
        case VK_HOME:
            s->text.Home(shift);
            break;
        case VK_END:
            s->text.End(shift);
            break;
        case VK_DELETE:
            // Used up even if nothing was deleted.
            if (!ReadOnly(h) && s->text.Delete()) Changed(h, s);
            return true;
        default:
            return false;
    }
    Moved(h, s);
    return true;
}

LRESULT OnMessage(HWND h, EditState* s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_GETDLGCODE:
            // Read by the dialog's HandleKey: the arrows stay with the edit, and Tab into it
            // selects the text. Only a writable multi-line edit keeps all keys, so in a
            // single-line one Enter still presses the default button.
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
                   (Multi(h) && !ReadOnly(h) ? DLGC_WANTALLKEYS : 0);
        case WM_SETTEXT:
            // The default handling also gets the text, so the window's own copy follows the
            // edit's.
            DefWindowProcA(h, msg, wp, lp);
            s->text.SetText(lp ? reinterpret_cast<const char*>(lp) : "");
            s->scrollX = 0;
            Changed(h, s);
            return TRUE;
        case WM_GETTEXT: {
            if (!lp || wp == 0) return 0;
            const std::string& t = s->text.Text();
            // The buffer size wp counts the terminating zero, hence the early return for 0, where
            // wp - 1 would wrap round. With wp = 4 a text of 2 bytes is copied whole, and one of 5
            // is cut at Boundary(3).
            size_t n = t.size() < wp - 1 ? t.size() : s->text.Boundary(wp - 1);
            t.copy(reinterpret_cast<char*>(lp), n);
            reinterpret_cast<char*>(lp)[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(s->text.Text().size());
        case EM_LIMITTEXT:
            s->text.SetLimit(wp);
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(s->text.Limit());
        case EM_SETREADONLY: {
            DWORD st = Style(h);
            // The style bit is the only record of this state, and ReadOnly looks at it on each
            // call.
            SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(wp ? st | ES_READONLY : st & ~ES_READONLY));
            return TRUE;
        }
        case EM_GETSEL:
            if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(s->text.SelStart());
            if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(s->text.SelEnd());
            // The packed answer has just 16 bits for each end; the two pointers receive 32.
            return MAKELONG(static_cast<WORD>(s->text.SelStart()), static_cast<WORD>(s->text.SelEnd()));
        case EM_SETSEL: {
            auto a = static_cast<intptr_t>(wp), b = static_cast<intptr_t>(lp);
            // A negative start drops the selection and leaves the caret where it is. A negative
            // end means the end of the text, so 0 and -1 select everything.
            if (a < 0) a = static_cast<intptr_t>(s->text.Caret()), b = a;
            s->text.Select(static_cast<size_t>(a), b < 0 ? std::string::npos : static_cast<size_t>(b));
            Moved(h, s);
            return 0;
        }
        case EM_REPLACESEL:
            // Works on a read-only edit too: that style holds back the user, not the program.
            if (s->text.Insert(lp ? reinterpret_cast<const char*>(lp) : "")) Changed(h, s);
            return 0;
        case WM_COPY:
        case WM_CUT:
            if (s->text.SelStart() != s->text.SelEnd()) SetClipboardText(s->text.Selected());
            if (msg == WM_CUT && !ReadOnly(h) && s->text.Backspace()) Changed(h, s);
            return 0;
        case WM_PASTE:
            if (!ReadOnly(h)) InsertTyped(h, s, ClipboardText());
            return 0;
        case WM_CLEAR:
            if (!ReadOnly(h) && s->text.SelStart() != s->text.SelEnd() && s->text.Delete()) Changed(h, s);
            return 0;
        case WM_CHAR:
            OnChar(h, s, wp);
            return 0;
        case WM_KEYDOWN:
            if (OnKey(h, s, wp)) return 0;
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focus = msg == WM_SETFOCUS;
            // Half a character does not survive a change of focus, or its lead byte would pair
            // with a later, unrelated one.
            s->pendingLead = -1;
            InvalidateRect(h, nullptr, FALSE);
            NotifyParent(h, s->focus ? EN_SETFOCUS : EN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN:
            if (GetFocus() != h) SetFocus(h);
            // Both ends on the same spot make an empty selection there, and this spot is the
            // anchor for a following drag.
            s->text.Select(PosFromX(h, s, GET_X_LPARAM(lp)), PosFromX(h, s, GET_X_LPARAM(lp)));
            s->tracking = true;
            // With the capture, the drag goes on when the pointer leaves the window.
            SetCapture(h);
            Moved(h, s);
            return 0;
        case WM_MOUSEMOVE:
            if (s->tracking) {
                s->text.Select(s->text.Anchor(), PosFromX(h, s, GET_X_LPARAM(lp)));
                Moved(h, s);
            }
            return 0;
        case WM_LBUTTONUP:
            // The capture is released only if this window still has it; another one may have taken
            // it during the drag.
            if (s->tracking && GetCapture() == h) ReleaseCapture();
            s->tracking = false;
            return 0;
        default:
            break;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// The window's text at creation is the edit's first text, caret at its start.
void Created(EditState* s, const CREATESTRUCTA* cs) {
    // Does not go through Changed, so the parent gets no EN_UPDATE or EN_CHANGE while the edit is
    // being created.
    if (cs && cs->lpszName) s->text.SetText(cs->lpszName);
    s->text.Select(0, 0);
}

}  // namespace

void RegisterEdit() {
    RegisterControlClass("Edit", ControlProc<EditState, Paint, OnMessage, Created>, CS_DBLCLKS | CS_PARENTDC,
                         nullptr, 8);
}

}  // namespace w32::ui
