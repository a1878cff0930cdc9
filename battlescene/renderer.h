#pragma once
// The software renderer of the battle scene: 16-bit RGB555 surfaces with bottom-up rows, masked
// and mirrored sprite copies, blends in sixteenths, brightening, fills and background copies.
// On side 0 (the attacker) every column x lands at W - 1 - x, so both windows share one layout.

#include <cstdint>
#include <vector>

#include "battlescene/cv_data.h"

constexpr int kCvSurfaceHeight = 300;
constexpr int kCvSideWidth = 500;
constexpr int kCvWideWidth = 960;

// A drawing target: width x 300 words, row 0 of the buffer is the bottom screen row. It owns its
// words, or borrows those of a device-independent bitmap.
struct BRCVSurface {
    int width = kCvSideWidth;
    std::vector<uint16_t> pixels;  // empty when the words are borrowed
    uint16_t* bits = nullptr;

    explicit BRCVSurface(int w = kCvSideWidth)
        : width(w), pixels(static_cast<size_t>(w) * kCvSurfaceHeight), bits(pixels.data()) {}
    BRCVSurface(const BRCVSurface&) = delete;
    BRCVSurface& operator=(const BRCVSurface&) = delete;
    void Borrow(int w, uint16_t* external) {
        pixels.clear();
        width = w;
        bits = external;
    }
    uint16_t* Row(int y) { return bits + static_cast<size_t>(kCvSurfaceHeight - 1 - y) * width; }
    uint16_t At(int x, int y) const {
        return bits[static_cast<size_t>(kCvSurfaceHeight - 1 - y) * width + x];
    }
    // The pixel the drawing code places at column x of side s.
    uint16_t AtSide(int x, int y, int side) const { return At(side == 0 ? width - 1 - x : x, y); }
};

// A background picture in RGB555, rows top first.
struct BRCVPicture {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;
    bool HasPixels() const { return !pixels.empty(); }
};

constexpr uint16_t Rgb555(int r, int g, int b) {
    return static_cast<uint16_t>((r & 31) << 10 | (g & 31) << 5 | (b & 31));
}

// Masked copy of the source rectangle (sx, sy, w, h) to (x, y), read right to left when forward
// is false. The source rectangle is clipped to the sheet's picture rows, the target to the
// surface.
void BlitSprite(BRCVSurface& target, const BRCVSprite* sprite, int x, int y, int w, int h, int sx, int sy,
                int side, bool forward);
// The same rectangle blended at level 1-16 (always read forward).
void BlitBlended(BRCVSurface& target, const BRCVSprite* sprite, int x, int y, int w, int h, int sx, int sy,
                 int level, int side);
// One row: (16 - level)/16 of the destination plus level/16 of the colour where the mask is 0.
void BlendRow(uint16_t* dst, const uint16_t* src, const uint16_t* mask, int count, int step, int level);
// Adds grey (0-31) to every channel, limited to 31; count pixels (two at a time, count even).
void BrightenPixels(uint16_t* pixels, int grey, int count);
// Columns x0 .. x1 - 1 of rows y0 .. y1 - 1, clipped, mirrored on side 0.
void FillRect(BRCVSurface& target, int x0, int y0, int x1, int y1, uint16_t colour, int side);

// One block copy of a background: width columns from source column srcX to target column dstX.
struct BRCVSpan {
    int srcX = 0;
    int dstX = 0;
    int width = 0;
};
// The copies of the background for a frame: the sea strip (three frames side by side), the
// scrolling 960-wide wrap, or the still picture from (0, 0).
int BackgroundSpans(int frame, int side, int targetWidth, bool wideSide, bool scroll, bool sea, int delay0,
                    BRCVSpan (&out)[2]);
// Plain block copies of the spans, cut to the picture and the target.
void CopyBackground(BRCVSurface& target, const BRCVPicture& picture, const BRCVSpan* spans, int count);

// Frame index of the explosion strips; -1 draws nothing (t < 0 or index 8 or more).
int SplashFrame(int t);
int StripFrame(int t, int divisor);
