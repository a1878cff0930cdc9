// Where the virtual screen lies in the host window, and host pixels mapped back to virtual ones.
#pragma once

#include "w32/types.h"

namespace w32::sdl {

struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest rectangle of the virtual screen's aspect that fits an output of outW × outH,
// centred. A degenerate output gives an empty viewport.
Viewport FitViewport(int outW, int outH, int virtW, int virtH);

// The virtual pixel under output point (x, y): exact integer mapping, so with scale 2 the host
// pixels 2k and 2k + 1 both give k. Points outside are clamped to the screen's edge.
POINT ToVirtual(const Viewport& vp, int virtW, int virtH, int x, int y);

}  // namespace w32::sdl
