// "msctls_trackbar32": a horizontal slider with a range and a position; dragging the thumb or
// clicking the channel moves it and tells the parent with WM_HSCROLL.
#include <algorithm>

#include "w32/ui/control_proc.h"

namespace w32::ui {
namespace {

// Runs a slider whose position the user changes by dragging, clicking or keys. OnMessage answers
// the queries and range settings itself and leaves the rest to Input, which goes through Move to
// clamp the position, repaint and notify the parent with Tell. XOf and PosOf convert between
// positions and pixels over the same channel, so painting and hit testing agree. Changes made by
// TBM_ messages are not reported to the parent.
constexpr int kThumbW = 10;
constexpr int kMargin = 8;

// Between messages minPos <= pos <= maxPos holds; Move and the TBM_ setters clamp to keep it.
struct TrackState {
    int minPos = 0;
    int maxPos = 100;
    int pos = 0;
    bool dragging = false;
    bool focus = false;
};

// Zero for a range with one position, so code that divides by it checks first.
int Span(const TrackState* s) { return std::max(0, s->maxPos - s->minPos); }

int ChannelLength(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    // At least 1 even in a very narrow window, because PosOf divides by it.
    return std::max(1, static_cast<int>(r.right) - 2 * kMargin);
}

// Gives the centre of the thumb. In a client 216 wide the channel is 200, so position 25 of 0 to
// 100 lies at 8 + 50 = 58.
int XOf(HWND h, const TrackState* s) {
    int span = Span(s);
    return kMargin + (span ? (s->pos - s->minPos) * ChannelLength(h) / span : 0);
}

int PosOf(HWND h, const TrackState* s, int x) {
    int len = ChannelLength(h), span = Span(s);
    int a = std::clamp(x - kMargin, 0, len);
    // Adding half the length rounds to the nearest position: in that channel x 58 gives 25 and x
    // 59, exactly 25.5, gives 26.
    return s->minPos + (span * a + len / 2) / len;
}

void Tell(HWND h, WORD code, int pos) {
    HWND parent = GetParent(h);
    if (parent)
        SendMessageA(parent, WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                     reinterpret_cast<LPARAM>(h));
}

void Move(HWND h, TrackState* s, int pos, WORD code) {
    pos = std::clamp(pos, s->minPos, s->maxPos);
    if (pos != s->pos) {
        s->pos = pos;
        InvalidateRect(h, nullptr, TRUE);
    }
    // Sent even if the position did not change, and after it is stored, so a parent that asks for
    // TBM_GETPOS gets the new value.
    Tell(h, code, s->pos);
}

void Paint(HWND h, TrackState* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    FillUnlessHollow(dc, r, ControlBrush(h, dc, WM_CTLCOLORSTATIC));
    int cy = r.bottom / 2;
    RECT channel{kMargin, cy - 2, r.right - kMargin, cy + 2};
    DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT);
    if (!(GetWindowLongA(h, GWL_STYLE) & TBS_NOTICKS)) {
        // Wide ranges get about ten steps: 0 to 100 ticks every 10, while 0 to 25 ticks every 2
        // and ends at 24. The span test in the loop prevents a division by zero.
        int span = Span(s), step = span > 20 ? span / 10 : 1;
        for (int v = s->minPos; span && v <= s->maxPos; v += step) {
            int x = kMargin + (v - s->minPos) * ChannelLength(h) / span;
            RECT tick{x, r.bottom - 4, x + 1, r.bottom - 1};
            FillRect(dc, &tick, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    }
    int x = XOf(h, s);
    RECT thumb{x - kThumbW / 2, cy - 8, x + kThumbW / 2, cy + 8};
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    EndPaint(h, &ps);
}

LRESULT Input(HWND h, TrackState* s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_LBUTTONDOWN: {
            if (GetFocus() != h) SetFocus(h);
            int x = GET_X_LPARAM(lp), tx = XOf(h, s);
            // The same bounds as the painted thumb: with its centre at 58, x 53 to 62 starts a
            // drag.
            if (x >= tx - kThumbW / 2 && x < tx + kThumbW / 2) {
                s->dragging = true;
                SetCapture(h);
            } else {
                // A click beside the thumb moves a fifth of the range, 20 for 0 to 100, and at
                // least 1 on short ranges.
                Move(h, s, s->pos + (x < tx ? -1 : 1) * std::max(1, Span(s) / 5),
                     x < tx ? TB_PAGEUP : TB_PAGEDOWN);
                Tell(h, TB_ENDTRACK, s->pos);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s->dragging) Move(h, s, PosOf(h, s, GET_X_LPARAM(lp)), TB_THUMBTRACK);
            return 0;
        case WM_LBUTTONUP:
            if (!s->dragging) return 0;
            // Cleared before the capture is released and the parent is told, so messages arriving
            // during those calls find the drag over.
            s->dragging = false;
            if (GetCapture() == h) ReleaseCapture();
            Tell(h, TB_THUMBPOSITION, s->pos);
            Tell(h, TB_ENDTRACK, s->pos);
            return 0;
        case WM_KEYDOWN: {
            // Steps may go one past the end; Move clamps them. Other keys leave the position as it
            // is and send nothing.
            int to = wp == VK_LEFT || wp == VK_UP      ? s->pos - 1
                     : wp == VK_RIGHT || wp == VK_DOWN ? s->pos + 1
                     : wp == VK_HOME                   ? s->minPos
                     : wp == VK_END                    ? s->maxPos
                                                       : s->pos;
            if (to != s->pos) {
                Move(h, s, to, to < s->pos ? TB_LINEUP : TB_LINEDOWN);
                Tell(h, TB_ENDTRACK, s->pos);
            }
            return 0;
        }
        default:
            return DefWindowProcA(h, msg, wp, lp);
    }
}

LRESULT OnMessage(HWND h, TrackState* s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_GETDLGCODE:
            // Without this a dialog would use the arrow keys to move the focus.
            return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focus = msg == WM_SETFOCUS;
            return 0;
        case TBM_GETPOS:
            return s->pos;
        case TBM_GETRANGEMIN:
            return s->minPos;
        case TBM_GETRANGEMAX:
            return s->maxPos;
        case TBM_SETRANGE:
        case TBM_SETRANGEMIN:
        case TBM_SETRANGEMAX:
            // The SHORT casts keep negative limits: a low word of 0xFFF6 becomes -10.
            if (msg == TBM_SETRANGE)
                s->minPos = static_cast<SHORT>(LOWORD(lp)), s->maxPos = static_cast<SHORT>(HIWORD(lp));
            if (msg == TBM_SETRANGEMIN) s->minPos = static_cast<int>(lp);
            if (msg == TBM_SETRANGEMAX) s->maxPos = static_cast<int>(lp);
            // The minimum wins over a smaller maximum. This must precede the clamp, which needs
            // ordered limits.
            if (s->maxPos < s->minPos) s->maxPos = s->minPos;
            s->pos = std::clamp(s->pos, s->minPos, s->maxPos);
            // wParam is the caller's redraw flag.
            if (wp) InvalidateRect(h, nullptr, TRUE);
            return 0;
        case TBM_SETPOS:
            s->pos = std::clamp(static_cast<int>(lp), s->minPos, s->maxPos);
            if (wp) InvalidateRect(h, nullptr, TRUE);
            return 0;
        default:
            return Input(h, s, msg, wp, lp);
    }
}

}  // namespace

void RegisterTrackBar() {
    RegisterControlClass(TRACKBAR_CLASSA, ControlProc<TrackState, Paint, OnMessage>, CS_PARENTDC, nullptr, 8);
}

}  // namespace w32::ui
