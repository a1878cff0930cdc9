// The map window's messages: the start and end of the display, the flow thread's handshake,
// scroll bars, right-drag scrolling and the mouse wheel.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/mainwindow/map_fixture.h"
#include "w32/ui/controls.h"

namespace maptest {
namespace {

// The flow thread's side: posts to the map window's queue.
struct PostingWindow : BRPCFlowWindow {
    HWND map = nullptr;
    bool PostToMap(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
        return PostMessageA(map, msg, wParam, lParam) != 0;
    }
};

class MapWindowTest : public MapTest {
protected:
    // Runs flow on a thread and pumps this (the window) thread until it ends; bounded.
    bool RunFlow(const std::function<void()>& flow) {
        poster.map = map->GetHandle();
        G().Requests().SetWindow(&poster);
        std::atomic<bool> done{false};
        std::thread t([&] {
            flow();
            done = true;
        });
        for (int i = 0; i < 5000 && !done; ++i) {
            test::PumpUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!done) G().Requests().ReleaseAllForStop();
        t.join();
        G().Requests().SetWindow(nullptr);
        return done;
    }
    PostingWindow poster;
};

TEST_F(MapWindowTest, TheFlowThreadWaitsForEachMapMessageItPosts) {
    Open();
    G().savedViewCol = 3;
    G().savedViewRow = 2;
    EXPECT_TRUE(RunFlow([&] {
        G().Requests().Await(BRPCRequestSlot::MapStart,
                             [&] { return poster.PostToMap(BRPCMsg::MapStartDisplay, 0, 0); });
    }));
    EXPECT_TRUE(map->IsDisplayActive());
    EXPECT_EQ(map->ScrollColumn(), 3);
    G().Requests().Begin();  // notifications active
    EXPECT_TRUE(RunFlow([&] { EXPECT_TRUE(G().NotifyCentreHex(10, 9)); }));
    int cols, rows;
    map->GetViewSize(cols, rows);
    EXPECT_EQ(map->ScrollColumn(), std::min(10 - cols / 2, 14 - cols));
    EXPECT_TRUE(map->IsHexInView(10, 9));
    G().TerrainAt(11, 9).picture = 7;
    G().MarkHexDirty(11, 9);
    EXPECT_TRUE(RunFlow([&] { EXPECT_TRUE(G().NotifyRepaintHex(11, 9)); }));
    EXPECT_EQ(AtHex(11, 9, 16, 16).col, 7);
    EXPECT_FALSE(G().Requests().IsWaiting(BRPCRequestSlot::Map));
    // The end of the display shows the background and stops the mouse.
    SendMessageA(map->GetHandle(), BRPCMsg::MapEndDisplay, 0, 0);
    EXPECT_FALSE(map->IsDisplayActive());
    EXPECT_EQ(At(40, 40).slot, kBackground);
    const int col = map->ScrollColumn();
    SendMessageA(map->GetHandle(), WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(map->ScrollColumn(), col);
}

TEST_F(MapWindowTest, AMapSmallerThanTheViewIsCentred) {
    Open(true, 300, 280);
    int cols, rows;
    map->GetViewSize(cols, rows);
    ASSERT_GE(rows, 20);
    G().SetMapSize(cols + 4, rows - 5);
    G().CreateDirtyHexGrid();
    Start(1, 1);
    EXPECT_EQ(map->ScrollRow(), -2);  // -((v - n) / 2)
    EXPECT_EQ(map->ScrollColumn(), 1);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(map->GetHandle(), SB_VERT, &si);
    EXPECT_EQ(si.nMax, 1);
    EXPECT_EQ(si.nPage, 2u);
    GetScrollInfo(map->GetHandle(), SB_HORZ, &si);
    EXPECT_EQ(si.nMax, cols + 3);
    EXPECT_EQ(si.nPage, static_cast<UINT>(cols));
    EXPECT_EQ(si.nPos, 1);
}

TEST_F(MapWindowTest, ScrollBarSteps) {
    Open();
    Start(0, 0);
    int cols, rows;
    map->GetViewSize(cols, rows);
    const HWND h = map->GetHandle();
    SendMessageA(h, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(map->ScrollRow(), 1);
    SendMessageA(h, WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(map->ScrollRow(), 0);
    SendMessageA(h, WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(map->ScrollColumn(), std::min(3 * cols / 4, 14 - cols));
    SendMessageA(h, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), 0);
    EXPECT_EQ(map->ScrollColumn(), 14 - cols);  // clamped to the last page
    EXPECT_GT(host.hides, 0);
}

TEST_F(MapWindowTest, RightDragScrollsByWholeHexesAndTheWheelDoesNot) {
    Open();
    Start(4, 3);
    const HWND h = map->GetHandle();
    SendMessageA(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 100));
    SendMessageA(h, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(131, 100));
    EXPECT_EQ(map->ScrollColumn(), 4);
    SendMessageA(h, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(140, 100));
    EXPECT_EQ(map->ScrollColumn(), 3);
    SendMessageA(h, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(140, 148));
    EXPECT_EQ(map->ScrollRow(), 1);  // 48 / 24 rows up
    SendMessageA(h, WM_RBUTTONUP, 0, MAKELPARAM(140, 148));
    SendMessageA(h, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(300, 300));
    EXPECT_EQ(map->ScrollColumn(), 3);  // the drag has ended
    SendMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(50, 50));
    SendMessageA(h, RegisterWindowMessageA("MSWHEEL_ROLLMSG"), 120, 0);
    EXPECT_EQ(map->ScrollRow(), 1);
}

// The owner's new client size resizes the view beside the 208-pixel panel and draws what came in.
TEST_F(MapWindowTest, ResizingTheOwnerRedrawsTheLargerView) {
    Open();
    Start(5, 4);
    RECT window, client;
    GetWindowRect(map->GetHandle(), &window);
    GetClientRect(map->GetHandle(), &client);
    const int frameW = (window.right - window.left) - client.right;
    const int frameH = (window.bottom - window.top) - client.bottom;
    map->OnOwnerResized(208 + 460, 330);
    EXPECT_EQ(ViewW(), 460 - frameW);
    EXPECT_EQ(ViewH(), 330 - frameH);
    int cols, rows;
    map->GetViewSize(cols, rows);
    EXPECT_EQ(map->ScrollColumn(), 14 - cols) << "the origin is clamped to the larger view";
    for (int x = ViewW() - 60; x < ViewW(); ++x) {
        const BRPCHexPoint h = map->PixelToHex(x, ViewH() - 1);
        const Cell want = G().IsOnMap(h.col, h.row) ? Cell{S::LandBase + 1, h.col + h.row * 14, 0}
                                                    : Cell{S::Effect + 1, 8, 2};
        ASSERT_EQ(At(x, ViewH() - 1), want) << x;
    }
}

// A view made smaller reaches the screen: what the screen shows at the map's client area is the
// view, not the window's unpainted surface.
TEST_F(MapWindowTest, AViewMadeSmallerIsWhatTheScreenShows) {
    Open(false, 500, 400);
    Start(2, 2);
    map->OnOwnerResized(208 + 300, 260);
    test::PumpUntilIdle();
    POINT origin{0, 0};
    ClientToScreen(map->GetHandle(), &origin);
    const auto screen = test::Compose();
    for (const POINT p : {POINT{10, 10}, POINT{ViewW() / 2, ViewH() / 2}, POINT{ViewW() - 5, ViewH() - 5}})
        EXPECT_EQ(screen.At(origin.x + p.x, origin.y + p.y) & 0xFFFFFF, Pixel(p.x, p.y)) << p.x << "," << p.y;
}

}  // namespace
}  // namespace maptest
