/*
 * Fits the virtual screen into the host output and, through the rectangle found, maps output
 * points back to virtual pixels.
 */
#include "w32/sdl/viewport.h"

#include <algorithm>
#include <cstdint>

namespace w32::sdl {

Viewport FitViewport(int outW, int outH, int virtW, int virtH) {
    if (outW <= 0 || outH <= 0 || virtW <= 0 || virtH <= 0) return {};
    Viewport vp;
    // Compare outW/virtW with outH/virtH without rounding.
    if (static_cast<int64_t>(outW) * virtH <= static_cast<int64_t>(outH) * virtW) {
        vp.width = outW;
        vp.height = static_cast<int>(static_cast<int64_t>(outW) * virtH / virtW);
    } else {
        // Height is the limit: 800 × 600 in 1920 × 1080 gives width 1080 * 800 / 600 = 1440 and x
        // = 240.
        vp.height = outH;
        vp.width = static_cast<int>(static_cast<int64_t>(outH) * virtW / virtH);
    }
    vp.x = (outW - vp.width) / 2;
    vp.y = (outH - vp.height) / 2;
    return vp;
}

POINT ToVirtual(const Viewport& vp, int virtW, int virtH, int x, int y) {
    // An empty viewport, FitViewport's answer to a degenerate output, would divide by zero below.
    if (vp.width <= 0 || vp.height <= 0) return POINT{0, 0};
    auto map = [](int v, int origin, int size, int virt) {
        int64_t d = static_cast<int64_t>(v) - origin;
        int64_t p = d >= 0 ? d * virt / size : -1;
        return static_cast<LONG>(std::clamp<int64_t>(p, 0, virt - 1));
    };
    return POINT{map(x, vp.x, vp.width, virtW), map(y, vp.y, vp.height, virtH)};
}

}  // namespace w32::sdl
