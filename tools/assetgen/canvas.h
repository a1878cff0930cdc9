// Cairo drawing surfaces and Pango text, turned into plain pictures.
#pragma once

#include <cairo.h>

#include "tools/assetgen/image.h"

namespace assetgen {

// A transparent ARGB drawing surface.
class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* Cr() { return cr_; }
    int Width() const { return w_; }
    int Height() const { return h_; }

    // For keyed sheets: pixels less than half covered become the key (0,0,0); visible pixels
    // keep their colour, and any that came out pure black become the near-black.
    Image ToKeyed() const;
    // For plain pictures: the drawing over an opaque background colour.
    Image ToOpaque(Rgb background) const;

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void FillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

enum class Align { Left, Centre, Right };

struct TextStyle {
    double px = 12;  // em size in pixels
    bool bold = false;
    Rgb colour{255, 255, 255};
    Align align = Align::Centre;
    bool proportional = false;  // the proportional Gothic face instead of the fixed one
};

// Draws UTF-8 text vertically centred in the box (x, y, w, h).
void DrawText(cairo_t* cr, const char8_t* text, double x, double y, double w, double h,
              const TextStyle& style);
// The same with a one-pixel shadow or halo in another colour, for labels on busy art.
void DrawTextOutlined(cairo_t* cr, const char8_t* text, double x, double y, double w, double h,
                      const TextStyle& style, Rgb outline);

// Snaps every pure-black pixel inside a rectangle to the near-black (visible art must not be the key).
void SnapBlack(Image& img, int x, int y, int w, int h);

}  // namespace assetgen
