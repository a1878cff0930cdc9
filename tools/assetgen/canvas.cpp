/*
 * Wraps a cairo drawing surface and turns what was drawn on it into an Image. Callers draw through
 * the cairo context, and ToKeyed or ToOpaque then reads the pixels back, undoing cairo's
 * premultiplied alpha: the first keeps a key colour apart for the empty parts, the second blends
 * onto a background. The free functions draw rectangles and Pango text into a context and leave
 * their colour set as its source. SnapBlack works on a finished Image.
 */
#include "tools/assetgen/canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace assetgen {

// cr_ is made from surface_, so the class must declare surface_ first: members are initialised in
// order of declaration.
Canvas::Canvas(int w, int h)
    : w_(w),
      h_(h),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
      cr_(cairo_create(surface_)) {
    // Clears to full transparency, then goes back to OVER; with CLEAR left on, later drawing would
    // erase instead of paint.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

namespace {

// Reads the premultiplied pixel (x, y): colour un-premultiplied and alpha 0-255.
void ReadPixel(cairo_surface_t* s, int x, int y, Rgb& c, int& alpha) {
    // cairo may hold back drawing, so it has to be flushed before the memory is read directly.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // The stride is in bytes and may be more than 4 * width. ARGB32 is a native-endian 32-bit
    // value, so alpha is in the top byte on every machine.
    uint32_t v = *reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride + x * 4);
    alpha = (v >> 24) & 0xFF;
    auto un = [alpha](uint32_t ch) {
        // Divides with rounding: ch = 64 at alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0
        // holds no colour and would divide by zero.
        return alpha == 0 ? uint8_t{0} : static_cast<uint8_t>(std::min(255u, (ch * 255 + alpha / 2) / alpha));
    };
    c = {un((v >> 16) & 0xFF), un((v >> 8) & 0xFF), un(v & 0xFF)};
}

}  // namespace

Image Canvas::ToKeyed() const {
    Image img(w_, h_);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            Rgb c;
            int a;
            ReadPixel(surface_, x, y, c, a);
            // Less than half covered counts as empty and keeps the Image's initial value; the rest
            // becomes fully solid, so soft edges turn hard.
            if (a < 128) continue;
            // A drawn pixel that happens to have the key colour would pass for an empty one, so it
            // is moved to kNearBlack.
            img.Set(x, y, c == kKey ? kNearBlack : c);
        }
    }
    return img;
}

Image Canvas::ToOpaque(Rgb background) const {
    Image img(w_, h_);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            Rgb c;
            int a;
            ReadPixel(surface_, x, y, c, a);
            // The key colour isn't replaced here, unlike in ToKeyed.
            img.Set(x, y, Mix(background, c, a / 255.0));
        }
    }
    return img;
}

void SetColour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

// The fill takes in the whole current path, so a shape still pending would be painted too.
void FillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double alpha) {
    SetColour(cr, c, alpha);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps opposite corners from overlapping. At h = 5 a radius of 2.5 makes the ends half
    // circles.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -G_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, G_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, G_PI / 2, G_PI);
    cairo_arc(cr, x + r, y + r, r, G_PI, 3 * G_PI / 2);
    cairo_close_path(cr);
}

namespace {

// The caller owns the layout and must g_object_unref it. The font description is copied into the
// layout, so it is freed here.
PangoLayout* MakeLayout(cairo_t* cr, const char8_t* text, const TextStyle& style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, style.proportional ? "IPAPGothic" : "IPAGothic");
    pango_font_description_set_absolute_size(font, style.px * PANGO_SCALE);
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, reinterpret_cast<const char*>(text), -1);
    return layout;
}

void PlaceAndShow(cairo_t* cr, PangoLayout* layout, double x, double y, double w, double h,
                  const TextStyle& style, double dx, double dy) {
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    double tx = x;
    if (style.align == Align::Centre) tx = x + (w - logical.width) / 2.0;
    if (style.align == Align::Right) tx = x + w - logical.width;
    double ty = y + (h - logical.height) / 2.0;
    // Rounds before adding the offset, so outline copies sit exactly one pixel off. Centred text
    // wider than its box sticks out on both sides.
    cairo_move_to(cr, std::round(tx) + dx, std::round(ty) + dy);
    pango_cairo_show_layout(cr, layout);
}

}  // namespace

void DrawText(cairo_t* cr, const char8_t* text, double x, double y, double w, double h,
              const TextStyle& style) {
    PangoLayout* layout = MakeLayout(cr, text, style);
    SetColour(cr, style.colour);
    PlaceAndShow(cr, layout, x, y, w, h, style, 0, 0);
    g_object_unref(layout);
}

void DrawTextOutlined(cairo_t* cr, const char8_t* text, double x, double y, double w, double h,
                      const TextStyle& style, Rgb outline) {
    PangoLayout* layout = MakeLayout(cr, text, style);
    SetColour(cr, outline);
    // Eight copies, each shifted by one pixel, form the outline; the text itself must come last to
    // lie on top.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) PlaceAndShow(cr, layout, x, y, w, h, style, dx, dy);
    SetColour(cr, style.colour);
    PlaceAndShow(cr, layout, x, y, w, h, style, 0, 0);
    g_object_unref(layout);
}

// Makes the same swap as ToKeyed, but within one rectangle of an Image.
void SnapBlack(Image& img, int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (img.Get(i, j) == kKey && i < img.Width() && j < img.Height()) img.Set(i, j, kNearBlack);
}

}  // namespace assetgen
