/*
 * Draws interface pieces onto the caller's cairo context, suggesting depth with gradients and
 * one-pixel light and dark edges. A button takes two calls with the same rectangle and state: the
 * face first, then its label, because the face fills the whole rectangle opaquely. Nothing is
 * saved or restored around the drawing, so the context's source is left changed.
 */
#include "tools/assetgen/ui_art.h"

#include "tools/assetgen/art.h"

namespace assetgen {

void PaintPanel(cairo_t* cr, double x, double y, double w, double h, Rgb face) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + w * 0.3, y + h);
    Rgb a = Mix(face, Rgb{255, 255, 255}, 0.06), b = Scale(face, 0.9);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r / 255.0, a.g / 255.0, a.b / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r / 255.0, b.g / 255.0, b.b / 255.0);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this drops only the local one.
    cairo_pattern_destroy(g);
    // Fine horizontal brushing.
    Rng rng(static_cast<uint32_t>(x * 7 + y * 13 + w));
    // Streaks fall on every second row: a height of 5 gives rows y+1 and y+3.
    for (double yy = y + 1; yy < y + h; yy += 2) {
        SetColour(cr, rng.Uniform() < 0.5 ? Rgb{255, 255, 255} : Rgb{0, 0, 0}, 0.025);
        cairo_rectangle(cr, x, yy, w, 1);
        cairo_fill(cr);
    }
}

void PaintWell(cairo_t* cr, double x, double y, double w, double h, Rgb inside) {
    FillRect(cr, x, y, w, h, {20, 22, 28});
    // The order of fills makes the bevel: this one spares the dark top and left edges, and the
    // next spares a light line at right and bottom.
    FillRect(cr, x + 1, y + 1, w - 1, h - 1, {110, 120, 140});
    FillRect(cr, x + 1, y + 1, w - 2, h - 2, inside);
}

void PaintButton(cairo_t* cr, double x, double y, double w, double h, BtnState state, Rgb face) {
    // The face is altered before any shade is derived, so gradient and edges follow the state.
    if (state == BtnState::Disabled) face = Scale(Desaturate(face, 0.7), 0.8);
    if (state == BtnState::Focus) face = Mix(face, Rgb{120, 170, 255}, 0.3);
    bool down = state == BtnState::Pressed;
    Rgb top = down ? Scale(face, 0.7) : Mix(face, Rgb{255, 255, 255}, 0.22);
    Rgb bottom = down ? Scale(face, 0.85) : Scale(face, 0.78);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Pressing swaps the roles: "light" becomes the darker shade, so the face looks sunken.
    Rgb light = down ? Scale(face, 0.45) : Mix(face, Rgb{255, 255, 255}, 0.5);
    Rgb dark = down ? Mix(face, Rgb{255, 255, 255}, 0.3) : Scale(face, 0.4);
    FillRect(cr, x, y, w, 1, light);
    FillRect(cr, x, y, 1, h, light);
    FillRect(cr, x, y + h - 1, w, 1, dark);
    FillRect(cr, x + w - 1, y, 1, h, dark);
    if (state == BtnState::Focus) {
        SetColour(cr, {255, 230, 120});
        cairo_set_line_width(cr, 1);
        // The half-pixel offset centres the stroke on whole pixels: at x = 0, w = 40 the sides
        // cover columns 2 and 37.
        cairo_rectangle(cr, x + 2.5, y + 2.5, w - 5, h - 5);
        cairo_stroke(cr);
    }
}

void PaintButtonLabel(cairo_t* cr, const char8_t* text, double x, double y, double w, double h,
                      BtnState state, double px) {
    TextStyle st;
    st.px = px;
    st.colour = state == BtnState::Disabled ? Rgb{150, 154, 160} : kLabel;
    double d = state == BtnState::Pressed ? 1 : 0;
    DrawText(cr, text, x + d, y + d, w, h, st);
}

void PaintLabel(cairo_t* cr, const char8_t* text, double x, double y, double w, double h, double px,
                Align align, Rgb colour) {
    TextStyle st;
    st.px = px;
    st.colour = colour;
    st.align = align;
    DrawText(cr, text, x, y, w, h, st);
}

}  // namespace assetgen
