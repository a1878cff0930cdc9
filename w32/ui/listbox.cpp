// "ListBox": single or extended selection, owner-drawn fixed-height items, several columns
// scrolled sideways, window scroll bars, keys and the wheel. The drop-down list of a combo box
// is one of these in a popup window (see combo.cpp).
#include <algorithm>
#include <vector>

#include "w32/ui/control_proc.h"
#include "w32/ui/listbox_internal.h"

namespace w32::ui {
namespace {

// An owner-drawn list without LBS_HASSTRINGS keeps the program's value in data and leaves text
// empty.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool sel = false;
};

// State of one list window. cur and anchor are indices into items with -1 for none, so Insert and
// Delete have to shift them along with the items.
struct ListState {
    std::vector<Item> items;
    int cur = -1;     // selection (single) or caret (extended)
    int anchor = -1;  // extended selection anchor
    int top = 0;
    int itemHeight = 16;
    int columnWidth = 100;
    HFONT font = nullptr;
    bool focus = false;
    bool tracking = false;
    HWND notify = nullptr;  // where notifications go; the parent when null
    bool comboList = false;
};

DWORD Style(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
bool Extended(HWND h) { return Style(h) & LBS_EXTENDEDSEL; }
bool MultiColumn(HWND h) { return Style(h) & LBS_MULTICOLUMN; }
int Count(const ListState* s) { return static_cast<int>(s->items.size()); }
// The signed cast makes a -1 sent as WPARAM negative, so it is refused and not taken as a huge
// index.
bool Valid(const ListState* s, WPARAM i) {
    return static_cast<intptr_t>(i) >= 0 && static_cast<intptr_t>(i) < Count(s);
}

RECT Client(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    return r;
}
int Rows(HWND h, const ListState* s) {
    // Counts whole rows, 6 for a height of 100 and items of 16. At least 1 is returned even in a
    // window lower than one item, because callers divide by the result.
    return std::max(1, static_cast<int>(Client(h).bottom) / s->itemHeight);
}
int Columns(HWND h, const ListState* s) {
    return std::max(1, static_cast<int>(Client(h).right) / std::max(1, s->columnWidth));
}
// Items that fit in the window at once.
int PageItems(HWND h, const ListState* s) { return MultiColumn(h) ? Rows(h, s) * Columns(h, s) : Rows(h, s); }

// Several columns are filled downwards and then to the right. With 4 rows and top at 4, item 9 is
// in column 9 / 4 - 4 / 4 = 1 and row 9 % 4 = 1.
RECT ItemRect(HWND h, const ListState* s, int i) {
    RECT c = Client(h);
    if (MultiColumn(h)) {
        int rows = Rows(h, s), col = i / rows - s->top / rows, row = i % rows;
        return RECT{col * s->columnWidth, row * s->itemHeight, (col + 1) * s->columnWidth,
                    (row + 1) * s->itemHeight};
    }
    int y = (i - s->top) * s->itemHeight;
    return RECT{0, y, c.right, y + s->itemHeight};
}

int ItemFromPoint(HWND h, const ListState* s, int x, int y) {
    int i;
    if (MultiColumn(h)) {
        int rows = Rows(h, s);
        // The strip below the last whole row belongs to no item; without this test it would count
        // as the first row of the next column.
        if (y >= rows * s->itemHeight) return -1;
        i = s->top + (x / std::max(1, s->columnWidth)) * rows + y / s->itemHeight;
    } else {
        i = s->top + y / s->itemHeight;
    }
    // The signs are tested on the coordinates themselves, since division rounds towards zero and
    // would turn a y of -5 into row 0.
    return x < 0 || y < 0 || i >= Count(s) ? -1 : i;
}

// Tells the notify window, or else the parent, by WM_COMMAND. A combo box's list reports even
// without LBS_NOTIFY, as the combo box depends on it.
void Notify(HWND h, ListState* s, WORD code) {
    if (!s->comboList && !(Style(h) & LBS_NOTIFY)) return;
    HWND to = s->notify ? s->notify : GetParent(h);
    if (to) SendMessageA(to, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), code), reinterpret_cast<LPARAM>(h));
}

// The largest top that still fills the window. With several columns it is the start of a column:
// 10 items in 4 rows make 3 columns, and if 2 fit, the result is (3 - 2) * 4 = 4.
int MaxTop(HWND h, const ListState* s) {
    int n = Count(s);
    if (MultiColumn(h)) {
        int rows = Rows(h, s), cols = (n + rows - 1) / rows;
        return std::max(0, cols - Columns(h, s)) * rows;
    }
    return std::max(0, n - Rows(h, s));
}

// Gives the scroll bar the list's position, counted in columns for a multi-column list and in
// items otherwise. nMax is the last index, not the count: 10 items and 4 rows give nMax 9 and page
// 4, so the bar ends at 9 - 4 + 1 = 6, the same as MaxTop.
void UpdateScroll(HWND h, ListState* s) {
    DWORD st = Style(h);
    bool multi = MultiColumn(h);
    int bar = multi ? SB_HORZ : SB_VERT;
    if (!(st & (multi ? WS_HSCROLL : WS_VSCROLL))) return;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    if (st & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
    if (multi) {
        int rows = Rows(h, s);
        si.nMax = std::max(0, (Count(s) + rows - 1) / rows - 1);
        si.nPage = static_cast<UINT>(Columns(h, s));
        si.nPos = s->top / rows;
    } else {
        si.nMax = std::max(0, Count(s) - 1);
        si.nPage = static_cast<UINT>(Rows(h, s));
        si.nPos = s->top;
    }
    SetScrollInfo(h, bar, &si, TRUE);
}

void SetTop(HWND h, ListState* s, int top) {
    // A multi-column list starts with a whole column, so top is rounded down to a multiple of the
    // row count: with 4 rows, 6 becomes 4.
    if (MultiColumn(h)) top -= top % Rows(h, s);
    top = std::clamp(top, 0, MaxTop(h, s));
    // Without a change there is nothing to repaint, so scrolling against either end does not
    // flicker.
    if (top == s->top) return;
    s->top = top;
    UpdateScroll(h, s);
    InvalidateRect(h, nullptr, TRUE);
}

// Scrolls just far enough to show item i, and not at all when it is already in view. With 5 rows
// and top at 0, item 7 gives a top of 7 - 5 + 1 = 3 and becomes the last row.
void EnsureVisible(HWND h, ListState* s, int i) {
    if (i < 0) return;
    int page = PageItems(h, s);
    if (MultiColumn(h)) {
        // Here whole columns move. With 4 rows, 2 columns and top at 0, item 9 is in column 2, so
        // top becomes (2 - 2 + 1) * 4 = 4.
        int rows = Rows(h, s);
        if (i < s->top)
            SetTop(h, s, i - i % rows);
        else if (i >= s->top + page)
            SetTop(h, s, (i / rows - Columns(h, s) + 1) * rows);
        return;
    }
    if (i < s->top)
        SetTop(h, s, i);
    else if (i >= s->top + page)
        SetTop(h, s, i - page + 1);
}

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// Single selection: the one selected item; extended: clears all and selects [a, b].
void SelectRange(ListState* s, int a, int b) {
    if (a > b) std::swap(a, b);
    // Flags outside the range are cleared in the same pass. Passing -1 for both ends matches no
    // item, which is how LB_SETCURSEL clears the selection.
    for (int i = 0; i < Count(s); ++i) s->items[static_cast<size_t>(i)].sel = i >= a && i <= b;
}

// A user moved to item i: selects it (with shift: extends from the anchor; ctrl: toggles).
bool UserSelect(HWND h, ListState* s, int i, bool shift, bool ctrl) {
    if (i < 0 || i >= Count(s)) return false;
    // The old flags are kept to find out at the end whether anything changed; choosing the same
    // item again sends no notification.
    std::vector<bool> before;
    for (auto& it : s->items) before.push_back(it.sel);
    int oldCur = s->cur;
    // Ctrl is tested before shift, so with both held the item is toggled.
    if (Extended(h) && ctrl) {
        s->items[static_cast<size_t>(i)].sel = !s->items[static_cast<size_t>(i)].sel;
        s->anchor = i;
    } else if (Extended(h) && shift && s->anchor >= 0) {
        // The anchor stays put, so further shifted moves pivot on it: from anchor 3, going to 6
        // selects 3 to 6, and then going to 1 selects 1 to 3.
        SelectRange(s, s->anchor, i);
    } else {
        SelectRange(s, i, i);
        s->anchor = i;
    }
    s->cur = i;
    EnsureVisible(h, s, i);
    Redraw(h);
    bool changed = oldCur != i;
    for (size_t k = 0; k < before.size(); ++k) changed = changed || before[k] != s->items[k].sel;
    // Sent last, because the receiver runs inside this call and may ask for the selection, which
    // must already be the new one.
    if (changed) Notify(h, s, LBN_SELCHANGE);
    return changed;
}

// Draws one item. In an owner-drawn list the owner gets WM_DRAWITEM and does the whole drawing,
// background and selection included.
void PaintItem(HWND h, ListState* s, HDC dc, int i, HBRUSH bg) {
    RECT r = ItemRect(h, s, i);
    const Item& it = s->items[static_cast<size_t>(i)];
    DWORD st = Style(h);
    if (st & LBS_OWNERDRAWFIXED) {
        UINT state = (it.sel ? ODS_SELECTED : 0) | (s->focus && i == s->cur ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
        // The same choice of receiver as in Notify, so a combo box hears about its list's items
        // even though it may not be the list's parent.
        HWND owner = s->notify ? s->notify : GetParent(h);
        DRAWITEMSTRUCT dis{s->comboList ? ODT_COMBOBOX : ODT_LISTBOX,
                           static_cast<UINT>(GetDlgCtrlID(h)),
                           static_cast<UINT>(i),
                           ODA_DRAWENTIRE,
                           state,
                           h,
                           dc,
                           r,
                           it.data};
        if (owner) SendMessageA(owner, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    if (it.sel) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        // The background brush may be hollow, in which case the item is drawn over what is already
        // there.
        FillUnlessHollow(dc, r, bg);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    }
    RECT tr = r;
    tr.left += 2;
    DrawTextA(dc, it.text.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void Paint(HWND h, ListState* s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT c = Client(h);
    HBRUSH bg = ControlBrush(h, dc, WM_CTLCOLORLISTBOX);
    // Read after ControlBrush, which lets the parent set the DC's colours.
    COLORREF text = GetTextColor(dc);
    FillUnlessHollow(dc, c, bg);
    HGDIOBJ old = SelectObject(dc, s->font ? s->font : DefaultFont());
    SetBkMode(dc, TRANSPARENT);
    // Whole rows plus a partly visible last row (or column).
    int extra = MultiColumn(h) ? (c.right % std::max(1, s->columnWidth) ? Rows(h, s) : 0)
                               : (c.bottom % s->itemHeight ? 1 : 0);
    // One past the last item to paint. With a height of 100, items of 16 and top at 2 this is 2 +
    // 6 + 1 = 9, so items 2 to 8 are painted if the list has that many.
    int last = std::min(Count(s), s->top + PageItems(h, s) + extra);
    for (int i = s->top; i < last; ++i) {
        // Drawing an item can leave another text colour in the DC, for example after a selected
        // one, so the parent's colour is set again each time.
        SetTextColor(dc, text);
        PaintItem(h, s, dc, i, bg);
    }
    // The previous font goes back before EndPaint gives up the DC, so the control's font does not
    // stay selected in it.
    SelectObject(dc, old);
    EndPaint(h, &ps);
}

// Turns a key into an item index that may lie past the end of the list. With 10 items and 6 rows,
// Page Down from item 8 gives 13, which the clamp in OnKey turns into 9.
int KeyTarget(HWND h, ListState* s, WPARAM vk) {
    // A page in a single column is one row less than the window, so one row of the old view
    // remains as a landmark.
    int cur = std::max(s->cur, 0), page = std::max(1, Rows(h, s) - (MultiColumn(h) ? 0 : 1));
    int rows = MultiColumn(h) ? Rows(h, s) : 1;
    switch (vk) {
        case VK_UP:
            return cur - 1;
        case VK_DOWN:
            // cur was raised from -1 to 0 above, so without this test the first press in a list
            // with no current item would skip item 0.
            return s->cur < 0 ? 0 : cur + 1;
        case VK_LEFT:
            return MultiColumn(h) ? cur - rows : cur - 1;
        case VK_RIGHT:
            return MultiColumn(h) ? cur + rows : cur + 1;
        case VK_PRIOR:
            return cur - (MultiColumn(h) ? PageItems(h, s) : page);
        case VK_NEXT:
            return cur + (MultiColumn(h) ? PageItems(h, s) : page);
        case VK_HOME:
            return 0;
        case VK_END:
            return Count(s) - 1;
        default:
            return -2;
    }
}

void OnKey(HWND h, ListState* s, WPARAM vk) {
    // The clamp below needs a lower bound no greater than the upper one, which an empty list would
    // not give.
    if (Count(s) == 0) return;
    int t = KeyTarget(h, s, vk);
    if (t == -2) return;
    // Ctrl is passed as false, so it does not turn a key move into a toggle.
    UserSelect(h, s, std::clamp(t, 0, Count(s) - 1), GetKeyState(VK_SHIFT) < 0, false);
}

// SetTop limits the result, so the cases can step past either end. The thumb position is in the
// units of UpdateScroll: with 4 rows, thumb 2 in a multi-column list means a top of 8.
void OnScroll(HWND h, ListState* s, WORD code, int thumb) {
    int unit = MultiColumn(h) ? Rows(h, s) : 1;
    int page = MultiColumn(h) ? PageItems(h, s) : std::max(1, Rows(h, s) - 1);
    switch (code) {
        case SB_LINEUP:
            SetTop(h, s, s->top - unit);
            break;
        case SB_LINEDOWN:
            SetTop(h, s, s->top + unit);
            break;
        case SB_PAGEUP:
            SetTop(h, s, s->top - page);
            break;
        case SB_PAGEDOWN:
            SetTop(h, s, s->top + page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            SetTop(h, s, thumb * unit);
            break;
        case SB_TOP:
            SetTop(h, s, 0);
            break;
        case SB_BOTTOM:
            SetTop(h, s, MaxTop(h, s));
            break;
        default:
            break;
    }
}

// Inserts before index at; -1 or the count itself appends. Answers the index the item ended up at.
LRESULT Insert(HWND h, ListState* s, int at, LPARAM lp) {
    if (at < -1 || at > Count(s)) return LB_ERR;
    if (at == -1) at = Count(s);
    Item it;
    // For an owner-drawn list without strings the LPARAM is a plain value and must not be read as
    // a pointer to text.
    if (!(Style(h) & LBS_OWNERDRAWFIXED) || (Style(h) & LBS_HASSTRINGS))
        it.text = lp ? reinterpret_cast<const char*>(lp) : "";
    else
        it.data = static_cast<ULONG_PTR>(lp);
    s->items.insert(s->items.begin() + at, it);
    // The caret and the anchor stay with their items when something is put in front of them. at is
    // 0 or more by now, so a value of -1 stays -1.
    if (s->cur >= at) ++s->cur;
    if (s->anchor >= at) ++s->anchor;
    UpdateScroll(h, s);
    Redraw(h);
    return at;
}

LRESULT Delete(HWND h, ListState* s, WPARAM i) {
    if (!Valid(s, i)) return LB_ERR;
    int at = static_cast<int>(i);
    s->items.erase(s->items.begin() + at);
    // Deleting the current item leaves none current; deleting one in front of it moves the index
    // down by one. The anchor follows the same rule.
    if (s->cur == at)
        s->cur = -1;
    else if (s->cur > at)
        --s->cur;
    if (s->anchor >= at) s->anchor = s->anchor == at ? -1 : s->anchor - 1;
    // The shorter list may not reach as far as the old top. This comes before UpdateScroll, which
    // reports top to the scroll bar.
    s->top = std::clamp(s->top, 0, MaxTop(h, s));
    UpdateScroll(h, s);
    Redraw(h);
    return Count(s);
}

// Answers the LB_ messages. Changes made here send no LBN_SELCHANGE; that comes from UserSelect,
// so a program that sets the selection in its own handler does not call itself again.
LRESULT ListMessage(HWND h, ListState* s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case LB_ADDSTRING:
            return Insert(h, s, -1, lp);
        case LB_INSERTSTRING:
            return Insert(h, s, static_cast<int>(static_cast<intptr_t>(wp)), lp);
        case LB_DELETESTRING:
            return Delete(h, s, wp);
        case LB_RESETCONTENT:
            s->items.clear();
            s->cur = s->anchor = -1;
            s->top = 0;
            UpdateScroll(h, s);
            Redraw(h);
            return 0;
        case LB_GETCOUNT:
            return Count(s);
        case LB_GETCURSEL:
            // In an extended list cur is just the caret, which may sit on an item that is not
            // selected; then there is no current selection to report.
            if (Extended(h))
                return s->cur >= 0 && s->items[static_cast<size_t>(s->cur)].sel ? s->cur : LB_ERR;
            return s->cur;
        case LB_SETCURSEL:
            if (Extended(h)) return LB_ERR;
            if (!Valid(s, wp)) {
                SelectRange(s, -1, -1);
                s->cur = -1;
                Redraw(h);
                return LB_ERR;  // also for -1, which clears the selection
            }
            s->cur = static_cast<int>(wp);
            SelectRange(s, s->cur, s->cur);
            EnsureVisible(h, s, s->cur);
            Redraw(h);
            return s->cur;
        case LB_GETSEL:
            return Valid(s, wp) ? (s->items[wp].sel ? 1 : 0) : LB_ERR;
        case LB_SETSEL: {
            if (!Extended(h)) return LB_ERR;
            auto i = static_cast<intptr_t>(lp);
            if (i == -1) {
                for (auto& it : s->items) it.sel = wp != 0;
            } else if (Valid(s, static_cast<WPARAM>(i))) {
                s->items[static_cast<size_t>(i)].sel = wp != 0;
                // Selecting an item also moves the caret and the anchor to it; deselecting leaves
                // both where they are.
                if (wp) s->cur = s->anchor = static_cast<int>(i);
            } else {
                return LB_ERR;
            }
            Redraw(h);
            return 0;
        }
        case LB_GETSELCOUNT: {
            if (!Extended(h)) return LB_ERR;
            return std::count_if(s->items.begin(), s->items.end(), [](const Item& it) { return it.sel; });
        }
        case LB_GETSELITEMS: {
            if (!Extended(h) || !lp) return LB_ERR;
            auto* out = reinterpret_cast<int*>(lp);
            int n = 0;
            // wParam is the number of ints the caller's array holds. Indices come out in ascending
            // order, and those that do not fit are dropped.
            for (int i = 0; i < Count(s) && n < static_cast<int>(wp); ++i)
                if (s->items[static_cast<size_t>(i)].sel) out[n++] = i;
            return n;
        }
        case LB_GETTEXT:
            if (!Valid(s, wp) || !lp) return LB_ERR;
            if ((Style(h) & LBS_OWNERDRAWFIXED) && !(Style(h) & LBS_HASSTRINGS)) {
                *reinterpret_cast<ULONG_PTR*>(lp) = s->items[wp].data;
                return sizeof(ULONG_PTR);
            }
            // The message carries no buffer size: the caller must supply the length from
            // LB_GETTEXTLEN plus one byte for the terminator.
            s->items[wp].text.copy(reinterpret_cast<char*>(lp), std::string::npos);
            reinterpret_cast<char*>(lp)[s->items[wp].text.size()] = '\0';
            return static_cast<LRESULT>(s->items[wp].text.size());
        case LB_GETTEXTLEN:
            return Valid(s, wp) ? static_cast<LRESULT>(s->items[wp].text.size()) : LB_ERR;
        case LB_GETITEMDATA:
            return Valid(s, wp) ? static_cast<LRESULT>(s->items[wp].data) : LB_ERR;
        case LB_SETITEMDATA:
            if (!Valid(s, wp)) return LB_ERR;
            s->items[wp].data = static_cast<ULONG_PTR>(lp);
            return 0;
        case LB_GETTOPINDEX:
            return s->top;
        case LB_SETTOPINDEX:
            // Index 0 is accepted for an empty list too, so a program can reset the view before
            // filling it.
            if (!Valid(s, wp) && !(wp == 0 && Count(s) == 0)) return LB_ERR;
            SetTop(h, s, static_cast<int>(wp));
            return 0;
        case LB_GETITEMRECT:
            if (!Valid(s, wp) || !lp) return LB_ERR;
            *reinterpret_cast<RECT*>(lp) = ItemRect(h, s, static_cast<int>(wp));
            return 0;
        case LB_SETITEMHEIGHT:
            // Rows divides by the height, so 0 has to be refused.
            if (LOWORD(lp) == 0 || LOWORD(lp) > 255) return LB_ERR;
            s->itemHeight = LOWORD(lp);
            UpdateScroll(h, s);
            Redraw(h);
            return 0;
        case LB_GETITEMHEIGHT:
            return s->itemHeight;
        case LB_SETCOLUMNWIDTH:
            s->columnWidth = std::max(1, static_cast<int>(wp));
            UpdateScroll(h, s);
            Redraw(h);
            return 0;
        case LB_GETCARETINDEX:
            return s->cur;
        case LB_SETCARETINDEX:
            if (!Valid(s, wp)) return LB_ERR;
            s->cur = static_cast<int>(wp);
            EnsureVisible(h, s, s->cur);
            Redraw(h);
            return 0;
        // From here on notifications and WM_DRAWITEM go to the given window, and a nonzero wParam
        // switches on the combo box behaviour: no focus, no capture, and ODT_COMBOBOX as the item
        // type.
        case LBP_SETNOTIFY:
            s->notify = reinterpret_cast<HWND>(lp);
            s->comboList = wp != 0;
            return 0;
        case LBP_HITTEST:
            return ItemFromPoint(h, s, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        default:
            return DefWindowProcA(h, msg, wp, lp);
    }
}

// Lets the parent choose the item height of an owner-drawn list. For a child window hMenu carries
// the control id. The current height is offered first, and an answer of 0 or above 255 leaves it
// in place.
void MeasureOwnerDrawn(ListState* s, const CREATESTRUCTA* cs) {
    if (!(cs->style & LBS_OWNERDRAWFIXED) || !cs->hwndParent) return;
    MEASUREITEMSTRUCT mis{ODT_LISTBOX,
                          static_cast<UINT>(reinterpret_cast<uintptr_t>(cs->hMenu)),
                          0,
                          0,
                          static_cast<UINT>(s->itemHeight),
                          0};
    SendMessageA(cs->hwndParent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    if (mis.itemHeight > 0 && mis.itemHeight < 256) s->itemHeight = static_cast<int>(mis.itemHeight);
}

LRESULT Input(HWND h, ListState* s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_LBUTTONDOWN: {
            // A combo box's list takes neither the focus nor the capture.
            if (GetFocus() != h && !s->comboList) SetFocus(h);
            int i = ItemFromPoint(h, s, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            s->tracking = true;
            if (!s->comboList) SetCapture(h);
            UserSelect(h, s, i, (wp & MK_SHIFT) != 0, (wp & MK_CONTROL) != 0);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s->tracking && (wp & MK_LBUTTON)) {
                int i = ItemFromPoint(h, s, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
                // Dragging extends from the anchor in an extended list and moves the selection in
                // a single one. Moves within the current item or outside the items are ignored,
                // which avoids a repaint for each mouse message.
                if (i >= 0 && i != s->cur) UserSelect(h, s, i, Extended(h), false);
            }
            return 0;
        case WM_LBUTTONUP:
            if (s->tracking && GetCapture() == h && !s->comboList) ReleaseCapture();
            s->tracking = false;
            return 0;
        case WM_LBUTTONDBLCLK:
            if (ItemFromPoint(h, s, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)) >= 0) Notify(h, s, LBN_DBLCLK);
            return 0;
        case WM_KEYDOWN:
            OnKey(h, s, wp);
            return 0;
        case WM_MOUSEWHEEL: {
            // Turning the wheel away from the user gives a positive delta but must lower top,
            // hence the minus: a delta of 120 is -1 step, which is 3 rows up or one column back.
            int steps = -static_cast<SHORT>(HIWORD(wp)) / WHEEL_DELTA;
            SetTop(h, s, s->top + steps * (MultiColumn(h) ? Rows(h, s) : 3));
            return 0;
        }
        case WM_VSCROLL:
        case WM_HSCROLL:
            // A list scrolls along one axis, sideways with several columns and up and down
            // otherwise; messages for the other bar are dropped.
            if ((msg == WM_HSCROLL) == MultiColumn(h))
                OnScroll(h, s, LOWORD(wp), static_cast<SHORT>(HIWORD(wp)));
            return 0;
        default:
            return ListMessage(h, s, msg, wp, lp);
    }
}

LRESULT OnMessage(HWND h, ListState* s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
        case WM_SIZE:
            // A taller window shows more, so the old top may now be too large: 10 items with top
            // at 6 and 4 rows become top 2 when 8 rows fit.
            s->top = std::clamp(s->top, 0, MaxTop(h, s));
            UpdateScroll(h, s);
            return 0;
        case WM_GETDLGCODE:
            // Asks the dialog manager to leave the arrow keys to the list and not to move the
            // focus with them.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focus = msg == WM_SETFOCUS;
            Redraw(h);
            Notify(h, s, s->focus ? LBN_SETFOCUS : LBN_KILLFOCUS);
            return 0;
        default:
            return Input(h, s, msg, wp, lp);
    }
}

}  // namespace

void RegisterListBox() {
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all. There is no class brush because
    // Paint fills the background itself, and the extra bytes hold the pointer to the ListState.
    RegisterControlClass("ListBox", ControlProc<ListState, Paint, OnMessage, MeasureOwnerDrawn>,
                         CS_DBLCLKS | CS_PARENTDC, nullptr, 8);
}

}  // namespace w32::ui
