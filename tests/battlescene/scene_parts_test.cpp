// The scene's caches, its sound table and the timeline of one battle, driven pass by pass on a
// clock of the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "battlescene/scene.h"
#include "framework/application.h"
#include "framework/window.h"
#include "w32/sys/path.h"
#include "w32/ui/msgbox_policy.h"
#include "w32/w32.h"
#include "w32/wm/test.h"

namespace {

using namespace w32;

std::string CvDir() { return std::string(BRK_PROGRAM_DIR) + "/cv/"; }

TEST(SceneSoundTable, CopiesRotationLimitAndFailedDuplicates) {
    BRCVSound sound;
    ASSERT_TRUE(sound.Init());
    // The attacker's fire wave 7 and the defender's.
    EXPECT_EQ(sound.LoadSideWave(CvDir(), 7, 0, 1), 0);
    EXPECT_EQ(sound.LoadSideWave(CvDir(), 7, 1, 4), 5);
    EXPECT_EQ(sound.FillCount(), 10);
    EXPECT_EQ(sound.LoadSideWave(CvDir(), 99, 0, 0), -1);  // no such file
    // Six shots of slot 1 play copies 1, 2, 3, 4, 0, 1.
    const int expect[6] = {1, 2, 3, 4, 0, 1};
    for (int i = 0; i < 6; ++i) {
        sound.PlaySlot(0, 1);
        EXPECT_EQ(sound.LastPlayed(), expect[i]);
    }
    // A failing second copy releases the wave; the next one takes its first entry.
    sound.failDuplicateAt = 9;  // the duplicates so far: 4 + 4
    EXPECT_EQ(sound.LoadSideWave(CvDir(), 3, 0, 3), -1);
    EXPECT_EQ(sound.FillCount(), 10);
    EXPECT_EQ(sound.LoadSideWave(CvDir(), 3, 0, 3), 10);
    // 34 buffers at most: four more five-copy waves do not fit.
    EXPECT_EQ(sound.LoadSideWave(CvDir(), 4, 0, 1), 15);
    EXPECT_EQ(sound.LoadSideWave(CvDir(), 5, 0, 1), 20);
    EXPECT_EQ(sound.LoadSideWave(CvDir(), 6, 0, 1), 25);
    EXPECT_EQ(sound.LoadSideWave(CvDir(), 8, 0, 1), -1);
    EXPECT_EQ(sound.LoadSideWave(CvDir(), 8, 0, 0), 30);
    sound.ClearAll();
    EXPECT_EQ(sound.FillCount(), 0);
    EXPECT_EQ(sound.Rotation(1), 0);
    sound.Release();
    EXPECT_EQ(sound.LoadSideWave(CvDir(), 7, 0, 1), -1);  // silent without a device
}

TEST(SceneCaches, SharedEntriesVariantsLimitsAndBadNumbers) {
    BRCVSceneState& s = BRCVScene::State();
    s.dataFolder = CvDir();
    BRCVScene::Reset();
    EXPECT_EQ(BRCVScene::GetSprite(1, 3, 0), 0);
    EXPECT_EQ(BRCVScene::GetSprite(1, 3, 0), 0);  // shared
    EXPECT_EQ(BRCVScene::GetSprite(1, 3, 1), 1);  // "0003a.dat" never shares with the plain one
    EXPECT_EQ(s.sprites[1].id, 10003);
    EXPECT_EQ(BRCVScene::GetSprite(2, 4, 0), -1);  // an empty row of the weapon picture table
    EXPECT_EQ(BRCVScene::GetSprite(2, 86, 0), -1);
    int next = 2;
    for (int p = 4; next < kCvSpriteCache; ++p) EXPECT_EQ(BRCVScene::GetSprite(1, p, 0), next++);
    EXPECT_EQ(BRCVScene::GetSprite(1, 0, 0), -1);  // the 15th sprite
    EXPECT_EQ(s.nextSprite, kCvSpriteCache);
    EXPECT_EQ(BRCVScene::GetBackground(-1), -1);
    EXPECT_EQ(BRCVScene::GetBackground(58), -1);
    for (int i = 0; i < kCvBackgroundCache; ++i) EXPECT_EQ(BRCVScene::GetBackground(10 + i), i);
    EXPECT_EQ(BRCVScene::GetBackground(12), 2);
    EXPECT_EQ(BRCVScene::GetBackground(40), -1);  // the 6th background
    BRCVScene::Reset();
    EXPECT_EQ(s.nextSprite, 0);
    EXPECT_FALSE(s.sprites[0].HasPixels());
    EXPECT_EQ(s.backgrounds[0].number, -1);
}

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Init();
        SetMessageBoxPolicy([](HWND, const char*, const char*, UINT) { return IDOK; });
        owner = std::make_unique<kwCFrameWindow>("BrkTimelineOwner");
        ASSERT_TRUE(owner->Create());
        now = 0;
        BRCVScene::State().clock = [this] { return now.load(); };
        ASSERT_TRUE(BRCVScene::Init(kwCApplication::Instance().GetInstance(), owner->GetHandle(),
                                    std::string(BRK_PROGRAM_DIR)));
    }
    void TearDown() override {
        BRCVScene::Shutdown();
        BRCVScene::State().clock = nullptr;
        SetMessageBoxPolicy(nullptr);
        if (owner && owner->GetHandle()) DestroyWindow(owner->GetHandle());
        owner.release();
        test::Shutdown();
    }
    // Sets the clock and lets the drawing thread run two passes with it (bounded wait).
    void SettleAt(uint32_t ms) {
        BRCVSceneState& s = BRCVScene::State();
        now = ms;
        const int before = s.passCount.load();
        for (int i = 0; i < 500 && s.passCount.load() < before + 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    static BRCVFightRecord Record(int defenderOwner) {
        BRCVFightRecord r;
        r.side[0].arm = 0;
        r.side[0].terrain = 1;
        r.side[0].machinesBefore = 3;
        r.side[0].machinesAfter = 3;
        r.side[0].hits = 2;
        r.side[1] = r.side[0];
        r.side[1].weapon = 1;
        r.side[1].country = defenderOwner;
        r.side[1].machinesAfter = 1;
        r.side[1].hits = 0;
        return r;
    }
    std::unique_ptr<kwCFrameWindow> owner;
    std::atomic<uint32_t> now{0};
};

// The program hands the scene its own folder in program form (Shift-JIS, backslashes), as the
// platform reports it; the scene's files are found there too, and its windows are laid out on
// the screen.
TEST_F(TimelineTest, TheSceneStartsFromTheProgramFolderInProgramForm) {
    BRCVScene::Shutdown();
    const std::string folder = w32::path::ToProgram(BRK_PROGRAM_DIR) + "\\";
    ASSERT_NE(folder.find('\\'), std::string::npos);
    ASSERT_TRUE(BRCVScene::Init(kwCApplication::Instance().GetInstance(), owner->GetHandle(), folder));
    ASSERT_TRUE(BRCVScene::StartFight(Record(1), false));
    // Both windows of the battle stand wholly on the screen.
    const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    for (HWND window : BRCVScene::State().windows) {
        RECT r{};
        ASSERT_TRUE(GetWindowRect(window, &r));
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= W && r.bottom <= H)
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST_F(TimelineTest, FramesFromTheClockEndAtTheDurationOnce) {
    BRCVSceneState& s = BRCVScene::State();
    ASSERT_TRUE(BRCVScene::StartFight(Record(1), false));
    SettleAt(0);
    int passes = s.drawnPasses;
    EXPECT_EQ(s.frame, 0);
    EXPECT_EQ(s.startTime, 0);
    // The same frame is not drawn twice; a late pass skips frames.
    SettleAt(20);
    EXPECT_EQ(s.drawnPasses, passes);
    SettleAt(1000);
    EXPECT_EQ(s.frame, 30);
    EXPECT_EQ(s.drawnPasses, passes + 1);
    // 150 frames end 5 s after the first pass, and the end is posted once.
    SettleAt(4990);
    EXPECT_EQ(s.endsPosted, 0);
    {
        // The booked landings equal the record: the defender keeps one of its three machines.
        std::lock_guard<std::recursive_mutex> g(s.lock);
        int left = 0;
        for (int i = 0; i < kCvMachines; ++i) left += s.sides[1].hitPoints[i] > 0;
        EXPECT_EQ(left, 1);
    }
    SettleAt(5000);
    EXPECT_EQ(s.endsPosted, 1);
    SettleAt(40000);  // far past the end: no plan value past the fifth is read
    EXPECT_EQ(s.endsPosted, 1);
    test::PumpUntilIdle();
    EXPECT_EQ(s.frame, -1);
}

TEST_F(TimelineTest, AHiddenDefenderShowsTheHiddenPicture) {
    BRCVSceneState& s = BRCVScene::State();
    ASSERT_TRUE(BRCVScene::StartFight(Record(9), false));
    EXPECT_EQ(s.plan.duration, 75);
    EXPECT_FALSE(s.wide[0] || s.wide[1]);
    ASSERT_TRUE(s.hidden[1].HasPixels());
    SettleAt(100);
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // The defender's window is the hidden picture: its top-left pixel is the frame colour.
    EXPECT_EQ(s.surfaces[1].view.At(0, 0), s.hidden[1].pixels[0]);
    EXPECT_EQ(s.surfaces[1].view.At(250, 150), s.hidden[1].pixels[150 * 500 + 250]);
}

}  // namespace
