/*
 * Checks the MCIWnd video window against a generated movie of three frames, whose colours tell
 * which one is showing. The fixture writes the movie to a temporary folder and creates a video
 * child inside a popup. Tests open and control the video through messages and MCIWnd calls, move
 * the test clock with Run, and then read the mode and single pixels.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/w32/video/make_video.h"
#include "w32/gdi/gdi.h"
#include "w32/video/video.h"
#include "w32/wm/test.h"
#include "w32/wm/wm.h"

namespace {

using namespace w32;

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

class VideoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Init();
        // The process id keeps test processes running at the same time out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("w32_mciwnd_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        videotest::TestVideo tv;
        // The default 10 fps gives each frame 100 ms, and the default lossless codec lets colours
        // be compared exactly.
        tv.frames = {{0xFF0000, 0xFFFFFF}, {0x00FF00, 0x404040}, {0x0000FF, 0xFFFFFF}};
        file_ = (dir_ / "logo.avi").string();
        ASSERT_TRUE(videotest::WriteVideo(file_, tv));
        WNDCLASSA wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "VideoTestParent";
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, "VideoTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_TRUE(parent_);
        // The class has to exist before the video child can be created from it.
        ASSERT_TRUE(MCIWndRegisterClass());
        video_ = CreateWindowExA(0, "MCIWndClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent_, nullptr,
                                 nullptr, nullptr);
        ASSERT_TRUE(video_);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        test::Shutdown();
    }
    // Moves the clock on and handles what is due.
    static void Run(uint64_t ms) {
        test::AdvanceTime(ms);
        test::PumpUntilIdle();
    }
    COLORREF Pixel(int x, int y) const {
        HDC dc = GetDC(video_);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(video_, dc);
        return c;
    }
    std::filesystem::path dir_;
    std::string file_;
    HWND parent_ = nullptr;
    HWND video_ = nullptr;
};

TEST_F(VideoWindowTest, OpensAtTheVideosSizePlaysByTheClockAndStops) {
    EXPECT_TRUE(MCIWndRegisterClass());  // a second registration changes nothing
    MCIWndChangeStyles(video_, MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU, MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU);
    EXPECT_EQ(SendMessageA(video_, MCIWNDM_GETSTYLES, 0, 0), LRESULT(MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU));
    ASSERT_EQ(MCIWndOpen(video_, file_.c_str()), 0);
    RECT rc{};
    GetClientRect(video_, &rc);
    // Opening resizes the window from its initial 50 by 50 to the movie's 16 by 8.
    EXPECT_EQ(rc.right, 16);
    EXPECT_EQ(rc.bottom, 8);
    // No time passes, but pending work is handled, so the first frame can be read before playback.
    Run(0);
    EXPECT_EQ(Pixel(2, 1), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(2, 6), RGB(255, 255, 255));
    EXPECT_EQ(MCIWndGetMode(video_), MCI_MODE_STOP);

    MCIWndPlay(video_);
    EXPECT_EQ(MCIWndGetMode(video_), MCI_MODE_PLAY);
    Run(100);
    Run(10);
    // At 110 ms the second frame is showing, as it covers 100 to 200 ms. Row 1 lies in the top
    // half and row 6 in the bottom half.
    EXPECT_EQ(Pixel(2, 1), RGB(0, 255, 0));
    EXPECT_EQ(Pixel(2, 6), RGB(0x40, 0x40, 0x40));
    // Brings the clock to 320 ms, past the movie's end at 300 ms; the last picture stays on
    // screen.
    Run(200);
    Run(10);
    EXPECT_EQ(Pixel(2, 1), RGB(0, 0, 255));
    EXPECT_EQ(MCIWndGetMode(video_), MCI_MODE_STOP);  // ended after the last frame's time
}

TEST_F(VideoWindowTest, StopHoldsThePictureAndCloseDestroysTheWindow) {
    MCIWndOpen(video_, file_.c_str());
    MCIWndPlay(video_);
    Run(150);
    MCIWndStop(video_);
    EXPECT_EQ(MCIWndGetMode(video_), MCI_MODE_STOP);
    // Playback would have ended in blue by now, so green shows that the stop at 150 ms held.
    Run(1000);
    EXPECT_EQ(Pixel(2, 1), RGB(0, 255, 0));
    SendMessageA(video_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(video_));
}

TEST_F(VideoWindowTest, AnUnplayableFileIsAVideoThatHasEnded) {
    std::string missing = (dir_ / "none.avi").string();
    EXPECT_NE(MCIWndOpen(video_, missing.c_str()), 0);
    // Playing after a failed open must leave the mode at stop, so that code polling for the end
    // does not wait forever.
    MCIWndPlay(video_);
    EXPECT_EQ(MCIWndGetMode(video_), MCI_MODE_STOP);
    EXPECT_NE(MCIWndOpen(video_, nullptr), 0);
    EXPECT_EQ(MCIWndGetMode(video_), MCI_MODE_STOP);
}

}  // namespace
