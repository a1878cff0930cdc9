// Mini-map colour strips and the map area's background tile.
#include "tools/assetgen/art.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/sheets.h"
#include "tools/assetgen/terrain_art.h"

namespace assetgen {

namespace {

// Colour of strip column j: the land whose mini-map colour is j, else the picture numbered j.
std::vector<Rgb> StripColours(const MasterData& d) {
    const int n = d.MiniMapColumns();
    const std::vector<PictureArt> arts = BaseArts(d);
    std::vector<Rgb> colours(n);
    std::vector<bool> set(n, false);
    // The first land to claim a column keeps it; later lands with the same number are ignored, so
    // the order of the lands matters. Numbers of n or more are skipped.
    for (const LandInfo& l : d.lands)
        if (l.miniMapColour < n && !set[l.miniMapColour]) {
            colours[l.miniMapColour] = MiniMapColour(ArtForLand(l));
            set[l.miniMapColour] = true;
        }
    // Columns no land claimed take the picture with the same index, or plains when there are fewer
    // pictures than columns.
    for (int j = 0; j < n; ++j)
        if (!set[j])
            colours[j] = MiniMapColour(j < static_cast<int>(arts.size()) ? arts[j].art : Art::Plains);
    return colours;
}

Image Strip(const std::vector<Rgb>& colours, int scale) {
    const int n = static_cast<int>(colours.size());
    Image img(n * scale, 2 * scale);
    for (int j = 0; j < n; ++j) {
        img.Fill(j * scale, 0, scale, scale, colours[j]);
        // The lower row repeats each colour paler: partly desaturated, then mixed half and half
        // with white.
        img.Fill(j * scale, scale, scale, scale, Mix(Desaturate(colours[j], 0.4), Rgb{255, 255, 255}, 0.5));
    }
    return img;
}

Image OwnerStrip(int scale) {
    Image img(9 * scale, scale);
    // Sides 1 to 8 fill columns 0 to 7, and side 0 comes last, in column 8.
    for (int j = 0; j < 9; ++j) img.Fill(j * scale, 0, scale, scale, SideColour(j < 8 ? j + 1 : 0));
    return img;
}

Image BackgroundTile() {
    Canvas canvas(64, 64);
    cairo_t* cr = canvas.Cr();
    FillRect(cr, 0, 0, 64, 64, {30, 38, 52});
    SetColour(cr, {40, 50, 68});
    cairo_set_line_width(cr, 1);
    // A faint diamond lattice that tiles seamlessly.
    for (int i = -64; i <= 128; i += 16) {
        cairo_move_to(cr, i, 0);
        cairo_line_to(cr, i + 64, 64);
        cairo_move_to(cr, i, 64);
        cairo_line_to(cr, i + 64, 0);
    }
    cairo_stroke(cr);
    return canvas.ToOpaque({30, 38, 52});
}

}  // namespace

void GenMiniMap(const Context& ctx, Output& out) {
    // Worked out once so that both scales show identical colours.
    const auto colours = StripColours(ctx.data);
    out.WriteBmp("bmp/hq1.bmp", Strip(colours, 1));
    out.WriteBmp("bmp/hq2.bmp", Strip(colours, 2));
    out.WriteBmp("bmp/hqc1.bmp", OwnerStrip(1));
    out.WriteBmp("bmp/hqc2.bmp", OwnerStrip(2));
    out.WriteBmp("bmp/bg.bmp", BackgroundTile());
}

}  // namespace assetgen
