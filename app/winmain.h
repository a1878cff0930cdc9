// The program entry on the window thread.
#pragma once

#include "w32/types.h"

int WinMain(w32::HINSTANCE instance, w32::HINSTANCE previous, w32::LPSTR commandLine, int show);
