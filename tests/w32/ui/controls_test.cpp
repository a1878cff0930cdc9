/*
 * Drives the window controls (buttons, statics, edits, list and combo boxes, track bar, scroll
 * bars, tool tip) with simulated mouse, keyboard and time, then checks the messages the parent
 * received, the control's own answers or the painted pixels. A test creates a parent and children
 * through the fixture, may install a handler to answer or observe parent messages, and turns
 * client points into screen points with At. The EditText tests work on the text model alone,
 * without a window. Text is Shift-JIS, so lengths and caret positions count bytes.
 */
#include <string>

#include "ui_fixture.h"
#include "w32/ui/edit_text.h"

namespace uitest {
namespace {

using ControlsTest = UiTest;

TEST_F(ControlsTest, ClassesAreFoundWithoutAnInstance) {
    for (const char* name :
         {"Button", "Static", "Edit", "ListBox", "ComboBox", "msctls_trackbar32", "tooltips_class32"}) {
        WNDCLASSA wc{};
        // The null instance stands for no module, so the lookup has to find the built-in classes
        // by name alone.
        EXPECT_TRUE(GetClassInfoA(nullptr, name, &wc)) << name;
        EXPECT_NE(wc.lpfnWndProc, nullptr) << name;
    }
}

// Owner-drawn state while the button is held, and a click only on release inside.
TEST_F(ControlsTest, OwnerDrawnButtonPressAndRelease) {
    HWND p = Parent();
    HWND b = Child("Button", "", BS_OWNERDRAW, 10, 10, 80, 30, p, 5);
    POINT in = At(b, 40, 15), out = At(b, 200, 200);
    auto lastState = [&] {
        auto d = Seen(WM_DRAWITEM);
        return d.empty() ? 0xFFFFFFFFu : reinterpret_cast<DRAWITEMSTRUCT*>(d.back().lParam)->itemState;
    };
    UINT state = 0;
    // The draw structure is read while its message is being handled, and only the state is kept.
    // Returning false leaves the message to its normal handling.
    handler = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT*) {
        if (m == WM_DRAWITEM) {
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            EXPECT_EQ(d->CtlType, ODT_BUTTON);
            EXPECT_EQ(d->CtlID, 5u);
            state = d->itemState;
        }
        return false;
    };
    (void)lastState;
    test::MouseDown(0, in.x, in.y);
    EXPECT_TRUE(state & ODS_SELECTED);
    EXPECT_TRUE(state & ODS_FOCUS);
    // The button is still held, so it keeps following the mouse outside its own area: it is drawn
    // released outside and pressed again when the cursor returns.
    test::MouseMove(out.x, out.y);
    EXPECT_FALSE(state & ODS_SELECTED);
    test::MouseMove(in.x, in.y);
    EXPECT_TRUE(state & ODS_SELECTED);
    test::MouseUp(0, in.x, in.y);
    EXPECT_FALSE(state & ODS_SELECTED);
    EXPECT_EQ(Commands(BN_CLICKED, 5), 1);

    test::MouseDown(0, in.x, in.y);
    test::MouseMove(out.x, out.y);
    test::MouseUp(0, out.x, out.y);
    // The count stays at the 1 from the first press, as a release outside is no click; the capture
    // taken by the press must be given up all the same.
    EXPECT_EQ(Commands(BN_CLICKED, 5), 1);
    EXPECT_EQ(GetCapture(), nullptr);

    EnableWindow(b, FALSE);
    // Disabling only causes a repaint, so the queue has to run before the handler sees the new
    // state.
    test::PumpUntilIdle();
    EXPECT_TRUE(state & ODS_DISABLED);
}

TEST_F(ControlsTest, CheckBoxesAndRadioGroups) {
    HWND p = Parent();
    HWND c = Child("Button", "check", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 10, 100, 20, p, 1);
    // WS_GROUP starts a group that runs to the next control with that style: r1 and r2 form one,
    // and r3 opens another.
    HWND r1 = Child("Button", "a", BS_AUTORADIOBUTTON | WS_GROUP, 10, 40, 100, 20, p, 2);
    HWND r2 = Child("Button", "b", BS_AUTORADIOBUTTON, 10, 60, 100, 20, p, 3);
    HWND r3 = Child("Button", "c", BS_AUTORADIOBUTTON | WS_GROUP, 10, 80, 100, 20, p, 4);
    test::Click(At(c, 5, 5).x, At(c, 5, 5).y);
    EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    test::Click(At(c, 5, 5).x, At(c, 5, 5).y);
    EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));

    // r3 is checked first so that the later clicks on r1 and r2 would reveal a group reaching too
    // far.
    SendMessageA(r3, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(r1, BM_CLICK, 0, 0);
    test::Click(At(r2, 5, 5).x, At(r2, 5, 5).y);
    EXPECT_EQ(SendMessageA(r1, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessageA(r2, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessageA(r3, BM_GETCHECK, 0, 0), 1);  // another group
    // The BM_CLICK above went to r1, which has id 2, so id 3 has just the one mouse click.
    EXPECT_EQ(Commands(BN_CLICKED, 3), 1);

    // The pushed state is separate from the check mark and is read as its own bit.
    SendMessageA(r2, BM_SETSTATE, TRUE, 0);
    EXPECT_TRUE(SendMessageA(r2, BM_GETSTATE, 0, 0) & BST_PUSHED);
}

// Radio buttons draw a round mark and check boxes a square one; a disabled mark is grey on the
// face colour. Buttons are 20 high, so the 13-pixel mark box starts at row 3.
TEST_F(ControlsTest, RadioMarksAreRoundAndCheckMarksSquare) {
    // A COLORREF keeps red in its lowest byte while image pixels keep it in the third: RGB(255, 0,
    // 0) is 0x0000FF and becomes 0xFF0000.
    auto rgb = [](COLORREF c) {
        return static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
    };
    const uint32_t shadow = rgb(GetSysColor(COLOR_BTNSHADOW)), window = rgb(GetSysColor(COLOR_WINDOW));
    const uint32_t face = rgb(GetSysColor(COLOR_BTNFACE)), grey = rgb(GetSysColor(COLOR_GRAYTEXT));
    // One button to paint: inside is the colour expected between the edge and the mark, centre the
    // colour in the middle, where 0 is a black mark.
    struct Case {
        DWORD style;
        bool checked, enabled;
        bool round;
        uint32_t inside, centre;
    };
    const Case cases[] = {
        {BS_AUTORADIOBUTTON, false, true, true, window, window},
        {BS_RADIOBUTTON, true, true, true, window, 0},
        {BS_AUTORADIOBUTTON, true, false, true, face, grey},
        {BS_AUTOCHECKBOX, true, true, false, window, 0},
        {BS_CHECKBOX, true, false, false, face, grey},
    };
    HWND p = Parent();
    int id = 1;
    for (const Case& c : cases) {
        // Rows are 24 apart for buttons 20 high, so neighbours do not overlap: id 1 sits at y 34,
        // id 2 at y 58.
        HWND b = Child("Button", "x", c.style, 10, 10 + 24 * id, 100, 20, p, id);
        ++id;
        SendMessageA(b, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        EnableWindow(b, c.enabled ? TRUE : FALSE);
        InvalidateRect(b, nullptr, TRUE);
        UpdateWindow(b);
        const Image img = test::WindowImage(b);
        // The mask drops the top byte, so pixels compare as plain 24-bit colours.
        const auto at = [&](int x, int y) { return img.At(x, y) & 0xFFFFFFu; };
        // The position in the table names the failing case in the messages.
        const int line = static_cast<int>(&c - cases);
        // The box's corner: outside the circle, on the square's edge.
        if (c.round) {
            EXPECT_NE(at(0, 3), shadow) << line;
            EXPECT_NE(at(11, 14), shadow) << line;
            EXPECT_EQ(at(0, 9), shadow) << line;  // the ring's leftmost point
            EXPECT_EQ(at(6, 3), shadow) << line;  // and its top
        } else {
            // On a square the corner belongs to the edge, so it has the colour of the edge's
            // middle at row 9.
            EXPECT_EQ(at(0, 3), at(0, 9)) << line;
        }
        EXPECT_EQ(at(c.round ? 3 : 2, 9), c.inside) << line;  // inside the ring or the edge
        // The 13-pixel box covers columns 0 to 12 and rows 3 to 15, which puts its centre at (6,
        // 9).
        EXPECT_EQ(at(6, 9), c.centre) << line;
    }
}

TEST_F(ControlsTest, ParentColoursStaticsAndButtons) {
    HWND p = Parent();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Returning true makes the value in r the answer to the message, so the static is given the
    // red brush for its background.
    handler = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m == WM_CTLCOLORSTATIC) {
            *r = reinterpret_cast<LRESULT>(red);
            return true;
        }
        return false;
    };
    HWND s = Child("Static", "", SS_LEFT, 10, 10, 50, 20, p, 1);
    UpdateWindow(s);
    test::PumpUntilIdle();
    Image img = test::Compose();
    // The middle of the 50 by 20 static; its text is empty, so no glyph can cover the background
    // here.
    POINT at = At(s, 25, 10);
    EXPECT_EQ(img.At(at.x, at.y) & 0xFFFFFF, 0xFF0000u);
    DeleteObject(red);
}

TEST(EditTextTest, CaretNeverSplitsDoubleByteCharacters) {
    w32::ui::EditText t;
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape \x7b. The bytes are a at 0, 日 at 1 and 2, 本 at 3 and 4, b at 5.
    t.SetText(
        "a\x93\xfa\x96\x7b"
        "b");  // a 日 本 b
    t.Home(false);
    t.MoveRight(false);
    t.MoveRight(false);
    // From 0 the caret steps over one byte to 1, then over two to 3.
    EXPECT_EQ(t.Caret(), 3u);
    t.MoveLeft(false);
    EXPECT_EQ(t.Caret(), 1u);
    // Both ends snap back to the start of their character: 2 becomes 1 and 4 becomes 3.
    t.Select(2, 4);  // both inside characters
    EXPECT_EQ(t.SelStart(), 1u);
    EXPECT_EQ(t.SelEnd(), 3u);
    // End puts the caret at 6 and the step left at 5, just behind 本, so one backspace has to
    // remove both of its bytes.
    t.End(false);
    t.MoveLeft(false);
    EXPECT_TRUE(t.Backspace());
    EXPECT_EQ(t.Text(),
              "a\x93\xfa"
              "b");
    // The caret lands at 1, in front of 日, and one delete removes the whole character.
    t.Home(false);
    t.MoveRight(false);
    EXPECT_TRUE(t.Delete());
    EXPECT_EQ(t.Text(), "ab");
}

TEST(EditTextTest, LimitIsInBytesAndKeepsCharactersWhole) {
    w32::ui::EditText t;
    t.SetLimit(5);
    // Two characters take 4 bytes; the fifth would hold half of う, so it stays free. An insert
    // that is cut short still reports true.
    EXPECT_TRUE(t.Insert("\x82\xa0\x82\xa2\x82\xa4"));  // あいう: only two fit
    EXPECT_EQ(t.Text().size(), 4u);
    // One byte is left: x fills it and y is dropped. After that the text is full, and an insert
    // that adds nothing returns false.
    EXPECT_TRUE(t.Insert("xy"));
    EXPECT_EQ(t.Text(), "\x82\xa0\x82\xa2x");
    EXPECT_FALSE(t.Insert("z"));
    // The limit cuts text set as a whole, too.
    t.SetText("0123456789");
    EXPECT_EQ(t.Text(), "01234");
}

TEST_F(ControlsTest, EditTypingKeysAndNotifications) {
    HWND p = Parent();
    HWND e = Child("Edit", "", ES_AUTOHSCROLL | WS_TABSTOP, 10, 10, 120, 22, p, 7);
    SendMessageA(e, EM_LIMITTEXT, 6, 0);
    SetFocus(e);
    // Typing takes UTF-8, but the control stores Shift-JIS, where these three characters are two
    // bytes apiece.
    test::Type(reinterpret_cast<const char*>(u8"日本語"));  // 6 bytes fit exactly
    char buf[32];
    GetWindowTextA(e, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), "日本語");
    // At least one notice per typed character is required; the exact number is left open.
    EXPECT_GE(Commands(EN_CHANGE, 7), 3);
    EXPECT_GE(Commands(EN_UPDATE, 7), 3);
    test::Type("x");
    EXPECT_EQ(GetWindowTextLengthA(e), 6);
    // The caret moves from 6 to 4, so the backspace takes 本 and leaves its neighbours whole.
    test::KeyDown(VK_LEFT);
    test::KeyDown(VK_BACK);
    test::KeyUp(VK_BACK);
    GetWindowTextA(e, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), "日語");
    test::KeyDown(VK_HOME);
    test::KeyDown(VK_DELETE);
    GetWindowTextA(e, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), "語");
    // A buffer too small for the second byte of a character gets none of it.
    SetWindowTextA(e, "a日");
    // Three bytes hold the terminator and two more, enough for a and half of 日; the half is left
    // out and the count returned is 1.
    EXPECT_EQ(GetWindowTextA(e, buf, 3), 1);
    // Clipboard round trip.
    SendMessageA(e, EM_SETSEL, 0, -1);
    SendMessageA(e, WM_COPY, 0, 0);
    // An empty selection at 3, the end of the text, makes the paste append; with everything still
    // selected it would replace the text and the result would look unchanged.
    SendMessageA(e, EM_SETSEL, 3, 3);
    SendMessageA(e, WM_PASTE, 0, 0);
    GetWindowTextA(e, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), "a日a日");
}

TEST_F(ControlsTest, ReadOnlyMultiLineEditIgnoresTyping) {
    HWND p = Parent();
    HWND e = Child("Edit", "一行目\r\n二行目", ES_MULTILINE | ES_READONLY, 10, 10, 200, 60, p, 8);
    SetFocus(e);
    test::Type("abc");
    test::KeyDown(VK_BACK);
    // Two lines of three double-byte characters make 12 bytes, and the line break adds 2.
    EXPECT_EQ(GetWindowTextLengthA(e), 14);
}

// A number edit takes digits only, and a right-aligned one draws a short text against its right
// edge (left-aligned it starts at the left).
TEST_F(ControlsTest, NumberEditTakesDigitsAndAlignsRight) {
    HWND p = Parent();
    // Returns the first column, from the left, that holds a pure black pixel, or -1 if there is
    // none. Black is taken as text, so a visible caret would spoil the result.
    auto leftmostInk = [](HWND e) {
        test::PumpUntilIdle();
        Image img = test::WindowImage(e);
        RECT c;
        GetClientRect(e, &c);
        for (int x = 0; x < c.right; ++x)
            for (int y = 0; y < c.bottom; ++y)
                if ((img.At(x, y) & 0xFFFFFF) == 0) return x;
        return -1;
    };
    HWND right = Child("Edit", "", ES_RIGHT | ES_NUMBER | WS_TABSTOP, 10, 10, 120, 22, p, 14);
    SetFocus(right);
    // The letter, the kanji and the minus sign are dropped, leaving 123.
    test::Type(reinterpret_cast<const char*>(u8"12a3日-"));
    char buf[32];
    GetWindowTextA(right, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), "123");
    SetFocus(p);  // no caret in the picture
    // Three digits are far narrower than half of the 120-pixel edit, so right-aligned they must
    // start beyond column 60.
    EXPECT_GT(leftmostInk(right), 60);
    HWND left = Child("Edit", "123", ES_LEFT, 10, 40, 120, 22, p, 15);
    const int x = leftmostInk(left);
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 10);
}

// A list box holding the strings 0 to 19 under a parent that answers the measure message with 20
// pixels and records which items are drawn. Tests call Make with the styles they need, except the
// multi-column one, which builds its own list.
struct ListFixture : UiTest {
    HWND p = nullptr, lb = nullptr;
    std::vector<UINT> drawn;
    void Make(DWORD style, int height = 100) {
        p = Parent();
        // Installed before the list is created, because an owner-drawn list with fixed rows asks
        // for its item height during creation.
        handler = [this](HWND, UINT m, WPARAM, LPARAM lp, LRESULT*) {
            if (m == WM_MEASUREITEM) reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 20;
            if (m == WM_DRAWITEM) drawn.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lp)->itemID);
            // Only the measure message counts as answered; draw messages are noted and passed on.
            return m == WM_MEASUREITEM;
        };
        lb = Child("ListBox", "", style | WS_VSCROLL, 10, 10, 150, height, p, 9);
        for (int i = 0; i < 20; ++i)
            SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
        test::PumpUntilIdle();
    }
    int Cur() { return static_cast<int>(SendMessageA(lb, LB_GETCURSEL, 0, 0)); }
    int Top() { return static_cast<int>(SendMessageA(lb, LB_GETTOPINDEX, 0, 0)); }
    // Clearing the record first leaves in it just the items of the coming full repaint, not those
    // of earlier partial ones.
    void Redraw() {
        drawn.clear();
        InvalidateRect(lb, nullptr, TRUE);
        test::PumpUntilIdle();
    }
};

TEST_F(ListFixture, OwnerDrawScrollingKeysAndWheel) {
    // LBS_NOINTEGRALHEIGHT keeps the height at exactly 100, which shows five rows of 20.
    Make(LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT);
    EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0), 20);
    Redraw();
    EXPECT_EQ(drawn, (std::vector<UINT>{0, 1, 2, 3, 4}));
    SetFocus(lb);
    // With nothing selected the first key picks item 0, so seven keys reach item 6. To keep it
    // visible as the last of five rows, the top moves to 2.
    for (int i = 0; i < 7; ++i) test::KeyDown(VK_DOWN);
    EXPECT_EQ(Cur(), 6);
    EXPECT_EQ(Top(), 2);
    EXPECT_EQ(Commands(LBN_SELCHANGE, 9), 7);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(lb, SB_VERT, &si);
    EXPECT_EQ(si.nMax, 19);
    // A page of 5 in the range 0 to 19 puts the last scroll position at 19 - 5 + 1 = 15, the top
    // index that the End key and SB_BOTTOM give below.
    EXPECT_EQ(si.nPage, 5u);
    EXPECT_EQ(si.nPos, 2);
    Redraw();
    EXPECT_EQ(drawn, (std::vector<UINT>{2, 3, 4, 5, 6}));
    test::KeyDown(VK_END);
    EXPECT_EQ(Cur(), 19);
    EXPECT_EQ(Top(), 15);
    test::KeyDown(VK_HOME);
    EXPECT_EQ(Top(), 0);
    POINT c = At(lb, 20, 20);
    // One wheel notch scrolls three rows.
    test::Wheel(-WHEEL_DELTA, c.x, c.y);
    EXPECT_EQ(Top(), 3);
    SendMessageA(lb, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(Top(), 15);
    // A click selects the item under the cursor, a double click tells the parent.
    POINT item = At(lb, 20, 45);  // third visible row
    // 45 / 20 is row 2, and with item 15 on top that is item 17.
    test::Click(item.x, item.y);
    EXPECT_EQ(Cur(), 17);
}

TEST_F(ListFixture, ExtendedSelectionWithShiftAndControl) {
    Make(LBS_NOTIFY | LBS_EXTENDEDSEL);
    POINT a = At(lb, 20, 8), b = At(lb, 20, 56);  // rows 0 and 3 (16 px items)
    test::Click(a.x, a.y);
    test::KeyDown(VK_SHIFT);
    // The plain click on row 0 set the anchor, so the click with Shift selects 0 to 3, four items.
    test::Click(b.x, b.y);
    test::KeyUp(VK_SHIFT);
    EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 4);
    test::KeyDown(VK_CONTROL);
    POINT c = At(lb, 20, 24);  // row 1
    // A click with Control toggles row 1 off, keeps the others and moves the anchor there.
    test::Click(c.x, c.y);
    test::KeyUp(VK_CONTROL);
    int items[8] = {};
    ASSERT_EQ(SendMessageA(lb, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)), 3);
    EXPECT_EQ(items[0], 0);
    EXPECT_EQ(items[1], 2);
    EXPECT_EQ(items[2], 3);
    test::KeyDown(VK_SHIFT);
    // The caret goes from 1 to 2, and the range from the anchor replaces the old selection, so 0
    // and 3 drop out.
    test::KeyDown(VK_DOWN);
    test::KeyUp(VK_SHIFT);
    EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 2);  // anchor 1 to 2
    // Index -1 addresses every item at once.
    EXPECT_EQ(SendMessageA(lb, LB_SETSEL, TRUE, -1), 0);
    EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 20);
}

TEST_F(ListFixture, MultiColumnScrollsSideways) {
    p = Parent();
    // Of the 80 pixels in height the scroll bar takes 16, and the remaining 64 hold four rows of
    // 16.
    lb =
        Child("ListBox", "", LBS_MULTICOLUMN | WS_HSCROLL | LBS_NOINTEGRALHEIGHT, 10, 10, 100, 64 + 16, p, 9);
    SendMessageA(lb, LB_SETCOLUMNWIDTH, 50, 0);
    for (int i = 0; i < 20; ++i) SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    // 4 rows, 2 columns visible of 5.
    RECT r;
    // Items fill a column from top to bottom, so item 5 is column 1, row 1: left 50, top 16.
    SendMessageA(lb, LB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 16);
    SetFocus(lb);
    SendMessageA(lb, LB_SETCURSEL, 0, 0);
    // A step to the right is one column of four items, so two steps go from 0 to 8. That is column
    // 2, and with two columns visible the first becomes column 1, whose top item is 4.
    test::KeyDown(VK_RIGHT);
    test::KeyDown(VK_RIGHT);
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 8);
    EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 4);
    SendMessageA(lb, WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 8);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(lb, SB_HORZ, &si);
    // The horizontal bar counts columns, not items: 4 is the last of five columns, and position 2
    // matches top item 8.
    EXPECT_EQ(si.nMax, 4);
    EXPECT_EQ(si.nPos, 2);
}

TEST_F(ListFixture, BadIndexesAnswerErrors) {
    Make(LBS_NOTIFY);
    // 20 is the first index past the end, and -5 turns into a huge unsigned value, so a check of
    // the upper bound must not let it through as negative.
    for (WPARAM bad : {static_cast<WPARAM>(20), static_cast<WPARAM>(-5), static_cast<WPARAM>(100000)}) {
        char buf[8];
        EXPECT_EQ(SendMessageA(lb, LB_GETTEXT, bad, reinterpret_cast<LPARAM>(buf)), LB_ERR);
        EXPECT_EQ(SendMessageA(lb, LB_GETTEXTLEN, bad, 0), LB_ERR);
        EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, bad, 0), LB_ERR);
        EXPECT_EQ(SendMessageA(lb, LB_SETITEMDATA, bad, 1), LB_ERR);
        EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, bad, 0), LB_ERR);
        EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, bad, 0), LB_ERR);
        EXPECT_EQ(SendMessageA(lb, LB_GETSEL, bad, 0), LB_ERR);
        EXPECT_EQ(SendMessageA(lb, LB_SETTOPINDEX, bad, 0), LB_ERR);
        RECT r;
        EXPECT_EQ(SendMessageA(lb, LB_GETITEMRECT, bad, reinterpret_cast<LPARAM>(&r)), LB_ERR);
    }
    // Inserting at 20 would append; 21 would leave a gap and is refused.
    EXPECT_EQ(SendMessageA(lb, LB_INSERTSTRING, 21, reinterpret_cast<LPARAM>("x")), LB_ERR);
    EXPECT_EQ(SendMessageA(lb, LB_GETSELITEMS, 4, 0), LB_ERR);  // not a multiple-selection list
    // None of the refused calls may have removed or added an item.
    EXPECT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 20);
}

// A drop-down list with three items, the first selected. The base SetUp runs first, because Parent
// and Child build on the fixture. Selecting by message sends no change notice, so tests count
// CBN_SELCHANGE from zero.
struct ComboFixture : UiTest {
    HWND p = nullptr, cb = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        p = Parent();
        cb = Child("ComboBox", "", CBS_DROPDOWNLIST | WS_TABSTOP, 10, 10, 120, 22, p, 11);
        for (const char* s : {"歩兵", "戦車", "砲兵"})
            SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendMessageA(cb, CB_SETCURSEL, 0, 0);
    }
    int Cur() { return static_cast<int>(SendMessageA(cb, CB_GETCURSEL, 0, 0)); }
    bool Dropped() { return SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0) != 0; }
};

TEST_F(ComboFixture, MouseOpensAndChooses) {
    POINT face = At(cb, 60, 10);
    test::Click(face.x, face.y);
    ASSERT_TRUE(Dropped());
    // The list hangs below the face: its third item is at about 2 * 16 + 8 px into it.
    POINT third = At(cb, 60, 22 + 1 + 40);
    // Moving over the open list may highlight an item but tells the parent nothing; the click
    // below chooses it and sends the one notice.
    test::MouseMove(third.x, third.y);
    EXPECT_EQ(Commands(CBN_SELCHANGE, 11), 0);
    test::Click(third.x, third.y);
    EXPECT_FALSE(Dropped());
    EXPECT_EQ(Cur(), 2);
    EXPECT_EQ(Commands(CBN_SELCHANGE, 11), 1);
    EXPECT_EQ(GetCapture(), nullptr);
    // Opened and closed by a click elsewhere: nothing changes.
    test::Click(face.x, face.y);
    POINT away = At(p, 300, 250);
    // This point lies 20 pixels left of the combo box, so the mouse has left the list before the
    // click elsewhere closes it.
    test::MouseMove(third.x - 80, third.y);
    test::Click(away.x, away.y);
    EXPECT_FALSE(Dropped());
    EXPECT_EQ(Cur(), 2);
    EXPECT_EQ(Commands(CBN_SELCHANGE, 11), 1);
}

TEST_F(ComboFixture, KeysChangeAndChoose) {
    SetFocus(cb);
    // While the list is closed an arrow key changes the selection at once and notifies the parent.
    test::KeyDown(VK_DOWN);
    EXPECT_EQ(Cur(), 1);
    EXPECT_EQ(Commands(CBN_SELCHANGE, 11), 1);
    test::KeyDown(VK_F4);
    ASSERT_TRUE(Dropped());
    // In the open list the key moves to item 2, but Escape drops that and the selection stays at
    // 1.
    test::KeyDown(VK_DOWN);
    test::KeyDown(VK_ESCAPE);
    EXPECT_FALSE(Dropped());
    EXPECT_EQ(Cur(), 1);
    test::KeyDown(VK_F4);
    test::KeyDown(VK_DOWN);
    test::KeyDown(VK_RETURN);
    EXPECT_EQ(Cur(), 2);
    // The two notices are the first Down and the Return; the cancelled round added none.
    EXPECT_EQ(Commands(CBN_SELCHANGE, 11), 2);
}

TEST_F(ComboFixture, BadIndexesAnswerErrors) {
    char buf[16];
    EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(buf)), CB_ERR);
    EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, static_cast<WPARAM>(-2), 0), CB_ERR);
    EXPECT_EQ(SendMessageA(cb, CB_SETITEMDATA, 99, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 3);
    // The answer is the length in bytes: two characters of two bytes.
    EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buf)), 4);
    EXPECT_EQ(std::string(buf), "戦車");
}

// Created with the height of face and list (and a scroll bar meant for the list), a combo box
// keeps a one-line face with no scroll bar beside it, also after its font changes; the list still
// opens below the face and chooses.
TEST_F(ControlsTest, ComboCreatedWithTheListsHeightKeepsAOneLineFace) {
    HWND p = Parent();
    HWND cb = Child("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 10, 10, 106, 128, p, 13);
    for (const char* s : {"全兵器", "標準装備"})
        SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessageA(cb, CB_SETCURSEL, 0, 0);
    HFONT big = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    // The first round uses the default font, the second the 16-pixel one, which needs a taller
    // face; that is why the lower bound rises from 18 to 22.
    for (HFONT font : {static_cast<HFONT>(nullptr), big}) {
        if (font) SendMessageA(cb, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        RECT w, c;
        GetWindowRect(cb, &w);
        GetClientRect(cb, &c);
        EXPECT_LE(w.bottom - w.top, 26);
        EXPECT_GE(w.bottom - w.top, font ? 22 : 18);
        EXPECT_EQ(c.right, w.right - w.left);                     // no scroll bar takes the face's width
        EXPECT_TRUE(GetWindowLongA(cb, GWL_STYLE) & WS_VSCROLL);  // kept: it is the list's
    }
    RECT w;
    GetWindowRect(cb, &w);
    POINT face = At(cb, 50, 8);
    test::Click(face.x, face.y);
    ASSERT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
    // Below the face come 1 pixel of border, the first 16-pixel item and half of the second.
    POINT second{face.x, w.bottom + 1 + 16 + 8};
    test::MouseMove(second.x, second.y);
    test::Click(second.x, second.y);
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
    // The combo box still uses the font, so the window goes first and the font after it.
    DestroyWindow(cb);
    DeleteObject(big);
}

TEST_F(ControlsTest, TrackBarDragTellsParent) {
    HWND p = Parent();
    HWND tb = Child(TRACKBAR_CLASSA, "", TBS_NOTICKS, 10, 10, 216, 30, p, 12);  // channel 200 px
    SendMessageA(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    SendMessageA(tb, TBM_SETPOS, TRUE, 0);
    // The 200-pixel channel starts 8 pixels in and covers 10 steps, 20 pixels a step, so a drag of
    // 100 pixels ends at 5.
    POINT thumb = At(tb, 8, 15), to = At(tb, 8 + 100, 15);
    test::MouseDown(0, thumb.x, thumb.y);
    test::MouseMove(to.x, to.y);
    test::MouseUp(0, to.x, to.y);
    EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 5);
    auto h = Seen(WM_HSCROLL);
    ASSERT_GE(h.size(), 3u);
    EXPECT_EQ(LOWORD(h[0].wParam), TB_THUMBTRACK);
    // The high word of a tracking message carries the new position.
    EXPECT_EQ(HIWORD(h[0].wParam), 5);
    EXPECT_EQ(LOWORD(h.back().wParam), TB_ENDTRACK);
    EXPECT_EQ(reinterpret_cast<HWND>(h.back().lParam), tb);
    // A position beyond the range is held at its end, 10.
    SendMessageA(tb, TBM_SETPOS, TRUE, 50);
    EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 10);
}

TEST_F(ControlsTest, ScrollInfoClampsAndBarPressScrolls) {
    HWND p = Parent(100, 100, 200, 200, WS_POPUP | WS_VISIBLE | WS_VSCROLL);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 500, 0};
    // With range 0 to 99 and page 10 the last position is 99 - 10 + 1 = 90, so 500 is cut to that,
    // and the call returns the position in effect.
    EXPECT_EQ(SetScrollInfo(p, SB_VERT, &si, TRUE), 90);
    // This call returns the old position, 90, while the new one is raised from -3 to 0.
    EXPECT_EQ(SetScrollPos(p, SB_VERT, -3, TRUE), 90);
    EXPECT_EQ(GetScrollPos(p, SB_VERT), 0);
    // 7 names no scroll bar, so the answer is 0.
    EXPECT_EQ(SetScrollInfo(p, 7, &si, TRUE), 0);
    // A press on the bottom arrow: one line down, then the end of scrolling.
    POINT arrow = At(p, 200 - 16 + 8, 200 - 8);
    // The arrow is the bottom 16-pixel square of the bar at the window's right edge, and (192,
    // 192) is its middle.
    test::Click(arrow.x, arrow.y);
    auto v = Seen(WM_VSCROLL);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(LOWORD(v[0].wParam), SB_LINEDOWN);
    EXPECT_EQ(LOWORD(v[1].wParam), SB_ENDSCROLL);
}

TEST_F(ControlsTest, ToolTipShowsAfterTheDelayBesideTheCursor) {
    HWND p = Parent();
    HWND b = Child("Button", "OK", BS_PUSHBUTTON, 10, 10, 80, 30, p, 1);
    HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               p, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    char text[] = "決定します";
    // TTF_IDISHWND says that the id is the button's window handle, and TTF_SUBCLASS lets the tip
    // watch the button's mouse messages itself, so the test passes none on.
    TOOLINFOA ti{sizeof ti, TTF_IDISHWND | TTF_SUBCLASS, p, reinterpret_cast<UINT_PTR>(b), {}, nullptr, text,
                 0};
    EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 300);
    POINT over = At(b, 20, 10);
    test::MouseMove(over.x, over.y);
    // 200 ms is short of the 300 ms delay; the 150 added later bring the total to 350 and past it.
    test::AdvanceTime(200);
    test::PumpUntilIdle();
    EXPECT_FALSE(IsWindowVisible(tip));
    test::AdvanceTime(150);
    test::PumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(tip));
    RECT r;
    GetWindowRect(tip, &r);
    // The tip must open below the cursor and not cover the spot it points at.
    EXPECT_GT(r.top, over.y);
    POINT away = At(p, 300, 250);
    test::MouseMove(away.x, away.y);
    test::AdvanceTime(150);
    test::PumpUntilIdle();
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON, DLGC_UNDEFPUSHBUTTON);
}

}  // namespace
}  // namespace uitest
