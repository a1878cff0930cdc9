/*
 * Draws sheets cell by cell and reworks the finished pixels. DrawGrid gives the callback a
 * clipped, shifted canvas per cell, and the pixel helpers then mask, frame, tint or copy rows of
 * cells. Pixels of colour kKey are treated as empty, so the colour helpers turn a result that
 * happens to equal kKey into kNearBlack.
 */
#include "tools/assetgen/sheets.h"

#include "tools/assetgen/hexmask.h"

namespace assetgen {

Image DrawGrid(int w, int h, int cols, int rows, const std::function<void(cairo_t*, int, int)>& draw) {
    Canvas canvas(w * cols, h * rows);
    cairo_t* cr = canvas.Cr();
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k) {
            cairo_save(cr);
            // The clip is set before the shift and undone by the restore, so drawing past the edge
            // does not reach the next cell.
            cairo_rectangle(cr, k * w, r * h, w, h);
            cairo_clip(cr);
            cairo_translate(cr, k * w, r * h);
            draw(cr, k, r);
            cairo_restore(cr);
        }
    return canvas.ToKeyed();
}

Image DrawCells(int c, int cols, int rows, const std::function<void(cairo_t*, int, int)>& draw) {
    return DrawGrid(c, c, cols, rows, [&](cairo_t* cr, int k, int r) {
        // The scale maps 32 units to c pixels: at c = 48 a unit is 1.5 pixels.
        cairo_scale(cr, c / 32.0, c / 32.0);
        draw(cr, k, r);
    });
}

void MaskRows(Image& img, int c, int firstRow, int rowCount) {
    for (int r = firstRow; r < firstRow + rowCount; ++r)
        for (int k = 0; k * c < img.Width(); ++k) ApplyHexMask(img, k * c, r * c, c);
}

void FrameRows(Image& img, int c, int firstRow, int rowCount) {
    for (int r = firstRow; r < firstRow + rowCount; ++r)
        for (int k = 0; k * c < img.Width(); ++k)
            for (int y = 0; y < c; ++y)
                for (int x = 0; x < c; ++x) {
                    if (HexDepth(c, x, y) != 1) continue;
                    int px = k * c + x, py = r * c + y;
                    Rgb p = img.Get(px, py);
                    // An empty pixel gets a fixed dark grey, so the outline stays unbroken on
                    // cells with nothing drawn at the edge.
                    Rgb f = p == kKey ? Rgb{40, 44, 40} : Scale(p, 0.42);
                    img.Set(px, py, f == kKey ? kNearBlack : f);
                }
}

namespace {

Image MapPixels(const Image& img, Rgb (*f)(Rgb)) {
    Image out = img;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            Rgb p = img.Get(x, y);
            if (p == kKey) continue;
            Rgb q = f(p);
            out.Set(x, y, q == kKey ? kNearBlack : q);
        }
    return out;
}

}  // namespace

Image Fog(const Image& img) {
    return MapPixels(img, [](Rgb p) {
        Rgb q = Scale(Desaturate(p, 0.55), 0.55);
        return Mix(q, Rgb{20, 24, 34}, 0.15);
    });
}

Image Grey(const Image& img) {
    return MapPixels(img, [](Rgb p) { return Scale(Desaturate(p, 0.8), 0.7); });
}

void CopyRows(Image& img, int c, int from, int n, int to) {
    // The copy keeps the source rows intact when the two ranges overlap.
    Image copy = img;
    img.Blit(copy, 0, from * c, img.Width(), n * c, 0, to * c);
}

}  // namespace assetgen
