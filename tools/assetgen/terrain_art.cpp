/*
 * Decides which landscape a picture number shows and paints it with cairo. ArtForLand turns a
 * land's kind and name into an Art, SheetArts hands out the picture numbers of a sheet from that,
 * and CheckPictures compares the result with what the lands ask for. PaintTerrain does the drawing
 * in layers: ground, pillbox or building, flag, then damage. The painters work in a cell of 32 by
 * 32 units, which DrawCells sets up, and random details come from a seeded Rng, so the order of
 * the random draws is part of the picture.
 */
#include "tools/assetgen/terrain_art.h"

#include <array>
#include <cmath>

#include "tools/assetgen/art.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/hexmask.h"

namespace assetgen {

// Relies on the order of the Art enum: Capital and what comes after it count as buildings.
// PaintTerrain names Town beside this test, so moving an enumerator past Capital changes what gets
// a building and a flag.
bool IsBuildingArt(Art a) { return a >= Art::Capital; }

namespace {
// Searches the UTF-8 bytes; a whole character cannot match in the middle of another one, so a
// plain find is enough.
bool NameHas(const std::string& s, const char8_t* w) {
    return s.find(reinterpret_cast<const char*>(w)) != std::string::npos;
}
}  // namespace

// Kinds 0, 4 and 8 cover several landscapes, so the name settles them; for the others the kind
// alone decides. The order of the tests matters: 雪山岳 (kind 0) holds both 雪 and 山 and becomes
// SnowMountain, where a snow test first would give SnowField. Hills, desert and swamp have no
// snowy form, so those names win over snow.
Art ArtForLand(const LandInfo& l) {
    // Indexed by kind, in the order of TerrainKindNames; the two lists must change together.
    static const Art byKind[kTerrainKinds] = {
        Art::Plains,    Art::RiverBed, Art::RiverBed,  Art::SnowField,  Art::SnowField,   Art::Shallows,
        Art::Sea,       Art::Pillbox,  Art::Wasteland, Art::RoadGround, Art::Town,        Art::Capital,
        Art::LargeCity, Art::MidCity,  Art::SmallCity, Art::Airport,    Art::Port,        Art::Factory,
        Art::Base,      Art::Bridge,   Art::OilField,  Art::Nuclear,    Art::MissileBase, Art::WeaponsFactory,
        Art::Dam,       Art::Tunnel,   Art::Fortress};
    const std::string& n = l.name;
    if (l.kind == 0 || l.kind == 8 || l.kind == 4) {
        bool snow = NameHas(n, u8"雪") || l.kind == 4;
        if (NameHas(n, u8"山")) return snow ? Art::SnowMountain : Art::Mountain;
        if (NameHas(n, u8"森") || NameHas(n, u8"林")) return snow ? Art::SnowForest : Art::Forest;
        if (NameHas(n, u8"丘")) return Art::Hills;
        if (NameHas(n, u8"砂")) return Art::Desert;
        if (NameHas(n, u8"湿") || NameHas(n, u8"沼")) return Art::Swamp;
        if (snow) return Art::SnowField;
    }
    // A kind outside the table is drawn as plains instead of reading past its end.
    return l.kind >= 0 && l.kind < kTerrainKinds ? byKind[l.kind] : Art::Plains;
}

namespace {

// Fills a sheet by first claim: once a picture number is set, later lands cannot change it, so the
// pass order is the priority. With the built-in lands the rivers and nothing else ask for picture
// 1, so the base sheet shows RiverBed there, while picture 7 goes to the snowfield before the
// frozen river is asked. Numbers no land claims keep the default PictureArt.
std::vector<PictureArt> SheetArts(const MasterData& data, bool buildingsFirst) {
    std::vector<PictureArt> arts(data.PictureCount());
    std::vector<bool> set(arts.size(), false);
    // The bounds test matters because PictureCount stops at 1024, so a land may carry a number
    // beyond the sheet.
    auto claim = [&](int p, PictureArt a) {
        if (p >= 0 && p < static_cast<int>(arts.size()) && !set[p]) {
            arts[p] = a;
            set[p] = true;
        }
    };
    // Passes: the sheet's own lands (rivers last, so they never decide a shared picture), the
    // bridge's two further axis pictures (an explicit picture of another land wins), then the others.
    for (int pass = 0; pass < 4; ++pass)
        for (const LandInfo& l : data.lands) {
            bool building = l.kind >= 11, river = l.kind >= 1 && l.kind <= 3;
            // Own lands are the buildings on the building sheet and the rest on the base sheet;
            // kind 10 counts as terrain here.
            bool own = building == buildingsFirst;
            Art a = ArtForLand(l);
            if (pass == 2) {
                // Bridge picture 22 takes 23 and 24 here for axes 1 and 2, unless another land of
                // this sheet holds them already.
                if (own && a == Art::Bridge)
                    for (int k = 1; k < 3; ++k) claim(l.picture + k, {a, k});
                continue;
            }
            // Skips lands that do not belong to the pass: 0 takes own lands without rivers, 1 own
            // rivers, 3 the lands of the other sheet.
            if ((pass == 0 && (!own || river)) || (pass == 1 && (!own || !river)) || (pass == 3 && own))
                continue;
            claim(l.picture, {a, 0});
            if (pass == 3 && a == Art::Bridge)
                for (int k = 1; k < 3; ++k) claim(l.picture + k, {a, k});
        }
    return arts;
}

}  // namespace

std::vector<PictureArt> BaseArts(const MasterData& data) { return SheetArts(data, false); }
std::vector<PictureArt> BuildingArts(const MasterData& data) { return SheetArts(data, true); }

// Builds both sheets and reports, land by land, a picture that ended up showing something else.
// Nothing is corrected or thrown; an empty list means the numbers fit together. Two lands may
// share a picture as long as ArtForLand gives both the same Art.
std::vector<std::string> CheckPictures(const MasterData& data) {
    const std::vector<PictureArt> base = BaseArts(data), buildings = BuildingArts(data);
    std::vector<std::string> problems;
    auto shows = [](const std::vector<PictureArt>& sheet, int p, Art a, int axis) {
        return p >= 0 && p < static_cast<int>(sheet.size()) && sheet[p].art == a && sheet[p].axis == axis;
    };
    if (base.size() > 1 && base[1].art != Art::Plains && base[1].art != Art::RiverBed)
        problems.push_back("picture 1, the ground under rivers, is not plain land");
    for (const LandInfo& l : data.lands) {
        if (l.kind >= 1 && l.kind <= 3) continue;  // the map never draws a river land's own picture
        const Art a = ArtForLand(l);
        const int p = l.picture;
        // Kind 10 is tested on both sheets, since both conditions include it.
        const bool inBase = l.kind <= 10, inBuildings = l.kind >= 10;
        if ((inBase && !shows(base, p, a, 0)) || (inBuildings && !shows(buildings, p, a, 0)))
            problems.push_back(l.name + ": picture " + std::to_string(p) + " shows another land");
        // A building land with picture 23 beside a bridge at 22 takes axis 1 in pass 0 of
        // SheetArts, so it is reported here.
        if (a == Art::Bridge)
            for (int k = 1; k < 3; ++k)
                if (!shows(buildings, p + k, a, k))
                    problems.push_back(l.name + ": axis picture " + std::to_string(p + k) +
                                       " belongs to another land");
    }
    return problems;
}

// Lands that look alike share a colour: plains with road ground, snowfield with snow forest. Town
// and the building arts other than Bridge end in the default.
Rgb MiniMapColour(Art a) {
    switch (a) {
        case Art::Plains:
        case Art::RoadGround:
            return {112, 166, 70};
        case Art::RiverBed:
            return {70, 130, 210};
        case Art::Forest:
            return {46, 112, 50};
        case Art::Hills:
            return {140, 168, 84};
        case Art::Mountain:
            return {128, 110, 84};
        case Art::SnowMountain:
            return {200, 204, 214};
        case Art::Desert:
            return {222, 196, 128};
        case Art::Swamp:
            return {88, 124, 96};
        case Art::SnowField:
        case Art::SnowForest:
            return {232, 236, 244};
        case Art::Shallows:
            return {96, 184, 204};
        case Art::Sea:
            return {36, 84, 164};
        case Art::Pillbox:
            return {150, 150, 140};
        case Art::Wasteland:
            return {166, 146, 102};
        case Art::Bridge:
            return {120, 120, 120};
        default:
            return {210, 200, 180};
    }
}

namespace {

// The line from (0, 0) to (8, 32) tilts the shading a little. cairo_paint fills the whole clip
// area, so this must come before the other shapes and needs a clip to the cell, such as DrawGrid
// sets.
void Gradient(cairo_t* cr, Rgb top, Rgb bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 8, 32);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// Takes random numbers per speck, so changing n shifts what later painters draw from the same rng.
void Speckle(cairo_t* cr, Rng& rng, int n, Rgb a, Rgb b, double size) {
    for (int i = 0; i < n; ++i) {
        SetColour(cr, rng.Uniform() < 0.5 ? a : b, 0.7);
        cairo_rectangle(cr, rng.Range(0, 32), rng.Range(0, 32), size, size);
        cairo_fill(cr);
    }
}

void Grass(cairo_t* cr, Rng& rng, int detail, Rgb top, Rgb bottom) {
    Gradient(cr, top, bottom);
    // Without detail the specks are fewer but twice as wide: 14 of 2 units cover up to 56 square
    // units, 40 of 1 unit up to 40.
    Speckle(cr, rng, detail ? 40 : 14, Mix(top, Rgb{200, 230, 140}, 0.35), Scale(bottom, 0.8),
            detail ? 1.0 : 2.0);
}

// Shadow, crown and highlight are painted in that order. The shadow lies to the lower right and
// the highlight to the upper left, so the light comes from the upper left, as in Block and House.
void Tree(cairo_t* cr, double x, double y, double r) {
    SetColour(cr, {30, 64, 30}, 0.5);
    Circle(cr, x + r * 0.3, y + r * 0.35, r);
    cairo_fill(cr);
    SetColour(cr, {38, 98, 42});
    Circle(cr, x, y, r);
    cairo_fill(cr);
    SetColour(cr, {78, 146, 70});
    Circle(cr, x - r * 0.3, y - r * 0.3, r * 0.45);
    cairo_fill(cr);
}

// x, y is the middle of the foot. The snow cap reaches 0.45 h down from the tip, where the tree is
// 0.405 h wide and the cap 0.4 h.
void Conifer(cairo_t* cr, double x, double y, double h) {
    SetColour(cr, {34, 80, 50});
    Poly(cr, {x, y - h, x + h * 0.45, y, x - h * 0.45, y});
    cairo_fill(cr);
    SetColour(cr, {250, 252, 255});
    Poly(cr, {x, y - h, x + h * 0.2, y - h * 0.55, x - h * 0.2, y - h * 0.55});
    cairo_fill(cr);
}

// Paints the dark triangle, then the lit left side over it, then the cap. The cap's share s
// applies to height and width alike, so its corners sit on the slopes: for w = h = 20 with snow, s
// = 0.45 gives a cap 9 high and 9 wide. The two inner points lie higher than the corners and notch
// its lower edge.
void Peak(cairo_t* cr, double x, double base, double w, double h, Rgb rock, bool snow) {
    SetColour(cr, Scale(rock, 0.72));
    Poly(cr, {x - w / 2, base, x, base - h, x + w / 2, base});
    cairo_fill(cr);
    SetColour(cr, Mix(rock, Rgb{255, 255, 255}, 0.18));
    Poly(cr, {x - w / 2, base, x, base - h, x + w * 0.05, base});
    cairo_fill(cr);
    SetColour(cr, snow ? Rgb{250, 252, 255} : Mix(rock, Rgb{255, 255, 255}, 0.45));
    double s = snow ? 0.45 : 0.22;
    Poly(cr, {x - w * s / 2, base - h * (1 - s), x, base - h, x + w * s / 2, base - h * (1 - s),
              x + w * s / 6, base - h * (1 - s * 0.7), x - w * s / 6, base - h * (1 - s * 0.8)});
    cairo_fill(cr);
}

void Water(cairo_t* cr, Rng& rng, int detail, Rgb top, Rgb bottom, Rgb wave, int waves) {
    Gradient(cr, top, bottom);
    cairo_set_line_width(cr, detail ? 1.0 : 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, wave, 0.9);
    for (int i = 0; i < waves; ++i) {
        // A wave is 9 units long and may start close to x = 25, so it can run past the cell; the
        // clip cuts it off.
        double x = rng.Range(3, 25), y = rng.Range(6, 28);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 1.5, y - 1.8, x + 3, y - 1.8, x + 4.5, y);
        cairo_curve_to(cr, x + 6, y - 1.8, x + 7.5, y - 1.8, x + 9, y);
        cairo_stroke(cr);
    }
}

// A block building: body and a roof strip in the roof colour.
void Block(cairo_t* cr, double x, double y, double w, double h, Rgb body, Rgb roof) {
    SetColour(cr, {40, 40, 40}, 0.35);
    cairo_rectangle(cr, x + 1.2, y + 1.2, w, h);
    cairo_fill(cr);
    SetColour(cr, body);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    SetColour(cr, roof);
    cairo_rectangle(cr, x, y, w, std::min(3.0, h * 0.35));
    cairo_fill(cr);
    SetColour(cr, Scale(body, 0.6));
    // Windows start 4.5 below the top, clear of the roof strip, and stop 1.5 above the foot: h =
    // 16 gives four rows and h = 6 none. The rectangles gather in one path and are filled
    // together.
    for (double wy = y + 4.5; wy < y + h - 1.5; wy += 3)
        for (double wx = x + 1; wx < x + w - 1; wx += 2.5) {
            cairo_rectangle(cr, wx, wy, 1.2, 1.4);
        }
    cairo_fill(cr);
}

// x, y is the top left corner of the wall; the roof rises w / 2 above it. Without its shadow, a
// house of width 8 thus spans from y - 4 to y + 5.6.
void House(cairo_t* cr, double x, double y, double w, Rgb roof) {
    SetColour(cr, {40, 40, 40}, 0.35);
    cairo_rectangle(cr, x + 1, y + 1, w, w * 0.7);
    cairo_fill(cr);
    SetColour(cr, {236, 226, 200});
    cairo_rectangle(cr, x, y, w, w * 0.7);
    cairo_fill(cr);
    SetColour(cr, roof);
    Poly(cr, {x - 1, y, x + w / 2, y - w * 0.5, x + w + 1, y});
    cairo_fill(cr);
}

// The darker, slightly larger cloth stays behind and shows as a border; when torn, just the front
// shape shrinks, so more of the dark cloth is seen.
void Flag(cairo_t* cr, double x, double y, Rgb colour, bool torn) {
    SetColour(cr, {60, 52, 44});
    cairo_rectangle(cr, x, y, 1.2, 10);
    cairo_fill(cr);
    SetColour(cr, Scale(colour, 0.55));
    Poly(cr, {x + 1.2, y, x + 9.5, y + 0.4, x + 9.5, y + 5.2, x + 1.2, y + 5.6});
    cairo_fill(cr);
    SetColour(cr, colour);
    if (torn)
        Poly(cr, {x + 1.2, y + 0.6, x + 6, y + 1, x + 4.5, y + 2.6, x + 7, y + 4.5, x + 1.2, y + 5});
    else
        Poly(cr, {x + 1.2, y + 0.6, x + 9, y + 1, x + 9, y + 4.8, x + 1.2, y + 5});
    cairo_fill(cr);
}

// Two strokes run along the same line: the first is 1.2 wider and leaves a border of 0.6 on either
// side. The round line cap stays set on the context afterwards.
void Road(cairo_t* cr, double x0, double y0, double x1, double y1, double w) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, {96, 92, 84});
    cairo_set_line_width(cr, w + 1.2);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    SetColour(cr, {150, 146, 136});
    cairo_set_line_width(cr, w);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

// The scorch mark fades to full transparency at radius 15, so the cell's corners keep the picture
// below. The stones continue the random sequence of the ground, so a change in the ground's specks
// moves them as well.
void Rubble(cairo_t* cr, Rng& rng, int detail) {
    cairo_pattern_t* g = cairo_pattern_create_radial(16, 18, 2, 16, 18, 15);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.12, 0.1, 0.08, 0.75);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.12, 0.1, 0.08, 0.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    for (int i = 0; i < (detail ? 14 : 7); ++i) {
        double x = rng.Range(6, 26), y = rng.Range(9, 27), s = rng.Range(1.5, 3.5);
        SetColour(cr, Rgb{static_cast<uint8_t>(rng.Range(70, 130)), 84, 78});
        Poly(cr, {x, y, x + s, y - s * 0.4, x + s * 0.8, y + s * 0.7});
        cairo_fill(cr);
    }
    SetColour(cr, {240, 120, 30}, 0.9);
    Circle(cr, rng.Range(12, 20), rng.Range(15, 22), 1.6);
    cairo_fill(cr);
}

// Owner 0 gets a neutral grey; SideColour is asked for other owners alone.
Rgb Roof(int owner) { return owner == 0 ? Rgb{168, 160, 150} : SideColour(owner); }

// Paints the full cell, so buildings and damage have to follow it. Plains, Town and Pillbox have
// no case of their own and share the plain grass of the default.
void PaintGround(cairo_t* cr, Art art, int detail, Rng& rng) {
    switch (art) {
        case Art::Forest:
            Grass(cr, rng, detail, {96, 148, 62}, {82, 130, 54});
            if (detail) {
                const double t[][3] = {{9, 10, 4.2},  {19, 8, 4.4},  {26, 14, 4}, {6, 19, 4},
                                       {15, 17, 4.6}, {24, 23, 4.2}, {12, 26, 4}, {20, 28, 3.6}};
                for (auto& p : t) Tree(cr, p[0], p[1], p[2]);
            } else {
                const double t[][3] = {
                    {10, 11, 5.5}, {22, 11, 5.5}, {16, 21, 6}, {7, 23, 4.5}, {26, 23, 4.5}};
                for (auto& p : t) Tree(cr, p[0], p[1], p[2]);
            }
            break;
        case Art::Hills:
            Grass(cr, rng, detail, {128, 172, 76}, {112, 156, 66});
            // Angles from pi to 2 pi give the upper half of a circle, because y grows downward in
            // cairo. The lighter disc is smaller and shifted to the left, so a dark rim remains on
            // the right.
            for (auto [x, y, r] : {std::array<double, 3>{10, 20, 8}, {22, 15, 8}, {20, 27, 6}}) {
                SetColour(cr, {86, 128, 52});
                cairo_new_sub_path(cr);
                cairo_arc(cr, x + 1, y, r, M_PI, 2 * M_PI);
                cairo_fill(cr);
                SetColour(cr, {150, 190, 92});
                cairo_new_sub_path(cr);
                cairo_arc(cr, x - 0.5, y, r * 0.85, M_PI, 2 * M_PI);
                cairo_fill(cr);
            }
            break;
        case Art::Mountain:
            Grass(cr, rng, detail, {140, 150, 92}, {122, 128, 80});
            Peak(cr, 12, 27, 20, 19, {150, 128, 100}, false);
            Peak(cr, 22, 29, 16, 14, {138, 118, 94}, false);
            break;
        case Art::SnowMountain:
            Gradient(cr, {226, 232, 242}, {206, 214, 228});
            Peak(cr, 12, 27, 20, 20, {120, 128, 150}, true);
            Peak(cr, 22, 29, 16, 15, {110, 118, 140}, true);
            break;
        case Art::Desert:
            Gradient(cr, {230, 206, 140}, {214, 186, 118});
            cairo_set_line_width(cr, detail ? 1.2 : 1.8);
            SetColour(cr, {190, 160, 96});
            for (double y : {10.0, 18.0, 26.0}) {
                cairo_move_to(cr, 2, y);
                cairo_curve_to(cr, 10, y - 4, 18, y + 3, 30, y - 2);
                cairo_stroke(cr);
            }
            break;
        case Art::Swamp:
            Grass(cr, rng, detail, {98, 132, 78}, {86, 118, 70});
            SetColour(cr, {76, 118, 130});
            for (auto [x, y, w] : {std::array<double, 3>{9, 12, 6}, {21, 19, 7}, {11, 25, 5}}) {
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_scale(cr, w, w * 0.45);
                Circle(cr, 0, 0, 1);
                // The path is not part of the saved state, so the unit circle stays stretched to
                // an ellipse after the restore: w = 6 gives half-axes 6 and 2.7.
                cairo_restore(cr);
                cairo_fill(cr);
            }
            SetColour(cr, {60, 90, 40});
            cairo_set_line_width(cr, 1);
            for (double x : {15.0, 17.0, 26.0, 5.0}) {
                cairo_move_to(cr, x, 16);
                cairo_line_to(cr, x + 0.6, 11);
                cairo_stroke(cr);
            }
            break;
        case Art::SnowField:
            Gradient(cr, {238, 242, 250}, {218, 226, 240});
            Speckle(cr, rng, detail ? 22 : 8, {200, 212, 234}, {255, 255, 255}, detail ? 1.4 : 2.2);
            break;
        case Art::SnowForest:
            Gradient(cr, {238, 242, 250}, {218, 226, 240});
            for (auto [x, y, h] : {std::array<double, 3>{9, 14, 9}, {20, 12, 9}, {14, 25, 10}, {25, 24, 8}})
                Conifer(cr, x, y, h);
            break;
        case Art::Shallows:
            Water(cr, rng, detail, {104, 196, 206}, {84, 174, 196}, {170, 226, 232}, detail ? 5 : 3);
            break;
        case Art::Sea:
            Water(cr, rng, detail, {40, 92, 174}, {30, 74, 150}, {96, 146, 210}, detail ? 6 : 3);
            break;
        case Art::Wasteland:
            Gradient(cr, {172, 152, 106}, {154, 134, 92});
            Speckle(cr, rng, detail ? 30 : 10, {130, 112, 80}, {196, 180, 140}, detail ? 1.2 : 2);
            SetColour(cr, {112, 96, 70});
            cairo_set_line_width(cr, 0.9);
            cairo_move_to(cr, 6, 12);
            cairo_line_to(cr, 12, 16);
            cairo_line_to(cr, 11, 22);
            cairo_move_to(cr, 20, 8);
            cairo_line_to(cr, 23, 15);
            cairo_line_to(cr, 28, 17);
            cairo_stroke(cr);
            for (auto [x, y] : {std::array<double, 2>{18, 22}, {8, 26}, {25, 25}}) {
                SetColour(cr, {126, 118, 104});
                Circle(cr, x, y, 1.8);
                cairo_fill(cr);
            }
            break;
        case Art::RiverBed:
            Grass(cr, rng, detail, {116, 170, 76}, {102, 154, 66});
            break;
        case Art::RoadGround:
            Grass(cr, rng, detail, {124, 172, 80}, {110, 158, 70});
            break;
        default:
            Grass(cr, rng, detail, {120, 174, 74}, {104, 156, 62});
            break;
    }
}

// axis must be 0 to 2 and picks two opposite hex edges, whose numbers differ by 3. The layers rest
// on their order: shadow, rails 9 wide, then the deck 6 wide, which leaves 1.5 of rail on either
// side. For a wreck, a stroke in water colour, 6 long and 7 wide, breaks the deck in the middle
// and leaves 1 unit of rail on either side.
void PaintBridge(cairo_t* cr, int axis, Rgb rail, bool wrecked) {
    static const int ends[3][2] = {{1, 4}, {2, 5}, {0, 3}};
    double x0, y0, x1, y1;
    HexEdgeMid32(ends[axis][0], x0, y0);
    HexEdgeMid32(ends[axis][1], x1, y1);
    double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    // Lengthens the bridge by 3 units at either end, so that the square line ends fall outside the
    // edge points.
    x0 -= dx / len * 3;
    y0 -= dy / len * 3;
    x1 += dx / len * 3;
    y1 += dy / len * 3;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    SetColour(cr, {50, 46, 42}, 0.5);
    cairo_set_line_width(cr, 9);
    cairo_move_to(cr, x0 + 1, y0 + 1.5);
    cairo_line_to(cr, x1 + 1, y1 + 1.5);
    cairo_stroke(cr);
    SetColour(cr, Scale(rail, wrecked ? 0.5 : 0.8));
    cairo_set_line_width(cr, 9);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    SetColour(cr, wrecked ? Rgb{92, 88, 82} : Rgb{160, 156, 146});
    cairo_set_line_width(cr, 6);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    if (wrecked) {
        SetColour(cr, {60, 110, 190});
        cairo_set_line_width(cr, 7);
        cairo_move_to(cr, (x0 + x1) / 2 - dx / len * 3, (y0 + y1) / 2 - dy / len * 3);
        cairo_line_to(cr, (x0 + x1) / 2 + dx / len * 3, (y0 + y1) / 2 + dy / len * 3);
        cairo_stroke(cr);
    }
}

// Draws over ground that PaintGround has already laid; Bridge and OilField repaint the whole cell.
// The owner shows through the roof colour, but Town ignores it and keeps fixed roofs. An art
// without a case draws nothing.
void PaintBuilding(cairo_t* cr, Art art, int axis, int owner, int detail, Rng& rng) {
    const Rgb roof = Roof(owner);
    const Rgb wall{224, 220, 208}, concrete{176, 174, 168};
    switch (art) {
        case Art::Town:
            House(cr, 6, 14, 7, {170, 70, 50});
            House(cr, 18, 11, 7, {120, 80, 60});
            House(cr, 12, 24, 7, {160, 90, 60});
            break;
        case Art::Capital:
            FillRect(cr, 4, 8, 24, 20, {192, 186, 172});
            Block(cr, 5, 8, 6, 12, wall, Scale(roof, 0.85));
            Block(cr, 21, 9, 6, 11, wall, Scale(roof, 0.85));
            SetColour(cr, wall);
            cairo_rectangle(cr, 10, 16, 12, 9);
            cairo_fill(cr);
            SetColour(cr, roof);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 16, 16, 5.5, M_PI, 2 * M_PI);
            cairo_fill(cr);
            SetColour(cr, Scale(wall, 0.7));
            for (double x : {11.5, 14.5, 17.5, 20.5}) cairo_rectangle(cr, x, 18, 1.2, 6);
            cairo_fill(cr);
            SetColour(cr, {250, 220, 60});
            Poly(cr, {16, 6.5,  17,   9,  19.5, 9,    17.5, 10.5, 18.3, 13,
                      16, 11.5, 13.7, 13, 14.5, 10.5, 12.5, 9,    15,   9});
            cairo_fill(cr);
            break;
        case Art::LargeCity:
            FillRect(cr, 2, 6, 28, 24, {150, 150, 148});
            Block(cr, 4, 6, 7, 16, wall, roof);
            Block(cr, 13, 3, 6, 19, {200, 210, 220}, roof);
            Block(cr, 21, 8, 7, 14, wall, roof);
            Block(cr, 7, 21, 8, 8, {210, 200, 186}, roof);
            Block(cr, 18, 22, 9, 7, wall, roof);
            break;
        case Art::MidCity:
            Block(cr, 5, 10, 7, 12, wall, roof);
            Block(cr, 14, 6, 6, 15, {206, 212, 220}, roof);
            Block(cr, 22, 12, 6, 10, wall, roof);
            Block(cr, 11, 22, 10, 6, {214, 204, 190}, roof);
            break;
        case Art::SmallCity:
            House(cr, 6, 15, 8, roof);
            House(cr, 18, 12, 8, roof);
            House(cr, 12, 24, 8, roof);
            break;
        case Art::Airport:
            Road(cr, 3, 25, 29, 11, 6);
            SetColour(cr, {240, 240, 236});
            cairo_set_line_width(cr, 0.8);
            static const double dash[2] = {2.0, 2.0};
            cairo_set_dash(cr, dash, 2, 0);
            cairo_move_to(cr, 4, 24.5);
            cairo_line_to(cr, 28, 11.5);
            cairo_stroke(cr);
            // The dash pattern stays on the context until it is reset, and later strokes in the
            // cell would come out dashed.
            cairo_set_dash(cr, nullptr, 0, 0);
            Block(cr, 6, 7, 10, 7, wall, roof);
            SetColour(cr, concrete);
            cairo_rectangle(cr, 19, 18, 2.5, 9);
            cairo_fill(cr);
            SetColour(cr, roof);
            cairo_rectangle(cr, 17.5, 16, 5.5, 3);
            cairo_fill(cr);
            break;
        case Art::Port:
            SetColour(cr, {40, 92, 174});
            Poly(cr, {0, 18, 32, 10, 32, 32, 0, 32});
            cairo_fill(cr);
            SetColour(cr, {110, 160, 220}, 0.8);
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, 6, 27);
            cairo_line_to(cr, 11, 27);
            cairo_move_to(cr, 20, 24);
            cairo_line_to(cr, 26, 24);
            cairo_stroke(cr);
            SetColour(cr, concrete);
            cairo_rectangle(cr, 13, 14, 4, 14);
            cairo_fill(cr);
            Block(cr, 3, 8, 9, 7, wall, roof);
            SetColour(cr, {200, 80, 40});
            cairo_set_line_width(cr, 1.2);
            cairo_move_to(cr, 21, 17);
            cairo_line_to(cr, 21, 5);
            cairo_line_to(cr, 28, 8);
            cairo_stroke(cr);
            break;
        case Art::Factory:
        case Art::WeaponsFactory: {
            SetColour(cr, {40, 40, 40}, 0.35);
            cairo_rectangle(cr, 6, 15, 21, 11);
            cairo_fill(cr);
            SetColour(cr, wall);
            cairo_rectangle(cr, 5, 14, 21, 11);
            cairo_fill(cr);
            SetColour(cr, roof);
            // x runs over 5, 12 and 19, so three teeth of 7 fill the 21 unit wall exactly.
            for (double x = 5; x < 26; x += 7) Poly(cr, {x, 14, x + 7, 10, x + 7, 14});
            cairo_fill(cr);
            SetColour(cr, {150, 90, 70});
            cairo_rectangle(cr, 22, 3, 3, 9);
            cairo_fill(cr);
            SetColour(cr, {220, 220, 220}, 0.8);
            Circle(cr, 25, 3, 2.2);
            Circle(cr, 28, 2, 1.6);
            cairo_fill(cr);
            if (art == Art::WeaponsFactory) {
                SetColour(cr, Scale(roof, 0.6));
                cairo_save(cr);
                cairo_translate(cr, 6, 12);
                cairo_scale(cr, 0.5, 0.5);
                DrawPicto(cr, Picto::Tank, Scale(roof, 0.55), Scale(roof, 0.55), 0);
                cairo_restore(cr);
            }
            break;
        }
        case Art::Base:
            SetColour(cr, {120, 116, 96});
            cairo_set_line_width(cr, 1);
            static const double fence[2] = {1.5, 1.0};
            cairo_set_dash(cr, fence, 2, 0);
            cairo_rectangle(cr, 4.5, 8.5, 23, 19);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
            FillRect(cr, 5, 9, 22, 18, {150, 148, 120}, 0.6);
            for (double y : {12.0, 20.0}) {
                SetColour(cr, Scale(roof, 0.9));
                RoundedRect(cr, 7, y, 11, 5, 2.5);
                cairo_fill(cr);
            }
            break;
        case Art::Bridge: {
            // Lays its own water, since PaintTerrain skips the ground for bridges; the wave count
            // does not depend on detail.
            Water(cr, rng, detail, {56, 112, 196}, {44, 96, 180}, {110, 160, 220}, 3);
            PaintBridge(cr, axis, roof, false);
            break;
        }
        case Art::OilField:
            Gradient(cr, {206, 186, 130}, {190, 168, 112});
            SetColour(cr, {80, 70, 60});
            cairo_set_line_width(cr, 1.2);
            cairo_move_to(cr, 6, 26);
            cairo_line_to(cr, 11, 5);
            cairo_line_to(cr, 16, 26);
            cairo_move_to(cr, 8, 18);
            cairo_line_to(cr, 14, 18);
            cairo_move_to(cr, 9, 12);
            cairo_line_to(cr, 13, 12);
            cairo_stroke(cr);
            SetColour(cr, {40, 40, 40}, 0.3);
            cairo_rectangle(cr, 19, 18, 10, 9);
            cairo_fill(cr);
            SetColour(cr, roof);
            cairo_rectangle(cr, 18, 17, 10, 9);
            cairo_fill(cr);
            SetColour(cr, Mix(roof, Rgb{255, 255, 255}, 0.4));
            cairo_rectangle(cr, 18, 17, 10, 2);
            cairo_fill(cr);
            break;
        case Art::Nuclear:
            for (double x : {9.0, 19.0}) {
                SetColour(cr, {40, 40, 40}, 0.3);
                Poly(cr, {x - 4, 26, x - 2.5, 12, x + 4.5, 12, x + 6, 26});
                cairo_fill(cr);
                SetColour(cr, {214, 214, 210});
                Poly(cr, {x - 5, 25, x - 3, 11, x + 3, 11, x + 5, 25});
                cairo_fill(cr);
                SetColour(cr, {240, 240, 240}, 0.85);
                Circle(cr, x, 8, 3);
                cairo_fill(cr);
            }
            SetColour(cr, roof);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 26, 26, 4, M_PI, 2 * M_PI);
            cairo_fill(cr);
            break;
        case Art::MissileBase:
            FillRect(cr, 5, 10, 22, 18, {150, 150, 140});
            SetColour(cr, {90, 90, 88});
            Circle(cr, 11, 21, 4);
            cairo_fill(cr);
            SetColour(cr, {228, 228, 224});
            Poly(cr, {20, 25, 20, 9, 21.5, 5, 23, 9, 23, 25});
            cairo_fill(cr);
            SetColour(cr, roof);
            cairo_rectangle(cr, 20, 13, 3, 2);
            Poly(cr, {20, 21, 17.5, 25, 20, 25});
            Poly(cr, {23, 21, 25.5, 25, 23, 25});
            cairo_fill(cr);
            break;
        case Art::Dam:
            SetColour(cr, {44, 96, 180});
            cairo_rectangle(cr, 0, 0, 32, 15);
            cairo_fill(cr);
            SetColour(cr, {60, 120, 210});
            cairo_rectangle(cr, 13, 19, 6, 13);
            cairo_fill(cr);
            // The wall goes on after the water to hide the joint: at mid-cell the curve passes y =
            // 18, so the 5 wide stroke covers about 15.5 to 20.5 and hides the head of the
            // spillway at 19.
            SetColour(cr, concrete);
            cairo_set_line_width(cr, 5);
            cairo_move_to(cr, 2, 15);
            cairo_curve_to(cr, 10, 19, 22, 19, 30, 15);
            cairo_stroke(cr);
            SetColour(cr, roof);
            cairo_set_line_width(cr, 1.4);
            cairo_move_to(cr, 2, 13);
            cairo_curve_to(cr, 10, 17, 22, 17, 30, 13);
            cairo_stroke(cr);
            break;
        case Art::Tunnel:
            Peak(cr, 16, 28, 30, 22, {146, 126, 98}, false);
            SetColour(cr, {30, 26, 24});
            cairo_new_sub_path(cr);
            cairo_arc(cr, 16, 26, 4.5, M_PI, 2 * M_PI);
            cairo_line_to(cr, 20.5, 28);
            cairo_line_to(cr, 11.5, 28);
            cairo_close_path(cr);
            cairo_fill(cr);
            SetColour(cr, roof);
            cairo_set_line_width(cr, 1.2);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 16, 26, 5.2, M_PI, 2 * M_PI);
            cairo_stroke(cr);
            break;
        case Art::Fortress:
            SetColour(cr, {40, 40, 40}, 0.3);
            Poly(cr, {17, 6, 21, 12, 28, 13, 23, 19, 25, 27, 17, 23, 9, 27, 11, 19, 6, 13, 13, 12});
            cairo_fill(cr);
            SetColour(cr, {168, 160, 146});
            Poly(cr, {16, 5, 20, 11, 27, 12, 22, 18, 24, 26, 16, 22, 8, 26, 10, 18, 5, 12, 12, 11});
            cairo_fill(cr);
            SetColour(cr, Scale(roof, 0.9));
            Circle(cr, 16, 16, 4);
            cairo_fill(cr);
            break;
        default:
            break;
    }
}

}  // namespace

// The order of the layers matters, as later ones cover earlier ones. cr must be in 32 unit cell
// coordinates and clipped to the cell. The same seed gives the same picture, and an intact and a
// wrecked version share ground and building, because the rubble draws its random numbers last.
void PaintTerrain(cairo_t* cr, const PictureArt& pa, int owner, bool wrecked, int detail, uint32_t seed) {
    Rng rng(seed);
    Art ground = pa.art;
    if (IsBuildingArt(pa.art)) {
        // Ground under a building is plain grass unless listed here: desert for the oil field,
        // road ground for LargeCity and Capital.
        ground = pa.art == Art::OilField ? Art::Desert : Art::Plains;
        if (pa.art == Art::LargeCity || pa.art == Art::Capital) ground = Art::RoadGround;
    }
    // The bridge paints water over the full cell itself, so ground would be lost.
    if (pa.art != Art::Bridge) PaintGround(cr, ground, detail, rng);
    if (pa.art == Art::Pillbox) {
        SetColour(cr, {40, 40, 40}, 0.35);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 17, 20, 8, M_PI, 2 * M_PI);
        cairo_fill(cr);
        SetColour(cr, {166, 166, 158});
        cairo_new_sub_path(cr);
        cairo_arc(cr, 16, 19, 8, M_PI, 2 * M_PI);
        cairo_fill(cr);
        SetColour(cr, {48, 46, 44});
        cairo_rectangle(cr, 11, 15, 10, 1.8);
        cairo_fill(cr);
    }
    if (pa.art == Art::Town || IsBuildingArt(pa.art)) {
        // A generator of its own keeps PaintBuilding from moving the rubble, which goes on with
        // rng.
        Rng brng(seed + 7);
        PaintBuilding(cr, pa.art, pa.axis, owner, detail, brng);
        // Unowned places and towns fly no flag; a wreck gets the torn one.
        if (owner > 0 && pa.art != Art::Town) Flag(cr, 17, 5, SideColour(owner), wrecked);
    }
    if (wrecked) {
        // A bridge is not strewn with rubble but drawn again in its wrecked form over the intact
        // one, along the same axis.
        if (pa.art == Art::Bridge)
            PaintBridge(cr, pa.axis, Roof(owner), true);
        else
            Rubble(cr, rng, detail);
    }
}

// The bridge alone, without water, ground or flag, so the picture already on cr stays visible
// around it.
void PaintBridgeDeck(cairo_t* cr, int axis, int owner, bool wrecked) {
    PaintBridge(cr, axis, Roof(owner), wrecked);
}

}  // namespace assetgen
