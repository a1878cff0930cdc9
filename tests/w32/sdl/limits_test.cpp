// The host settings at the ends of their ranges.
#include <gtest/gtest.h>

#include "w32/sdl/settings.h"

namespace {

using namespace w32::sdl;

TEST(HostLimits, VirtualScreenSidesFrom320To8192) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // Both limits are inclusive, and each side is checked on its own: one good side does not make
    // up for a bad one.
    const Case cases[] = {
        {"320x320", true},   {"319x320", false},  {"320x319", false}, {"8192x8192", true},
        {"8193x600", false}, {"800x8193", false}, {"320x8192", true}, {"0x0", false},
    };
    for (const Case& c : cases) {
        const auto s = ParseScreenSize(c.text);
        EXPECT_EQ(s.has_value(), c.accepted) << c.text;
    }
    // The sides differ by one so that swapping width and height would show.
    const auto smallest = ParseScreenSize("320x321");
    ASSERT_TRUE(smallest);
    EXPECT_EQ(smallest->width, 320);
    EXPECT_EQ(smallest->height, 321);
}

TEST(HostLimits, ScaleFromOneToFour) {
    EXPECT_EQ(ParseScale("1"), 1.0);
    EXPECT_EQ(ParseScale("4"), 4.0);
    // A refusal is an empty result, not a scale of zero, and values just outside the range are not
    // clamped into it.
    EXPECT_FALSE(ParseScale("0.999"));
    EXPECT_FALSE(ParseScale("4.001"));
}

}  // namespace
