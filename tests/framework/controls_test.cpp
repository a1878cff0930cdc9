/*
 * Runs the control objects against live child windows and against memory bitmaps. The window tests
 * first create a ParentWindow, then build each control from the parent and a child id, and read
 * the outcome back through plain Win32 calls rather than through the object. The image button
 * tests need no window: the button gets a null parent and is drawn by DrawTarget into a bitmap
 * whose pixels are compared. Typed-character filtering is checked twice, once as a bare predicate
 * and once through WM_CHAR messages sent to an edit.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/bitmap.h"
#include "framework/controls.h"
#include "framework/tooltip.h"
#include "tests/framework/controls_fixture.h"
#include "w32/ui/ui.h"

namespace fwtest {
namespace {

using ControlsTest = FrameworkTest;

// Reads at most 127 bytes of window text, since GetWindowTextA keeps the last byte for the
// terminator. The zeroed buffer makes a failed call come back as an empty string.
std::string TextOf(HWND hwnd) {
    char text[128] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// The zeroed buffer makes a bad handle give an empty name, so a comparison fails cleanly instead
// of reading garbage.
std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

// The item with id 7 exists before its object, and the constructor finds it by parent and id.
// Creating afterwards must report success yet change neither the handle nor the caption.
TEST_F(ControlsTest, AControlForAnExistingItemBindsToItAndCreatesNoSecondWindow) {
    ParentWindow parent;
    ASSERT_TRUE(parent.Create());
    // For a child window the menu argument carries the control id, here the 7 that the button
    // object asks for below.
    HWND item = CreateWindowExA(0, "Button", "元の文字", WS_CHILD | WS_VISIBLE, 5, 5, 60, 20,
                                parent.GetHandle(), reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    kwCButton button(&parent, 7, BS_PUSHBUTTON);
    EXPECT_EQ(button.GetHandle(), item);
    EXPECT_EQ(kwCWindow::FromHandle(item), &button);
    // The caption and rectangle differ from the item's own, so a second creation or an overwritten
    // caption would show in the checks that follow.
    EXPECT_TRUE(button.CreateWithText("新しい文字", RECT{50, 50, 80, 20}));
    EXPECT_EQ(button.GetHandle(), item);
    EXPECT_EQ(TextOf(item), "元の文字");
    EXPECT_EQ(GetWindow(item, GW_HWNDNEXT), nullptr);  // still the only child

    // Without such an item the control is created with its caption.
    kwCStatic label(&parent, 8);
    EXPECT_EQ(label.GetHandle(), nullptr);
    // The last two RECT values are a width and a height, not right and bottom: {10, 40, 100, 16}
    // has to give a window 100 wide and 16 high.
    ASSERT_TRUE(label.CreateWithText("見出し", RECT{10, 40, 100, 16}));
    EXPECT_EQ(TextOf(label.GetHandle()), "見出し");
    RECT r;
    GetWindowRect(label.GetHandle(), &r);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, 16);
}

// Each case builds its object through a factory, so that classes with different constructor
// arguments run through the same checks.
TEST_F(ControlsTest, EachClassCreatesItsWindowClassWithItsStyleBits) {
    ParentWindow parent;
    ASSERT_TRUE(parent.Create());
    using Make = std::function<std::unique_ptr<kwCControl>(kwCWindow*)>;
    struct Case {
        Make make;
        const char* windowClass;
        // Style bits that must be present in the created window; 0 leaves only the child and
        // visible bits to check.
        DWORD bits;
    };
    const Case cases[] = {
        {[](kwCWindow* p) { return std::make_unique<kwCButton>(p, 20, BS_PUSHBUTTON); }, "Button", 0},
        {[](kwCWindow* p) { return std::make_unique<kwCRadioButton>(p, 21); }, "Button",
         BS_AUTORADIOBUTTON | WS_TABSTOP},
        {[](kwCWindow* p) { return std::make_unique<kwCCheckBox>(p, 22); }, "Button",
         BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP},
        {[](kwCWindow* p) { return std::make_unique<kwCStatic>(p, 23); }, "Static", 0},
        {[](kwCWindow* p) { return std::make_unique<kwCDropDownList>(p, 24); }, "ComboBox",
         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_BORDER},
        {[](kwCWindow* p) { return std::make_unique<kwCLineEdit>(p, 25); }, "Edit",
         WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {[](kwCWindow* p) { return std::make_unique<kwCListBox>(p, 26, LBS_NOTIFY); }, "ListBox", LBS_NOTIFY},
        {[](kwCWindow* p) { return std::make_unique<kwCImageButton>(p, 27, BS_OWNERDRAW); }, "Button",
         BS_OWNERDRAW},
    };
    for (const Case& c : cases) {
        std::unique_ptr<kwCControl> control = c.make(&parent);
        ASSERT_TRUE(control->CreateAt(RECT{0, 0, 50, 20})) << c.windowClass;
        HWND hwnd = control->GetHandle();
        EXPECT_EQ(ClassOf(hwnd), c.windowClass);
        DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
        // The mask keeps only the expected bits, so further styles set by the class or the system
        // do not fail the case.
        EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | c.bits), WS_CHILD | WS_VISIBLE | c.bits) << c.windowClass;
        EXPECT_EQ(GetParent(hwnd), parent.GetHandle());
        // The object goes before its window. The handle was saved above because the object can no
        // longer be asked for it here.
        control.reset();
        DestroyWindow(hwnd);
    }
}

// Items are added and read back with raw messages, so the test depends on the created windows and
// not on wrapper methods.
TEST_F(ControlsTest, ListAndComboObjectsRoundTripTheirItems) {
    ParentWindow parent;
    ASSERT_TRUE(parent.Create());
    kwCListBox list(&parent, 30, LBS_NOTIFY | LBS_HASSTRINGS);
    ASSERT_TRUE(list.CreateAt(RECT{10, 10, 120, 100}));
    kwCDropDownList combo(&parent, 31);
    ASSERT_TRUE(combo.CreateAt(RECT{150, 10, 120, 120}));
    const char* items[] = {"歩兵", "戦車", "ソ連"};
    for (const char* item : items) {
        SendMessageA(list.GetHandle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageA(combo.GetHandle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    EXPECT_EQ(SendMessageA(list.GetHandle(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(combo.GetHandle(), CB_GETCOUNT, 0, 0), 3);
    char text[32] = {};
    // Index 2 is the third string added, so the list keeps the order of insertion. The trail byte
    // of ソ is 0x5C, which also shows that double-byte text comes back whole.
    SendMessageA(list.GetHandle(), LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "ソ連");
    SendMessageA(combo.GetHandle(), CB_SETCURSEL, 1, 0);
    EXPECT_EQ(SendMessageA(combo.GetHandle(), CB_GETCURSEL, 0, 0), 1);
    SendMessageA(combo.GetHandle(), CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "戦車");
}

// An owner-drawn list paints its items in its own draw slot, reached through its parent.
class DrawnList : public kwCListBox {
public:
    // Without LBS_HASSTRINGS an owner-drawn list stores the LB_ADDSTRING argument as item data and
    // does not read it as a string pointer.
    DrawnList(kwCWindow* parent, int id) : kwCListBox(parent, id, LBS_OWNERDRAWFIXED | LBS_NOTIFY) {}
    bool OnDrawItem(DRAWITEMSTRUCT* item) override {
        drawn.push_back(item->itemID);
        return true;
    }
    // Item indexes in drawing order. An index may occur more than once, because an item is drawn
    // again for each repaint or state change.
    std::vector<UINT> drawn;
};

TEST_F(ControlsTest, AnOwnerDrawnListDrawsItsItemsInItsOwnSlot) {
    ParentWindow parent;
    ASSERT_TRUE(parent.Create());
    DrawnList list(&parent, 32);
    ASSERT_TRUE(list.CreateAt(RECT{10, 10, 120, 100}));
    // 11 and 12 are item data, not text. The items get the indexes 0 and 1, and those are what the
    // draw slot records.
    for (LPARAM data : {11, 12}) SendMessageA(list.GetHandle(), LB_ADDSTRING, 0, data);
    // Invalidating only marks the list. The pump then delivers WM_PAINT, during which the list
    // sends WM_DRAWITEM to its parent.
    InvalidateRect(list.GetHandle(), nullptr, TRUE);
    test::PumpUntilIdle();
    EXPECT_NE(std::find(list.drawn.begin(), list.drawn.end(), 0u), list.drawn.end());
    EXPECT_NE(std::find(list.drawn.begin(), list.drawn.end(), 1u), list.drawn.end());
}

// Two buttons differ only in the hover setting, so the focus change can come from nothing else.
TEST_F(ControlsTest, HoverFocusTakesTheFocusOnAMouseMoveAndLeavesTheMessageToTheControl) {
    ParentWindow parent;
    ASSERT_TRUE(parent.Create());
    kwCButton plain(&parent, 40, BS_PUSHBUTTON), hover(&parent, 41, BS_PUSHBUTTON);
    ASSERT_TRUE(plain.CreateAt(RECT{0, 0, 50, 20}));
    ASSERT_TRUE(hover.CreateAt(RECT{0, 30, 50, 20}));
    hover.SetFocusOnHover(true);
    // The focus starts on the parent, so the plain button's move has a known place to leave it.
    SetFocus(parent.GetHandle());
    kwCMessage move{WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0};
    EXPECT_EQ(plain.OnMessage(&move), 0);
    EXPECT_EQ(GetFocus(), parent.GetHandle());
    // The answer is 0 as for the plain button, even though the focus moves: the control's default
    // handling of the mouse move still has to run.
    EXPECT_EQ(hover.OnMessage(&move), 0);
    EXPECT_EQ(GetFocus(), hover.GetHandle());
}

// A null list places no restriction, so with both lists null each character passes. Lists are
// searched by whole characters, because a double-byte trail can equal an ASCII code.
TEST(EditFilter, JudgesEachCharacterAgainstTheLists) {
    const char* digits = "0123456789";
    const char* fileNames = ".\\/:;*?\"<>|";
    const char* withKanji = "表|";
    // Packs the two bytes of a character with the lead byte high: 表 is 0x95 0x5C and becomes
    // 0x955C. The casts to unsigned char keep bytes above 0x7F from being sign-extended. It relies
    // on the literals being in the Japanese double-byte code page.
    auto dbcs = [](const char* c) {
        return static_cast<unsigned>(static_cast<unsigned char>(c[0])) << 8 |
               static_cast<unsigned char>(c[1]);
    };
    struct Case {
        // A single-byte code, or a double-byte character packed as lead << 8 | trail.
        unsigned code;
        const char* allowed;
        const char* forbidden;
        bool accepted;
    };
    const Case cases[] = {
        {'7', digits, nullptr, true},
        {'a', digits, nullptr, false},
        {22, digits, nullptr, false},  // only codes below 20 are exempt, and the caller exempts them
        {dbcs("１"), digits, nullptr, false},
        {'\\', nullptr, fileNames, false},
        {'|', nullptr, fileNames, false},
        {'a', nullptr, fileNames, true},
        {dbcs("ソ"), nullptr, fileNames, true},  // trail byte 0x5C is not '\'
        {dbcs("ポ"), nullptr, fileNames, true},  // trail byte 0x7C is not '|'
        {dbcs("表"), nullptr, withKanji, false},
        {'\\', nullptr, withKanji, true},  // the trail of 表 in the list is no '\'
        {'x', nullptr, nullptr, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditAcceptsChar(c.code, c.allowed, c.forbidden), c.accepted) << std::hex << c.code;
}

// Here the characters arrive as window messages, so the edit itself must join lead and trail bytes
// before it can judge them.
TEST_F(ControlsTest, AnEditPassesOrSwallowsTypedCharactersWholeIncludingDoubleByteOnes) {
    ParentWindow parent;
    ASSERT_TRUE(parent.Create());
    struct Case {
        const char* allowed;
        const char* forbidden;
        std::string typed;
        const char* text;
    };
    const Case cases[] = {
        {"0123456789", nullptr, "12a3\b", "12"},  // backspace is never filtered
        {"0123456789", nullptr, "１2", "2"},      // a refused double-byte character leaves no lead byte
        {nullptr, ".\\/:;*?\"<>|", "a.b\\c|d", "abcd"},
        {nullptr, ".\\/:;*?\"<>|", "ソポ表十", "ソポ表十"},
        {nullptr, "表", "表示", "示"},
        {nullptr, nullptr, "a\\ソ", "a\\ソ"},
    };
    // Each case takes a new id, since a control constructed with the id of an existing item binds
    // to that item.
    int id = 50;
    for (const Case& c : cases) {
        kwCEdit edit(&parent, id++, ES_AUTOHSCROLL);
        ASSERT_TRUE(edit.CreateAt(RECT{0, 0, 200, 20}));
        edit.SetAllowedChars(c.allowed);
        edit.SetForbiddenChars(c.forbidden);
        // An ANSI WM_CHAR carries one byte, so a double-byte character takes two messages. "１2" is
        // sent as 0x82, 0x50, 0x32; the first two are refused together and only "2" stays. The
        // cast keeps high bytes from turning negative.
        for (char ch : c.typed) SendMessageA(edit.GetHandle(), WM_CHAR, static_cast<unsigned char>(ch), 1);
        EXPECT_EQ(TextOf(edit.GetHandle()), c.text) << c.typed;
        HWND hwnd = edit.GetHandle();
        // The object lets go of the window before the window is destroyed, which is why the handle
        // is read first.
        edit.Detach();
        DestroyWindow(hwnd);
    }
}

// A 20 x 64 strip of four 20 x 16 cells (normal, pressed, disabled, focus), each in its own
// colour with a marker pixel at (4, 4) of the cell.
constexpr COLORREF kCell[4] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)};
// Sits at (4, 4) of a cell and reveals a shifted picture: moved by one pixel, it turns up at (5,
// 5).
constexpr COLORREF kMarker = RGB(250, 250, 250);
// The colour expected of the focus frame. It differs from the cells, the marker and the
// background.
constexpr COLORREF kGrey = RGB(64, 64, 64);
// Right and bottom are exclusive, so cell i covers the rows 16 * i to 16 * i + 15.
const RECT kCellRect[4] = {{0, 0, 20, 16}, {0, 16, 20, 32}, {0, 32, 20, 48}, {0, 48, 20, 64}};

drawtest::Bytes FourCells() {
    // y / 16 picks the cell and y % 16 the row inside it: (4, 36) is row 4 of cell 2 and gets the
    // marker.
    return StripBmp(20, 64, [](int x, int y) { return x == 4 && y % 16 == 4 ? kMarker : kCell[y / 16]; });
}

// Covers how a button shows a state for which it has no picture. With only a normal image, pressed
// is shown by a one-pixel shift and a sunken edge, and focus by a frame; a separate pressed or
// focus image replaces these effects.
TEST_F(ControlsTest, AnImageButtonDrawsTheImageEdgeAndFrameOfItsState) {
    drawtest::TempDir dir;
    std::string strip = dir.Write("cells.bmp", FourCells());
    std::string one = dir.Write(
        "one.bmp", StripBmp(20, 16, [](int x, int y) { return x == 4 && y == 4 ? kMarker : kCell[0]; }));
    // Pair loads the normal, pressed and disabled cells, NormalOnly a single picture, and
    // NormalAndFocus that picture plus the focus cell.
    enum Images { Pair, NormalOnly, NormalAndFocus };
    // The values index the corner array below, so both must keep the same order.
    enum Edge { NoEdge, Raised, Sunken };
    struct Case {
        Images images;
        UINT state;
        bool latched;
        int image;  // index into kCell
        // Pixels by which the picture moves right and down.
        int shift;
        Edge edge;
        bool frame;
    };
    const Case cases[] = {
        {Pair, 0, false, 0, 0, NoEdge, false},
        {Pair, ODS_SELECTED, false, 1, 0, NoEdge, false},
        {Pair, ODS_DISABLED, true, 1, 0, NoEdge, false},  // latched shows pressed even when disabled
        {Pair, ODS_DISABLED, false, 2, 0, NoEdge, false},
        {Pair, ODS_FOCUS, false, 0, 0, NoEdge, true},
        {NormalOnly, 0, false, 0, 0, Raised, false},
        {NormalOnly, ODS_SELECTED, false, 0, 1, Sunken, false},
        {NormalOnly, 0, true, 0, 1, Sunken, false},
        {NormalOnly, ODS_DISABLED, false, 0, 0, NoEdge, false},
        {NormalOnly, ODS_FOCUS, false, 0, 0, Raised, true},
        {NormalAndFocus, ODS_FOCUS, false, 3, 0, NoEdge, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        // No parent and no window are needed, because the draw call brings its own device context
        // and rectangle.
        kwCImageButton button(nullptr, 1, BS_OWNERDRAW);
        if (c.images == Pair)
            button.SetStateBitmaps(strip.c_str(), kCellRect[0], kCellRect[1], kCellRect[2]);
        else
            button.SetBitmapFile(one.c_str());
        if (c.images == NormalAndFocus) button.SetFocusBitmap(strip.c_str(), kCellRect[3]);
        button.SetLatched(c.latched);
        DrawTarget target(20, 16);
        target.Draw(button, c.state);
        // With shift 1 the marker is expected at (5, 5), with shift 0 at (4, 4).
        EXPECT_EQ(target.At(4 + c.shift, 4 + c.shift), kMarker);
        // A point away from marker, edge and frame, so it tells which cell was drawn.
        EXPECT_EQ(target.At(10, 10), kCell[c.image]);
        // Without an edge the corner shows the picture itself. The masks leave just the red, green
        // and blue bytes for the comparison.
        const COLORREF corner[] = {kCell[c.image], GetSysColor(COLOR_3DLIGHT) & 0xFFFFFF,
                                   GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF};
        EXPECT_EQ(target.At(0, 0), corner[c.edge]);
        // Column 3 is the left side of the frame. Comparing with c.frame also proves that no grey
        // appears when no frame is due.
        EXPECT_EQ(target.At(3, 8) == kGrey, c.frame);
        EXPECT_EQ(target.At(16, 12) == kGrey, c.frame);  // right-bottom corner (w - 4, h - 4)
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ControlsTest, AFailedOrOutOfPictureLoadIsShownOnceAndKeepsThePreviousImages) {
    drawtest::TempDir dir;
    std::string strip = dir.Write("cells.bmp", FourCells());
    kwCImageButton button(nullptr, 1, BS_OWNERDRAW);
    button.SetStateBitmaps(strip.c_str(), kCellRect[0], kCellRect[1], kCellRect[2]);
    // Kept to compare addresses at the end: a failed load has to leave this very image object in
    // place.
    kwCBitmap* normal = button.GetNormalImage();
    ASSERT_NE(normal, nullptr);

    button.SetStateBitmaps((dir.dir + "/missing.bmp").c_str(), kCellRect[0], kCellRect[1], kCellRect[2]);
    EXPECT_EQ(boxes.size(), 1u);
    // No such file is written, so this is the missing-file case for SetBitmapFile; damaged content
    // follows with short.bmp.
    button.SetBitmapFile((dir.dir + "/broken.bmp").c_str());
    EXPECT_EQ(boxes.size(), 2u);
    // The signature is right, but the five bytes end inside the 14-byte BMP file header.
    dir.Write("short.bmp", drawtest::Bytes{'B', 'M', 1, 2, 3});
    button.SetBitmapFile((dir.dir + "/short.bmp").c_str());
    EXPECT_EQ(boxes.size(), 3u);
    // A cell outside the picture (a glyph from data past the strip's end) loads nothing silently.
    button.SetStateBitmaps(strip.c_str(), kCellRect[0], RECT{0, 64, 20, 80}, kCellRect[2]);
    // This cell lies wholly left of the picture, while the one before starts at row 64, just below
    // the last row 63.
    button.SetFocusBitmap(strip.c_str(), RECT{-20, 0, 0, 16});
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(button.GetNormalImage(), normal);
    EXPECT_EQ(button.GetFocusImage(), nullptr);

    // A button whose strip never loaded draws its raised edge and, disabled, nothing at all.
    kwCImageButton empty(nullptr, 2, BS_OWNERDRAW);
    empty.SetStateBitmaps((dir.dir + "/missing.bmp").c_str(), kCellRect[0], kCellRect[1], kCellRect[2]);
    DrawTarget raised(20, 16), disabled(20, 16);
    raised.Draw(empty, 0);
    disabled.Draw(empty, ODS_DISABLED);
    EXPECT_EQ(raised.At(10, 10), kBackground);
    EXPECT_NE(raised.At(0, 0), kBackground);
    // Scans the whole bitmap, because a stray edge or frame pixel would escape a check of single
    // points.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(disabled.At(x, y), kBackground) << x << "," << y;
}

// Mouse and time are driven by the test helpers, so the tip's timers run without real waiting.
TEST_F(ControlsTest, TheToolTipShowsAToolsTextAfterItsDelay) {
    ParentWindow parent;
    ASSERT_TRUE(parent.Create());
    kwCButton button(&parent, 60, BS_PUSHBUTTON);
    ASSERT_TRUE(button.CreateWithText("決定", RECT{20, 20, 80, 30}));
    kwCToolTip tip(&parent);
    ASSERT_TRUE(tip.Create());
    EXPECT_EQ(tip.GetOwner(), &parent);
    DWORD style = static_cast<DWORD>(GetWindowLongA(tip.GetHandle(), GWL_STYLE));
    EXPECT_TRUE(style & TTS_ALWAYSTIP);
    // A tool tip is a popup that stays hidden until a tool needs it, so neither bit may be set
    // after creation.
    EXPECT_FALSE(style & (WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(ClassOf(tip.GetHandle()), "tooltips_class32");
    EXPECT_NE(tip.AddTool(button.GetHandle(), "命令を決定します"), 0);
    // With no initial delay, the 50 ms advanced below are enough for the tip to appear.
    tip.SetDelayTime(TTDT_INITIAL, 0);

    // The button covers x 20 to 99 and y 20 to 49 of a borderless parent at the screen origin, so
    // (40, 30) is inside it.
    test::MouseMove(40, 30);
    test::AdvanceTime(50);
    test::PumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(tip.GetHandle()));
    EXPECT_EQ(TextOf(tip.GetHandle()), "命令を決定します");
    // Still over the parent but outside the button, so leaving the tool is what hides the tip.
    test::MouseMove(300, 250);
    test::AdvanceTime(200);
    test::PumpUntilIdle();
    EXPECT_FALSE(IsWindowVisible(tip.GetHandle()));
}

}  // namespace
}  // namespace fwtest
