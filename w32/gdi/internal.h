// What the rest of the platform layer (window manager, display surfaces, video, hosts) needs of
// the GDI beyond its public calls. Not for the program's own code.
#pragma once

#include <string>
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

// The window a DC made by CreateSurfaceDC draws on (WindowFromDC answers with it); null otherwise.
HWND GetDCWindow(HDC dc);

// The rectangles of a region, in its own coordinates; false for a handle that is no region.
bool GetRegionRects(HRGN rgn, std::vector<RECT>* out);

// The surface behind a bitmap or DIB section; null for a handle that is no bitmap.
SurfacePtr GetBitmapSurface(HBITMAP bmp);

// The virtual screen size that GetDeviceCaps(HORZRES/VERTRES) answers; the window manager sets it.
void SetScreenSize(int width, int height);

// Text trace for tests: while on, every text drawn is recorded with its DC and window.
struct TextTraceEntry {
    HDC dc;
    HWND window;
    std::string text;  // CP932, as drawn (prefix '&' removed)
    RECT rect;         // the text box on the DC, logical coordinates
    std::string face;  // LOGFONT face name (CP932)
    LONG height;       // LOGFONT height
    LONG weight;
    COLORREF colour;
};
void SetTextTrace(bool on);
std::vector<TextTraceEntry> TextTrace();
void ClearTextTrace();

// Tests: draw with the built-in box font only, as when no font file is installed.
void SetBuiltinFontOnly(bool on);

}  // namespace w32::gdi
