// The platform's one clock: GetTickCount, timeGetTime, Sleep, timers and multimedia timers all
// read it. Real mode follows steady_clock; manual mode (headless tests) moves only by Advance().
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace w32::clk {

// Milliseconds since the clock started (real) or the manual time.
uint64_t Now();

bool IsManual();
// Switches mode; manual time starts at the current reading so time never runs backwards.
void SetManual(bool manual);
// Manual mode only: moves time forward. Ignored in real mode.
void Advance(uint64_t ms);
// Manual mode: whether Sleep(ms) advances the clock by ms and returns at once.
void SetSleepAdvances(bool on);
bool SleepAdvances();

// Blocks the calling thread for ms on the platform clock.
void Sleep(uint64_t ms);

// Waits on cv (lk held) until pred() or Now() >= deadline. Returns pred()'s last value.
// In manual mode the wait polls briefly, so a deadline passes as soon as Advance() reaches it.
template <class Pred>
bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint64_t deadline, Pred pred) {
    while (!pred()) {
        uint64_t now = Now();
        if (now >= deadline) return pred();
        if (IsManual()) {
            cv.wait_for(lk, std::chrono::milliseconds(2));
        } else {
            uint64_t left = deadline - now;
            cv.wait_for(lk, std::chrono::milliseconds(left > 50 ? 50 : left));
        }
    }
    return true;
}

// A deadline that never comes.
constexpr uint64_t kForever = UINT64_MAX;

}  // namespace w32::clk
