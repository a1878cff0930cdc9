/*
 * Moves the manual clock by 250 and then by a 100 sleep, 350 in all, and resets both switches
 * because they outlast the test.
 */
#include "w32/sys/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, ManualTimeMovesOnlyByAdvanceAndSleepAdvancesByOption) {
    w32::clk::SetManual(true);
    uint64_t t0 = w32::clk::Now();
    w32::clk::Advance(250);
    EXPECT_EQ(w32::clk::Now(), t0 + 250);
    w32::clk::SetSleepAdvances(true);
    w32::clk::Sleep(100);
    EXPECT_EQ(w32::clk::Now(), t0 + 350);
    w32::clk::SetSleepAdvances(false);
    w32::clk::SetManual(false);
}

}  // namespace
