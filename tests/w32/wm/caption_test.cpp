// Caption boxes by style: close always with the system menu, minimise and maximise each only
// when asked for, and the maximise box with its own glyph.
#include <string>

#include "fixture.h"

namespace wmtest {
namespace {

using CaptionTest = WmTest;

// The boxes met walking the caption's middle row from the right edge: 'c'lose, 'x' maximise,
// 'n' minimise, each once.
std::string BoxesFromTheRight(HWND hwnd, int* maxLeft = nullptr) {
    RECT wr;
    GetWindowRect(hwnd, &wr);
    int y = wr.top + 3 + 9;  // dialog frame 3 px, caption 18 px
    std::string seen;
    for (int x = wr.right - 1; x > wr.left; --x) {
        LRESULT hit = SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y));
        char c = hit == HTCLOSE ? 'c' : hit == HTMAXBUTTON ? 'x' : hit == HTMINBUTTON ? 'n' : 0;
        if (c && (seen.empty() || seen.back() != c)) seen += c;
        if (hit == HTMAXBUTTON && maxLeft) *maxLeft = x - wr.left;
    }
    return seen;
}

TEST_F(CaptionTest, EachBoxOnlyByItsStyle) {
    const DWORD base = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    struct Case {
        DWORD style;
        const char* boxes;
    };
    const Case cases[] = {
        {0, "c"}, {WS_MINIMIZEBOX, "cn"}, {WS_MAXIMIZEBOX, "cx"}, {WS_MINIMIZEBOX | WS_MAXIMIZEBOX, "cxn"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes);
        HWND w = Make(base | c.style, 100, 100, 300, 200);
        EXPECT_EQ(BoxesFromTheRight(w), c.boxes);
        DestroyWindow(w);
    }
}

TEST_F(CaptionTest, MaximiseBoxDrawsAWindowGlyphNotTheMinimiseBar) {
    HWND w = Make(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE, 100, 100,
                  300, 200);
    test::PumpUntilIdle();
    int maxLeft = -1;
    ASSERT_EQ(BoxesFromTheRight(w, &maxLeft), "cxn");
    const int size = 14, top = 5;  // boxes are caption - 4 px, 2 px below the caption's top
    int minLeft = maxLeft - size;
    Image img = test::WindowImage(w);
    auto black = [&](int x, int y) { return (img.At(x, y) & 0xFFFFFF) == 0; };
    // The glyph's top edge runs across the maximise box only; the minimise bar lies at the bottom.
    int mid = size / 2;
    EXPECT_TRUE(black(maxLeft + mid, top + 3));
    EXPECT_FALSE(black(minLeft + mid, top + 3));
    EXPECT_TRUE(black(minLeft + mid, top + size - 4));
    EXPECT_FALSE(black(maxLeft + mid, top + size / 2));  // hollow inside
}

// A narrow tool window has its caption up to the first box (or the caption's end) for the
// text: both characters of a two-character title are drawn.
TEST_F(CaptionTest, TitleRunsToTheFirstBoxOrTheCaptionsEnd) {
    for (const DWORD style : {DWORD{0}, DWORD{WS_SYSMENU}}) {
        SCOPED_TRACE(style);
        HWND w =
            CreateWindowExA(WS_EX_TOOLWINDOW, "WmTest", "行動", WS_POPUP | WS_CAPTION | WS_VISIBLE | style,
                            100, 100, 60, 80, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        // Made narrow after creation, as the troop command palette is.
        SetWindowPos(w, nullptr, 0, 0, 60, 80, SWP_NOMOVE | SWP_NOZORDER);
        test::PumpUntilIdle();
        RECT size{};
        GetWindowRect(w, &size);
        ASSERT_EQ(size.right - size.left, 60);
        Image img = test::WindowImage(w);
        RECT wr, cr;
        GetWindowRect(w, &wr);
        GetClientRect(w, &cr);
        const int border = (wr.right - wr.left - cr.right) / 2;
        int ink = 0;  // white pixels where the second character goes (text starts 3 px in)
        for (int y = border; y < border + 15; ++y)
            for (int x = border + 3 + 13; x < border + 3 + 24; ++x)
                ink += (img.At(x, y) & 0xFFFFFF) == 0xFFFFFF;
        EXPECT_GT(ink, 0);
        DestroyWindow(w);
    }
}

// Created narrower than the minimum tracking size: a captioned window is widened to it, a window
// with only a border (a popup menu) keeps its width.
TEST_F(CaptionTest, OnlyCaptionedOrSizableWindowsStartAtTheMinimumSize) {
    struct Case {
        DWORD style;
        int width;
    };
    for (const Case& c :
         {Case{WS_POPUP | WS_BORDER, 80}, Case{WS_POPUP | WS_CAPTION, GetSystemMetrics(SM_CXMIN)},
          Case{WS_POPUP | WS_THICKFRAME, GetSystemMetrics(SM_CXMIN)}}) {
        HWND w = Make(c.style, 10, 10, 80, 40);
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_EQ(r.right - r.left, c.width) << std::hex << c.style;
        DestroyWindow(w);
    }
}

}  // namespace
}  // namespace wmtest

namespace wmtest {
namespace {

// A window that paints its client once keeps that picture when it loses and regains
// activation: redrawing the caption and frame must not touch the client area.
TEST_F(CaptionTest, ActivationRedrawsTheFrameButNotTheClient) {
    Handler paint = [](HWND h, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &r, red);
        DeleteObject(red);
        EndPaint(h, &ps);
        *result = 0;
        return true;
    };
    const DWORD thick[] = {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                           WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE};
    for (DWORD style : thick) {
        HWND w = Make(style, 100, 100, 300, 200, nullptr, paint, WS_EX_TOOLWINDOW);
        HWND other = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, 500, 500, 100, 100);
        SetActiveWindow(w);
        test::PumpUntilIdle();
        RECT wr, cr;
        GetWindowRect(w, &wr);
        GetClientRect(w, &cr);
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        const int x = origin.x - wr.left + cr.right / 2, y = origin.y - wr.top + cr.bottom / 2;
        ASSERT_EQ(test::WindowImage(w).At(x, y) & 0xFFFFFF, 0xFF0000u);
        SetActiveWindow(other);
        test::PumpUntilIdle();
        EXPECT_EQ(test::WindowImage(w).At(x, y) & 0xFFFFFF, 0xFF0000u);
        SetActiveWindow(w);
        test::PumpUntilIdle();
        EXPECT_EQ(test::WindowImage(w).At(x, y) & 0xFFFFFF, 0xFF0000u);
        DestroyWindow(other);
        DestroyWindow(w);
    }
}

}  // namespace
}  // namespace wmtest
