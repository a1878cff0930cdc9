// The title screen's pictures: the panning landscape, the skies and the logo (magenta keyed).
#include <cmath>

#include "tools/assetgen/art.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/generator.h"

namespace assetgen {

namespace {

// The logo uses this as its transparent colour in place of kKey; Logo swaps one for the other at
// the end.
constexpr Rgb kMagenta{255, 0, 255};

void Sky(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
    cairo_rectangle(cr, 0, 0, w, h);
    // The context holds its own reference to the gradient, so the one from the create call must be
    // released below.
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void Clouds(cairo_t* cr, double w, double y0, double y1, uint32_t seed, Rgb colour, double alpha) {
    Rng rng(seed);
    for (int i = 0; i < 14; ++i) {
        // Centres may lie up to 50 pixels beyond either side, so some clouds are cut off by the
        // picture's edge.
        double x = rng.Range(-50, w + 50), y = rng.Range(y0, y1), r = rng.Range(30, 80);
        // The five overlapping circles are drawn solid into a group and faded together. Faded one
        // by one at 0.18, two overlapping circles would reach about 0.33 and show their outlines.
        cairo_push_group(cr);
        SetColour(cr, colour);
        for (int k = 0; k < 5; ++k) {
            cairo_arc(cr, x + k * r * 0.5, y + std::sin(k * 1.7) * r * 0.15, r * (0.6 + 0.1 * (k % 2)), 0,
                      2 * M_PI);
            cairo_fill(cr);
        }
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
}

void HexField(cairo_t* cr, double w, double y0, double h, double r, uint32_t seed) {
    Rng rng(seed);
    const Rgb lands[5] = {{96, 140, 70}, {70, 112, 60}, {130, 118, 88}, {48, 90, 150}, {110, 150, 80}};
    for (int row = 0; row * r * 1.5 < h + r; ++row)
        for (int col = -1; col * r * std::sqrt(3.0) < w + r; ++col) {
            // Rows are 1.5 r apart and columns sqrt(3) r, with odd rows moved half a column. For r
            // = 26 that is 39 and about 45 pixels, with a shift of 22.5. Column -1 fills the left
            // edge.
            double cx = col * r * std::sqrt(3.0) + (row & 1) * r * std::sqrt(3.0) / 2,
                   cy = y0 + row * r * 1.5;
            // The two waves sum to between -2 and 2, so the value lies between -0.3 and 5.3. The
            // cast cuts towards zero, giving 0 to 5, and the remainder turns 5 into 0, which keeps
            // the index inside lands. Neighbouring hexes mostly share a band, and the draw below
            // breaks this up.
            int band = static_cast<int>((std::sin(cx * 0.006 + seed) + std::cos(cy * 0.01)) * 1.4 + 2.5) % 5;
            if (rng.Uniform() < 0.15) band = static_cast<int>(rng.Next() % 5);
            HexPath(cr, cx, cy, r - 1);
            // Hexes are darkest at the far edge, 0.75 at y0, and reach full brightness at y0 + h.
            double shade = 0.75 + 0.25 * (cy - y0) / h;
            SetColour(cr, Scale(lands[band], shade));
            cairo_fill_preserve(cr);
            SetColour(cr, {20, 30, 20}, 0.35);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
}

void Silhouette(cairo_t* cr, Picto p, double x, double y, double scale, Rgb colour, bool flip = false) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, flip ? -scale : scale, scale);
    // Cairo applies the last transform to the points first: the 32 unit pictogram is centred on
    // the origin, then scaled or mirrored, then moved. So x and y are its centre, and a flip
    // leaves it in place.
    cairo_translate(cr, -16, -16);
    DrawPicto(cr, p, colour, colour, 0);
    cairo_restore(cr);
}

Image Landscape() {  // 800 x 800: the pan runs from the lower half (the map) up to the sky
    Canvas c(800, 800);
    cairo_t* cr = c.Cr();
    Sky(cr, 800, 800, {20, 36, 80}, {230, 150, 90});
    Clouds(cr, 800, 80, 380, 5, {255, 230, 210}, 0.18);
    // The hex rows run from y 470 to 821, past the bottom of the canvas, and cover the sky there.
    HexField(cr, 800, 470, 340, 26, 3);
    Silhouette(cr, Picto::Fighter, 560, 160, 3.0, {30, 34, 50});
    Silhouette(cr, Picto::Fighter, 640, 200, 2.2, {30, 34, 50});
    Silhouette(cr, Picto::Helicopter, 200, 330, 2.6, {40, 40, 56});
    return c.ToOpaque({0, 0, 0});
}

Image Horizon(int h, uint32_t seed, Rgb top, Rgb bottom) {
    Canvas c(800, h);
    cairo_t* cr = c.Cr();
    Sky(cr, 800, h, top, bottom);
    Clouds(cr, 800, h * 0.1, h * 0.5, seed, {255, 240, 220}, 0.14);
    // A ridge with a column of vehicles on it.
    SetColour(cr, Scale(bottom, 0.25));
    cairo_move_to(cr, 0, h);
    // The seed also shifts the phase of the long wave, so a picture with another seed gets another
    // ridge. The heights stay within 26 pixels of 0.78 h.
    for (int x = 0; x <= 800; x += 20)
        cairo_line_to(cr, x, h * 0.78 - 18 * std::sin(x * 0.008 + seed) - 8 * std::sin(x * 0.03));
    cairo_line_to(cr, 800, h);
    cairo_close_path(cr);
    cairo_fill(cr);
    Rgb dark = Scale(bottom, 0.18);
    for (int i = 0; i < 5; ++i) {
        double x = 120 + i * 130;
        // The height repeats the ridge formula at the vehicle's x and lifts the centre by 20
        // pixels. Both formulas must change together, or the column would float or sink.
        Silhouette(cr, i % 2 ? Picto::Apc : Picto::Tank, x,
                   h * 0.78 - 18 * std::sin(x * 0.008 + seed) - 8 * std::sin(x * 0.03) - 20, 2.2, dark);
    }
    return c.ToOpaque({0, 0, 0});
}

// The logo: "Brakmoor" on a hex emblem, centred on the middle row so the two halves meet in it.
Image Logo() {
    Canvas c(600, 600);
    cairo_t* cr = c.Cr();
    for (int i = 0; i < 3; ++i) {
        // The emblems stand at x 208, 300 and 392 on y 300, which is also the middle of the text
        // box from 230 to 370.
        double cx = 300 + (i - 1) * 92, cy = 300;
        HexPath(cr, cx, cy, 56);
        SetColour(cr, i == 1 ? Rgb{40, 70, 130} : Rgb{30, 44, 70}, 0.95);
        cairo_fill_preserve(cr);
        SetColour(cr, {200, 160, 60});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    TextStyle st;
    st.px = 96;
    st.bold = true;
    st.proportional = true;
    st.colour = {244, 246, 252};
    DrawTextOutlined(cr, u8"Brakmoor", 0, 230, 600, 140, st, {20, 30, 60});
    Image img = c.ToKeyed();
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x) {
            Rgb p = img.Get(x, y);
            // Real magenta in the drawing is moved to the nearby 254, 0, 254 so that it does not
            // turn transparent. The test uses the pixel as read, so a freshly keyed one is not
            // changed again.
            if (p == kKey)
                img.Set(x, y, kMagenta);
            else if (p == kMagenta)
                img.Set(x, y, {254, 0, 254});
        }
    return img;
}

}  // namespace

// The pictures depend on fixed sizes, colours and seeds alone, so the context is left unnamed.
void GenTitle(const Context&, Output& out) {
    out.WriteBmp("bmp/title_01.bmp", Landscape());
    out.WriteBmp("bmp/title_02.bmp", Horizon(400, 2, {30, 50, 100}, {240, 170, 100}));
    out.WriteBmp("bmp/title_03.bmp", Horizon(600, 4, {16, 24, 56}, {120, 80, 110}));
    out.WriteBmp("bmp/title_04.bmp", Horizon(600, 6, {10, 14, 30}, {60, 70, 110}));
    out.WriteBmp("bmp/title_logo.bmp", Logo());
}

}  // namespace assetgen
