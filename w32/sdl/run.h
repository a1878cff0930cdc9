// The program's hand-over to the platform: main() builds a Config and calls Run, which runs the
// chosen host and WinMain on the window thread.
#pragma once

#include <string>
#include <vector>

#include "w32/types.h"

namespace w32 {

using WinMainFn = int (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

enum class Backend { Sdl, Headless };

struct Config {
    Backend backend = Backend::Sdl;
    // Virtual screen; 0 × 0: the display's usable bounds, at least 800 × 600 (headless 1024 × 768).
    int screenWidth = 0;
    int screenHeight = 0;
    // Display scale of the SDL window: every virtual pixel shows as scale × scale host pixels.
    double scale = 1.0;
    bool nullAudio = false;  // W32_AUDIO=null: no sound device, voices still keep time
    // The command line left for WinMain once the platform's own options are taken out.
    std::string commandLine;
};

// A Config from the environment (W32_BACKEND=sdl|headless, W32_SCREEN=WxH, W32_SCALE=S,
// W32_AUDIO=sdl|null) and the command line (--screen=WxH, --scale=S, which win over the
// environment). Malformed values are ignored and leave the default.
Config ConfigFromEnvironment(int argc, char** argv);

// Runs WinMain under the configured host and answers its exit code. Under the SDL backend the
// calling thread (the process main thread) becomes the platform thread: it owns the SDL window,
// collects input and presents, while WinMain runs on the window thread.
int Run(const Config& config, WinMainFn winMain);

}  // namespace w32
