// The title: the video, title screen and game windows sequence on the virtual clock, with and
// without a playable video; the animation's stages stepped by hand; the cross-fade arithmetic.
#include <cstring>
#include <chrono>
#include <filesystem>
#include <thread>

#include "framework/sound.h"
#include "screens/title.h"
#include "tests/screens/screens_fixture.h"
#include "w32/sys/mmtimer.h"

namespace screentest {
namespace {

namespace fs = std::filesystem;

TEST(TitleCrossFade, BlendsEachChannelAtEveryDepth) {
    struct Case {
        BRPCPixelFormat f;
        uint32_t a, b;
        int level;
        uint32_t expected;
    };
    const BRPCPixelFormat rgb555{16, 0x7C00, 0x03E0, 0x001F}, rgb24{24, 0xFF0000, 0xFF00, 0xFF},
        xrgb{32, 0xFF0000, 0xFF00, 0xFF};
    const Case cases[] = {
        {xrgb, 0x00102030, 0x00F0E0D0, 0, 0x00102030},
        {xrgb, 0x00102030, 0x00F0E0D0, 16, 0x00F0E0D0},
        {xrgb, 0x00000000, 0x00FF80FF, 8, 0x007F407F},
        {rgb555, 0x0000, 0x7FFF, 8, (15 << 10) | (15 << 5) | 15},
        {rgb555, 0x7C00, 0x001F, 4, (23 << 10) | 7},  // no channel bleeds into the next
        {rgb24, 0x0000FF, 0xFF0000, 4, 0x3F00BF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const int bytes = c.f.bitCount / 8;
        uint8_t a[4] = {}, b[4] = {}, d[4] = {};
        std::memcpy(a, &c.a, bytes);
        std::memcpy(b, &c.b, bytes);
        ASSERT_TRUE(CrossFadePixels(c.f, d, 4, a, 4, b, 4, 1, 1, c.level, false));
        uint32_t got = 0;
        std::memcpy(&got, d, bytes);
        EXPECT_EQ(got, c.expected);
    }
    uint8_t px[4] = {};
    EXPECT_FALSE(CrossFadePixels({8, 0xE0, 0x1C, 0x03}, px, 1, px, 1, px, 1, 1, 1, 8, false));
}

TEST(TitleCrossFade, InterlacingWritesAQuarterOfTheRowsPerLevel) {
    const BRPCPixelFormat xrgb{32, 0xFF0000, 0xFF00, 0xFF};
    for (int level : {1, 2, 5, 16}) {
        uint32_t a[8], b[8], d[8];
        for (int y = 0; y < 8; ++y) a[y] = 0, b[y] = 0xFFFFFF, d[y] = 0x123456;
        CrossFadePixels(xrgb, reinterpret_cast<uint8_t*>(d), 4, reinterpret_cast<uint8_t*>(a), 4,
                        reinterpret_cast<uint8_t*>(b), 4, 1, 8, level, true);
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(d[y] != 0x123456, level == 16 || (level + y) % 4 == 0)
                << "level " << level << " row " << y;
    }
}

TEST(TitleTimer, PeriodIsTenMillisecondsWithinTheDeviceRange) {
    EXPECT_EQ(TitleTimerPeriod(1, 1000000), 10u);
    EXPECT_EQ(TitleTimerPeriod(16, 1000), 16u);
    EXPECT_EQ(TitleTimerPeriod(1, 5), 5u);
}

class TitleTest : public ScreenTest {
protected:
    // A program folder with the shipped pictures and, when asked, the shipped video.
    std::string Folder(bool withVideo) {
        fs::path f = temp / "program";
        fs::create_directories(f);
        fs::create_directory_symlink(fs::path(ProgramDir()) / "bmp", f / "bmp");
        fs::create_directory_symlink(fs::path(ProgramDir()) / "wave", f / "wave");
        if (withVideo) fs::copy_file(fs::path(ProgramDir()) / "openlogo.avi", f / "openlogo.avi");
        return f.string() + "/";
    }
    BRPCGame& BareGame(const std::string& folder) {
        BRPCGameSetup s;
        s.programFolder = folder;
        s.loadMasterData = false;
        s.useEnvironment = false;
        s.createSaveFolders = false;
        game = std::make_unique<QuietGame>(s);
        return *game;
    }
    BRPCTitle* Open() {
        auto* title = new BRPCTitle(owner.get(), *game, services);
        EXPECT_TRUE(title->Create());
        test::PumpUntilIdle();
        return title;
    }
    int FinishedPosts() {
        int n = 0;
        for (const auto& m : test::MessageTrace())
            if (m.hwnd == owner->GetHandle() && m.msg == kTitleFinishedMessage) ++n;
        return n;
    }
    // Advances the clock in small steps, pumping, until done() or the budget is spent.
    template <class Done>
    bool AdvanceUntil(uint64_t budgetMs, Done done) {
        for (uint64_t t = 0; t < budgetMs && !done(); t += 100) {
            test::AdvanceTime(100);
            // A moment of real time for the animation thread, which polls the manual clock.
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            test::PumpUntilIdle();
        }
        return done();
    }
    static uint32_t BackPixel(BRPCTitleDisplay& d, int x, int y) {
        dd::LockedSurface s;
        RECT r{x, y, x + 1, y + 1};
        if (d.GetScreen()->LockBackBuffer(&r, &s) != dd::DD_OK) return 0xFFFFFFFF;
        const uint32_t v = *static_cast<uint32_t*>(s.bits) & 0xFFFFFF;
        d.GetScreen()->UnlockBackBuffer();
        return v;
    }
    static uint32_t ImagePixel(BRPCTitleDisplay& d, int id, int x, int y) {
        dd::LockedSurface s;
        RECT r{x, y, x + 1, y + 1};
        kwCSurface* img = d.GetImage(d.FindImage(id));
        if (img->Lock(&r, &s) != dd::DD_OK) return 0xFFFFFFFF;
        const uint32_t v = *static_cast<uint32_t*>(s.bits) & 0xFFFFFF;
        img->Unlock();
        return v;
    }
};

TEST_F(TitleTest, TheVideoPlaysThenTheTitleThenTheGameWindowsAreAskedFor) {
    BareGame(Folder(true));
    test::TraceMessages(true);
    BRPCTitle* title = Open();
    HWND hwnd = title->GetHandle();
    ASSERT_TRUE(title->InVideoPhase());
    EXPECT_FALSE(title->HasTitleDisplay());
    EXPECT_TRUE(IsWindowVisible(hwnd));
    char caption[32] = {};
    GetWindowTextA(hwnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "Brakmoor");

    // A click on the title window (not on the video) does nothing by itself.
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    test::AdvanceTime(300);
    test::PumpUntilIdle();
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    test::PumpUntilIdle();
    EXPECT_TRUE(title->InVideoPhase());
    EXPECT_EQ(FinishedPosts(), 0);

    // The video runs to its end; the title screen follows at the next poll.
    ASSERT_TRUE(AdvanceUntil(30000, [&] { return !title->InVideoPhase(); }));
    EXPECT_TRUE(title->HasTitleDisplay());
    EXPECT_EQ(services.soundLoads, 1);
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    EXPECT_EQ(FinishedPosts(), 0);

    // Without a sound object the music never plays: the title ends at the music poll's first tick.
    ASSERT_TRUE(AdvanceUntil(1500, [&] { return FinishedPosts() > 0; }));
    EXPECT_EQ(FinishedPosts(), 1);
    // The main window then closes the title; its timers stop before the display goes.
    DestroyWindow(hwnd);
    test::AdvanceTime(100);
    test::PumpUntilIdle();
    EXPECT_EQ(FinishedPosts(), 1);
}

TEST_F(TitleTest, AClickOnTheVideoStopsItAndTheTitleFollowsWithinASecond) {
    BareGame(Folder(true));
    BRPCTitle* title = Open();
    ASSERT_TRUE(title->InVideoPhase());
    HWND video = GetWindow(title->GetHandle(), GW_CHILD);
    ASSERT_NE(video, nullptr);
    RECT r{};
    GetWindowRect(video, &r);
    test::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(AdvanceUntil(1100, [&] { return !title->InVideoPhase(); }));
    EXPECT_TRUE(title->HasTitleDisplay());
    DestroyWindow(title->GetHandle());
}

TEST_F(TitleTest, WithoutAPlayableVideoTheTitleScreenComesAtOnceAndAClickEndsIt) {
    const std::string folder = Folder(false);
    BareGame(folder);
    test::TraceMessages(true);
    BRPCTitle* title = Open();
    EXPECT_FALSE(title->InVideoPhase());
    ASSERT_TRUE(title->HasTitleDisplay());
    EXPECT_TRUE(title->IsAnimationRunning());
    test::AdvanceTime(50);  // the animation thread draws a few steps meanwhile
    test::PumpUntilIdle();
    RECT r{};
    GetWindowRect(title->GetHandle(), &r);
    test::Click(r.left + 400, r.top + 300);
    EXPECT_FALSE(title->IsAnimationRunning());
    EXPECT_EQ(FinishedPosts(), 1);
    test::Click(r.left + 400, r.top + 300);  // the main window is asked once
    EXPECT_EQ(FinishedPosts(), 1);
    DestroyWindow(title->GetHandle());

    // A file that is there but cannot be played counts as ended: the title follows at the first poll.
    std::filesystem::path bad = fs::path(folder) / "openlogo.avi";
    std::FILE* f = std::fopen(bad.c_str(), "wb");
    std::fputs("RIFF not a video", f);
    std::fclose(f);
    title = Open();
    EXPECT_TRUE(AdvanceUntil(1100, [&] { return !title->InVideoPhase(); }));
    EXPECT_TRUE(title->HasTitleDisplay());
    DestroyWindow(title->GetHandle());
}

TEST_F(TitleTest, WithoutAClickTheTitleEndsWithTheMusicAndTakesItsSoundsAlong) {
    BareGame(Folder(false));
    kwCSound sound(owner->GetHandle());
    ASSERT_FALSE(sound.IsDisabled());
    services.sound = &sound;
    struct Forget {
        FakeMainServices& s;
        ~Forget() { s.sound = nullptr; }  // the title never outlives the sound object
    } forget{services};
    test::TraceMessages(true);
    BRPCTitle* title = Open();
    ASSERT_TRUE(title->HasTitleDisplay());
    EXPECT_GE(sound.FindIndex(0), 0);
    EXPECT_GE(sound.FindIndex(1), 0);
    EXPECT_TRUE(sound.IsPlaying(0));
    // Well past the first music poll, the title still runs while the music plays.
    AdvanceUntil(3000, [] { return false; });
    EXPECT_EQ(FinishedPosts(), 0);
    EXPECT_TRUE(sound.IsPlaying(0));
    EXPECT_TRUE(AdvanceUntil(120000, [&] { return FinishedPosts() > 0; }));
    EXPECT_FALSE(sound.IsPlaying(0));
    DestroyWindow(title->GetHandle());
    EXPECT_EQ(sound.FindIndex(0), -1);
    EXPECT_EQ(sound.FindIndex(1), -1);
}

TEST_F(TitleTest, TheStagesRunFromElapsedTimeToTheLastPicture) {
    BareGame(Folder(false));
    BRPCTitle* title = Open();
    BRPCTitleDisplay* d = title->GetDisplay();
    ASSERT_NE(d, nullptr);
    ASSERT_FALSE(d->IsGdiMode());
    const uint32_t t0 = timeGetTime();  // the clock stands still, so the timer thread stays idle
    // First frame: the lower half of title_01 in the picture area.
    EXPECT_EQ(BackPixel(*d, 10, 100), ImagePixel(*d, 0, 10, 400));
    EXPECT_EQ(BackPixel(*d, 10, 50), 0u);

    struct Step {
        uint32_t at;
        int stage;
        bool effect;
    };
    const Step steps[] = {
        {1000, 0, false}, {2000, 0, false}, {3000, 1, false}, {5000, 1, false}, {7000, 1, false},
        {8000, 2, false}, {8200, 2, false}, {8250, 2, true},  {8800, 2, true},  {9300, 3, true},
    };
    for (const Step& s : steps) {
        title->AnimateStep(t0 + s.at);
        EXPECT_EQ(title->GetStage(), s.stage) << s.at;
        EXPECT_EQ(title->EffectPlayed(), s.effect) << s.at;
        if (s.at == 2000) {
            EXPECT_EQ(BackPixel(*d, 10, 100), ImagePixel(*d, 0, 10, 0));  // pan at the top
        }
        if (s.at == 7000) {
            // The band-wise fade has reached title_02 beside the logo, which meets in the middle.
            EXPECT_EQ(BackPixel(*d, 50, 300), ImagePixel(*d, 1, 50, 200));
            EXPECT_EQ(BackPixel(*d, 750, 450), ImagePixel(*d, 1, 750, 350));
            // The logo is drawn with its magenta key: its clear corner shows the picture.
            EXPECT_EQ(ImagePixel(*d, 5, 60, 60), 0xFF00FFu);
            EXPECT_EQ(BackPixel(*d, 160, 160), ImagePixel(*d, 1, 160, 60));
        }
        if (s.at == 8800) {
            EXPECT_EQ(BackPixel(*d, 123, 456), ImagePixel(*d, 3, 123, 456));
        }
    }
    EXPECT_TRUE(title->IsAnimationRunning());
    title->AnimateStep(t0 + 10300);
    title->AnimateStep(t0 + 11300);
    test::PumpUntilIdle();
    EXPECT_FALSE(title->IsAnimationRunning());  // stopped after the last fade
    for (POINT p : {POINT{0, 0}, POINT{400, 300}, POINT{799, 599}})
        EXPECT_EQ(BackPixel(*d, p.x, p.y), ImagePixel(*d, 4, p.x, p.y));
    DestroyWindow(title->GetHandle());
}

}  // namespace
}  // namespace screentest
