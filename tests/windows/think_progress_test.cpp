/*
 * Tests the window that reports the computer's thinking, its one button, and the host that opens
 * and closes it. Three threads meet here: the test thread pumps messages, the window's animation
 * thread acts on clicks, and in two tests a thinker thread waits for its progress report to be
 * answered. So results are awaited with a pumping loop instead of being read straight after the
 * action. Windows go before the fixture's game and main window, and a flow window is unhooked
 * before it leaves scope.
 */
#include "game/request_window.h"
#include "tests/windows/popup_fixture.h"
#include "windows/thinkprogress.h"

namespace popuptest {
namespace {

TEST(ThinkButtonActionTest, BattleFirstThenDelegationThenPause) {
    struct Case {
        bool battle, delegated, paused;
        BRPCThinkClick action;
    };
    // Battle wins whatever the other two flags say, delegation wins over a pause, and the pause
    // flag decides only when both are off: Resume if paused, otherwise Pause.
    const Case cases[] = {
        {true, true, true, BRPCThinkClick::MarkStop},
        {true, false, false, BRPCThinkClick::MarkStop},
        {false, true, true, BRPCThinkClick::CancelDelegation},
        {false, true, false, BRPCThinkClick::CancelDelegation},
        {false, false, true, BRPCThinkClick::Resume},
        {false, false, false, BRPCThinkClick::Pause},
    };
    for (const Case& c : cases) EXPECT_EQ(ThinkButtonAction(c.battle, c.delegated, c.paused), c.action);
}

class ThinkProgressTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        G().Requests().Begin();
    }
    void TearDown() override {
        // A test may have destroyed the window already, so the handle is checked. It must be gone
        // before the base TearDown, as it works on the game and the main window.
        if (window && IsWindow(window->GetHandle())) DestroyWindow(window->GetHandle());
        PopupTest::TearDown();
    }
    void Open() { window = new BRPCThinkProgressWindow(&*main, G()); }
    // A press and release of the left button at a point of the window.
    void ClickAt(int x, int y) {
        POINT p{x, y};
        ClientToScreen(window->GetHandle(), &p);
        // A press outside the button starts a drag, whose loop takes the release.
        bool released = false;
        // The flag makes sure that one press gets exactly one release: from the idle hook if a
        // drag loop is running, otherwise from the last line. The hook refers to local variables,
        // so it is removed before the function returns.
        test::OnIdle([&] {
            if (released) return;
            released = true;
            test::MouseUp(0, p.x, p.y);
        });
        test::MouseDown(0, p.x, p.y);
        test::OnIdle(nullptr);
        if (!released) test::MouseUp(0, p.x, p.y);
    }
    // Waits while the animation thread's clock runs on; false after about 5 s.
    bool WaitRunning(const std::function<bool()>& cond) {
        // A round puts the test clock 100 ms on, up to 200 s in total, while the 2 ms of real
        // sleep let the other threads run. The condition is tried once more after the last round.
        for (int i = 0; i < 2000; ++i) {
            if (cond()) return true;
            test::AdvanceTime(100);
            test::PumpUntilIdle(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return cond();
    }
    // Lets the thread turn a few frames.
    void LetFramesPass() {
        // Two changes are awaited because the first may come from a frame that was already under
        // way; the second shows that a frame began and ended after the call. ASSERT_TRUE leaves
        // only this helper, not the test that called it.
        const int start = window->Thread()->Frame();
        ASSERT_TRUE(WaitRunning([&] { return window->Thread()->Frame() != start; }));
        const int next = window->Thread()->Frame();
        ASSERT_TRUE(WaitRunning([&] { return window->Thread()->Frame() != next; }));
    }
    BRPCThinkProgressWindow* window = nullptr;
};

// The game-flow thread's waiting report is answered once the window has handled it, also
// without any picture.
TEST_F(ThinkProgressTest, AWaitingReportIsReleasedByTheWindow) {
    Open();
    // Takes the main window's place as receiver: it accepts the progress message alone, passes the
    // percentage on to the window, and answers false to other messages.
    struct Flow : BRPCFlowWindow {
        BRPCThinkProgressWindow* w;
        bool PostToMain(uint32_t msg, uintptr_t wParam, intptr_t) override {
            if (msg != BRPCMsg::MainThinkProgress) return false;
            w->PostProgress(static_cast<int>(wParam));
            return true;
        }
    } flow;
    flow.w = window;
    G().SetFlowWindow(&flow);
    std::atomic<bool> done{false};
    // The report waits for its answer, so it needs a thread of its own; the test thread has to
    // stay free to pump the messages by which the window handles it.
    std::thread thinker([&] {
        G().NotifyThinkProgress(37, true);
        done = true;
    });
    const bool released = WaitFor([&] { return done.load(); });
    // Frees a thinker that is still waiting, since join() would otherwise hang. The failure is
    // recorded by the expectation further down.
    if (!released) G().Requests().ReleaseAllForStop();
    thinker.join();
    G().SetFlowWindow(nullptr);
    EXPECT_TRUE(released);
    EXPECT_EQ(window->Percent(), 37);
    EXPECT_FALSE(window->HasPictures());
}

TEST_F(ThinkProgressTest, TheWindowIsDraggedByAnyPointButTheButtonAndCannotBeClosed) {
    Open();
    HWND h = window->GetHandle();
    EXPECT_TRUE(IsWindowVisible(h));
    // The button covers x 232 to 279 and y 12 to 35, edges included: both corner points hit it,
    // while one pixel further left, right or down counts as caption and drags the window.
    const struct {
        int x, y;
        LRESULT hit;
    } cases[] = {{232, 12, HTCLIENT},  {279, 35, HTCLIENT},  {231, 12, HTCAPTION},
                 {280, 20, HTCAPTION}, {250, 36, HTCAPTION}, {10, 10, HTCAPTION}};
    for (const auto& c : cases) {
        POINT p{c.x, c.y};
        // WM_NCHITTEST carries screen coordinates, so the client point is converted first.
        ClientToScreen(h, &p);
        EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), c.hit) << c.x << "," << c.y;
    }
    SendMessageA(h, WM_CLOSE, 0, 0);
    SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(h));
}

TEST_F(ThinkProgressTest, WithTheMainWindowMinimisedItIsMadeButNotShown) {
    ShowWindow(main->GetHandle(), SW_MINIMIZE);
    Open();
    EXPECT_TRUE(IsWindow(window->GetHandle()));
    EXPECT_FALSE(IsWindowVisible(window->GetHandle()));
}

TEST_F(ThinkProgressTest, AClickOnTheButtonActsFromTheAnimationThread) {
    test::SetSleepAdvancesClock(true);  // the window's 500 ms face changes
    struct Case {
        const char* name;
        bool battle, delegated, paused;
    };
    for (const Case& c : {Case{"pause", false, false, false}, Case{"resume", false, false, true},
                          Case{"delegated", false, true, false}, Case{"battle", true, false, false}}) {
        SCOPED_TRACE(c.name);
        G().battleInProgress = c.battle;
        G().stopRequestedInBattle = 0;
        // Starts at 1, and the stop flag at 0, so that the battle click shows as a change in both.
        // The flags are set anew for each case because the one before leaves its own behind.
        G().closeRequestedInBattle = 1;
        G().Requests().delegation = c.delegated;
        G().Requests().pauseRequested = c.paused;
        main->seen.clear();
        Open();
        // Makes sure that the animation thread is turning before the click, as it is the one that
        // acts on it.
        LetFramesPass();
        ClickAt(240, 20);
        if (c.battle) {
            // The flags are plain bytes of the game, shared with the animation thread.
            auto flag = [](const std::atomic<uint8_t>& f) { return f.load(); };
            EXPECT_TRUE(WaitRunning([&] { return flag(G().stopRequestedInBattle) == 1; }));
            EXPECT_EQ(flag(G().closeRequestedInBattle), 0);
            // A click during battle asks for the stop and must not set a pause as well.
            EXPECT_FALSE(G().Requests().pauseRequested.load());
        } else if (c.delegated) {
            EXPECT_TRUE(WaitRunning([&] { return main->Saw(BRPCMsg::MainCancelDelegation); }));
        } else if (c.paused) {
            EXPECT_TRUE(WaitRunning([&] { return main->Saw(BRPCMsg::MainResume); }));
        } else {
            EXPECT_TRUE(WaitRunning([&] { return G().IsPaused(); }));
        }
        DestroyWindow(window->GetHandle());  // joins the thread
        window = nullptr;
    }
    G().battleInProgress = 0;
    // The setting belongs to the test layer, not to this fixture, so it is put back for the tests
    // that follow.
    test::SetSleepAdvancesClock(false);
}

TEST_F(ThinkProgressTest, ClicksOutsideTheButtonOrWhileRefusedDoNothing) {
    Open();
    LetFramesPass();
    // This point is outside the button, so the press counts as the start of a drag; ClickAt's idle
    // hook ends it.
    ClickAt(100, 50);
    LetFramesPass();
    window->SetAcceptsClicks(false);
    ClickAt(240, 20);
    // Gives the thread time to act on the refused click; checked at once, the flags would look
    // untouched even if the click had been taken.
    LetFramesPass();
    EXPECT_FALSE(G().Requests().pauseRequested.load());
    EXPECT_TRUE(main->seen.empty());
}

}  // namespace
}  // namespace popuptest

namespace popuptest {
namespace {

TEST_F(ThinkProgressTest, TheHostKeepsOneWindowAndReleasesReportsWithoutOne) {
    BRPCThinkWindowHost host(*main, G());
    host.Open();
    BRPCThinkProgressWindow* first = host.Window();
    // A second Open must leave the first window in place, so the pointer stays the same.
    host.Open();
    EXPECT_EQ(host.Window(), first);
    host.Close();
    EXPECT_EQ(host.Window(), nullptr);
    // With no window a waiting report is answered at once.
    struct Flow : BRPCFlowWindow {
        // Hands the report to the host, which has been closed by then, so the answer has to come
        // from the host itself.
        BRPCThinkWindowHost* host;
        bool PostToMain(uint32_t msg, uintptr_t wParam, intptr_t) override {
            if (msg == BRPCMsg::MainThinkProgress) host->ForwardProgress(static_cast<int>(wParam));
            return msg == BRPCMsg::MainThinkProgress;
        }
    } flow;
    flow.host = &host;
    G().SetFlowWindow(&flow);
    std::atomic<bool> done{false};
    std::thread thinker([&] {
        G().NotifyThinkProgress(100, true);
        done = true;
    });
    const bool released = WaitFor([&] { return done.load(); });
    if (!released) G().Requests().ReleaseAllForStop();
    thinker.join();
    G().SetFlowWindow(nullptr);
    EXPECT_TRUE(released);
}

}  // namespace
}  // namespace popuptest
