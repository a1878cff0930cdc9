// The battle scene module in the headless host: start-up over good and damaged data, the layout,
// a whole battle on the virtual clock with its drawing thread, clicks, shutdown during the end,
// and the host dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "battlescene/fight_display.h"
#include "battlescene/scene.h"
#include "framework/application.h"
#include "framework/window.h"
#include "w32/ui/msgbox_policy.h"
#include "w32/w32.h"
#include "w32/wm/test.h"

namespace {

using namespace w32;
namespace fs = std::filesystem;

std::string ProgramDir() { return std::string(BRK_PROGRAM_DIR) + "/"; }

// The expected positions fit a 300-pixel-high window centred in its area: (768 - 300) / 2 = 234.
// With no wide side the left margin is mirrored on the right: at W = 1024 the left window starts
// at 4 and the right one at 1024 - 500 - 4 = 520.
TEST(SceneLayout, PlacesTheWindowsByScreenWideSideAndLayer) {
    struct Case {
        const char* what;
        int W, H;
        bool wide0, wide1;
        int owner0, b0, b1;
        int x0, y0, x1, y1;
    };
    // With one wide side the windows stack in two halves of the screen: at H = 1024 each half is
    // 512 high, which gives y = 106 and 106 + 512, and the wide window takes the upper half. The
    // 960-pixel window starts at (1280 - 960) / 2 = 160. A narrow defender lines up with its right
    // edge, 160 + 960 - 500 = 620, a narrow attacker with its left. The 37-pixel shifts belong to
    // the side-by-side layout and drop out when the attacker's owner is 9.
    const Case cases[] = {
        {"narrow screen", 1015, 768, false, false, 0, 10, 10, 0, 234, 515, 234},
        {"wide screen", 1024, 768, false, false, 0, 10, 10, 4, 234, 520, 234},
        {"air over ground", 1024, 768, false, false, 0, 56, 10, 4, 234 - 37, 520, 234 + 37},
        {"both air", 1024, 768, false, false, 0, 56, 56, 4, 234 - 37, 520, 234},
        {"ground over underwater", 1024, 768, false, false, 0, 10, 54, 4, 234 - 37, 520, 234 + 37},
        {"hidden side", 1024, 768, false, false, 9, 56, 10, 4, 234, 520, 234},
        {"attacker wide", 1280, 1024, true, false, 0, 10, 56, 160, 106, 620, 106 + 512},
        {"defender wide", 1280, 1024, false, true, 0, 56, 10, 160, 106 + 512, 160, 106},
    };
    for (const Case& c : cases) {
        const bool wide[2] = {c.wide0, c.wide1};
        const auto L = BRCVScene::ComputeLayout(c.W, c.H, wide, c.owner0, 1, c.b0, c.b1);
        EXPECT_EQ(L.pos[0].x, c.x0) << c.what;
        EXPECT_EQ(L.pos[0].y, c.y0) << c.what;
        EXPECT_EQ(L.pos[1].x, c.x1) << c.what;
        EXPECT_EQ(L.pos[1].y, c.y1) << c.what;
        EXPECT_EQ(L.width[0], c.wide0 ? 960 : 500) << c.what;
    }
}

TEST(SceneLabels, CriticalBlinkColours) {
    // The second argument is the frame of the hit plus one, here 41 for frame 40, so 0 and below
    // can stand for no blink and give white.
    const int h = 40, v = h + 1;
    const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255);
    for (int f = h; f <= h + 2; ++f) EXPECT_EQ(BRCVScene::LabelColour(f, v), red) << f;
    EXPECT_EQ(BRCVScene::LabelColour(h + 3, v), white);
    EXPECT_EQ(BRCVScene::LabelColour(h + 5, v), red);
    EXPECT_EQ(BRCVScene::LabelColour(h + 30, v), red);
    EXPECT_EQ(BRCVScene::LabelColour(h + 31, v), white);
    EXPECT_EQ(BRCVScene::LabelColour(h, 0), white);
    EXPECT_EQ(BRCVScene::LabelColour(h, -1), white);
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Init();
        // Any message box is answered with IDOK at once, so a test never waits for a person.
        SetMessageBoxPolicy([](HWND, const char*, const char*, UINT) { return IDOK; });
        owner = std::make_unique<kwCFrameWindow>("BrkSceneOwner");
        ASSERT_TRUE(owner->Create());
        // The scene state is shared by all tests in the process. Without a clock function of its
        // own the scene follows the virtual time that test::AdvanceTime moves.
        BRCVScene::State().clock = nullptr;
    }
    void TearDown() override {
        // The scene goes first, while the owner window that receives its end notice still exists.
        BRCVScene::Shutdown();
        test::OnIdle(nullptr);
        SetMessageBoxPolicy(nullptr);
        if (owner && owner->GetHandle()) DestroyWindow(owner->GetHandle());
        // release() gives up the pointer without deleting the object, so no destructor runs from
        // here after DestroyWindow.
        owner.release();
        test::Shutdown();
    }
    HINSTANCE Instance() { return kwCApplication::Instance().GetInstance(); }
    // Losses and hits agree crosswise: the attacker's 3 hits take the defender from 5 machines to
    // 2, and the defender's 1 hit takes the attacker from 5 to 4. Side 1 starts as a copy of side
    // 0, so its own values must be set after that copy.
    static BRCVFightRecord Record() {
        BRCVFightRecord r;
        r.side[0] = BRCVFightEntry{};
        r.side[0].weapon = 0;
        r.side[0].arm = 0;
        r.side[0].terrain = 1;
        r.side[0].machinesBefore = 5;
        r.side[0].machinesAfter = 4;
        r.side[0].hits = 3;
        r.side[0].name = "第一小隊";
        r.side[1] = r.side[0];
        r.side[1].country = 1;
        r.side[1].machinesAfter = 2;
        r.side[1].hits = 1;
        return r;
    }
    // Counts from the message trace, so a test must switch tracing on before the battle starts.
    // The window is compared too, because scene windows take the same message.
    int OwnerEnds() {
        int n = 0;
        for (const auto& m : test::MessageTrace())
            if (m.hwnd == owner->GetHandle() && m.msg == BRCVMsg::End) ++n;
        return n;
    }
    // Advances the virtual clock 100 ms at a time, with a moment of real time for the drawing
    // thread, until done() or the budget is spent.
    template <class Done>
    bool Play(uint64_t budgetMs, Done done) {
        // done() is tested before each step and once more at the end, so it must bear repeated
        // calls. A budget of 8000 allows at most 80 steps.
        for (uint64_t t = 0; t < budgetMs && !done(); t += 100) {
            test::AdvanceTime(100);
            // Waits for the drawn count to move, but no longer than 50 sleeps, since a step may
            // draw nothing, as after the end of the battle.
            for (int i = 0; i < 50 && BRCVScene::State().drawnPasses == passes; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            passes = BRCVScene::State().drawnPasses;
            // Posted end messages are handled here, on the test's thread, before done() looks
            // again.
            test::PumpUntilIdle();
        }
        return done();
    }
    std::unique_ptr<kwCFrameWindow> owner;
    // The drawn count last seen by Play, kept between its calls.
    int passes = 0;
};

TEST_F(SceneTest, StartUpFailsOnMissingOrDamagedData) {
    const fs::path dir = fs::temp_directory_path() / ("brk_cv_" + std::to_string(::getpid()));
    struct Case {
        const char* what;
        int unitBytes;  // -1: no file
        int maskBytes;  // -1: no files
    };
    // A shape of more than 4096 rectangles would take the window minutes to build.
    const Case cases[] = {{"no unit table", -1, 16},
                          {"empty unit table", 71, 16},
                          {"no shapes", 72, -1},
                          {"oversized shape", 72, 16 * 4097}};
    for (const Case& c : cases) {
        // Clearing the folder makes a -1 case real: "no shapes" follows a case that wrote both
        // mask files.
        fs::remove_all(dir);
        fs::create_directories(dir / "cv");
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before Init reads it. 71 bytes is one short of the 72 used by the shape cases.
        if (c.unitBytes >= 0) std::ofstream(dir / "cv/unitdata.dat") << std::string(c.unitBytes, '\0');
        if (c.maskBytes >= 0)
            for (const char* m : {"cv/bg_mask1.dat", "cv/bg_mask2.dat"})
                std::ofstream(dir / m) << std::string(c.maskBytes, '\1');
        EXPECT_FALSE(BRCVScene::Init(Instance(), owner->GetHandle(), dir.string())) << c.what;
        EXPECT_FALSE(BRCVScene::IsInitialised()) << c.what;
        EXPECT_FALSE(BRCVScene::StartFight(Record(), false)) << c.what;
    }
    fs::remove_all(dir);
}

TEST_F(SceneTest, ABattlePlaysToItsEndAndTheOwnerHearsOnce) {
    ASSERT_TRUE(BRCVScene::Init(Instance(), owner->GetHandle(), ProgramDir()));
    BRCVSceneState& s = BRCVScene::State();
    test::TraceMessages(true);
    ASSERT_TRUE(BRCVScene::StartFight(Record(), true));
    EXPECT_TRUE(IsWindowVisible(s.windows[0]));
    EXPECT_TRUE(IsWindowVisible(s.windows[1]));
    EXPECT_EQ(s.plan.duration, 150);
    EXPECT_GE(s.sides[0].unitPicture, 0);
    EXPECT_GE(s.sides[0].backgroundSlot, 0);
    // Five seconds of battle, and a little more for the end to arrive.
    int left[2] = {0, 0};
    ASSERT_TRUE(Play(8000, [&] {
        {
            // The drawing thread changes these fields, so they are read under the scene's lock.
            // The frame test keeps the last counts seen during the battle once the frame has gone
            // back to -1.
            std::lock_guard<std::recursive_mutex> g(s.lock);
            if (s.frame >= 0)
                for (int side = 0; side < 2; ++side) {
                    left[side] = 0;
                    for (int i = 0; i < kCvMachines; ++i) left[side] += s.sides[side].hitPoints[i] > 0;
                }
        }
        return OwnerEnds() > 0;
    }));
    // What was shown adds up to the record.
    EXPECT_EQ(left[0], 4);
    EXPECT_EQ(left[1], 2);
    EXPECT_FALSE(IsWindowVisible(s.windows[0]));
    EXPECT_FALSE(IsWindowVisible(s.windows[1]));
    EXPECT_EQ(s.frame, -1);
    // Another virtual second gives a second notice time to show up; the predicate is always false,
    // so the whole budget is played.
    Play(1000, [] { return false; });
    EXPECT_EQ(OwnerEnds(), 1);
    EXPECT_EQ(s.endsPosted, 1);
}

TEST_F(SceneTest, AClickEndsTheBattleAtOnceWithOneNotice) {
    ASSERT_TRUE(BRCVScene::Init(Instance(), owner->GetHandle(), ProgramDir()));
    BRCVSceneState& s = BRCVScene::State();
    test::TraceMessages(true);
    ASSERT_TRUE(BRCVScene::StartFight(Record(), false));
    Play(300, [] { return false; });
    // SendMessageA returns after the click has been handled, so the windows must be hidden before
    // anything is pumped.
    SendMessageA(s.windows[0], WM_LBUTTONDOWN, 0, 0);
    EXPECT_FALSE(IsWindowVisible(s.windows[0]));
    EXPECT_FALSE(IsWindowVisible(s.windows[1]));
    test::PumpUntilIdle();
    EXPECT_EQ(OwnerEnds(), 1);
    // A further end on an idle module is harmless.
    SendMessageA(s.windows[1], BRCVMsg::End, 0, 0);
    test::PumpUntilIdle();
    EXPECT_EQ(s.frame, -1);
}

TEST_F(SceneTest, ShutdownWhileTheEndIsUnderWayReturns) {
    ASSERT_TRUE(BRCVScene::Init(Instance(), owner->GetHandle(), ProgramDir()));
    BRCVSceneState& s = BRCVScene::State();
    ASSERT_TRUE(BRCVScene::StartFight(Record(), false));
    // Play to the end without pumping: the end notices wait in the queue while we join.
    for (int t = 0; t < 60 && s.endsPosted == 0; ++t) {
        test::AdvanceTime(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(s.endsPosted, 1);
    // Shutdown runs on the thread that owns the windows, with notices still queued. It would hang
    // if the drawing thread needed this thread to handle a message before it could finish.
    BRCVScene::Shutdown();
    EXPECT_FALSE(BRCVScene::IsInitialised());
    // Notices left in the queue are delivered after the shutdown and must do no harm.
    test::PumpUntilIdle();
}

TEST_F(SceneTest, AnEarlierBattlesEndDoesNotEndTheNextOneAndAWindowlessSceneDoesNotStart) {
    ASSERT_TRUE(BRCVScene::Init(Instance(), owner->GetHandle(), ProgramDir()));
    BRCVSceneState& s = BRCVScene::State();
    test::TraceMessages(true);
    ASSERT_TRUE(BRCVScene::StartFight(Record(), false));
    // The first battle ends while nobody pumps (its windows hidden by a minimise); the next
    // one starts before its end notices are handled.
    for (int t = 0; t < 60 && s.endsPosted.load() == 0; ++t) {
        test::AdvanceTime(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(s.endsPosted.load(), 1);
    ASSERT_TRUE(BRCVScene::StartFight(Record(), false));
    // The first battle's notices are handled now, with the second battle running: its windows must
    // stay visible and the owner must hear nothing yet.
    test::PumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(s.windows[1]));
    EXPECT_EQ(OwnerEnds(), 0);
    ASSERT_TRUE(Play(8000, [&] { return OwnerEnds() > 0; }));
    EXPECT_EQ(OwnerEnds(), 1);

    // A scene window that is gone could never report the end.
    SendMessageA(s.windows[0], BRCVMsg::Destroy, 0, 0);
    EXPECT_FALSE(BRCVScene::StartFight(Record(), false));
}

TEST_F(SceneTest, HostDialogClosesWhenTheSceneEndsOrCannotStart) {
    // Without a scene the dialog closes itself at once.
    {
        BRPCFightDisplay host(owner.get(), Record(), false);
        EXPECT_TRUE(host.Create());
        EXPECT_FALSE(host.SceneStarted());
        EXPECT_EQ(host.GetResult(), 1);
    }
    ASSERT_TRUE(BRCVScene::Init(Instance(), owner->GetHandle(), ProgramDir()));
    BRPCFightDisplay* registered = nullptr;
    BRPCFightDisplay host(owner.get(), Record(), false, [&](BRPCFightDisplay* d) { registered = d; });
    int step = 0;
    // Create() returns after the dialog has closed, so the steps in between have to run from the
    // idle handler.
    test::OnIdle([&] {
        // Enter does nothing; then the main window's close arrives.
        if (step == 0 && host.GetHandle()) {
            SendMessageA(host.GetHandle(), WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(IsWindowVisible(BRCVScene::State().windows[1]));
            PostMessageA(host.GetHandle(), WM_CLOSE, 0, 0);
            step = 1;
        } else if (++step > 200) {
            // Ends the loop after some 200 idle calls, so a dialog that fails to close makes the
            // test fail instead of hang.
            PostQuitMessage(3);
        }
        // An empty message keeps the loop turning, so the idle handler is called again.
        PostMessageA(owner->GetHandle(), WM_NULL, 0, 0);
    });
    EXPECT_TRUE(host.Create());
    // The handler holds references to locals of this test and must be gone before they are.
    test::OnIdle(nullptr);
    EXPECT_EQ(registered, &host);
    EXPECT_TRUE(host.SceneStarted());
    EXPECT_EQ(host.GetResult(), 1);
    EXPECT_FALSE(IsWindowVisible(BRCVScene::State().windows[1]));
    EXPECT_EQ(BRCVScene::State().frame, -1);
}

}  // namespace
