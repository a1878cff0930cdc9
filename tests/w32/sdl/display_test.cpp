// With no display the SDL host refuses to run, instead of running unseen on a driver that shows
// nothing; such drivers run only when the environment names them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "w32/sdl/run.h"
#include "w32/sdl/settings.h"

namespace {

using namespace w32;

TEST(SdlDisplay, DriversThatShowNothingRunOnlyWhenNamed) {
    struct Case {
        const char* driver;
        const char* requested;
        bool allowed;
    };
    const Case cases[] = {
        {"x11", nullptr, true},        {"wayland", "", true},       {"offscreen", nullptr, false},
        {"dummy", nullptr, false},     {"offscreen", "x11", false}, {"offscreen", "offscreen", true},
        {"dummy", "x11, DUMMY", true}, {"dummy", "dummy2", false},  {"", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " / " + (c.requested ? c.requested : "(unset)"));
        EXPECT_EQ(sdl::VideoDriverAllowed(c.driver, c.requested), c.allowed);
    }
}

bool g_ran = false;
int Never(HINSTANCE, HINSTANCE, LPSTR, int) {
    g_ran = true;
    return 0;
}

TEST(SdlDisplay, TheHostRefusesToStartWithNoDisplay) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    Config c;
    c.backend = Backend::Sdl;
    c.nullAudio = true;
    EXPECT_NE(w32::Run(c, Never), 0);
    EXPECT_FALSE(g_ran);
}

}  // namespace
