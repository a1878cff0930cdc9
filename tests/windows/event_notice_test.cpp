/*
 * Checks the short event notices: the text for each code, the ways a notice closes and what it
 * answers, and how it behaves when raised from a second thread or after the game was stopped. Time
 * comes from a manual clock, so the closing timer can only run out when a test calls AdvanceTime.
 * While a notice is up the main window is disabled, which the tests also use as the sign that it
 * has opened.
 */
#include <string>

#include "tests/windows/popup_fixture.h"
#include "windows/eventnotice.h"
#include "windows/main_services.h"
#include "windows/notices.h"

namespace popuptest {
namespace {

class EventNoticeTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        world.Troop(0, 0, tank, 1, 1);
    }
};

TEST_F(EventNoticeTest, EachCodeHasItsLineAndUnknownCodesNone) {
    EXPECT_EQ(std::string(BRPCEventNotice::TextOf(0)), "燃料切れで墜落しました。");
    EXPECT_EQ(std::string(BRPCEventNotice::TextOf(2)), std::string(BRPCEventNotice::TextOf(3)));
    EXPECT_EQ(std::string(BRPCEventNotice::TextOf(8)), "輸送目標地点に到着しました。");
    // 9 is one past the highest code checked with a text, and -1 lies below the range. Both must
    // give an empty string and not null, since std::string can't be built from null.
    EXPECT_EQ(std::string(BRPCEventNotice::TextOf(9)), "");
    EXPECT_EQ(std::string(BRPCEventNotice::TextOf(-1)), "");
}

TEST_F(EventNoticeTest, ClosesWithOneOnItsTimerOrAClickAndZeroOnClose) {
    struct Case {
        const char* name;
        UINT message;  // 0: let the three seconds pass
        int result;
    };
    for (const Case& c : {Case{"timer", 0, 1}, Case{"left click", WM_LBUTTONDOWN, 1},
                          Case{"right click", WM_RBUTTONDOWN, 1}, Case{"close", WM_CLOSE, 0}}) {
        SCOPED_TRACE(c.name);
        BRPCEventNotice notice(&*main, G(), 1, 0, 0);
        uint64_t started = 0;
        // The first idle is the moment when the notice is up: the start time is taken, the main
        // window is seen disabled and the message, if any, is posted just once.
        bool first = true;
        const int result = RunModal(notice, [&](HWND h) {
            if (first) {
                first = false;
                started = GetTickCount();
                EXPECT_FALSE(IsWindowEnabled(main->GetHandle()));
                if (c.message) {
                    PostMessageA(h, c.message, 0, 0);
                    return false;
                }
            }
            test::AdvanceTime(3000);  // each idle must reach the next timer on the manual clock
            return true;
        });
        EXPECT_EQ(result, c.result);
        if (!c.message) {
            EXPECT_GE(GetTickCount() - started, 3000u);
        }
        // Checked in every pass, because all four cases share the same main window.
        EXPECT_TRUE(IsWindowEnabled(main->GetHandle()));
    }
}

TEST_F(EventNoticeTest, AnUnknownTroopOrMissingPictureStillClosesOnTheTimer) {
    BRPCEventNotice notice(&*main, G(), 42, 8, 9999);
    EXPECT_EQ(notice.Picture(), nullptr);
    EXPECT_EQ(RunModal(notice,
                       [](HWND) {
                           test::AdvanceTime(3000);
                           return true;
                       }),
              1);
}

// A notice raised on another thread (the game-flow thread): the caller is held until it
// closes, the main window is disabled meanwhile and still handles its posted messages.
TEST_F(EventNoticeTest, ANoticeOfTheFlowThreadBlocksOnlyThatThread) {
    struct Services : BRPCMainServices {
        HWND h;
        HWND MainWindowHandle() override { return h; }
    } services;
    services.h = main->GetHandle();
    BRPCNoticeWindows notices(G(), services);
    // Atomic because the flow thread sets it while this thread polls it.
    std::atomic<bool> done{false};
    std::thread flow([&] {
        notices.ShowEventNotice(1, 0, 0);
        done = true;
    });
    // The clock may move only once the notice is up; time advanced earlier would not count towards
    // its timer.
    ASSERT_TRUE(WaitFor([&] { return !IsWindowEnabled(main->GetHandle()); }));
    PostMessageA(main->GetHandle(), WM_USER + 500, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return main->Saw(WM_USER + 500); }));
    EXPECT_FALSE(done.load());
    test::AdvanceTime(3000);
    // Kept in a variable and checked after the join, so that a failure still lets the thread
    // finish.
    const bool closed = WaitFor([&] { return done.load(); });
    if (!closed) test::AdvanceTime(100000);  // never leave the thread hanging
    flow.join();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(IsWindowEnabled(main->GetHandle()));
}

TEST_F(EventNoticeTest, AGameBeingStoppedOpensNoMoreNotices) {
    BRPCMainServices services;
    BRPCNoticeWindows notices(G(), services);
    // The release comes before both calls; each must then return without opening a window.
    G().Requests().ReleaseAllForStop();
    int idles = 0;
    test::OnIdle([&] {
        ++idles;
        test::AdvanceTime(20000);  // a notice that did open still ends
    });
    notices.ShowEventNotice(1, 0, 0);
    notices.ShowGameEndNotice(0, 1);
    // The hook refers to the local counter, so it is removed before the test returns.
    test::OnIdle(nullptr);
    // No idle means that neither call ever waited in a message loop.
    EXPECT_EQ(idles, 0);
}

}  // namespace
}  // namespace popuptest
