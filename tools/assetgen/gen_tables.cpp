// The pictures of the table windows: the country table, the change player background, the
// chart pages and the terrain list and tables (the windows draw the figures).
#include <algorithm>
#include <string>
#include <vector>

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
    // The rows are 21 pixels apart except for one step of 22, from 27 to 49, which is why they are
    // listed and not computed.
    const int rowTop[10] = {6, 27, 49, 70, 91, 112, 133, 154, 175, 196};
    for (int block = 0; block < 2; ++block) {
        // The second block lies 216 pixels lower. Its 213 pixel ground then runs from y 218 to
        // 431, the last line of the canvas, with three pixels between the blocks.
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
            // Sides are numbered from 1: the upper block shows 1 to 4 and the lower 5 to 8, so
            // block 1, column 2 is side 7.
            const Rgb c = SideColour(block * 4 + i + 1);
            // The swatch lies on top of the first row's black well, so it must be painted after
            // the rows. It leaves a black rim of two pixels at the sides and one above and below.
            FillRect(cr, x + 2, d + 7, 118, 13, c);
        }
    }
    return canvas.ToOpaque({28, 32, 40});
}

// The UTF-8 characters of a text.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the character, which relies on the text being valid
        // UTF-8: a kanji starting with 0xE5 takes three bytes. The length is at least 1, so the
        // loop always advances, and substr shortens a character cut off at the end of the text.
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// The result points into s and is valid only while s lives unchanged. A temporary is fine within a
// single call, as with to_string in StripTable, but the pointer must not be kept after it.
const char8_t* U8(const std::string& s) { return reinterpret_cast<const char8_t*>(s.c_str()); }

// A column header: the characters of a name stacked from the top, closer together when the
// name is longer than the header's height allows at 16 pixels a character (at least 13).
void ColumnHeader(cairo_t* cr, const std::string& name, double x, double bottom) {
    const std::vector<std::string> chars = Characters(name);
    const int room = static_cast<int>(bottom);
    // Characters that do not fit at 13 pixels each are dropped. With a bottom of 96, as in
    // MoveTable, at most 96 / 13 = 7 are drawn.
    const int n = std::min<int>(static_cast<int>(chars.size()), room / 13);
    // The division is in whole pixels: with a room of 96, seven characters get a step of 13, while
    // six or fewer get the full 16. The test on n avoids dividing by zero for an empty name.
    const double step = n > 0 ? std::min(16, room / n) : 16;
    for (int i = 0; i < n; ++i)
        PaintLabel(cr, U8(chars[static_cast<size_t>(i)]), x, 4 + step * i, 20, step, 12, Align::Centre,
                   {24, 28, 36});
}

// Light columns with the values written by the window, row labels on the left.
Image StripTable(const Context& ctx, int columns, int height, int headerBottom,
                 const std::vector<std::u8string>& labels, const std::vector<int>& tops, bool names) {
    // An empty land list still gives an image with one blank column, 84 pixels wide.
    const int w = 64 + 20 * std::max(columns, 1);
    Canvas canvas(w, height);
    cairo_t* cr = canvas.Cr();
    PaintPanel(cr, 0, 0, 64, height);
    FillRect(cr, 64, 0, w - 64, height, {236, 236, 228});
    for (int k = 0; k < columns; ++k) {
        const double x = 64 + 20.0 * k;
        FillRect(cr, x, 0, 1, height, {150, 150, 150});
        // A column without a land name, or a table built with names off, is headed by its number
        // instead.
        if (names && static_cast<size_t>(k) < ctx.data.lands.size())
            ColumnHeader(cr, ctx.data.lands[static_cast<size_t>(k)].name, x, headerBottom - 4);
        else
            PaintLabel(cr, U8(std::to_string(k)), x, 4, 20, 16, 10, Align::Centre, {24, 28, 36});
    }
    // Labels and tops are paired by index, and the shorter list ends the loop, so a row missing
    // from either one is silently left out.
    for (size_t r = 0; r < labels.size() && r < tops.size(); ++r) {
        PaintLabel(cr, labels[r].c_str(), 2, tops[r], 60, 14, 11, Align::Left);
        FillRect(cr, 64, tops[r] - 4, w - 64, 1, {190, 190, 190});
    }
    // The header rule is painted after the columns and row lines, so it runs unbroken over the
    // full width, label panel included.
    FillRect(cr, 0, headerBottom - 1, w, 1, {80, 80, 80});
    return canvas.ToOpaque({236, 236, 228});
}

Image MoveTable(const Context& ctx) {
    // The order must match the tops built below. Hover stands after the infantry here, although
    // PaintSheetPanelCells numbers it 17, behind the sea and undersea types.
    const std::vector<std::u8string> labels = {
        u8"高空",   u8"低空",  u8"キャタピラA", u8"キャタピラB", u8"キャタピラC", u8"キャタピラD",
        u8"車両A",  u8"車両B", u8"車両C",       u8"歩兵A",       u8"歩兵B",       u8"歩兵C",
        u8"ホバー", u8"海上A", u8"海上B",       u8"海上C",       u8"海中A",       u8"海中B"};
    std::vector<int> tops;
    // Here t is the movement type. Types 0 to 11 take the tops 100 to 320, hover gets 340, and
    // types 12 to 16 move down one row, so type 12 is at 120 + 240 = 360. The last row starts at
    // 440 and its 14 pixel label just fits the height of 456.
    for (int t = 0; t < 12; ++t) tops.push_back(100 + 20 * t);
    tops.push_back(340);
    for (int t = 12; t < 17; ++t) tops.push_back(120 + 20 * t);
    return StripTable(ctx, static_cast<int>(ctx.data.lands.size()), 456, 100, labels, tops, true);
}

Image CarryTable(const Context& ctx) {
    std::vector<std::u8string> labels;
    std::vector<int> tops;
    for (int r = 0; r < 14; ++r) {
        const std::string n = std::to_string(r + 1);
        // Decimal digits are single bytes in UTF-8, so copying them one by one into a u8string is
        // valid. The copy is needed because std::string does not convert to it.
        labels.push_back(u8"輸送" + std::u8string(n.begin(), n.end()));
        tops.push_back(98 + 20 * r);
    }
    // Lands after the fiftieth get no column here, which limits the width to 64 + 20 * 50 = 1064
    // pixels; MoveTable has no such limit.
    return StripTable(ctx, std::min<int>(static_cast<int>(ctx.data.lands.size()), 50), 376, 98, labels, tops,
                      true);
}

// 760 x 38: the column titles on top, the row background below.
Image LandRows() {
    Canvas canvas(760, 38);
    cairo_t* cr = canvas.Cr();
    PaintPanel(cr, 0, 0, 760, 20);
    // Titles are stored by their left and right edges and the width is worked out when painting:
    // 20 to 92 gives a label 72 pixels wide.
    struct Title {
        const char8_t* text;
        int left, right;
    };
    const Title titles[] = {{u8"地形", 20, 92},   {u8"収入", 100, 136}, {u8"索敵", 144, 198},
                            {u8"占領", 216, 252}, {u8"耐久", 280, 316}, {u8"収納", 330, 364},
                            {u8"補給", 378, 402}, {u8"補充", 434, 458}, {u8"燃料", 486, 510},
                            {u8"生産", 528, 552}, {u8"修理", 560, 584}, {u8"空港", 604, 628},
                            {u8"港", 660, 684}};
    for (const Title& t : titles) PaintLabel(cr, t.text, t.left, 3, t.right - t.left, 14, 11, Align::Centre);
    FillRect(cr, 0, 20, 760, 18, {236, 236, 228});
    // The rule takes the last pixel line of the 18 pixel row background, so the row is closed off
    // at its bottom edge.
    FillRect(cr, 0, 37, 760, 1, {170, 170, 170});
    return canvas.ToOpaque(kPanelFace);
}

// 254 x 258 chart pages: the plot frame and group names the painters do not draw.
Image ConditionPage(int page) {
    Canvas canvas(254, 258);
    cairo_t* cr = canvas.Cr();
    FillRect(cr, 0, 0, 254, 258, {24, 28, 36});
    const Rgb axis{150, 160, 176};
    // Pages count from 0, while GenTables numbers the files from 1, so page 2 ends up in
    // condi3.bmp.
    if (page == 2) {
        const char8_t* groups[6] = {u8"航空", u8"ヘリ", u8"車両", u8"歩兵", u8"艦船", u8"潜水"};
        // Each group has a band 33 pixels high, with its label 8 pixels below the top of the band.
        // Six bands from y 7 take 198 of the axis's 200 pixels.
        for (int g = 0; g < 6; ++g) PaintLabel(cr, groups[g], 2, 7 + 33 * g + 8, 38, 14, 10);
        FillRect(cr, 42, 7, 1, 200, axis);
    } else if (page == 0) {
        const char8_t* groups[5] = {u8"空港", u8"工場", u8"港", u8"基地", u8"都市"};
        for (int g = 0; g < 5; ++g) PaintLabel(cr, groups[g], 2, 42 + 33 * g + 8, 38, 14, 10);
        // The axis length is the five bands exactly, 5 * 33 = 165, so adding a group means
        // lengthening it too.
        FillRect(cr, 42, 42, 1, 165, axis);
        FillRect(cr, 3, 4, 242, 16, {40, 44, 54});
    } else {
        FillRect(cr, 3, 9, 200, 200, {32, 36, 46});
        // Both axis lines are 201 pixels long, one more than the plot, so that they meet in the
        // corner pixel (203, 209).
        FillRect(cr, 203, 9, 1, 201, axis);
        FillRect(cr, 3, 209, 201, 1, axis);
    }
    // The strip along the bottom is common to the three pages, and the plots above it end by y
    // 210.
    FillRect(cr, 0, 232, 254, 26, {58, 66, 82});
    return canvas.ToOpaque({24, 28, 36});
}

// 603 x 169: two blocks of four country columns with their swatches.
Image ChangePlayer() {
    Canvas canvas(603, 169);
    cairo_t* cr = canvas.Cr();
    FillRect(cr, 0, 0, 603, 169, {28, 32, 40});
    for (int block = 0; block < 2; ++block) {
        // The second block repeats the first 69 pixels lower. The columns have the same places and
        // side numbers as in CountryTable, so side 5 starts the lower block.
        const double d = 69.0 * block;
        for (int i = 0; i < 4; ++i) {
            const double x = 107 + 124.0 * i;
            FillRect(cr, x, d + 6, 122, 15, SideColour(block * 4 + i + 1));
            FillRect(cr, x, d + 27, 122, 15, {0, 0, 0});
        }
        for (double top : {6.0, 29.0, 50.0}) FillRect(cr, 4, d + top, 100, 15, {200, 204, 212});
    }
    return canvas.ToOpaque({28, 32, 40});
}

}  // namespace

void GenTables(const Context& ctx, Output& out) {
    out.WriteBmp("bmp/jinei.bmp", CountryTable());
    out.WriteBmp("bmp/list_land.bmp", LandRows());
    out.WriteBmp("bmp/list_move.bmp", MoveTable(ctx));
    // The avoid list has the same lands and movement types as the move list, so it gets an
    // identical picture under its own name.
    out.WriteBmp("bmp/list_avoid.bmp", MoveTable(ctx));
    out.WriteBmp("bmp/list_carry.bmp", CarryTable(ctx));
    for (int p = 0; p < 3; ++p) out.WriteBmp("bmp/condi" + std::to_string(p + 1) + ".bmp", ConditionPage(p));
    out.WriteBmp("bmp/changeplayer.bmp", ChangePlayer());
}

}  // namespace assetgen
