// Terrain sheets of the map: land, building, bridge, road and river, coast; plain and fogged.
#include <cmath>
#include <string>

#include "tools/assetgen/art.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/hexmask.h"
#include "tools/assetgen/sheets.h"
#include "tools/assetgen/terrain_art.h"

namespace assetgen {

namespace {

// The drawing code takes r % 9 as the owner row and r >= 9 as wrecked, so this count cannot change
// without those expressions in BuildingSheet and BridgeSheet.
constexpr int kBuildingRows = 18;  // owner + 1 (0 neutral, 1-8 countries), then the same wrecked

// The stem is followed directly by the cell size: "land", 16 and "_base" give bmp/land16_base.bmp,
// and "road_" with 32 gives bmp/road_32.bmp.
std::string Name(const char* stem, int c, const char* suffix = "") {
    return "bmp/" + std::string(stem) + std::to_string(c) + suffix + ".bmp";
}

void WritePair(Output& out, const std::string& plain, const std::string& fogged, const Image& img) {
    out.WriteBmp(plain, img);
    out.WriteBmp(fogged, Fog(img));
}

// Base sheet: row 0 the hex, row 1 the same with the hex frame.
Image BaseSheet(const std::vector<PictureArt>& arts, int c) {
    // Only row 0 is painted, and row 1 stays blank until the copy below. The value 1000 + k
    // depends on the column alone, so it is the same for both cell sizes.
    Image img = DrawCells(c, static_cast<int>(arts.size()), 2, [&](cairo_t* cr, int k, int r) {
        if (r == 0) PaintTerrain(cr, arts[k], 0, false, c >= 32, 1000 + k);
    });
    // The order matters: the hex is masked first so that the copy is already cut to shape, and the
    // frame goes on last so that row 0 stays without it.
    MaskRows(img, c, 0, 1);
    CopyRows(img, c, 0, 1, 1);
    FrameRows(img, c, 1, 1);
    return img;
}

// Building sheet: row owner + 1, rows 9-17 wrecked.
Image BuildingSheet(const std::vector<PictureArt>& arts, int c) {
    Image img = DrawCells(c, static_cast<int>(arts.size()), kBuildingRows, [&](cairo_t* cr, int k, int r) {
        bool building = IsBuildingArt(arts[k].art);
        // Art that is no building ignores owner and damage and looks the same in all 18 rows. For
        // a building, row 12 is the wrecked form of row 12 % 9 = 3.
        PaintTerrain(cr, arts[k], building ? r % 9 : 0, building && r >= 9, c >= 32, 1000 + k);
    });
    MaskRows(img, c, 0, kBuildingRows);
    return img;
}

// Bridge sheet: only the deck, so ships drawn under it show through the water.
Image BridgeSheet(int c) {
    Image img = DrawCells(c, 3, kBuildingRows,
                          [&](cairo_t* cr, int k, int r) { PaintBridgeDeck(cr, k, r % 9, r >= 9); });
    // Parts of the deck that reach past the hex are cut back to the key colour, so a cell cannot
    // paint over its neighbours.
    for (int r = 0; r < kBuildingRows; ++r)
        for (int k = 0; k < 3; ++k)
            for (int y = 0; y < c; ++y)
                for (int x = 0; x < c; ++x)
                    if (!InHex(c, x, y)) img.Set(k * c + x, r * c + y, kKey);
    return img;
}

// Road and river pieces: column v draws a stroke from the centre towards every edge d with bit d set.
void PaintPiece(cairo_t* cr, int v, int kind) {
    // Column 0 has no edge set and stays empty.
    if (v == 0) return;
    struct Style {
        Rgb edge, fill;
        double width;
    };
    // The index is the sheet row: 0 is the road and 1 to 3 are rivers, of which row 2 is the
    // widest. Widths are in units of the 32 unit cell.
    static const Style styles[4] = {{{104, 92, 72}, {196, 176, 132}, 4.2},
                                    {{40, 90, 170}, {70, 134, 222}, 4.6},
                                    {{24, 52, 128}, {40, 88, 182}, 6.4},
                                    {{150, 176, 204}, {214, 232, 246}, 4.6}};
    const Style& st = styles[kind];
    // cairo_stroke clears the current path, so the shape is kept in a lambda and built anew for
    // each pass.
    auto path = [&] {
        int bits = 0;
        for (int d = 0; d < 6; ++d) {
            // For v = 5, binary 101, arms run to edges 0 and 2.
            if (!(v & (1 << d))) continue;
            double x, y;
            HexEdgeMid32(d, x, y);
            // The end is pushed 12 percent beyond the middle of the edge so that the stroke
            // crosses the border and meets the neighbour's piece. RoadSheet cuts off what sticks
            // out.
            x += (x - 16) * 0.12;
            y += (y - 16) * 0.12;
            cairo_move_to(cr, 16, 16);
            if (kind == 0) {
                cairo_line_to(cr, x, y);
            } else {
                // Rivers meander a little.
                double mx = (16 + x) / 2 + (y - 16) * 0.12, my = (16 + y) / 2 - (x - 16) * 0.12;
                // Both control points are the arm's midpoint moved sideways by 12 percent of its
                // length. An arm ending at (32, 16) bends through a control point at (24, 14.08).
                cairo_curve_to(cr, mx, my, mx, my, x, y);
            }
            ++bits;
        }
        // A piece with a single arm ends in the centre and gets a round knob there. The new sub
        // path keeps cairo from joining the arm's end to the circle with a line.
        if (bits == 1) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 16, 16, kind == 0 ? 1.5 : 2.5, 0, 2 * M_PI);
        }
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    path();
    SetColour(cr, st.edge);
    // The darker edge goes first and two units wider, so one unit of it shows on each side of the
    // fill.
    cairo_set_line_width(cr, st.width + 2);
    cairo_stroke(cr);
    path();
    SetColour(cr, st.fill);
    cairo_set_line_width(cr, st.width);
    cairo_stroke(cr);
    if (kind == 0) {
        path();
        SetColour(cr, {228, 214, 178});
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
}

Image RoadSheet(int c) {
    Image img = DrawCells(c, kRoadPieces, 4, [&](cairo_t* cr, int k, int r) { PaintPiece(cr, k, r); });
    // The 16 rows are four plain, four framed, then the same eight fogged, so framed row 1 is at 5
    // and its fogged form at 13.
    Image full(img.Width(), 16 * c);
    full.Blit(img, 0, 0, img.Width(), 4 * c, 0, 0);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < kRoadPieces; ++k)
            for (int y = 0; y < c; ++y)
                for (int x = 0; x < c; ++x) {
                    if (!InHex(c, x, y)) full.Set(k * c + x, r * c + y, kKey);
                }
    CopyRows(full, c, 0, 4, 4);
    FrameRows(full, c, 4, 4);
    // Fog is taken after masking, copying and framing, so the lower half matches the finished
    // upper half row for row.
    Image fog = Fog(full);
    full.Blit(fog, 0, 0, full.Width(), 8 * c, 0, 8 * c);
    return full;
}

// Coast: a sand and foam strip along edge i inside a sea hex.
Image BeachSheet(int c) {
    Image img(6 * c, 2 * c);
    const int band = c >= 32 ? 5 : 3;
    for (int i = 0; i < 6; ++i)
        for (int y = 0; y < c; ++y)
            for (int x = 0; x < c; ++x) {
                // Depth counts inwards from the hex border, and 0 is skipped as outside. The last
                // ring of the band becomes foam: at 16 pixels, depths 1 and 2 are sand and 3 is
                // foam.
                int d = HexDepth(c, x, y);
                if (d == 0 || d > band || HexEdgeOf(c, x, y) != i) continue;
                // A fixed pattern darkens one pixel in five along a line, (0, 0) and (1, 1) among
                // them, so the grain is the same in every run.
                Rgb sand = ((x * 7 + y * 3) % 5 == 0) ? Rgb{214, 196, 140} : Rgb{228, 210, 156};
                Rgb foam{236, 244, 248};
                img.Set(i * c + x, y, d == band ? foam : sand);
            }
    // Row 1 is a framed copy of the strips. The loop after it recognises frame pixels by their
    // exact colour, so a different frame colour would have to be entered there as well.
    CopyRows(img, c, 0, 1, 1);
    FrameRows(img, c, 1, 1);
    // The frame must not fill in the transparent part of the strip.
    for (int i = 0; i < 6; ++i)
        for (int y = 0; y < c; ++y)
            for (int x = 0; x < c; ++x)
                if (img.Get(i * c + x, c + y) == Rgb{40, 44, 40}) img.Set(i * c + x, c + y, {36, 56, 80});
    return img;
}

}  // namespace

void GenTerrain(const Context& ctx, Output& out) {
    const std::vector<PictureArt> base = BaseArts(ctx.data), buildings = BuildingArts(ctx.data);
    for (int c : {16, 32}) {
        WritePair(out, Name("land", c, "_base"), Name("land", c, "_base_d"), BaseSheet(base, c));
        WritePair(out, Name("land", c, "_build"), Name("land", c, "_build_d"), BuildingSheet(buildings, c));
        WritePair(out, Name("bridge", c), Name("bridge", c, "_d"), BridgeSheet(c));
        WritePair(out, Name("beach", c), Name("beach", c, "_d"), BeachSheet(c));
        // The road sheet holds its fogged rows itself and is therefore written as one file, not
        // through WritePair.
        out.WriteBmp(Name("road_", c), RoadSheet(c));
    }
}

}  // namespace assetgen
