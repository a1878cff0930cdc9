/*
 * Draws small pictograms with cairo and decides which one stands for a weapon type or a civilian
 * picture. The choice goes by Japanese keywords in the name first and by a table on the number
 * after that. Drawing runs in two stages: the shape helpers only add pieces to cairo's current
 * path, and DrawPicto then strokes and fills that path in one go. Shapes use a box of 32 x 32 user
 * units with y growing downwards, so the caller's transform sets their place and size on the
 * picture.
 */
#include "tools/assetgen/art.h"

#include <cmath>
#include <vector>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/masterdata.h"

namespace assetgen {

// An index outside 0-9 gets entry 0, the grey of no owner. Entry 9 holds the same grey, so
// civilians and unowned things look alike.
Rgb SideColour(int index) {
    static const Rgb colours[10] = {{198, 198, 198}, {0, 80, 240},   {224, 0, 0},   {0, 160, 80},
                                    {200, 160, 0},   {160, 0, 200},  {0, 200, 240}, {240, 144, 0},
                                    {240, 48, 160},  {198, 198, 198}};
    return colours[index < 0 || index > 9 ? 0 : index];
}

// The weights add up to 1, so the result stays within 0-255 like the channels. For the red side
// (224, 0, 0) it is 67.2.
double Luminance(Rgb c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

void Poly(cairo_t* cr, std::initializer_list<double> xy) {
    const double* p = xy.begin();
    // Counts points, not numbers: an odd number left over at the end is ignored.
    size_t n = xy.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        if (i == 0)
            cairo_move_to(cr, p[0], p[1]);
        else
            cairo_line_to(cr, p[2 * i], p[2 * i + 1]);
    }
    // Closing adds the last edge back to the first point. A fill would close the shape anyway, but
    // the outline stroke would lack that side.
    cairo_close_path(cr);
}

void Circle(cairo_t* cr, double x, double y, double r) {
    // Without a new sub-path cairo_arc would draw a line from the current point, left by the shape
    // before, to the start of the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

// Unlike Poly and Circle this throws away the path built so far. The first cairo_line_to then
// finds no current point and acts as a move.
void HexPath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i) {
        // Corners lie at 30, 90, 150 degrees and so on, so one points straight down and one
        // straight up. The hexagon is 2r high and about 1.73r wide: with r = 10, 20 by 17.3.
        double a = M_PI / 6 + i * M_PI / 3;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

namespace {

void Rect(cairo_t* cr, double x, double y, double w, double h) { cairo_rectangle(cr, x, y, w, h); }

// A thin bar from (x0, y0) to (x1, y1) of width w, as a filled shape.
void Bar(cairo_t* cr, double x0, double y0, double x1, double y1, double w) {
    double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    // A bar of no length has no direction, and the division by len below would fail. Nothing is
    // added to the path.
    if (len == 0) return;
    // (nx, ny) is at right angles to the bar and half its width long. From (0, 0) to (10, 0) with
    // w = 2 it is (0, 1), giving corners (0, 1), (10, 1), (10, -1) and (0, -1).
    double nx = -dy / len * w / 2, ny = dx / len * w / 2;
    Poly(cr, {x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny});
}

// Aircraft seen from above, nose to the right. span: wing reach, sweep: how far back the tips sit.
void Jet(cairo_t* cr, double span, double sweep, double bodyW) {
    // The body and tail have fixed lengths and only the wings follow span and sweep. Wing roots
    // run from x = 13 to 20 on the centre line y = 16. With span 8 and sweep 7 the upper tip runs
    // from x = 10 to 13 at y = 8.
    Poly(cr, {28, 16, 23, 16 - bodyW / 2, 7, 16 - bodyW / 2, 5, 16, 7, 16 + bodyW / 2, 23, 16 + bodyW / 2});
    Poly(cr, {20, 16, 20 - sweep, 16 - span, 17 - sweep, 16 - span, 13, 16});
    Poly(cr, {20, 16, 20 - sweep, 16 + span, 17 - sweep, 16 + span, 13, 16});
    Poly(cr, {10, 16, 7, 11, 5.5, 11, 6.5, 16});
    Poly(cr, {10, 16, 7, 21, 5.5, 21, 6.5, 16});
}

// span is the reach to one side of the centre line, as in Jet, and x is the left edge of the wing.
// With x = 15, span 10 and chord 3 the wing covers x 15 to 18 and y 6 to 26.
void StraightWing(cairo_t* cr, double x, double span, double chord) {
    Rect(cr, x, 16 - span, chord, 2 * span);
}

void Wheels(cairo_t* cr, std::initializer_list<double> xs, double y, double r) {
    for (double x : xs) Circle(cr, x, y, r);
}

// The bottom edge is shorter than the deck, by 2 at the left end and 3 at the right. A hull from 3
// to 29 has its bottom from 5 to 26.
void Hull(cairo_t* cr, double x0, double x1, double top, double bottom) {
    Poly(cr, {x0, top, x1, top, x1 - 3, bottom, x0 + 2, bottom});
}

// Scales the figure about y = 16, not about its feet, by taking each height as v * scale + (1 -
// scale) * 16. At scale 1 the feet are at y = 26; at 0.75 they are at 23.5 and the head's centre
// moves from 9 to 10.75.
void Person(cairo_t* cr, double x, double scale) {
    Circle(cr, x, 9 * scale + (1 - scale) * 16, 2.6 * scale);
    double top = 12.5 * scale + (1 - scale) * 16, mid = 19 * scale + (1 - scale) * 16;
    double foot = 26 * scale + (1 - scale) * 16;
    Poly(cr, {x - 3 * scale, top, x + 3 * scale, top, x + 2.5 * scale, mid, x - 2.5 * scale, mid});
    // The legs start half a unit above the lower edge of the trunk so that no gap shows between
    // them.
    Bar(cr, x - 1.5 * scale, mid - 0.5, x - 2.5 * scale, foot, 2 * scale);
    Bar(cr, x + 1.5 * scale, mid - 0.5, x + 2.5 * scale, foot, 2 * scale);
}

// Only adds to the path: colours, stroke and fill are left to DrawPicto. There is no default case,
// so a new Picto without a case here adds nothing and comes out blank.
void Shape(cairo_t* cr, Picto p) {
    switch (p) {
        case Picto::Fighter:
            Jet(cr, 8, 7, 3);
            break;
        case Picto::AttackJet:
            Jet(cr, 8, 5, 3.4);
            Circle(cr, 15, 10, 1.4);
            Circle(cr, 15, 22, 1.4);
            break;
        case Picto::Vtol:
            Jet(cr, 6, 3, 3.4);
            Circle(cr, 17, 10.5, 2.2);
            Circle(cr, 17, 21.5, 2.2);
            break;
        case Picto::Bomber:
            Jet(cr, 10, 8, 4.2);
            Circle(cr, 16, 11, 1.3);
            Circle(cr, 14, 8, 1.3);
            Circle(cr, 16, 21, 1.3);
            Circle(cr, 14, 24, 1.3);
            break;
        case Picto::ReconPlane:
            // The jet's own wings are cut to stubs of 2 units, and the bar below makes the long
            // straight wing, from y = 5.5 to 26.5.
            Jet(cr, 2, 0, 2.6);
            Bar(cr, 15, 5.5, 15, 26.5, 2.4);
            Circle(cr, 24, 16, 2.4);
            break;
        case Picto::PatrolPlane:
            Poly(cr, {27, 16, 24, 14, 7, 14.5, 5, 16, 7, 17.5, 24, 18});
            StraightWing(cr, 15, 10, 3);
            Rect(cr, 6, 12, 2, 8);
            Bar(cr, 28, 12, 28, 20, 1.2);
            break;
        // Transport plane and airliner share one shape, and Details adds nothing to either, so
        // they look the same.
        case Picto::TransportPlane:
        case Picto::Airliner:
            Poly(cr, {28, 16, 25, 13.5, 8, 13.5, 5, 16, 8, 18.5, 25, 18.5});
            Poly(cr, {19, 16, 14, 5, 12, 5, 13, 16});
            Poly(cr, {19, 16, 14, 27, 12, 27, 13, 16});
            Rect(cr, 5, 11, 2.4, 10);
            break;
        case Picto::Tanker:
            Poly(cr, {28, 16, 25, 13.5, 9, 13.5, 7, 16, 9, 18.5, 25, 18.5});
            Poly(cr, {19, 16, 14, 6, 12, 6, 13, 16});
            Poly(cr, {19, 16, 14, 26, 12, 26, 13, 16});
            Bar(cr, 7, 16, 3, 16, 1.2);
            Circle(cr, 3, 16, 1.6);
            break;
        case Picto::JammerPlane:
            Poly(cr, {28, 17, 25, 14.5, 8, 14.5, 5, 17, 8, 19.5, 25, 19.5});
            StraightWing(cr, 14, 11, 3);
            Bar(cr, 8, 9, 11, 6, 1.3);
            Bar(cr, 11, 6, 14, 9, 1.3);
            Bar(cr, 14, 9, 17, 6, 1.3);
            Bar(cr, 17, 6, 20, 9, 1.3);
            Bar(cr, 20, 9, 23, 6, 1.3);
            break;
        case Picto::Helicopter:
            // A unit circle under a scaled matrix gives an ellipse, here 14 wide and 8.4 high
            // around (15, 17.5). Restoring brings back the matrix but keeps the path, so the
            // outline is later stroked with an even width.
            cairo_save(cr);
            cairo_translate(cr, 15, 17.5);
            cairo_scale(cr, 7, 4.2);
            Circle(cr, 0, 0, 1);
            cairo_restore(cr);
            Poly(cr, {20, 15.5, 28, 15, 28, 17, 20, 19});
            Rect(cr, 26.5, 12.5, 2, 5);
            Rect(cr, 14, 10.5, 2, 3.5);
            Rect(cr, 4, 9.5, 22, 1.8);
            Bar(cr, 10, 23, 20, 23, 1.3);
            break;
        case Picto::TransportHeli:
            RoundedRect(cr, 6, 13, 21, 8, 3.5);
            Rect(cr, 7.5, 10, 2, 3.5);
            Rect(cr, 23.5, 9, 2, 4.5);
            Rect(cr, 2, 8.8, 14, 1.6);
            Rect(cr, 17, 7.8, 14, 1.6);
            Wheels(cr, {10, 23}, 22.5, 1.5);
            break;
        case Picto::Tank:
            RoundedRect(cr, 5, 19.5, 22, 5, 2.5);
            Poly(cr, {4, 20, 28, 20, 26, 16.5, 6, 16.5});
            Poly(cr, {10, 16.5, 11, 12, 19, 12, 21, 16.5});
            Rect(cr, 19, 13, 10, 1.8);
            break;
        case Picto::Apc:
            Poly(cr, {5, 21, 5, 14, 20, 14, 27, 18, 27, 21});
            Wheels(cr, {9, 16, 23}, 22, 2.3);
            Rect(cr, 11, 11.5, 4, 2.6);
            break;
        case Picto::ReconCar:
            Poly(cr, {5, 21, 5, 16, 10, 16, 13, 12.5, 21, 12.5, 24, 16, 27, 17, 27, 21});
            Wheels(cr, {10, 22}, 22, 2.6);
            Bar(cr, 8, 16, 6, 6, 0.9);
            break;
        case Picto::Artillery:
            Bar(cr, 13, 18, 28, 9, 2.2);
            Poly(cr, {9, 16, 17, 15, 17, 20, 9, 20});
            Bar(cr, 10, 19, 3, 24, 1.8);
            Circle(cr, 14, 21.5, 3.2);
            break;
        case Picto::AAGun:
            Poly(cr, {5, 24, 5, 19, 27, 19, 27, 24});
            Poly(cr, {11, 19, 12, 15, 19, 15, 20, 19});
            Bar(cr, 15, 16, 24, 6, 1.4);
            Bar(cr, 17, 16, 26, 7, 1.4);
            break;
        case Picto::AAMissile:
            Poly(cr, {5, 24, 5, 19, 27, 19, 27, 24});
            Bar(cr, 12, 18, 22, 8, 2.4);
            Bar(cr, 16, 18.5, 26, 8.5, 2.4);
            Poly(cr, {22, 8, 24, 5.5, 23.5, 9.5});
            break;
        case Picto::RocketLauncher:
            Poly(cr, {5, 24, 5, 19, 27, 19, 27, 24});
            Poly(cr, {9, 18, 23, 10, 26, 14, 12, 19});
            Wheels(cr, {9, 16, 23}, 24, 2);
            break;
        case Picto::AntiShip:
            Poly(cr, {5, 24, 5, 20, 27, 20, 27, 24});
            Bar(cr, 8, 18, 27, 13, 3);
            Poly(cr, {27, 11.5, 30, 12.4, 27.7, 14.5});
            break;
        case Picto::Missile:
            Poly(cr, {6, 14.5, 22, 14.5, 28, 16, 22, 17.5, 6, 17.5});
            Poly(cr, {6, 14.5, 3, 10.5, 9, 14.5});
            Poly(cr, {6, 17.5, 3, 21.5, 9, 17.5});
            Poly(cr, {16, 14.5, 14, 12, 18, 14.5});
            Poly(cr, {16, 17.5, 14, 20, 18, 17.5});
            break;
        case Picto::Radar:
            // Builds half an ellipse, 18 across and 4.5 deep, closed by its straight side. The
            // negative angle lifts the right end, since y grows downwards.
            cairo_save(cr);
            cairo_translate(cr, 13, 11);
            cairo_rotate(cr, -0.55);
            cairo_scale(cr, 1, 0.5);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 9, 0, M_PI);
            cairo_close_path(cr);
            cairo_restore(cr);
            Bar(cr, 13, 11, 20, 5, 1.2);
            Bar(cr, 14, 13, 16, 23, 2.2);
            Poly(cr, {8, 26, 24, 26, 21, 22, 11, 22});
            break;
        // Both lorries get the same body; the bars that Details cuts into the load box are what
        // tell the supply truck apart.
        case Picto::SupplyTruck:
        case Picto::Truck:
            Poly(cr, {20, 22, 20, 13, 25, 13, 28, 17, 28, 22});
            Rect(cr, 4, 11, 15, 11);
            Wheels(cr, {8, 15, 24}, 23, 2.3);
            break;
        case Picto::Infantry:
            Person(cr, 13, 1.0);
            Bar(cr, 9, 22, 23, 9, 1.6);
            break;
        case Picto::Engineer:
            Person(cr, 12, 1.0);
            Bar(cr, 18, 8, 24, 24, 1.6);
            Poly(cr, {22, 22, 27, 21, 27.5, 26, 23.5, 27});
            break;
        case Picto::Hq:
            Bar(cr, 9, 5, 9, 27, 2);
            Poly(cr, {10, 6, 26, 6, 22, 11, 26, 16, 10, 16});
            Poly(cr, {5, 27, 13, 27, 11, 24, 7, 24});
            break;
        case Picto::Warship:
            Hull(cr, 3, 29, 18, 24);
            Rect(cr, 10, 13, 10, 5);
            Rect(cr, 13, 8, 4, 5);
            Bar(cr, 20, 16, 27, 14, 1.4);
            Bar(cr, 15, 8, 15, 4, 1);
            break;
        case Picto::Carrier:
            Hull(cr, 2, 30, 17, 23);
            // The flight deck runs from x = 1 to 31 and so overhangs the hull, 2 to 30, by one
            // unit at each end.
            Rect(cr, 1, 15, 30, 2.4);
            Rect(cr, 20, 10, 4, 5);
            break;
        case Picto::LandingShip:
            Poly(cr, {3, 17, 25, 17, 30, 21, 26, 24, 5, 24});
            Rect(cr, 6, 11, 6, 6);
            Rect(cr, 14, 14, 9, 3);
            break;
        case Picto::TransportShip:
        case Picto::Ferry:
            Hull(cr, 3, 29, 18, 24);
            Rect(cr, 6, 13, 5, 5);
            Rect(cr, 12, 13, 5, 5);
            Rect(cr, 18, 11, 6, 7);
            break;
        case Picto::SupplyShip:
            Hull(cr, 3, 29, 18, 24);
            Rect(cr, 19, 11, 6, 7);
            Bar(cr, 9, 18, 9, 7, 1.4);
            Bar(cr, 9, 7, 16, 11, 1.2);
            Rect(cr, 12, 13, 5, 5);
            break;
        case Picto::Submarine:
            // The same scaled unit circle as the helicopter's cabin, here a hull 26 long and 5.8
            // high around (16, 19.5).
            cairo_save(cr);
            cairo_translate(cr, 16, 19.5);
            cairo_scale(cr, 13, 2.9);
            Circle(cr, 0, 0, 1);
            cairo_restore(cr);
            Poly(cr, {13, 17.5, 14, 13, 18, 13, 18.5, 17.5});
            Bar(cr, 15.5, 13, 15.5, 9.5, 1.1);
            Poly(cr, {3, 16.5, 5, 19.5, 3, 22.5});
            break;
        case Picto::Hovercraft:
            RoundedRect(cr, 3, 18, 26, 6, 3);
            Rect(cr, 8, 13, 15, 5);
            Circle(cr, 7, 12, 3);
            Circle(cr, 13, 12, 3);
            break;
        case Picto::People:
            // The second, smaller figure seems to stand further back, because Person shrinks it
            // towards the middle of the box.
            Person(cr, 11, 1.0);
            Person(cr, 21, 0.75);
            break;
        case Picto::Car:
            Poly(cr, {4, 22, 4, 17, 9, 16, 12, 12, 21, 12, 24, 16, 28, 17, 28, 22});
            Wheels(cr, {9, 23}, 22, 2.5);
            break;
        case Picto::Bus:
            RoundedRect(cr, 3, 10, 26, 12, 2);
            Wheels(cr, {8, 24}, 22.5, 2.5);
            break;
    }
}

// Windows and other holes cut into some shapes, drawn in the outline colour.
void Details(cairo_t* cr, Picto p) {
    // Expects an empty path and the outline colour as source, both set up by DrawPicto. The
    // rectangles must lie inside the shape: the bus windows span y 12 to 16 in a body from 10 to
    // 22.
    switch (p) {
        case Picto::Bus:
            for (double x : {6.0, 11.0, 16.0, 21.0}) cairo_rectangle(cr, x, 12, 3.5, 4);
            break;
        case Picto::SupplyTruck:
            for (double x : {7.5, 11.0, 14.5}) cairo_rectangle(cr, x, 12.5, 1.2, 8.5);
            break;
        case Picto::Hq:
            break;
        default:
            return;
    }
    cairo_fill(cr);
}

}  // namespace

// Works in the caller's cairo context without saving it. Afterwards the path is empty, the source
// is outlineColour, and the fill rule is changed, as are line width and join when an outline was
// drawn. A caller that needs the old state has to save and restore it.
void DrawPicto(cairo_t* cr, Picto p, Rgb fill, Rgb outlineColour, double outline) {
    cairo_new_path(cr);
    // The winding rule adds up the directions in which the pieces pass round a point, so the point
    // order of a polygon counts: pieces traced the same way join where they overlap.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    Shape(cr, p);
    if (outline > 0) {
        SetColour(cr, outlineColour);
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The stroke goes before the fill and is centred on the edge, so the fill covers its inner
        // half: an outline of 2 shows as 1 unit outside the shape. The path has to be preserved,
        // as a plain cairo_stroke would leave nothing to fill.
        cairo_stroke_preserve(cr);
    }
    SetColour(cr, fill);
    cairo_fill(cr);
    SetColour(cr, outlineColour);
    Details(cr, p);
}

namespace {

// Compares bytes, so the name must be UTF-8 like the u8 words. In UTF-8 a whole word can't match
// from the middle of another character.
bool Has(const std::string& s, const char8_t* word) {
    return s.find(reinterpret_cast<const char*>(word)) != std::string::npos;
}

}  // namespace

// The first keyword that matches wins, so the order of the tests is part of the result and special
// words must stay ahead of the general ones they contain. A name without a known word falls
// through to the table, as an empty one does.
Picto PictoForType(int type, const std::string& n) {
    constexpr int kTypeTable = kIconCount;
    if (!n.empty()) {
        if (Has(n, u8"民間") && Has(n, u8"バス")) return Picto::Bus;
        if (Has(n, u8"民間")) return Picto::People;
        // This and the next ship kinds have to come before the plain 艦 test: 潜水艦, 揚陸艦, 補給艦 and 輸送艦
        // contain that character too and would turn into warships.
        if (Has(n, u8"潜水")) return Picto::Submarine;
        if (Has(n, u8"空母")) return Picto::Carrier;
        if (Has(n, u8"揚陸") || Has(n, u8"上陸")) return Picto::LandingShip;
        if (Has(n, u8"補給艦")) return Picto::SupplyShip;
        if (Has(n, u8"輸送艦") || Has(n, u8"輸送船")) return Picto::TransportShip;
        if (Has(n, u8"ホバー")) return Picto::Hovercraft;
        if (Has(n, u8"艦") || Has(n, u8"艇")) return Picto::Warship;
        // Tested ahead of tanks and scouts, so 対戦車ヘリ gives a helicopter and not a tank.
        if (Has(n, u8"ヘリ")) return Has(n, u8"輸送") ? Picto::TransportHeli : Picto::Helicopter;
        if (Has(n, u8"対艦")) return Picto::AntiShip;
        // Anti-air goes before tanks, missiles and guns: 対空ミサイル ends here, and 対空戦車 and 対空砲 at the
        // next line.
        if (Has(n, u8"対空") && (Has(n, u8"ミサイル") || Has(n, u8"誘導"))) return Picto::AAMissile;
        if (Has(n, u8"対空")) return Picto::AAGun;
        if (Has(n, u8"戦車")) return Picto::Tank;
        if (Has(n, u8"装甲") || Has(n, u8"兵員") || Has(n, u8"戦闘車")) return Picto::Apc;
        if (Has(n, u8"爆撃")) return Picto::Bomber;
        if (Has(n, u8"給油")) return Picto::Tanker;
        if (Has(n, u8"輸送機")) return Picto::TransportPlane;
        // The words with 機 come first; a bare 偵察 further down means the scout car.
        if (Has(n, u8"偵察機") || Has(n, u8"警戒機") || Has(n, u8"無人機")) return Picto::ReconPlane;
        if (Has(n, u8"哨戒")) return Picto::PatrolPlane;
        if (Has(n, u8"電子") || Has(n, u8"妨害")) return Picto::JammerPlane;
        if (Has(n, u8"VTOL") || Has(n, u8"垂直")) return Picto::Vtol;
        if (Has(n, u8"攻撃機")) return Picto::AttackJet;
        if (Has(n, u8"戦闘機") || Has(n, u8"迎撃")) return Picto::Fighter;
        if (Has(n, u8"偵察")) return Picto::ReconCar;
        // Must precede the 砲 test, or ロケット砲 would be drawn as artillery.
        if (Has(n, u8"ロケット") || Has(n, u8"地対地")) return Picto::RocketLauncher;
        if (Has(n, u8"ミサイル") || Has(n, u8"誘導弾") || Has(n, u8"弾道")) return Picto::Missile;
        if (Has(n, u8"砲")) return Picto::Artillery;
        if (Has(n, u8"レーダー")) return Picto::Radar;
        if (Has(n, u8"補給") || Has(n, u8"トラック")) return Picto::SupplyTruck;
        if (Has(n, u8"工兵") || Has(n, u8"施設")) return Picto::Engineer;
        if (Has(n, u8"司令")) return Picto::Hq;
        if (Has(n, u8"歩兵") || Has(n, u8"空挺")) return Picto::Infantry;
    }
    using P = Picto;
    // The position in the list is the type number, so an entry put in the middle shifts the types
    // after it. More entries than kIconCount don't compile; with fewer, the rest are zero, which
    // is Picto::Fighter.
    static const P byIndex[kTypeTable] = {
        P::Fighter,
        P::Fighter,
        P::AttackJet,
        P::AttackJet,
        P::Vtol,
        P::Bomber,
        P::JammerPlane,
        P::ReconPlane,
        P::ReconPlane,
        P::PatrolPlane,
        P::TransportPlane,
        P::Tanker,
        P::Fighter,
        P::Helicopter,
        P::TransportHeli,
        P::TransportHeli,
        P::Helicopter,
        P::Helicopter,
        P::Helicopter,
        P::Tank,
        P::Apc,
        P::Apc,
        P::ReconCar,
        P::Tank,
        P::Artillery,
        P::Artillery,
        P::Artillery,
        P::AAMissile,
        P::AAGun,
        P::AAGun,
        P::AAMissile,
        P::AAGun,
        P::AntiShip,
        P::RocketLauncher,
        P::Missile,
        P::Radar,
        P::SupplyTruck,
        P::Infantry,
        P::Engineer,
        P::Hq,
        P::Warship,
        P::Warship,
        P::Warship,
        P::Warship,
        P::Warship,
        P::Submarine,
        P::Submarine,
        P::Warship,
        P::Carrier,
        P::LandingShip,
        P::Carrier,
        P::TransportShip,
        P::TransportShip,
        P::SupplyShip,
        P::Hovercraft,
        P::Submarine,
        P::Warship,
        // 57-63: transformed forms of types 25, 27, 29, 31, 32, 33, 35; 64-65: civilians of 37 and 21.
        P::Artillery,
        P::AAMissile,
        P::AAGun,
        P::AAGun,
        P::AntiShip,
        P::RocketLauncher,
        P::Radar,
        P::People,
        P::Bus,
    };
    // Numbers outside the table, negative ones included, get the tank.
    return type >= 0 && type < kTypeTable ? byIndex[type] : Picto::Tank;
}

// Vehicles with a word of their own are tested before the general 車. An empty name matches none of
// the words and goes on to the cycle.
Picto PictoForCivilian(int index, const std::string& n) {
    if (Has(n, u8"バス")) return Picto::Bus;
    if (Has(n, u8"トラック")) return Picto::Truck;
    if (Has(n, u8"車")) return Picto::Car;
    if (Has(n, u8"船") || Has(n, u8"フェリー")) return Picto::Ferry;
    if (Has(n, u8"機")) return Picto::Airliner;
    static const Picto cycle[8] = {Picto::People, Picto::Car,    Picto::Bus,      Picto::Truck,
                                   Picto::Ferry,  Picto::People, Picto::Airliner, Picto::Car};
    // In C++ the remainder of a negative number is negative, so 8 is added and the remainder taken
    // again: -1 gives 7, a car, and 9 gives 1, also a car.
    return cycle[((index % 8) + 8) % 8];
}

}  // namespace assetgen
