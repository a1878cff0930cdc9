/*
 * Keeps a millisecond clock that follows steady_clock or, in manual mode, stands still until
 * Advance moves it. Now picks the source by g_manual. Sleep blocks for real, advances manual time
 * itself, or waits for another thread to advance it.
 */
#include "w32/sys/clock.h"

#include <atomic>
#include <thread>

namespace w32::clk {
namespace {

using steady = std::chrono::steady_clock;
const steady::time_point g_start = steady::now();
std::atomic<bool> g_manual{false};
std::atomic<bool> g_sleepAdvances{false};
std::atomic<uint64_t> g_manualNow{0};

uint64_t RealNow() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - g_start).count());
}

}  // namespace

uint64_t Now() { return g_manual.load() ? g_manualNow.load() : RealNow(); }

bool IsManual() { return g_manual.load(); }

void SetManual(bool manual) {
    if (manual == g_manual.load()) return;
    // Stored before the mode flips, so a thread that sees manual mode does not read an outdated
    // time.
    if (manual) g_manualNow.store(RealNow());
    g_manual.store(manual);
}

void Advance(uint64_t ms) {
    if (g_manual.load()) g_manualNow.fetch_add(ms);
}

void SetSleepAdvances(bool on) { g_sleepAdvances.store(on); }
bool SleepAdvances() { return g_sleepAdvances.load(); }

void Sleep(uint64_t ms) {
    if (!g_manual.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    if (g_sleepAdvances.load()) {
        Advance(ms);
        std::this_thread::yield();
        return;
    }
    // Advance wakes nobody, so the wait polls; leaving manual mode ends it too.
    uint64_t until = Now() + ms;
    while (g_manual.load() && Now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace w32::clk
