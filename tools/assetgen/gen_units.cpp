// Unit pictures of the map (per side, per picture number), civilian pictures and type icons.
#include <algorithm>
#include <map>

#include "tools/assetgen/art.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/sheets.h"

namespace assetgen {

namespace {

constexpr int kSides = 9;          // countries 0-7 and the civilians
constexpr int kUnitPictures = 64;  // picture numbers below 100 that fit a side's 4 x 16 block

std::string TypeName(const MasterData& d, int type) {
    return type >= 0 && type < static_cast<int>(d.weaponTypes.size()) ? d.weaponTypes[type] : std::string();
}

// The pictogram of each unit picture number: from the first weapon showing it, else by number.
std::vector<Picto> UnitPictos(const MasterData& d) {
    std::vector<Picto> pictos(kUnitPictures);
    std::vector<bool> set(kUnitPictures, false);
    for (const WeaponInfo& w : d.weapons)
        for (int p : {w.icon, w.icon16})
            if (p >= 0 && p < kUnitPictures && !set[p]) {
                pictos[p] = PictoForType(w.weaponType, TypeName(d, w.weaponType));
                set[p] = true;
            }
    for (int p = 0; p < kUnitPictures; ++p)
        if (!set[p]) pictos[p] = PictoForType(p, p < kWeaponTypes ? TypeName(d, p) : std::string());
    return pictos;
}

// A counter in the side colour with the pictogram; the corners stay clear for the map's marks.
void PaintCounter(cairo_t* cr, Picto picto, int side, int c) {
    Rgb colour = SideColour(side + 1);
    bool light = Luminance(colour) > 170;
    Rgb border = Scale(colour, 0.42);
    double inset = c >= 32 ? 1.5 : 1.0;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 4, 0, 28);
    Rgb top = Mix(colour, Rgb{255, 255, 255}, 0.28), bottom = Scale(colour, 0.82);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
    RoundedRect(cr, inset, 4 + inset * 0.5, 32 - 2 * inset, 24 - inset, 4);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColour(cr, border);
    cairo_set_line_width(cr, c >= 32 ? 1.4 : 2.2);
    cairo_stroke(cr);
    Rgb fill = light ? Rgb{28, 28, 32} : Rgb{252, 252, 252};
    Rgb edge = light ? Rgb{236, 236, 236} : Scale(colour, 0.3);
    cairo_save(cr);
    // At 16 pixels the pictogram is enlarged a little so it stays readable.
    double s = c >= 32 ? 0.88 : 0.98;
    cairo_translate(cr, 16 * (1 - s), 16 * (1 - s));
    cairo_scale(cr, s, s);
    DrawPicto(cr, picto, fill, edge, c >= 32 ? 1.3 : 2.0);
    cairo_restore(cr);
}

Image UnitSheet(const std::vector<Picto>& pictos, int c) {
    return DrawCells(c, 4 * kSides, 16, [&](cairo_t* cr, int k, int r) {
        int side = k / 4, p = (k % 4) * 16 + r;
        PaintCounter(cr, pictos[p], side, c);
    });
}

// Civilians: the thing itself in natural colours on a small pale disc, not in a side colour.
Image CivilianSheet(const MasterData& d, int c) {
    const int n = d.CivilianPictureCount();
    std::map<int, std::string> names;
    for (const WeaponInfo& w : d.weapons)
        for (int p : {w.icon, w.icon16})
            if (p >= 100 && !names.count(p - 100)) names[p - 100] = w.name;
    return DrawCells(c, n, 1, [&](cairo_t* cr, int k, int) {
        static const Rgb tints[8] = {{210, 90, 60},   {60, 120, 200},  {230, 180, 40},  {120, 160, 80},
                                     {240, 240, 236}, {180, 100, 170}, {236, 236, 240}, {200, 60, 60}};
        SetColour(cr, {236, 230, 214});
        RoundedRect(cr, 2, 5, 28, 22, 8);
        cairo_fill_preserve(cr);
        SetColour(cr, {110, 100, 86});
        cairo_set_line_width(cr, c >= 32 ? 1.2 : 2);
        cairo_stroke(cr);
        Picto p = PictoForCivilian(k, names.count(k) ? names[k] : std::string());
        DrawPicto(cr, p, tints[k % 8], {48, 44, 40}, c >= 32 ? 1.2 : 1.8);
    });
}

// Type icons: 16 x 16, opaque, row 0 neutral grey, rows 1-8 the countries.
Image CategorySheet(const MasterData& d) {
    Canvas canvas(16 * kIconCount, 16 * 9);
    cairo_t* cr = canvas.Cr();
    for (int r = 0; r < 9; ++r)
        for (int k = 0; k < kIconCount; ++k) {
            Rgb colour = SideColour(r);
            bool light = Luminance(colour) > 170;
            cairo_save(cr);
            cairo_translate(cr, 16 * k, 16 * r);
            FillRect(cr, 0, 0, 16, 16, Scale(colour, 0.5));
            FillRect(cr, 1, 1, 14, 14, colour);
            cairo_scale(cr, 0.5, 0.5);
            DrawPicto(cr, PictoForType(k, k < kWeaponTypes ? TypeName(d, k) : std::string()),
                      light ? Rgb{24, 24, 28} : Rgb{255, 255, 255},
                      light ? Rgb{240, 240, 240} : Scale(colour, 0.3), 1.6);
            cairo_restore(cr);
        }
    return canvas.ToOpaque({0, 0, 0});
}

}  // namespace

void GenUnits(const Context& ctx, Output& out) {
    const auto pictos = UnitPictos(ctx.data);
    Image u16 = UnitSheet(pictos, 16);
    out.WriteBmp("bmp/unit16.bmp", u16);
    out.WriteBmp("bmp/unit16_e.bmp", Grey(u16));
    out.WriteBmp("bmp/unit32.bmp", UnitSheet(pictos, 32));
    Image m16 = CivilianSheet(ctx.data, 16);
    out.WriteBmp("bmp/minkan16.bmp", m16);
    out.WriteBmp("bmp/minkan16_e.bmp", Grey(m16));
    out.WriteBmp("bmp/minkan32.bmp", CivilianSheet(ctx.data, 32));
    out.WriteBmp("bmp/category.bmp", CategorySheet(ctx.data));
}

}  // namespace assetgen
