// What the rest of the platform layer (window manager, display surfaces, video, hosts) needs of
// the GDI beyond its public calls. Not for the program's own code.
#pragma once

#include <vector>

#include "w32/gdi/surface.h"
#include "w32/types.h"

namespace w32::gdi {

// A DC that draws on a surface. origin: where the client area's (0,0) lies on the surface;
// clip: the drawable rectangle in surface coordinates (paint region ∩ client area). The DC
// remembers window so WindowFromDC can answer.
HDC CreateSurfaceDC(SurfacePtr surface, POINT origin, const RECT& clip, HWND window);
// Frees a DC made by CreateSurfaceDC (ReleaseDC and EndPaint call it). A bad handle is ignored.
void ReleaseSurfaceDC(HDC dc);

// The rectangles of a region, in its own coordinates; false for a handle that is no region.
bool GetRegionRects(HRGN rgn, std::vector<RECT>* out);

// The surface behind a bitmap or DIB section; null for a handle that is no bitmap.
SurfacePtr GetBitmapSurface(HBITMAP bmp);

}  // namespace w32::gdi
