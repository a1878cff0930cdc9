/*
 * Checks the conversions between the SDL host and the Windows-style program: setting texts to a
 * Config, window pixels to virtual screen pixels, SDL keys to virtual-key codes, and modifiers to
 * whether text is typed. The tests call these functions directly with fixed values and open no
 * window. Environment settings are supplied through a lookup function, so a test can replace them
 * without touching the process. A viewport from FitViewport is passed on to ToVirtual together
 * with the same virtual size it was fitted for.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "w32/sdl/keymap.h"
#include "w32/sdl/settings.h"
#include "w32/sdl/viewport.h"
#include "w32/wm/constants.h"

namespace {

using namespace w32;
using namespace w32::sdl;

TEST(HostSettings, ScreenSizeAndScaleAcceptOnlySaneValues) {
    auto s = ParseScreenSize("1024x768");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, 1024);
    EXPECT_EQ(s->height, 768);
    EXPECT_TRUE(ParseScreenSize("800X600"));
    // The whole text has to match: a leading space, a sign, an exponent or a third number spoils
    // it. "100x100" and "99999x600" are well formed but out of range.
    for (const char* bad : {"", "1024", "x768", "1024x", "-800x600", "100x100", "99999x600", "800x600x2",
                            " 800x600", "8e2x600"})
        EXPECT_FALSE(ParseScreenSize(bad)) << bad;
    EXPECT_EQ(ParseScale("2"), 2.0);
    EXPECT_EQ(ParseScale("1.5"), 1.5);
    // "nan" needs care because it compares false with both limits, so a test for "below 1 or above
    // 4" alone would let it through.
    for (const char* bad : {"", "0", "0.5", "5", "nan", "inf", "2x", "1,5"})
        EXPECT_FALSE(ParseScale(bad)) << bad;
}

TEST(HostSettings, CommandLineWinsOverTheEnvironmentAndIsRemovedFromWinMainsLine) {
    std::map<std::string, std::string> env = {
        {"W32_BACKEND", "headless"}, {"W32_SCREEN", "1280x1024"}, {"W32_SCALE", "2"}, {"W32_AUDIO", "null"}};
    // The pointer returned belongs to the map entry and stays valid because env is not changed;
    // null stands for an unset variable.
    auto get = [&](const char* n) -> const char* {
        auto it = env.find(n);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    // "--scale=1.5" beats the environment's 2, while the unreadable "--screen=bad" leaves
    // 1280x1024 in force. Both options are taken off the command line, even the bad one, and the
    // other arguments keep their order, joined by a space.
    Config c = ParseConfig(get, {"-debug", "--scale=1.5", "save1.dat", "--screen=bad"});
    EXPECT_EQ(c.backend, Backend::Headless);
    EXPECT_EQ(c.screenWidth, 1280);
    EXPECT_EQ(c.screenHeight, 1024);
    EXPECT_EQ(c.scale, 1.5);
    EXPECT_TRUE(c.nullAudio);
    EXPECT_EQ(c.commandLine, "-debug save1.dat");

    Config d = ParseConfig([](const char*) -> const char* { return nullptr; }, {});
    EXPECT_EQ(d.backend, Backend::Sdl);
    // With nothing set the width is 0, a value that cannot come from a parsed size because "0x0"
    // is refused.
    EXPECT_EQ(d.screenWidth, 0);
    EXPECT_EQ(d.scale, 1.0);
    EXPECT_FALSE(d.nullAudio);
}

TEST(HostViewport, FitsTheAspectAndMapsPointsBackExactly) {
    Viewport same = FitViewport(2048, 1536, 1024, 768);
    EXPECT_EQ(same.x, 0);
    EXPECT_EQ(same.width, 2048);
    // Scale 2: host pixels 2k and 2k + 1 are virtual pixel k.
    for (int k : {0, 1, 511, 1023}) {
        // The remainder keeps y inside the 1536-pixel height: for k = 1023, 2046 becomes 510.
        EXPECT_EQ(ToVirtual(same, 1024, 768, 2 * k, 2 * k % 1536).x, k);
        EXPECT_EQ(ToVirtual(same, 1024, 768, 2 * k + 1, 0).x, k);
    }
    // Scale 1.5: 3 host pixels for every 2 virtual ones.
    Viewport half = FitViewport(1536, 1152, 1024, 768);
    // The position is divided by 1.5 and rounded down: 1 gives 0.67 and so 0, 2 gives 1.33 and so
    // 1, and 1151 gives 767.33 and so 767. Rounding to nearest would put host pixel 1 on virtual
    // pixel 1.
    EXPECT_EQ(ToVirtual(half, 1024, 768, 0, 0).x, 0);
    EXPECT_EQ(ToVirtual(half, 1024, 768, 1, 0).x, 0);
    EXPECT_EQ(ToVirtual(half, 1024, 768, 2, 0).x, 1);
    EXPECT_EQ(ToVirtual(half, 1024, 768, 3, 0).x, 2);
    EXPECT_EQ(ToVirtual(half, 1024, 768, 1535, 1151).y, 767);
    // A wider window: bars left and right; points in the bars clamp to the edge.
    Viewport wide = FitViewport(1200, 600, 800, 600);
    EXPECT_EQ(wide.x, 200);
    EXPECT_EQ(wide.width, 800);
    EXPECT_EQ(ToVirtual(wide, 800, 600, 100, 10).x, 0);
    EXPECT_EQ(ToVirtual(wide, 800, 600, 1100, 10).x, 799);
    EXPECT_EQ(ToVirtual(wide, 800, 600, 200, -5).y, 0);
    // A window without width gives an empty viewport.
    EXPECT_EQ(FitViewport(0, 600, 800, 600).width, 0);
}

TEST(HostKeys, KeysTheProgramUsesHaveTheirCodes) {
    // SDL names letter keys by their lower-case character, while the virtual-key code is the
    // upper-case one. Left and right modifiers share one general code, and a key without a
    // mapping, such as F13 here, gives 0.
    const std::pair<SDL_Keycode, UINT> table[] = {{SDLK_F1, VK_F1},
                                                  {SDLK_F12, VK_F12},
                                                  {SDLK_PAGEUP, 33},
                                                  {SDLK_PAGEDOWN, 34},
                                                  {SDLK_END, 35},
                                                  {SDLK_HOME, 36},
                                                  {SDLK_LEFT, 37},
                                                  {SDLK_UP, 38},
                                                  {SDLK_RIGHT, 39},
                                                  {SDLK_DOWN, 40},
                                                  {SDLK_a, 'A'},
                                                  {SDLK_z, 'Z'},
                                                  {SDLK_0, '0'},
                                                  {SDLK_9, '9'},
                                                  {SDLK_TAB, VK_TAB},
                                                  {SDLK_RETURN, VK_RETURN},
                                                  {SDLK_ESCAPE, VK_ESCAPE},
                                                  {SDLK_BACKSPACE, VK_BACK},
                                                  {SDLK_DELETE, VK_DELETE},
                                                  {SDLK_LSHIFT, VK_SHIFT},
                                                  {SDLK_RCTRL, VK_CONTROL},
                                                  {SDLK_LALT, VK_MENU},
                                                  {SDLK_F13, 0}};
    for (auto [key, vk] : table) EXPECT_EQ(VirtualKeyOf(key), vk) << SDL_GetKeyName(key);
}

// Alt with a letter is a menu mnemonic: the text the host also reports for it types nothing (it
// would choose an item of the menu the mnemonic opened); AltGr (Ctrl+Alt) and Shift still type.
TEST(KeyMap, TextWithAltAloneTypesNothing) {
    // Shift does not lift the rule for Alt, and the right Alt key counts like the left. AltGr can
    // arrive as Ctrl with Alt or as KMOD_MODE, so both forms must type.
    const std::vector<std::pair<int, bool>> table = {{KMOD_NONE, true},
                                                     {KMOD_LSHIFT, true},
                                                     {KMOD_LALT, false},
                                                     {KMOD_RALT | KMOD_LSHIFT, false},
                                                     {KMOD_LCTRL | KMOD_RALT, true},
                                                     {KMOD_MODE, true}};
    for (auto [mod, types] : table) EXPECT_EQ(TypesText(static_cast<SDL_Keymod>(mod)), types) << mod;
}

}  // namespace
