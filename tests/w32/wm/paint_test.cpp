// Update regions, WM_PAINT/WM_ERASEBKGND, window DCs and composition.
#include "fixture.h"

namespace wmtest {
namespace {

class PaintTest : public WmTest {};

// Pixels are written as alpha, red, green, blue from the top byte down. A COLORREF has red in its
// lowest byte, so RGB(255, 0, 0) is 0x000000FF while the same red here is 0xFFFF0000.
constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

void Fill(HDC dc, RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// A handler that fills the client area with a colour on WM_PAINT.
Handler PaintWith(COLORREF c, int* paints = nullptr) {
    // The colour and the pointer are captured by value because the handler outlives this call. The
    // counter it points to must live as long as the window can still paint.
    return [c, paints](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        // BeginPaint also validates the update region. Without it the region would stay and
        // WM_PAINT would keep coming back.
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        Fill(dc, r, c);
        EndPaint(h, &ps);
        if (paints) ++*paints;
        return true;
    };
}

TEST_F(PaintTest, InvalidationGivesOnePaintWithEraseByTheClassBrush) {
    HWND w = Make(WS_POPUP | WS_VISIBLE, 10, 10, 50, 40);
    test::PumpUntilIdle();
    EXPECT_EQ(test::Compose().At(20, 20), kWhite);  // the class brush erased it
    RECT u;
    EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
    ClearSeen();
    RECT part{5, 5, 10, 10};
    InvalidateRect(w, &part, TRUE);
    // The same area is invalidated again without asking for an erase. The two requests merge into
    // one paint, and the erase asked for first still stands.
    InvalidateRect(w, &part, FALSE);
    EXPECT_TRUE(GetUpdateRect(w, &u, FALSE));
    EXPECT_EQ(u.right, 10);
    test::PumpUntilIdle();
    EXPECT_EQ(Seen(w, WM_PAINT).size(), 1u);
    EXPECT_EQ(Seen(w, WM_ERASEBKGND).size(), 1u);
    // A hidden window keeps its update region but gets no WM_PAINT.
    ShowWindow(w, SW_HIDE);
    InvalidateRect(w, nullptr, FALSE);
    test::PumpUntilIdle();
    EXPECT_EQ(Seen(w, WM_PAINT).size(), 1u);
    EXPECT_TRUE(GetUpdateRect(w, &u, FALSE));
    ValidateRect(w, nullptr);
    EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceOnlyWhenThereIsSomethingToPaint) {
    int paints = 0;
    HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, PaintWith(RGB(255, 0, 0), &paints));
    // No pump has run, so this call itself must deliver the first WM_PAINT. The second call finds
    // an empty update region and sends nothing, so the count stays at 1.
    UpdateWindow(w);
    EXPECT_EQ(paints, 1);
    UpdateWindow(w);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(test::Compose().At(5, 5), kRed);
}

TEST_F(PaintTest, TransparentChildShowsItsParentAndIsClearedWhenErasedAgain) {
    HWND parent = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, PaintWith(RGB(255, 0, 0)));
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, parent, nullptr, 0, 1, "WmHollow");
    test::PumpUntilIdle();
    EXPECT_EQ(test::Compose().At(20, 20), kRed);  // nothing painted in the child: the parent shows
    HDC dc = GetDC(child);
    // The 5 by 5 square covers 10 to 14 on the screen, since the child sits at (10, 10). So (12,
    // 12) turns blue and (20, 20) still shows the parent.
    Fill(dc, RECT{0, 0, 5, 5}, RGB(0, 0, 255));
    ReleaseDC(child, dc);
    Image img = test::Compose();
    EXPECT_EQ(img.At(12, 12), kBlue);
    EXPECT_EQ(img.At(20, 20), kRed);
    InvalidateRect(child, nullptr, TRUE);
    test::PumpUntilIdle();
    EXPECT_EQ(test::Compose().At(12, 12), kRed);
    // Outside the parent's client area a child is clipped away.
    MoveWindow(child, 90, 90, 30, 30, TRUE);
    // The child now reaches from 90 to 119, but the parent's client area ends at 99. The fill
    // therefore shows at 95 and is cut off at 105.
    Fill(dc = GetDC(child), RECT{0, 0, 30, 30}, RGB(0, 0, 255));
    ReleaseDC(child, dc);
    img = test::Compose();
    EXPECT_EQ(img.At(95, 95), kBlue);
    EXPECT_NE(img.At(105, 105), kBlue);
}

TEST_F(PaintTest, RegionMasksCompositionAndHitTesting) {
    HWND below = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, PaintWith(RGB(0, 0, 255)));
    HWND shaped = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, PaintWith(RGB(255, 0, 0)));
    HRGN a = CreateRectRgn(0, 0, 50, 50);
    HRGN b = CreateRectRgn(100, 100, 150, 120);
    // The result may go into one of its own sources. The second region is merged by value, so it
    // can be deleted straight away.
    CombineRgn(a, a, b, RGN_OR);
    DeleteObject(b);
    // Once this succeeds the system owns the region, which is why the test does not delete it.
    ASSERT_NE(SetWindowRgn(shaped, a, TRUE), 0);
    test::PumpUntilIdle();
    Image img = test::Compose();
    EXPECT_EQ(img.At(10, 10), kRed);
    EXPECT_EQ(img.At(120, 110), kRed);
    // (75, 75) lies between the two rectangles of the region, so the window below shows through,
    // and the hit test further down finds that window too.
    EXPECT_EQ(img.At(75, 75), kBlue);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), shaped);
    EXPECT_EQ(WindowFromPoint(POINT{75, 75}), below);
    // GetWindowRgn copies into a region that must already exist, hence the empty one. The copy
    // belongs to the caller and is deleted below.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(shaped, copy), 0);
    EXPECT_TRUE(PtInRegion(copy, 120, 110));
    DeleteObject(copy);
}

TEST_F(PaintTest, FrameIsDrawnAndWindowImageHoldsTheWholeWindow) {
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    test::PumpUntilIdle();
    Image img = test::WindowImage(w);
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 100);
    // Just the alpha byte is compared: the caption has to be opaque, whatever its colour.
    EXPECT_EQ(img.At(100, 10) >> 24, 0xFFu);               // the caption
    EXPECT_EQ(img.At(100, 60), kWhite);                    // the client area
    EXPECT_EQ(test::Compose().At(300, 300), 0xFF204060u);  // the desktop
    std::string path = testing::TempDir() + "wm_paint.bmp";
    EXPECT_TRUE(test::SaveBmp(img, path));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace wmtest

namespace wmtest {
namespace {

// A window that paints nothing (a null background brush, an empty WM_PAINT) shows the face
// colour where it has not drawn, before and after it grows, rather than what lies beneath.
TEST(UnpaintedSurface, ShowsTheFaceColourAlsoWhereItGrew) {
    // This is a plain TEST without the fixture, so it has to call Init and Shutdown itself.
    test::Init();
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_PAINT) {
            PAINTSTRUCT ps;
            // The empty pair validates the update region without drawing, so the window counts as
            // painted although no pixel was set.
            BeginPaint(h, &ps);
            EndPaint(h, &ps);
            return 0;
        }
        return DefWindowProcA(h, m, w, l);
    };
    wc.lpszClassName = "Unpainted";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "Unpainted", "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, nullptr, nullptr,
                             nullptr, nullptr);
    test::PumpUntilIdle();
    EXPECT_EQ(test::WindowImage(w).At(50, 40), 0xFFC0C0C0u);
    MoveWindow(w, 10, 10, 200, 160, TRUE);
    test::PumpUntilIdle();
    // (150, 120) is outside the old 100 by 80 size and inside the new 200 by 160, so it tests the
    // part gained by growing.
    EXPECT_EQ(test::WindowImage(w).At(150, 120), 0xFFC0C0C0u);
    DestroyWindow(w);
    test::Shutdown();
}

}  // namespace
}  // namespace wmtest
