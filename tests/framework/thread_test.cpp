/*
 * Checks that stopping a worker thread waits for its run to end, that detaching does not, and that
 * an event hands one value to one waiter. Worker's run goes through a fixed course: it draws a
 * random number, waits for a request if it has one, polls the stop flag and then works on a little
 * longer. The tests tell from its atomic fields how far the run had come when a call returned.
 */
#include "framework/thread.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "w32/sys/clock.h"

namespace {

using namespace std::chrono_literals;

// Polls its stop flag; optionally first waits for a request to be answered.
class Worker : public kwCThread {
public:
    kwCEvent* request = nullptr;
    std::atomic<int>* done = nullptr;
    std::atomic<int> firstRandom{-1};
    std::atomic<int> answer{0};

protected:
    void Run() override {
        firstRandom = w32::crt::rand();
        if (request) {
            w32::WaitForSingleObject(request->event, w32::INFINITE);
            answer = request->value;
        }
        while (!stopRequested) std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(20ms);  // still working on the object after the flag
        // Done after the stop flag was seen, so an answer of 42 from a request value of 41 proves
        // that Stop waited for the end of the run.
        answer = answer + 1;
        if (done) *done = 1;
    }
};

TEST(Thread, StopOfANeverStartedThreadReturnsAtOnce) {
    Worker w;
    EXPECT_EQ(w.Stop(), w32::WAIT_OBJECT_0);
    EXPECT_FALSE(w.IsStarted());
}

TEST(Thread, StopWaitsUntilTheRunsRequestIsReleased) {
    kwCEvent request(0);
    Worker w;
    w.request = &request;
    ASSERT_NE(w.Start(), nullptr);
    // Stop blocks until the request is answered, so it runs on another thread while this one gives
    // the answer.
    auto stopped = std::async(std::launch::async, [&] { return w.Stop(); });
    EXPECT_EQ(stopped.wait_for(100ms), std::future_status::timeout);
    // The value is stored before the event is set, because the worker reads it as soon as it
    // wakes.
    request.value = 41;
    w32::SetEvent(request.event);  // another party answers the request
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(stopped.get(), w32::WAIT_OBJECT_0);
    EXPECT_TRUE(w.IsFinished());
    EXPECT_EQ(w.answer.load(), 42);
}

TEST(Thread, DeletingRightAfterStopIsSafeAndDetachDoesNotWait) {
    std::atomic<int> done{0};
    auto* w = new Worker;
    w->done = &done;
    w->Start();
    w->Stop();
    delete w;  // the worker touches the object no more
    EXPECT_EQ(done.load(), 1);

    done = 0;
    Worker d;
    d.done = &done;
    d.Start();
    d.DetachAndStop();
    EXPECT_TRUE(d.StopFlag().load());
    EXPECT_EQ(done.load(), 0);  // returned while the run still works
    // The run still uses d and done, so it must have ended before they go out of scope.
    EXPECT_EQ(d.Stop(), w32::WAIT_OBJECT_0);
    EXPECT_EQ(done.load(), 1);
}

TEST(Thread, EachWorkerSeedsItsOwnGeneratorFromTheTickCount) {
    // Holds the tick count still, so the seed the worker takes equals the one used for the
    // expected number.
    w32::clk::SetManual(true);
    w32::DWORD tick = w32::GetTickCount();
    w32::crt::srand(tick);
    int expected = w32::crt::rand();
    w32::crt::srand(777);
    int mine = w32::crt::rand();
    // Seeds again so that the next number here is once more mine, unless the worker disturbs this
    // thread's generator.
    w32::crt::srand(777);
    Worker w;
    w.Start();
    w.Stop();
    w32::clk::SetManual(false);
    EXPECT_EQ(w.firstRandom.load(), expected);
    EXPECT_EQ(w32::crt::rand(), mine);  // the starting thread's sequence is untouched
}

TEST(Event, OneSetReleasesOneWaitAndCarriesTheValue) {
    kwCEvent ev(0);
    std::thread answer([&] {
        std::this_thread::sleep_for(20ms);
        ev.value = 3;
        w32::SetEvent(ev.event);
    });
    EXPECT_EQ(w32::WaitForSingleObject(ev.event, 10000), w32::WAIT_OBJECT_0);
    EXPECT_EQ(ev.value, 3);
    EXPECT_EQ(w32::WaitForSingleObject(ev.event, 0), w32::WAIT_TIMEOUT);  // auto-reset
    // Needed on every path, as destroying a joinable std::thread ends the program; the checks
    // above therefore do not leave the test early.
    answer.join();
}

}  // namespace
