// Multimedia timers: one thread per timer, stepping on the platform clock.
#include "w32/sys/mmtimer.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "w32/sys/clock.h"
#include "w32/sys/handles.h"

namespace w32 {
namespace {

struct Timer {
    std::mutex lock;
    std::condition_variable changed;
    bool stop = false;      // under lock
    bool finished = false;  // under lock: the thread calls back no more
    std::thread::id thread;
};

HandleTable<Timer>& Timers() {
    static HandleTable<Timer> table(kTimerIdBase);
    return table;
}

void RunTimer(std::shared_ptr<Timer> t, UINT id, UINT delay, LPTIMECALLBACK cb, DWORD_PTR user,
              bool periodic) {
    uint64_t next = clk::Now() + delay;
    std::unique_lock<std::mutex> lk(t->lock);
    while (!t->stop) {
        if (clk::WaitUntil(t->changed, lk, next, [&] { return t->stop; })) break;
        lk.unlock();
        cb(id, 0, user, 0, 0);
        lk.lock();
        if (!periodic) break;
        uint64_t now = clk::Now();
        next += delay == 0 ? 1 : delay;
        // No catch-up burst: a step already past is skipped, but one due just now still runs
        // (the clock may have reached it while the callback ran).
        if (next < now) next = now + (delay == 0 ? 1 : delay);
    }
    t->finished = true;
    lk.unlock();
    t->changed.notify_all();
    if (!periodic) Timers().Remove(id);
}

}  // namespace

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size) {
    if (!caps || size < sizeof(TIMECAPS)) return MMSYSERR_INVALPARAM;
    caps->wPeriodMin = 1;
    caps->wPeriodMax = 1000000;
    return TIMERR_NOERROR;
}

MMRESULT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK cb, DWORD_PTR user, UINT flags) {
    if (!cb || delay > 1000000) return 0;
    auto t = std::make_shared<Timer>();
    auto id = static_cast<UINT>(Timers().Add(t));
    bool periodic = (flags & TIME_PERIODIC) != 0;
    std::lock_guard<std::mutex> g(t->lock);  // the thread waits until its id is known
    try {
        std::thread th(RunTimer, t, id, delay, cb, user, periodic);
        t->thread = th.get_id();
        th.detach();
    } catch (const std::system_error&) {
        Timers().Remove(id);
        return 0;
    }
    return id;
}

MMRESULT timeKillEvent(UINT id) {
    auto t = Timers().Remove(id);
    if (!t) return MMSYSERR_INVALPARAM;
    std::unique_lock<std::mutex> lk(t->lock);
    t->stop = true;
    t->changed.notify_all();
    if (std::this_thread::get_id() == t->thread) return TIMERR_NOERROR;  // inside its own callback
    t->changed.wait(lk, [&] { return t->finished; });
    return TIMERR_NOERROR;
}

}  // namespace w32
