// Parsing of the host settings, free of SDL and of the process environment.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "w32/sdl/run.h"

namespace w32::sdl {

struct ScreenSize {
    int width;
    int height;
};

// "1024x768" (also 'X'): each side 320 to 8192. Anything else: nothing.
std::optional<ScreenSize> ParseScreenSize(std::string_view text);
// A scale of 1 to 4, e.g. "2" or "1.5". Anything else: nothing.
std::optional<double> ParseScale(std::string_view text);

// Whether the video driver SDL chose may run the program. The off-screen and dummy drivers show
// nothing and take no input, so they are refused unless requested (SDL_VIDEODRIVER's value, a
// comma-separated list, or null) names them.
bool VideoDriverAllowed(std::string_view driver, const char* requested);

// The Config from an environment lookup (null for unset) and the program's arguments (without
// the program name). The platform's options are removed from the command line; the rest is
// joined with single spaces.
Config ParseConfig(const std::function<const char*(const char*)>& getenv,
                   const std::vector<std::string>& args);

}  // namespace w32::sdl
