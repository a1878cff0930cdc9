// The pictures of the table windows: the country table background with its frame lines and
// the eight colour swatches (the windows draw all the text).
#include "tools/assetgen/art.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/ui_art.h"

namespace assetgen {

namespace {

// 603 x 431: two blocks of four country columns (x 107 + 124i, 122 wide), ten rows each.
Image CountryTable() {
    Canvas canvas(603, 431);
    cairo_t* cr = canvas.Cr();
    FillRect(cr, 0, 0, 603, 431, {28, 32, 40});
    const int rowTop[10] = {6, 27, 49, 70, 91, 112, 133, 154, 175, 196};
    for (int block = 0; block < 2; ++block) {
        const double d = 216.0 * block;
        FillRect(cr, 2, d + 2, 599, 213, {44, 50, 62});
        for (int r = 0; r < 10; ++r) {
            FillRect(cr, 4, d + rowTop[r], 100, 15, {70, 78, 92});  // label well
            for (int i = 0; i < 4; ++i) {
                const double x = 107 + 124.0 * i;
                FillRect(cr, x, d + rowTop[r], 122, 15, {0, 0, 0});
            }
        }
        for (int i = 0; i < 4; ++i) {
            const double x = 107 + 124.0 * i;
            const Rgb c = SideColour(block * 4 + i + 1);
            FillRect(cr, x + 2, d + 7, 118, 13, c);
        }
    }
    return canvas.ToOpaque({28, 32, 40});
}

}  // namespace

void GenTables(const Context&, Output& out) { out.WriteBmp("bmp/jinei.bmp", CountryTable()); }

}  // namespace assetgen
