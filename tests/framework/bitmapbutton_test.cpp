/*
 * Checks how the picture buttons find and draw their cells. The layout tests compare plain
 * rectangles; the others create real child windows, draw them into bitmaps and read pixels back.
 * The fixture writes strips whose colours encode column and row, so a pixel tells which cell was
 * copied, and points the buttons at them through SetButtonData. A button loads its strip while it
 * is constructed, so the strip file and the lookups have to be in place before it.
 */
#include <string>

#include "framework/bitmap.h"
#include "framework/bitmapbutton.h"
#include "tests/framework/controls_fixture.h"
#include "w32/ui/ui.h"

namespace fwtest {
namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(StripLayout, GivesEachClassItsFileSizeAndCells) {
    struct Case {
        kwCStrip strip;
        int glyph;
        const char* file;
        int width, height;
        RECT normal, pressed, disabled;
    };
    // Where a strip is regular, a cell starts at glyph times width: ColorMark glyph 2 is at 2 x 18
    // = 36. Other rows pin the exceptions: ColorMark has its pressed cell above the normal one,
    // PanelBtn20x20 has disabled between normal and pressed, PanelPairBtn finds pressed 64 pixels
    // to the right, and EditBtn changes size with the glyph. A disabled cell equal to pressed or
    // normal means that the states share a picture.
    const Case cases[] = {
        {kwCStrip::ColorMark,
         2,
         "cmark18_14.bmp",
         18,
         14,
         {36, 14, 54, 28},
         {36, 0, 54, 14},
         {36, 0, 54, 14}},
        {kwCStrip::ComBtn, 1, "com_btn.bmp", 22, 22, {22, 0, 44, 22}, {22, 22, 44, 44}, {22, 44, 44, 66}},
        {kwCStrip::Btn48x16,
         3,
         "btn48x16.bmp",
         48,
         16,
         {144, 0, 192, 16},
         {144, 16, 192, 32},
         {144, 32, 192, 48}},
        {kwCStrip::PanelBtn20x20,
         2,
         "panel_btn.bmp",
         20,
         20,
         {520, 72, 540, 92},
         {520, 112, 540, 132},
         {520, 92, 540, 112}},
        {kwCStrip::PanelBtn32x20,
         1,
         "panel_btn.bmp",
         32,
         20,
         {224, 0, 256, 20},
         {224, 20, 256, 40},
         {224, 0, 256, 20}},
        {kwCStrip::PanelPairBtn,
         3,
         "panel_btn.bmp",
         32,
         20,
         {592, 36, 624, 56},
         {656, 36, 688, 56},
         {592, 36, 624, 56}},
        {kwCStrip::PanelBtn80x24,
         1,
         "panel_btn.bmp",
         80,
         24,
         {400, 72, 480, 96},
         {400, 96, 480, 120},
         {400, 120, 480, 144}},
        {kwCStrip::ToolBtn160x24,
         1,
         "tool_btn.bmp",
         160,
         24,
         {1120, 0, 1280, 24},
         {1120, 24, 1280, 48},
         {1120, 48, 1280, 72}},
        {kwCStrip::ChangeBtn,
         1,
         "change_btn.bmp",
         144,
         40,
         {144, 480, 288, 520},
         {144, 520, 288, 560},
         {144, 520, 288, 560}},
        {kwCStrip::EditBtn72x24,
         4,
         "edit_btn.bmp",
         72,
         24,
         {496, 72, 568, 96},
         {496, 96, 568, 120},
         {496, 120, 568, 144}},
        {kwCStrip::ListWeapBtn,
         3,
         "list_weap.bmp",
         48,
         24,
         {360, 0, 408, 24},
         {360, 24, 408, 48},
         {360, 24, 408, 48}},
        {kwCStrip::EditBtn,
         2,
         "edit_btn.bmp",
         64,
         32,
         {128, 0, 192, 32},
         {128, 32, 192, 64},
         {128, 32, 192, 64}},
        {kwCStrip::EditBtn,
         7,
         "edit_btn.bmp",
         96,
         32,
         {192, 180, 288, 212},
         {192, 212, 288, 244},
         {192, 244, 288, 276}},
        {kwCStrip::EditBtn,
         13,
         "edit_btn.bmp",
         200,
         20,
         {118, 104, 318, 124},
         {118, 124, 318, 144},
         {118, 124, 318, 144}},
        {kwCStrip::EditBtn,
         15,
         "edit_btn.bmp",
         30,
         20,
         {362, 104, 392, 124},
         {362, 124, 392, 144},
         {362, 124, 392, 144}},
        {kwCStrip::IncomeBtn,
         9,
         "income.bmp",
         112,
         32,
         {264, 0, 376, 32},
         {264, 32, 376, 64},
         {264, 32, 376, 64}},
        {kwCStrip::FillTroopBtn,
         1,
         "filltroop.bmp",
         104,
         28,
         {104, 144, 208, 172},
         {104, 172, 208, 200},
         {104, 200, 208, 228}},
        {kwCStrip::EndBtn,
         2,
         "end_btn.bmp",
         88,
         32,
         {176, 0, 264, 32},
         {176, 32, 264, 64},
         {176, 64, 264, 96}},
    };
    for (const Case& c : cases) {
        kwCStripLayout l = StripLayout(c.strip, c.glyph);
        SCOPED_TRACE(std::string(c.file) + " glyph " + std::to_string(c.glyph));
        EXPECT_STREQ(l.file, c.file);
        EXPECT_EQ(l.width, c.width);
        EXPECT_EQ(l.height, c.height);
        EXPECT_TRUE(SameRect(l.normal, c.normal));
        EXPECT_TRUE(SameRect(l.pressed, c.pressed));
        EXPECT_TRUE(SameRect(l.disabled, c.disabled));
        EXPECT_FALSE(l.hasFocus);
    }
    kwCStripLayout focus = StripLayout(kwCStrip::Btn100x26, 1);
    EXPECT_TRUE(focus.hasFocus);
    EXPECT_TRUE(SameRect(focus.focus, RECT{100, 78, 200, 104}));
    // Glyphs that no layout has give no cells at all.
    for (auto [strip, glyph] : {std::pair{kwCStrip::ListWeapBtn, 5},
                                {kwCStrip::EditBtn, 16},
                                {kwCStrip::Btn24x20, -1},
                                {kwCStrip::PanelPairBtn, -3},
                                {kwCStrip::Btn272x20, 1 << 30}}) {
        // At 272 pixels a cell, glyph 1 << 30 would overflow an int, so the range has to be tested
        // before multiplying. The file name is still filled in; the empty rectangle is what marks
        // a bad glyph.
        kwCStripLayout l = StripLayout(strip, glyph);
        EXPECT_TRUE(SameRect(l.normal, RECT{0, 0, 0, 0})) << glyph;
        EXPECT_NE(l.file, nullptr);
    }
}

TEST(StripLayout, PutsTerrainPicturesInTheBaseOrOwnersBuildingRow) {
    struct Case {
        int kind, picture, owner;
        const char* file;
        int x, top;
    };
    // The left edge is picture x 32. Kind 10 takes the top row of the base file even with owner 3.
    // In the building file an owner's row is owner + 1, so 3 starts at 4 x 32 = 128 and 7 at 256,
    // while -1 and 8 fall back to row 0.
    const Case cases[] = {
        {10, 5, 3, "land32_base.bmp", 160, 0},   {11, 2, 3, "land32_build.bmp", 64, 128},
        {12, 0, -1, "land32_build.bmp", 0, 0},   {12, 1, 8, "land32_build.bmp", 32, 0},
        {12, 1, 7, "land32_build.bmp", 32, 256},
    };
    for (const Case& c : cases) {
        kwCStripLayout l = LandLayout(c.kind, c.picture, c.owner);
        EXPECT_STREQ(l.file, c.file);
        RECT cell{c.x, c.top, c.x + 32, c.top + 32};
        EXPECT_TRUE(SameRect(l.normal, cell) && SameRect(l.pressed, cell) && SameRect(l.disabled, cell))
            << c.kind << " " << c.picture << " " << c.owner;
    }
}

// The strips are written into a temporary "bmp" folder that the buttons are pointed at.
std::string& StripFolder() {
    // Static, because the stripPath lambda captures nothing and must still reach the folder of the
    // running test.
    static std::string folder;
    return folder;
}

// Stands for the terrain lookup: index 4 is known as kind 12, picture 1; other indexes return
// false and leave the outputs alone.
bool TestLand(int index, int* kind, int* picture) {
    if (index != 4) return false;
    *kind = 12;
    *picture = 1;
    return true;
}

// Cell colour of strip column c, row r (cells 24 x 20), with a marker at (3, 3) of each cell.
COLORREF Coded(int c, int r) { return RGB(40 + 60 * c, 30 * r, 100); }
// Cells are flat colours, so a copy shifted by a pixel inside its cell would go unseen without the
// marker. White cannot be mistaken for a cell, whose blue is fixed at 100.
constexpr COLORREF kMarker = RGB(255, 255, 255);

class BitmapButtonTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        StripFolder() = dir.dir;
        kwCButtonData data;
        data.stripPath = [](const char* file) { return StripFolder() + "/" + file; };
        data.land = &TestLand;
        SetButtonData(data);
        // Two glyphs of 24 x 20, three rows (normal, pressed, disabled).
        dir.Write("btn24x20.bmp", StripBmp(48, 40, [](int x, int y) {
                      return x % 24 == 3 && y % 20 == 3 ? kMarker : Coded(x / 24, y / 20);
                  }));
        // One glyph of 100 x 26 with four rows (normal, pressed, disabled, focus).
        dir.Write("btn100x26.bmp", StripBmp(100, 104, [](int, int y) { return Coded(0, y / 26); }));
        dir.Write("land32_build.bmp", StripBmp(64, 288, [](int x, int y) { return Coded(x / 32, y / 32); }));
        // Buttons create their windows in their constructors and need a parent with a handle by
        // then.
        ASSERT_TRUE(parent.Create());
    }
    void TearDown() override {
        // The lookups refer to this test's folder, which goes with the fixture, so later tests
        // must not find them still set.
        SetButtonData(kwCButtonData{});
        parent.Close();  // before the queues are emptied: a visible window keeps asking for paint
        FrameworkTest::TearDown();
    }
    drawtest::TempDir dir;
    ParentWindow parent;
};

TEST_F(BitmapButtonTest, DrawsEachStateFromItsStripCell) {
    kwCBtn24x20 button(&parent, 1, 100, 10, 20);
    ASSERT_NE(button.GetHandle(), nullptr);  // created by the constructor
    RECT r;
    GetWindowRect(button.GetHandle(), &r);
    EXPECT_EQ(r.right - r.left, 24);
    EXPECT_EQ(r.bottom - r.top, 20);
    DWORD style = static_cast<DWORD>(GetWindowLongA(button.GetHandle(), GWL_STYLE));
    EXPECT_EQ(style & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_FALSE(style & WS_BORDER);
    struct Case {
        UINT state;
        bool latched;
        int row;
    };
    // The pressed and disabled rows of this strip are both row 1.
    const Case cases[] = {{0, false, 0},
                          {ODS_SELECTED, false, 1},
                          {ODS_DISABLED, true, 1},
                          {ODS_DISABLED, false, 1},
                          {ODS_FOCUS, false, 0}};
    for (const Case& c : cases) {
        // One button serves all the cases, so the latch is set anew each time.
        button.SetLatched(c.latched);
        DrawTarget target(24, 20);
        // Glyph 1 is the column that starts at x 24. For row 1 the expected colour is Coded(1, 1)
        // = RGB(100, 30, 100); two opposite corners are read because a border would show there
        // first.
        target.Draw(button, c.state);
        EXPECT_EQ(target.At(3, 3), kMarker);
        EXPECT_EQ(target.At(0, 0), Coded(1, c.row)) << c.state;  // no edge
        EXPECT_EQ(target.At(23, 19), Coded(1, c.row)) << c.state;
        EXPECT_NE(target.At(6, 6), RGB(64, 64, 64));  // no focus frame either
    }
    EXPECT_TRUE(boxes.empty());

    // This strip has a row of its own for focus, so ODS_FOCUS picks row 3, where the 24 x 20
    // button above stays on its normal cell.
    kwCBtn100x26 focusable(&parent, 0, 2, 0, 40);
    for (auto [state, row] : {std::pair{0u, 0}, {ODS_SELECTED, 1}, {ODS_DISABLED, 2}, {ODS_FOCUS, 3}}) {
        DrawTarget target(100, 26);
        target.Draw(focusable, state);
        EXPECT_EQ(target.At(50, 13), Coded(0, row)) << state;
    }
}

TEST_F(BitmapButtonTest, AGlyphOutsideItsStripOrAMissingStripDrawsNothing) {
    kwCBtn24x20 beyond(&parent, 2, 1, 0, 0);  // the strip has glyphs 0 and 1 only
    kwCBtn24x20 negative(&parent, -1, 2, 0, 30);
    EXPECT_TRUE(boxes.empty());
    // The fixture writes no btn48x16.bmp. The constructor reports that and leaves a button without
    // images, which must still take a draw request.
    kwCBtn48x16 missing(&parent, 0, 3, 0, 60);
    EXPECT_EQ(boxes.size(), 1u);  // the file error, shown once
    for (kwCBitmapButton* button :
         {static_cast<kwCBitmapButton*>(&beyond), static_cast<kwCBitmapButton*>(&negative),
          static_cast<kwCBitmapButton*>(&missing)}) {
        EXPECT_EQ(button->GetNormalImage(), nullptr);
        for (UINT state : {0u, ODS_SELECTED, ODS_DISABLED, ODS_FOCUS}) {
            DrawTarget target(24, 20);
            target.Draw(*button, state);
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 24; ++x) ASSERT_EQ(target.At(x, y), kBackground) << x << "," << y;
        }
    }
}

TEST_F(BitmapButtonTest, TheToolButtonNotesThatItWasDrawnPressed) {
    dir.Write("tool_btn.bmp", StripBmp(80, 72, [](int, int y) { return Coded(0, y / 24); }));
    kwCToolBtn80x24 tool(&parent, 0, 4, 0, 0);
    DrawTarget target(80, 24);
    // The normal draw comes first, so the flag is seen to depend on the pressed state and not on
    // drawing as such.
    target.Draw(tool, 0);
    EXPECT_FALSE(tool.pressedSeen);
    target.Draw(tool, ODS_SELECTED);
    EXPECT_TRUE(tool.pressedSeen);
    EXPECT_EQ(target.At(40, 12), Coded(0, 1));
}

TEST_F(BitmapButtonTest, BackgroundErasureRepaintsTheLastImageOnceOneWasDrawn) {
    kwCBtn24x20 button(&parent, 0, 5, 0, 0);
    DrawTarget target(24, 20);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target.bitmap);
    // The device context travels in wParam, so whatever the erase paints lands in the selected
    // bitmap and can be read back.
    kwCMessage erase{WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, 0};
    EXPECT_EQ(button.OnMessage(&erase), 0);  // nothing drawn yet: the default erase
    EXPECT_EQ(target.At(5, 5), kBackground);
    // A bitmap can be selected into one device context at a time, so it is taken out before target
    // is drawn to again.
    SelectObject(dc, old);
    test::PumpUntilIdle();  // the button's own paint draws its normal cell
    EXPECT_EQ(button.GetLastImage(), button.GetNormalImage());
    // Makes the pressed cell the last image, so the erase below can be told from one that merely
    // repaints the normal cell.
    target.Draw(button, ODS_SELECTED);
    DrawTarget fresh(24, 20);
    SelectObject(dc, fresh.bitmap);
    // The paint pumped above emptied the update region, and drawing into a bitmap adds nothing to
    // it.
    EXPECT_EQ(button.OnMessage(&erase), 0);  // no update region
    InvalidateRect(button.GetHandle(), nullptr, FALSE);
    EXPECT_EQ(button.OnMessage(&erase), 1);
    EXPECT_EQ(erase.result, 1);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(fresh.At(5, 5), Coded(0, 1));
    RECT update;
    // Erasing must not validate the window, or the regular paint would no longer follow.
    EXPECT_TRUE(GetUpdateRect(button.GetHandle(), &update, FALSE));
    test::PumpUntilIdle();  // the repaint that follows ends
}

TEST_F(BitmapButtonTest, BeingShownDropsQueuedMouseInputOnly) {
    kwCBtn24x20 button(&parent, 0, 6, 0, 0);
    // Pending paint is finished first: WM_PAINT keeps coming back until its window is painted, and
    // the draining loop below would not end.
    test::PumpUntilIdle();
    PostMessageA(parent.GetHandle(), WM_LBUTTONDOWN, 0, 0);
    PostMessageA(parent.GetHandle(), WM_USER + 7, 0, 0);
    PostMessageA(button.GetHandle(), WM_MOUSEMOVE, 0, 0);
    PostMessageA(button.GetHandle(), WM_LBUTTONUP, 0, 0);
    // Hiding (wParam 0) must leave the queue alone, which the peek without removal confirms.
    // Showing (wParam 1) then drops the parent's mouse message as well as the button's own, and
    // WM_USER + 7 stays.
    kwCMessage hide{WM_SHOWWINDOW, 0, 0, 0};
    button.OnMessage(&hide);
    MSG m;
    EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_NOREMOVE));
    kwCMessage show{WM_SHOWWINDOW, 1, 0, 0};
    button.OnMessage(&show);
    std::vector<UINT> left;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message != WM_PAINT) left.push_back(m.message);
    EXPECT_EQ(left, std::vector<UINT>{WM_USER + 7});
}

TEST_F(BitmapButtonTest, ALandButtonShowsItsTerrainDisabled) {
    // Index 4 resolves through TestLand to kind 12, picture 1, and owner 3 gives row 4 of
    // land32_build.bmp, so the expected colour is RGB(100, 120, 100).
    kwCLandBtn land(&parent, 7, 0, 0, 4, 3);
    EXPECT_FALSE(IsWindowEnabled(land.GetHandle()));
    DrawTarget target(32, 32);
    target.Draw(land, ODS_DISABLED);
    EXPECT_EQ(target.At(16, 16), Coded(1, 4));  // picture 1, owner 3's row at 128
    // An index the lookup does not know still makes a window, disabled and without a picture.
    kwCLandBtn unknown(&parent, 8, 40, 0, 99, 0);
    EXPECT_FALSE(IsWindowEnabled(unknown.GetHandle()));
    EXPECT_EQ(unknown.GetNormalImage(), nullptr);
}

}  // namespace
}  // namespace fwtest
