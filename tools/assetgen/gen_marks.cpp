// Small marks of the map: numerals, effect overlays, explosions, layer squares, zone outlines.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/art.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/hexmask.h"
#include "tools/assetgen/sheets.h"

namespace assetgen {

namespace {

// A 4 x 7 digit font; "1" is 3 wide so that "10" fits a 10-pixel cell with its outline.
const char* const kDigits[10][7] = {
    {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."},
    {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"},
    {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"},
    {"###.", "...#", "...#", ".##.", "...#", "...#", "###."},
    {"..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#."},
    {"####", "#...", "###.", "...#", "...#", "#..#", ".##."},
    {".##.", "#...", "###.", "#..#", "#..#", "#..#", ".##."},
    {"####", "...#", "..#.", "..#.", ".#..", ".#..", ".#.."},
    {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."},
    {".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."},
};

// Draws glyph rows with a one-pixel outline: light glyph, (16,16,16) outline, key elsewhere.
void Glyph(Image& img, int x0, int y0, const std::vector<std::string>& rows, Rgb colour) {
    const Rgb outline{16, 16, 16};
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#')
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int px = x0 + static_cast<int>(x) + dx, py = y0 + static_cast<int>(y) + dy;
                        // Only key pixels take the outline, so a glyph drawn next to an earlier
                        // one never eats into it. This needs a background of kKey.
                        if (img.Get(px, py) == kKey) img.Set(px, py, outline);
                    }
    // The first pass also darkened the glyph's own pixels, since each 3 x 3 block includes its
    // centre; this pass puts the colour back on them.
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#') img.Set(x0 + static_cast<int>(x), y0 + static_cast<int>(y), colour);
}

// The two pointers are the begin and end of a range over the seven rows, not two strings. d must
// be 0 to 9.
std::vector<std::string> DigitRows(int d) { return {kDigits[d], kDigits[d] + 7}; }

Image Numerals() {
    // Twelve cells of 10 pixels: the numbers 1 to 10, then the two marks.
    Image img(120, 10);
    const Rgb white{250, 250, 240};
    // Numeral 4, for example, starts at x = 33 and its outline spans 32 to 37, inside the cell
    // from 30 to 39. Starting at y = 1 leaves row 0 for the outline.
    for (int n = 1; n <= 9; ++n) Glyph(img, 10 * (n - 1) + 3, 1, DigitRows(n), white);
    // The 1 covers x 91 to 93 and the 0 covers 95 to 98. They share the outline column at 94, so
    // both fit in 90 to 99.
    Glyph(img, 90 + 1, 1, DigitRows(1), white);
    Glyph(img, 90 + 5, 1, DigitRows(0), white);
    // Carrying mark: a small box with a lid; acted mark: a tick.
    Glyph(img, 101, 1, {"#######", "#.....#", "#######", "#.....#", "#.....#", "#.....#", "#######"},
          {250, 220, 90});
    // Eight pixels wide plus the outline, the tick fills its cell from 110 to 119 exactly; a wider
    // one would spill over.
    Glyph(img, 111, 1, {".......#", "......##", ".....##.", "#...##..", "##.##...", ".###....", "..#....."},
          {120, 250, 120});
    return img;
}

// Colours every second pixel inside the hex and leaves the others as they are, which gives a
// see-through tint without alpha.
void Checker(Image& img, int x0, int y0, int c, Rgb colour) {
    for (int y = 0; y < c; ++y)
        for (int x = 0; x < c; ++x)
            if (InHex(c, x, y) && ((x + y) % 2 == 0)) img.Set(x0 + x, y0 + y, colour);
}

Image Effects(int c) {
    // Shapes are given in a cell of 32 units whatever c is. Cells that match no branch stay empty
    // here, and some are filled pixel by pixel further down.
    Image img = DrawCells(c, 9, 3, [&](cairo_t* cr, int k, int r) {
        if (r == 0 && k == 2) {  // target candidate: crosshair
            SetColour(cr, {240, 40, 30});
            // Lines are wider in units for small cells, because 2 units would shrink to a single
            // pixel at c = 16.
            cairo_set_line_width(cr, c >= 32 ? 2 : 3);
            cairo_arc(cr, 16, 16, 8, 0, 2 * M_PI);
            cairo_stroke(cr);
            // The arms run from 3 to 11 units in from each side, crossing the circle at 8 and
            // leaving the centre open.
            for (auto [x0, y0, x1, y1] : {std::array<double, 4>{16, 3, 16, 11},
                                          {16, 21, 16, 29},
                                          {3, 16, 11, 16},
                                          {21, 16, 29, 16}}) {
                cairo_move_to(cr, x0, y0);
                cairo_line_to(cr, x1, y1);
            }
            cairo_stroke(cr);
        } else if (r == 0 && k == 5) {  // wrecked building: smoke and fire
            // Each entry is x, y, radius and grey level. The puffs overlap, with the darkest drawn
            // first.
            for (auto [x, y, rad, g] :
                 {std::array<double, 4>{12, 12, 7, 70}, {20, 9, 6, 90}, {16, 6, 5, 110}}) {
                SetColour(cr, Rgb{static_cast<uint8_t>(g), static_cast<uint8_t>(g), static_cast<uint8_t>(g)},
                          0.85);
                cairo_arc(cr, x, y, rad, 0, 2 * M_PI);
                cairo_fill(cr);
            }
            // Flames go over the smoke, and the smaller yellow shape over the orange one, so that
            // it reads as the hot core.
            SetColour(cr, {250, 140, 20});
            Poly(cr, {9, 26, 12, 16, 14, 21, 17, 13, 20, 21, 22, 17, 24, 26});
            cairo_fill(cr);
            SetColour(cr, {255, 230, 80});
            Poly(cr, {12, 26, 14, 21, 16, 24, 18, 19, 21, 26});
            cairo_fill(cr);
        } else if (r == 0 && k == 8) {  // planned path: a dot
            SetColour(cr, {255, 255, 255});
            cairo_arc(cr, 16, 16, c >= 32 ? 4 : 5, 0, 2 * M_PI);
            // Keeping the path lets the stroke below put a rim on the same circle.
            cairo_fill_preserve(cr);
            SetColour(cr, {200, 40, 40});
            cairo_set_line_width(cr, c >= 32 ? 1.5 : 2.5);
            cairo_stroke(cr);
        }
    });
    // Everything outside the hexes is set back to key, so that drawn shapes cannot spill into
    // neighbouring map hexes. The modulo turns sheet positions into cell positions.
    for (int x = 0; x < img.Width(); ++x)
        for (int y = 0; y < img.Height(); ++y)
            if (!InHex(c, x % c, y % c)) img.Set(x, y, kKey);
    Checker(img, 0, 0, c, {150, 200, 255});
    Checker(img, c, 0, c, {255, 230, 80});
    Checker(img, 6 * c, 0, c, {255, 140, 40});
    // 0x3F sets all six edge bits, as numbered at OutlineEdges. The wide band goes first and the
    // one-wide white line on top; the other way round the band would cover it.
    DrawHexEdges(img, 4 * c, 0, c, 0x3F, c >= 32 ? 3 : 2, {255, 250, 150});
    DrawHexEdges(img, 4 * c, 0, c, 0x3F, 1, {255, 255, 255});
    // This cell is filled as a full square after the mask loop has run, so it needs a mask of its
    // own.
    img.Fill(8 * c, 2 * c, c, c, {24, 28, 40});
    ApplyHexMask(img, 8 * c, 2 * c, c);
    return img;
}

// An explosion frame k of 8: a growing fireball that turns to smoke; debris for the second variant.
void PaintBlast(cairo_t* cr, int k, bool debris) {
    // Maps frames 0 to 7 onto 0 to 1, so the last frame shows the final state.
    const double t = k / 7.0;
    // Fire reaches zero at t = 0.625: frames 0 to 4 still burn, and frames 5 to 7 are smoke.
    const double fire = std::max(0.0, 1 - 1.6 * t);
    // Smoke puffs that grow, rise and thin out at the end.
    Rng rng(300 + k * (debris ? 3 : 1));
    const int puffs = 5;
    for (int i = 0; i < puffs; ++i) {
        double a = 2 * M_PI * i / puffs + 0.4;
        // The square root makes the blast open quickly and then slow down: the spread goes from 2
        // to 10 units, with over half of the growth done by frame 3.
        double spread = 2 + 8 * std::sqrt(t);
        double x = 16 + std::cos(a) * spread, y = 17 + std::sin(a) * spread * 0.8 - 3 * t;
        // Puffs grow from 3 towards 9 units, but after t = 0.7 a factor falling to 0.65 shrinks
        // them, ending at 5.85.
        double r = (3 + 6 * std::sqrt(t)) * (1 - 0.35 * std::max(0.0, t - 0.7) / 0.3);
        // The colour is fully grey from t = 5/7, which is the first frame without fire.
        Rgb smoke = Mix(Rgb{255, 170, 40}, Rgb{96, 92, 90}, std::min(1.0, t * 1.4));
        // Three discs make each puff look round: a dark one shifted down and right, the body, and
        // a light one up and left.
        SetColour(cr, Scale(smoke, 0.75));
        cairo_arc(cr, x + r * 0.15, y + r * 0.2, r, 0, 2 * M_PI);
        cairo_fill(cr);
        SetColour(cr, smoke);
        cairo_arc(cr, x, y, r * 0.9, 0, 2 * M_PI);
        cairo_fill(cr);
        SetColour(cr, Mix(smoke, Rgb{255, 255, 255}, 0.25));
        cairo_arc(cr, x - r * 0.3, y - r * 0.3, r * 0.4, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    if (fire > 0) {
        double rad = 4 + 8 * std::sqrt(t);
        cairo_pattern_t* g = cairo_pattern_create_radial(16, 17, 0, 16, 17, rad);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.98, 0.75, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.7, 0.15, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.9, 0.3, 0.05, 0.6);
        cairo_set_source(cr, g);
        // The disc shrinks inside its gradient as the fire dies: radius 4 in frame 0, and about
        // 6.4 of a possible 10 in frame 4.
        cairo_arc(cr, 16, 17, rad * (0.6 + 0.4 * fire), 0, 2 * M_PI);
        cairo_fill(cr);
        // Cairo's context holds its own reference to the pattern, so this only gives up ours.
        cairo_pattern_destroy(g);
    }
    if (debris) {
        for (int i = 0; i < 7; ++i) {
            // The generator is seeded from the frame number, so each frame scatters its pieces
            // afresh and a rerun gives the same picture. Distance grows with t.
            double a = rng.Range(0, 2 * M_PI), d = 3 + 12 * t + rng.Range(0, 3);
            double x = 16 + std::cos(a) * d, y = 17 + std::sin(a) * d * 0.8 - 4 * t;
            SetColour(cr, {70, 56, 44});
            Poly(cr, {x, y, x + 2.5, y + 0.8, x + 1, y + 2.4});
            cairo_fill(cr);
        }
        // The flame tongue lasts through frame 5, and its tips sink by 4 * t units while the base
        // stays at 26.
        if (t < 0.8) {
            SetColour(cr, {255, 200, 60});
            Poly(cr, {11, 26, 14, 18 + 4 * t, 16, 23, 18, 15 + 4 * t, 21, 26});
            cairo_fill(cr);
        }
    }
}

Image Bombs() {
    Image img(256, 80);
    // Row 0 holds the plain blast and row 1 the one with debris, eight frames each.
    Image big = DrawCells(32, 8, 2, [](cairo_t* cr, int k, int r) { PaintBlast(cr, k, r == 1); });
    img.Blit(big, 0, 0, 256, 64, 0, 0);
    // Both variants share one row at this size: k = 11 is frame 3 with debris. The frames are
    // drawn at 16 pixels rather than scaled down.
    Image small = DrawCells(16, 16, 1, [](cairo_t* cr, int k, int) { PaintBlast(cr, k % 8, k >= 8); });
    img.Blit(small, 0, 0, 256, 16, 0, 64);
    return img;
}

Image MegaBomb(int c) {
    return DrawCells(c, 8, 1, [](cairo_t* cr, int k, int) {
        double t = k / 7.0;
        PaintBlast(cr, k, false);
        // The shock ring is drawn over the blast. It fades from full opacity to 0.1 and thins from
        // 3 units to 1 while its radius grows from 5 to 16, the cell's border.
        SetColour(cr, {255, 240, 200}, 0.9 * (1 - t) + 0.1);
        cairo_set_line_width(cr, 3 - 2 * t);
        cairo_arc(cr, 16, 16, 5 + 11 * t, 0, 2 * M_PI);
        cairo_stroke(cr);
    });
}

Image LayerSquares() {
    Image img(25, 5);
    const Rgb colours[5] = {{130, 190, 250}, {170, 240, 240}, {120, 140, 50}, {40, 100, 230}, {20, 30, 110}};
    for (int l = 0; l < 5; ++l) {
        // The dark square goes first; the 3 x 3 centre then leaves a one-pixel frame of it.
        img.Fill(5 * l, 0, 5, 5, {16, 16, 16});
        img.Fill(5 * l + 1, 1, 3, 3, colours[l]);
    }
    return img;
}

// Outline piece k: the edges it draws (bit d = edge towards direction d: 0 W 1 SW 2 SE 3 E 4 NE 5 NW).
int OutlineEdges(int k) {
    enum { W = 1, SW = 2, SE = 4, E = 8, NE = 16, NW = 32 };
    // Grouped by shape: 0 is empty, 1 to 6 two adjacent edges, 7 to 12 one edge, 13 to 18 three
    // adjacent, 19 to 21 two opposite pairs, 22 to 27 three adjacent plus the edge facing their
    // middle one. The position is also the sheet column, so reordering moves the pieces.
    static const int edges[28] = {0,
                                  W | NW,
                                  NW | NE,
                                  NE | E,
                                  E | SE,
                                  SE | SW,
                                  SW | W,
                                  E,
                                  SE,
                                  SW,
                                  W,
                                  NW,
                                  NE,
                                  W | NW | NE,
                                  NW | NE | E,
                                  NE | E | SE,
                                  E | SE | SW,
                                  SE | SW | W,
                                  SW | W | NW,
                                  W | NW | E | SE,
                                  NW | NE | SE | SW,
                                  W | SW | NE | E,
                                  W | NW | NE | SE,
                                  NW | NE | E | SW,
                                  NE | E | SE | W,
                                  E | SE | SW | NW,
                                  SE | SW | W | NE,
                                  SW | W | NW | E};
    // An index outside the table draws no edges.
    return k >= 0 && k < 28 ? edges[k] : 0;
}

Image ZoneOutlines(int c) {
    // One column for each outline piece and one row for each colour, so 896 x 128 pixels at c =
    // 32.
    Image img(28 * c, 4 * c);
    const Rgb colours[4] = {{200, 150, 255}, {240, 50, 110}, {120, 240, 120}, {255, 150, 40}};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 28; ++k)
            DrawHexEdges(img, k * c, r * c, c, OutlineEdges(k), c >= 32 ? 2 : 1, colours[r]);
    return img;
}

}  // namespace

void GenMapMarks(const Context&, Output& out) {
    out.WriteBmp("bmp/exnum.bmp", Numerals());
    // Sheets with a 16 and a 32 version are drawn separately for each size, which lets line widths
    // suit the cell.
    out.WriteBmp("bmp/effect_16.bmp", Effects(16));
    out.WriteBmp("bmp/effect_32.bmp", Effects(32));
    out.WriteBmp("bmp/bomb.bmp", Bombs());
    out.WriteBmp("bmp/megabomb_16.bmp", MegaBomb(16));
    out.WriteBmp("bmp/megabomb_32.bmp", MegaBomb(32));
    out.WriteBmp("bmp/maplayer.bmp", LayerSquares());
    out.WriteBmp("bmp/ecmint32.bmp", ZoneOutlines(32));
    out.WriteBmp("bmp/ecmint16.bmp", ZoneOutlines(16));
}

}  // namespace assetgen
