/*
 * Draws small command pictograms with cairo, one per glyph number, as strokes and fills in
 * coordinates of about 0 to 22. The helpers mainly lay path segments, so their caller has to
 * follow them with a stroke; a person's head is the one part a helper paints itself. The painter
 * first sets the ink, the line width and round line ends, then a switch picks the glyph. Cairo
 * applies the source colour at the moment of painting, so a change of colour has to come after the
 * ink parts are stroked or filled.
 */
#include "tools/assetgen/command_icons.h"

#include <cmath>

#include "tools/assetgen/art.h"
#include "tools/assetgen/canvas.h"

namespace assetgen {

namespace {

void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

// The two barbs are 4 units long and leave the tip 0.5 radian (about 29 degrees) to either side of
// the shaft. For a shaft from (2, 12) to (10, 12) the angle is 0, so they end near (6.5, 13.9) and
// (6.5, 10.1). Nothing is stroked here, so several arrows can share one stroke.
void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1) {
    Line(cr, x0, y0, x1, y1);
    double a = std::atan2(y1 - y0, x1 - x0);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x1 - 4 * std::cos(a - 0.5), y1 - 4 * std::sin(a - 0.5));
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x1 - 4 * std::cos(a + 0.5), y1 - 4 * std::sin(a + 0.5));
}

// Fills the head at once, which also clears the path, but leaves the body, legs and arms as an
// open path for the caller to stroke. Segments laid before the call would be filled along with the
// head.
void Person(cairo_t* cr, double x) {
    // Starts the circle apart from any current point; otherwise cairo would join the two with a
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, 6, 2, 0, 2 * M_PI);
    cairo_fill(cr);
    Line(cr, x, 8.5, x, 14);
    Line(cr, x, 14, x - 2.5, 19);
    Line(cr, x, 14, x + 2.5, 19);
    Line(cr, x - 3, 10.5, x + 3, 10.5);
}

}  // namespace

// Draws at the context's origin, so the caller translates to the cell first. Colour, line width,
// cap and join stay changed afterwards, even for a number without a glyph, because nothing is
// saved or restored here.
void PaintCommandIcon(cairo_t* cr, int g, bool enabled) {
    Rgb ink = enabled ? Rgb{244, 246, 250} : Rgb{140, 144, 150};
    Rgb accent = enabled ? Rgb{255, 196, 70} : Rgb{150, 140, 120};
    SetColour(cr, ink);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (g) {
        case 0:  // fight: crossed swords
            Line(cr, 5, 5, 17, 17);
            Line(cr, 17, 5, 5, 17);
            cairo_stroke(cr);
            SetColour(cr, accent);
            Line(cr, 4, 14, 8, 18);
            Line(cr, 18, 14, 14, 18);
            cairo_stroke(cr);
            break;
        case 1:  // fire: missile
            Poly(cr, {4, 16, 14, 6, 17, 5, 16, 8, 6, 18});
            cairo_fill(cr);
            SetColour(cr, accent);
            Poly(cr, {5, 17, 2, 20, 4, 15});
            cairo_fill(cr);
            break;
        case 2:  // occupy: flag
            Line(cr, 6, 4, 6, 19);
            cairo_stroke(cr);
            SetColour(cr, accent);
            Poly(cr, {7, 4, 17, 6.5, 7, 10.5});
            cairo_fill(cr);
            break;
        case 3:  // transform: arrows in a circle
            // Two arcs of 0.9 pi (162 degrees) leave two opposite gaps of 18 degrees for the
            // arrowheads. The stroke between them keeps cairo from joining the arcs with a line.
            cairo_arc(cr, 11, 11, 6, 0.2 * M_PI, 1.1 * M_PI);
            cairo_stroke(cr);
            cairo_arc(cr, 11, 11, 6, 1.2 * M_PI, 2.1 * M_PI);
            cairo_stroke(cr);
            Poly(cr, {3, 9, 5, 14, 8, 10});
            Poly(cr, {19, 13, 17, 8, 14, 12});
            cairo_fill(cr);
            break;
        case 4:  // destroy: bomb
            cairo_arc(cr, 10, 13, 5.5, 0, 2 * M_PI);
            cairo_fill(cr);
            Line(cr, 13, 8, 16, 5);
            cairo_stroke(cr);
            SetColour(cr, accent);
            cairo_arc(cr, 17, 4, 1.8, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        case 5:  // repair: wrench
            cairo_set_line_width(cr, 3);
            Line(cr, 6, 16, 14, 8);
            cairo_stroke(cr);
            cairo_arc(cr, 15, 7, 3.5, 0, 2 * M_PI);
            cairo_stroke(cr);
            break;
        case 6:  // merge: two arrows into one
            Arrow(cr, 4, 5, 11, 12);
            Arrow(cr, 4, 18, 11, 12);
            Arrow(cr, 11, 12, 19, 12);
            cairo_stroke(cr);
            break;
        case 7:  // split: one into two
            Line(cr, 3, 11, 10, 11);
            Arrow(cr, 10, 11, 18, 5);
            Arrow(cr, 10, 11, 18, 17);
            cairo_stroke(cr);
            break;
        case 8:  // stow: box
            cairo_rectangle(cr, 5, 9, 12, 9);
            Line(cr, 4, 9, 11, 5);
            Line(cr, 11, 5, 18, 9);
            cairo_stroke(cr);
            break;
        case 9:  // load: arrow into a vehicle
            cairo_rectangle(cr, 10, 9, 9, 7);
            cairo_stroke(cr);
            cairo_arc(cr, 12, 17.5, 1.6, 0, 2 * M_PI);
            // Cairo joins this circle to the previous one by a line from (13.6, 17.5) to (18.6,
            // 17.5). The fill closes back along the same line, so it adds no area; a stroke would
            // show it.
            cairo_arc(cr, 17, 17.5, 1.6, 0, 2 * M_PI);
            cairo_fill(cr);
            SetColour(cr, accent);
            Arrow(cr, 2, 12, 9, 12);
            cairo_stroke(cr);
            break;
        case 10:  // arm change: swapped arrows
            Arrow(cr, 4, 7, 18, 7);
            Arrow(cr, 18, 15, 4, 15);
            cairo_stroke(cr);
            break;
        case 11:  // jam: zig-zag wave
            cairo_move_to(cr, 2, 11);
            // The points run from x = 4 to 19 in steps of 3, at y = 16 for even i and y = 6 for
            // odd i.
            for (int i = 0; i < 6; ++i) cairo_line_to(cr, 4 + i * 3, i % 2 ? 6 : 16);
            cairo_stroke(cr);
            break;
        case 12:  // pillbox: bunker
            // Cairo's y axis points down, so pi to 2 pi is the upper half: from (4, 16) over (11,
            // 9) to (18, 16).
            cairo_arc(cr, 11, 16, 7, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            cairo_fill(cr);
            SetColour(cr, {40, 44, 52});
            cairo_rectangle(cr, 7, 12, 8, 1.8);
            cairo_fill(cr);
            break;
        case 13:  // bridge
            // The arch peaks at 19 - 8 = 11, the height of the line below, so the two touch.
            cairo_arc(cr, 11, 19, 8, M_PI, 2 * M_PI);
            cairo_stroke(cr);
            Line(cr, 2, 11, 20, 11);
            cairo_stroke(cr);
            break;
        case 14:  // supply: crate with a plus
            cairo_rectangle(cr, 4, 5, 14, 13);
            cairo_stroke(cr);
            SetColour(cr, accent);
            Line(cr, 11, 8, 11, 15);
            Line(cr, 7.5, 11.5, 14.5, 11.5);
            cairo_stroke(cr);
            break;
        case 15:  // disband: a cross over a counter
            cairo_rectangle(cr, 4, 6, 14, 10);
            cairo_stroke(cr);
            SetColour(cr, {240, 80, 70});
            Line(cr, 5, 4, 17, 18);
            Line(cr, 17, 4, 5, 18);
            cairo_stroke(cr);
            break;
        case 16:  // cancel: return arrow
            // Runs with falling angles, counter-clockwise on screen: from the bottom (11, 17) past
            // the right side and the top to about (9.1, 5.3), where the arrowhead sits.
            cairo_arc_negative(cr, 11, 11, 6, 0.5 * M_PI, -0.6 * M_PI);
            cairo_stroke(cr);
            Poly(cr, {3, 5, 9, 3, 8, 9});
            cairo_fill(cr);
            break;
        case 17:  // end of action: check mark
            SetColour(cr, enabled ? Rgb{140, 240, 140} : ink);
            cairo_set_line_width(cr, 3);
            cairo_move_to(cr, 4, 11);
            cairo_line_to(cr, 9, 16);
            cairo_line_to(cr, 18, 5);
            cairo_stroke(cr);
            break;
        case 18:  // take in civilians
        case 19:  // release civilians
            // Glyph 18 puts the figure on the right with the arrow pointing at it, 19 puts it on
            // the left with the arrow leading away. The stroke that follows paints the limbs while
            // the ink is still set.
            Person(cr, g == 18 ? 15 : 7);
            cairo_stroke(cr);
            SetColour(cr, accent);
            if (g == 18)
                Arrow(cr, 2, 12, 10, 12);
            else
                Arrow(cr, 11, 12, 20, 12);
            cairo_stroke(cr);
            break;
        case 20:  // airborne: parachute
            cairo_arc(cr, 11, 9, 7, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            cairo_fill(cr);
            Line(cr, 4, 9, 11, 17);
            Line(cr, 18, 9, 11, 17);
            Line(cr, 11, 9, 11, 17);
            cairo_stroke(cr);
            cairo_arc(cr, 11, 18.5, 1.8, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        default:
            break;
    }
}

}  // namespace assetgen
