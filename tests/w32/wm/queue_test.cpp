// Queues: retrieval order, timers, quit in nested loops, posts and sends in and across threads.
#include <atomic>
#include <thread>

#include "fixture.h"

namespace wmtest {
namespace {

class QueueTest : public WmTest {};

// Collects message numbers in the order of retrieval and dispatches as it goes, because an
// undispatched WM_PAINT would come back until max ran out. WM_QUIT is recorded and ends the run
// undispatched, and max bounds the loop if the queue keeps refilling.
std::vector<UINT> Drain(int max = 50) {
    std::vector<UINT> got;
    MSG m;
    while (max-- > 0 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        got.push_back(m.message);
        if (m.message == WM_QUIT) break;
        DispatchMessageA(&m);
    }
    return got;
}

TEST_F(QueueTest, RetrievalOrderIsSentPostedQuitInputPaintTimer) {
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150);
    test::PumpUntilIdle();
    // The work is set up in roughly the reverse of the order expected, timer first and posts last,
    // so that arrival order alone cannot make the test pass.
    SetTimer(w, 1, 10, nullptr);
    test::AdvanceTime(20);
    InvalidateRect(w, nullptr, FALSE);
    host::MouseMove(50, 60);
    PostQuitMessage(4);
    PostMessageA(w, WM_USER + 1, 0, 0);
    PostMessageA(w, WM_USER + 2, 0, 0);
    std::vector<UINT> got = Drain();
    // Drain stops at WM_QUIT, so the move, the paint and the timer are left for the second call.
    ASSERT_EQ(got, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT}));
    got = Drain();
    // The mouse move may come as a non-client move only if the point is off the client area.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], WM_MOUSEMOVE);
    EXPECT_EQ(got[1], WM_PAINT);
    EXPECT_EQ(got[2], WM_TIMER);
}

TEST_F(QueueTest, TimerFiresOncePerDueTimeWithoutCatchUpAndIsReplacedAndKilled) {
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    EXPECT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
    // Removes and counts the pending WM_TIMER messages of this window without dispatching them.
    // Asking is also what makes a due timer turn up, so the calls mark the moments at which the
    // timer is looked at.
    auto timers = [&] {
        int n = 0;
        MSG m;
        while (PeekMessageA(&m, w, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            EXPECT_EQ(m.wParam, 7u);
            ++n;
        }
        return n;
    };
    test::AdvanceTime(99);
    EXPECT_EQ(timers(), 0);
    test::AdvanceTime(1);
    EXPECT_EQ(timers(), 1);
    test::AdvanceTime(1000);  // ten periods late: still one message, next due 100 ms from now
    EXPECT_EQ(timers(), 1);
    test::AdvanceTime(99);
    EXPECT_EQ(timers(), 0);
    test::AdvanceTime(1);
    EXPECT_EQ(timers(), 1);
    SetTimer(w, 7, 500, nullptr);  // the same id replaces the timer
    // The clock stands at 1200 when the timer is replaced, so the new due time is 1700. At 1300
    // nothing comes, although the old 100 ms period would have fired, and at 1700 one message
    // does.
    test::AdvanceTime(100);
    EXPECT_EQ(timers(), 0);
    test::AdvanceTime(400);
    EXPECT_EQ(timers(), 1);
    EXPECT_TRUE(KillTimer(w, 7));
    EXPECT_FALSE(KillTimer(w, 7));
    test::AdvanceTime(1000);
    EXPECT_EQ(timers(), 0);
}

TEST_F(QueueTest, TimerWaitsWhileHigherPriorityWorkIsPendingAndDiesWithItsWindow) {
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    SetTimer(w, 1, 50, nullptr);
    test::AdvanceTime(60);
    PostMessageA(w, WM_USER, 0, 0);
    MSG m;
    // The timer was due before the post was made, yet the post comes out first: a timer message is
    // produced when nothing of higher rank is waiting.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
    DestroyWindow(w);
    test::AdvanceTime(100);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    // Destroying the window already removed the timer, so there is nothing left to kill.
    EXPECT_FALSE(KillTimer(w, 1));
}

TEST_F(QueueTest, ThreadTimerWithCallbackIsDispatchedToTheCallback) {
    // Static because the callback has to convert to a plain function pointer and so cannot capture
    // a local. It is reset on the next line in case the test runs more than once in a process.
    static int calls;
    calls = 0;
    // With no window the requested id is not used. The system picks one and returns it, and
    // KillTimer needs that value together with a null window.
    UINT_PTR id = SetTimer(nullptr, 0, 20, [](HWND, UINT msg, UINT_PTR, DWORD) {
        if (msg == WM_TIMER) ++calls;
    });
    ASSERT_NE(id, 0u);
    test::AdvanceTime(20);
    test::PumpUntilIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(QueueTest, PostToDestroyedOrRandomWindowFailsAndQueuedPostsGoWithTheWindow) {
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    ASSERT_TRUE(PostMessageA(w, WM_USER, 1, 2));
    DestroyWindow(w);
    EXPECT_FALSE(PostMessageA(w, WM_USER, 0, 0));
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x12345), WM_USER, 0, 0));
    MSG m;
    // The message posted before the destruction is gone from the queue, so no later loop can
    // dispatch it to a dead handle.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 0);
}

TEST_F(QueueTest, StaleAndRandomHandlesFailCleanlyEverywhere) {
    HWND dead = Make(WS_POPUP, 0, 0, 10, 10);
    DestroyWindow(dead);
    // Three kinds of bad handle: one that was valid and is now destroyed, one made up, and one
    // close to the top of the pointer range.
    for (HWND h : {dead, reinterpret_cast<HWND>(0x20000001), reinterpret_cast<HWND>(~uintptr_t{0} - 7)}) {
        RECT r{};
        POINT p{};
        // Starts with text in it, so the check for a zero first byte shows that the buffer is
        // emptied even when the call fails.
        char buf[8] = "x";
        EXPECT_FALSE(IsWindow(h));
        EXPECT_FALSE(GetWindowRect(h, &r));
        EXPECT_FALSE(GetClientRect(h, &r));
        EXPECT_FALSE(ClientToScreen(h, &p));
        EXPECT_FALSE(ShowWindow(h, SW_SHOW));
        EXPECT_FALSE(SetWindowPos(h, nullptr, 0, 0, 1, 1, 0));
        EXPECT_FALSE(DestroyWindow(h));
        EXPECT_FALSE(SetPropA(h, "p", h));
        EXPECT_EQ(GetPropA(h, "p"), nullptr);
        EXPECT_EQ(GetWindowLongA(h, GWL_STYLE), 0);
        EXPECT_EQ(SetWindowLongPtrA(h, GWL_USERDATA, 5), 0);
        EXPECT_EQ(GetWindowTextA(h, buf, sizeof buf), 0);
        EXPECT_EQ(buf[0], 0);
        EXPECT_FALSE(InvalidateRect(h, nullptr, TRUE));
        EXPECT_EQ(BeginPaint(h, nullptr), nullptr);
        EXPECT_EQ(GetDC(h), nullptr);
        EXPECT_EQ(SetTimer(h, 1, 10, nullptr), 0u);
        EXPECT_EQ(SetCapture(h), nullptr);
        EXPECT_EQ(SetFocus(h), nullptr);
        EXPECT_FALSE(EnableWindow(h, FALSE));
        EXPECT_EQ(GetParent(h), nullptr);
        EXPECT_EQ(CreateWindowExA(0, "WmTest", "", WS_CHILD, 0, 0, 1, 1, h, nullptr, nullptr, nullptr),
                  nullptr);
        // GetMessage answers -1 for a bad window. That differs from the 0 of WM_QUIT, and a loop
        // that tests for non-zero would carry on.
        EXPECT_EQ(GetMessageA(nullptr, h, 0, 0), -1);
    }
}

TEST_F(QueueTest, NestedLoopSeesQuitAndPostsItAgainForTheOuterLoop) {
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    bool innerSawQuit = false;
    SetHandler(w, [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (msg != WM_USER) return false;
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);  // a modal-style loop
        innerSawQuit = m.message == WM_QUIT;
        // The inner loop has taken WM_QUIT out of the queue. If it were not posted again with the
        // same code, the outer loop would wait for a quit that no longer exists.
        PostQuitMessage(static_cast<int>(m.wParam));
        return true;
    });
    PostMessageA(w, WM_USER, 0, 0);
    // This message is handled in the inner loop, which starts while WM_USER is being dispatched.
    // The outer loop therefore dispatches a single message before it sees the quit.
    PostMessageA(w, WM_USER + 5, 0, 0);
    PostQuitMessage(3);
    MSG m;
    int outer = 0;
    while (GetMessageA(&m, nullptr, 0, 0)) {
        DispatchMessageA(&m);
        // Limits the loop, so that endless messages would fail the test and not hang it.
        ASSERT_LT(++outer, 10);
    }
    EXPECT_TRUE(innerSawQuit);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(Seen(w, WM_USER + 5).size(), 1u);
}

TEST_F(QueueTest, PeekFiltersByRangeAndWindowAndNoRemoveLeavesTheMessage) {
    HWND a = Make(WS_POPUP, 0, 0, 10, 10);
    HWND b = Make(WS_POPUP, 0, 0, 10, 10);
    PostMessageA(a, WM_USER + 1, 0, 0);
    PostMessageA(b, WM_USER + 2, 0, 0);
    PostMessageA(a, WM_USER + 3, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 2);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 3);
    EXPECT_EQ(m.hwnd, a);
    // The message peeked with PM_NOREMOVE is still there, and taking the third one out of turn
    // left the first two in posting order.
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

TEST_F(QueueTest, SendAcrossThreadsReentersTheWaitingSender) {
    // Real threads wait on each other here, so the clock has to run by itself and not by
    // AdvanceTime.
    clk::SetManual(false);
    HWND mine = Make(WS_POPUP, 0, 0, 10, 10);
    std::atomic<HWND> theirs{nullptr};
    std::atomic<bool> stop{false};
    std::atomic<LRESULT> nested{0};
    std::thread t([&] {
        // A window belongs to the thread that creates it, so making it here is what turns the send
        // below into one between threads.
        HWND w = Make(WS_POPUP, 0, 0, 10, 10);
        SetHandler(w, [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* r) {
            if (msg != WM_USER) return false;
            EXPECT_TRUE(InSendMessage());
            // Sends back to the thread that is waiting for this very message.
            nested = SendMessageA(mine, WM_USER + 1, wParam, 0);
            *r = 100 + static_cast<LRESULT>(wParam);
            return true;
        });
        theirs = w;
        MSG m;
        // Polls and sleeps in place of blocking in GetMessage, so the stop flag is noticed without
        // a message to wake the thread. PeekMessage also lets sent messages in.
        while (!stop) {
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    while (!theirs) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SetHandler(mine, [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* r) {
        if (msg != WM_USER + 1) return false;
        *r = 7 * static_cast<LRESULT>(wParam);
        return true;
    });
    EXPECT_FALSE(InSendMessage());
    // The 3 goes to the other thread, which sends it back here and gets 7 * 3 = 21, then answers
    // 100 + 3 = 103. This works because the waiting sender still handles messages sent to it.
    EXPECT_EQ(SendMessageA(theirs, WM_USER, 3, 0), 103);
    EXPECT_EQ(nested, 21);
    stop = true;
    t.join();
    // The thread has ended: its window went with it and a send answers 0 at once.
    EXPECT_FALSE(IsWindow(theirs));
    EXPECT_EQ(SendMessageA(theirs, WM_USER, 3, 0), 0);
}

TEST_F(QueueTest, SendToAThreadThatEndsWhileTheSenderWaitsAnswersZero) {
    clk::SetManual(false);
    std::atomic<HWND> theirs{nullptr};
    std::atomic<bool> go{false};
    std::thread t([&] {
        theirs = Make(WS_POPUP, 0, 0, 10, 10);
        while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The pause gives the sender time to start waiting. The thread then ends with the message
        // unhandled, and the sender must get 0 rather than wait for good.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // never pumps, then ends
    });
    while (!theirs) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Set before the send, because the send blocks and the other thread would otherwise stay in
    // its loop.
    go = true;
    EXPECT_EQ(SendMessageA(theirs, WM_USER, 0, 0), 0);
    t.join();
}

TEST_F(QueueTest, PostFromWorkerWakesGetMessageAndNotifySendDoesNotWait) {
    clk::SetManual(false);
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    std::thread t([&] {
        // Gives the main thread time to block in GetMessage first, so that the post has a waiting
        // thread to wake.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(SendNotifyMessageA(w, WM_USER + 9, 0, 0));
        PostMessageA(w, WM_USER, 42, 0);
    });
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_EQ(m.wParam, 42u);
    t.join();
    EXPECT_EQ(Seen(w, WM_USER + 9).size(), 1u);  // handled inside GetMessage
}

TEST_F(QueueTest, PostThreadMessageReachesTheThreadAndMessageTimeIsKept) {
    test::AdvanceTime(1234);
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER + 4, 1, 2));
    // No thread has this made-up id, so the post must report failure.
    EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0, WM_USER, 0, 0));
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.message, WM_USER + 4);
    // GetMessageTime reports the time stamp of the message last retrieved, so it must equal the
    // one in the MSG.
    EXPECT_EQ(static_cast<DWORD>(GetMessageTime()), m.time);
}

TEST_F(QueueTest, RegisteredMessagesAreUniqueAndStable) {
    UINT a = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
    UINT b = RegisterWindowMessageA("other");
    // Registered messages take numbers from 0xC000 up, clear of WM_USER and of the application
    // range below that.
    EXPECT_GE(a, 0xC000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessageA("mswheel_rollmsg"), a);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

TEST_F(QueueTest, IdleHookRunsWhenGetMessageWouldBlock) {
    HWND w = Make(WS_POPUP, 0, 0, 10, 10);
    int calls = 0;
    test::OnIdle([&] {
        // The first call posts a message that wakes GetMessage but does not end the loop, so the
        // hook has to run a second time before WM_USER arrives. That makes the expected count
        // exactly 2.
        if (++calls == 2)
            PostMessageA(w, WM_USER, 0, 0);
        else
            PostMessageA(w, WM_NULL, 0, 0);
    });
    MSG m;
    do {
        ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    } while (m.message != WM_USER);
    EXPECT_EQ(calls, 2);
}

TEST_F(QueueTest, WaitForInputIdleAnswersZeroOnceTheWindowThreadWaits) {
    clk::SetManual(false);
    std::atomic<bool> stop{false};
    std::atomic<HWND> w{nullptr};
    std::thread gui([&] {
        w = Make(WS_POPUP, 0, 0, 10, 10);
        SetTimer(w, 1, 10, nullptr);
        MSG m;
        while (!stop && GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
    });
    while (!w) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(WaitForInputIdle(nullptr, 2000), 0u);
    stop = true;
    // Wakes the thread at once, so it sees the flag without waiting for its next timer message.
    // The flag has to be set before this post.
    PostMessageA(w, WM_NULL, 0, 0);
    gui.join();
}

TEST_F(QueueTest, WaitPumpingSentHandlesSendsWhileWaiting) {
    clk::SetManual(false);
    HWND mine = Make(WS_POPUP, 0, 0, 10, 10);
    // A manual-reset event stays signalled after the first wait, so the later wait with a zero
    // timeout succeeds as well.
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(done, nullptr);
    std::thread worker([&] {
        EXPECT_EQ(SendMessageA(mine, WM_USER, 5, 0), 0);  // blocks until the waiter handles it
        SetEvent(done);
    });
    // A plain wait would deadlock here: the worker sets the event after its send returns, and the
    // send returns when this thread has handled it.
    EXPECT_EQ(WaitPumpingSent(done, 5000), WAIT_OBJECT_0);
    worker.join();
    EXPECT_EQ(Seen(mine, WM_USER).size(), 1u);
    EXPECT_EQ(WaitPumpingSent(done, 0), WAIT_OBJECT_0);
    CloseHandle(done);
    EXPECT_EQ(WaitPumpingSent(done, 0), WAIT_FAILED);
}

}  // namespace
}  // namespace wmtest
