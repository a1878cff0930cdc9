// Shared by the control, bitmap-button and popup-menu tests: a parent window object, strip
// pictures with a coded colour per cell, and owner-draw calls into a memory bitmap.
#pragma once

#include <string>

#include "framework/controls.h"
#include "tests/framework/draw_fixture.h"
#include "tests/framework/window_fixture.h"

namespace fwtest {

// A visible top-level window object of the recording class at (0, 0), 400 x 300.
class ParentWindow : public kwCWindow {
public:
    ParentWindow() : kwCWindow(kRecordingClass, nullptr, nullptr) {
        style = WS_POPUP | WS_VISIBLE;
        x = y = 0;
        width = 400;
        height = 300;
    }
    // The window goes with the object, so no visible window outlives the test.
    ~ParentWindow() override {
        if (hwnd) DestroyWindow(hwnd);
    }
};

// A 24-bit BMP of w x h whose pixels come from colour(x, y) (top row first).
template <typename F>
drawtest::Bytes StripBmp(int w, int h, F colour) {
    drawtest::Bmp bmp;
    bmp.width = w;
    bmp.height = h;
    int stride = (w * 3 + 3) & ~3;
    bmp.pixels.assign(static_cast<size_t>(stride) * h, 0);
    for (int row = 0; row < h; ++row) {
        int y = h - 1 - row;  // stored bottom row first
        for (int x = 0; x < w; ++x) {
            COLORREF c = colour(x, y);
            size_t at = static_cast<size_t>(row) * stride + x * 3;
            bmp.pixels[at] = GetBValue(c);
            bmp.pixels[at + 1] = GetGValue(c);
            bmp.pixels[at + 2] = GetRValue(c);
        }
    }
    return bmp.Build();
}

// An owner-draw call of a control into a fresh w x h bitmap filled with kBackground; the
// bitmap is kept for pixel checks.
constexpr COLORREF kBackground = RGB(10, 20, 30);

class DrawTarget {
public:
    DrawTarget(int w, int h) : w(w), h(h) {
        bitmap = drawtest::MakeBitmap(w, h, [](int, int) { return kBackground; });
    }
    ~DrawTarget() { DeleteObject(bitmap); }
    DrawTarget(const DrawTarget&) = delete;
    DrawTarget& operator=(const DrawTarget&) = delete;

    void Draw(kwCWindow& control, UINT state) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        DRAWITEMSTRUCT item{ODT_BUTTON,   1, 0, ODA_DRAWENTIRE, state, control.GetHandle(), dc,
                            {0, 0, w, h}, 0};
        control.OnDrawItem(&item);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    COLORREF At(int x, int y) const { return drawtest::PixelOf(bitmap, x, y); }

    int w, h;
    HBITMAP bitmap;
};

}  // namespace fwtest
