// The video window: a child of the "MCIWndClass" class that closes itself through WM_CLOSE.
#include "framework/videowindow.h"

#include <gtest/gtest.h>

#include "w32/video/video.h"
#include "w32/wm/constants.h"
#include "w32/wm/test.h"

using namespace w32;

namespace {

TEST(VideoWindow, ChildOfTheClassAndClosedThroughWmClose) {
    test::Init();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "VideoParent";
    RegisterClassA(&wc);
    HWND host = CreateWindowExA(0, "VideoParent", "v", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr,
                                nullptr, nullptr, nullptr);
    {
        kwCAttachedWindow parent(host);
        for (int i = 0; i < 2; ++i) {  // the second one does not register again
            auto* video = new kwCVideoWindow(&parent);
            video->SetCreationRect(10, 10, 64, 48);
            ASSERT_TRUE(video->Create());
            HWND h = video->GetHandle();
            char cls[32] = {};
            GetClassNameA(h, cls, sizeof cls);
            EXPECT_STREQ(cls, "MCIWndClass");
            EXPECT_EQ(GetParent(h), host);
            EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_CHILD);
            video->Close();
            test::PumpUntilIdle();
            EXPECT_FALSE(IsWindow(h));
            EXPECT_EQ(kwCWindow::FromHandle(h), nullptr);  // the heap object went with its window
        }
    }
    DestroyWindow(host);
    test::Shutdown();
}

}  // namespace
