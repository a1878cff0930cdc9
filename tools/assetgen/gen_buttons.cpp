// The bitmap-button strips: one cell per glyph and state, drawn without a colour key.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tools/assetgen/art.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/ui_art.h"

namespace assetgen {

namespace {

// One button picture at a free position on a sheet, for layouts that a regular strip can't
// express. A null label gives a button without text.
struct StripCell {
    double x, y, w, h;
    BtnState state;
    const char8_t* label;
};

// A plain strip: glyph g at x = w * g, one row per state (rows[i] < 0 = none).
struct Strip {
    const char* file;
    // Size of one cell; the sheet is w * glyphs wide.
    int w, h, glyphs;
    // Top pixel row of each state. Two states may name the same row, and then the one with the
    // lower index is what remains visible.
    int rows[4];  // normal, pressed, disabled, focus
    // May be shorter than the glyph count or hold nulls; those cells get a button without text.
    std::vector<const char8_t*> labels;
    double px = 12;
};

// The order of states must match that of the strip's rows, since one index reads both.
void DrawStrip(cairo_t* cr, const Strip& s) {
    static const BtnState states[4] = {BtnState::Normal, BtnState::Pressed, BtnState::Disabled,
                                       BtnState::Focus};
    // With rows {0, 20, 20, -1} focus is skipped, disabled is painted at 20, pressed then covers
    // it, and normal goes to 0.
    for (int r = 3; r >= 0; --r) {  // normal last, where rows coincide
        if (s.rows[r] < 0) continue;
        for (int g = 0; g < s.glyphs; ++g) {
            const char8_t* label = g < static_cast<int>(s.labels.size()) ? s.labels[g] : nullptr;
            PaintButton(cr, s.w * g, s.rows[r], s.w, s.h, states[r]);
            if (label) PaintButtonLabel(cr, label, s.w * g, s.rows[r], s.w, s.h, states[r], s.px);
        }
    }
}

// The lowest edge of any row decides. For {0, 20, 20, -1} and h = 20 the candidates are 20, 40, 40
// and 19, so the height is 40; a missing row's -1 gives h - 1, less than a row at 0 does.
int StripHeight(const Strip& s) {
    int h = 0;
    for (int r : s.rows) h = std::max(h, r + s.h);
    return h;
}

// Sizes the canvas from the strip itself, so adding a glyph or a row needs no other change. The
// button face colour fills whatever the painting leaves transparent.
void WriteStrip(Output& out, const Strip& s) {
    Canvas canvas(s.w * s.glyphs, StripHeight(s));
    DrawStrip(canvas.Cr(), s);
    out.WriteBmp(std::string("bmp/") + s.file, canvas.ToOpaque(kButtonFace));
}

// Paints in list order, so a later cell would cover an earlier one where they overlap.
void Cells(cairo_t* cr, const std::vector<StripCell>& cells) {
    for (const StripCell& c : cells) {
        PaintButton(cr, c.x, c.y, c.w, c.h, c.state);
        if (c.label) PaintButtonLabel(cr, c.label, c.x, c.y, c.w, c.h, c.state);
    }
}

// Nine columns of 18 and two rows of 14 make 162 x 28. The upper row holds the "on" marks, the
// lower row the "off" ones in a colour altered by Desaturate and Scale.
Image ColourMarks() {
    Canvas canvas(162, 28);
    cairo_t* cr = canvas.Cr();
    for (int k = 0; k < 9; ++k)
        for (int on = 0; on < 2; ++on) {
            double x = 18 * k, y = on ? 0 : 14;
            // Columns 0 to 7 take side colours 1 to 8; column 8 has no side and gets grey, plus
            // the diagonal stroke below.
            Rgb c = k < 8 ? SideColour(k + 1) : Rgb{120, 120, 120};
            FillRect(cr, x, y, 18, 14, on ? Rgb{240, 240, 230} : Rgb{40, 44, 54});
            FillRect(cr, x + 2, y + 2, 14, 10, on ? c : Scale(Desaturate(c, 0.5), 0.6));
            if (k == 8) {
                SetColour(cr, {230, 230, 230});
                cairo_set_line_width(cr, 1.2);
                cairo_move_to(cr, x + 4, y + 3);
                cairo_line_to(cr, x + 14, y + 11);
                cairo_stroke(cr);
            }
        }
    return canvas.ToOpaque({40, 44, 54});
}

// Four sets of 264 give the width of 1056. Downwards come the plain panels (0 to 191), the chosen
// ones (192 to 383), five list stripes (384 to 463), a gap of 16 rows and two button rows of 40,
// ending at 560.
Image ChangeButtons() {
    Canvas canvas(1056, 560);
    cairo_t* cr = canvas.Cr();
    static const char8_t* sets[4] = {u8"装備1", u8"装備2", u8"装備3", u8"装備4"};
    for (int s = 0; s < 4; ++s)
        for (int chosen = 0; chosen < 2; ++chosen) {
            double x = 264 * s, y = 192 * chosen;
            PaintPanel(cr, x, y, 264, 192, chosen ? Rgb{54, 84, 128} : kPanelFace);
            SetColour(cr, chosen ? Rgb{255, 220, 120} : Rgb{24, 28, 36});
            cairo_set_line_width(cr, 2);
            cairo_rectangle(cr, x + 1, y + 1, 262, 190);
            cairo_stroke(cr);
            PaintLabel(cr, sets[s], x + 8, y + 6, 120, 20, 14);
            PaintLabel(cr, u8"武装", x + 8, y + 30, 120, 18);
            PaintLabel(cr, u8"機数", x + 8, y + 130, 60, 18);
            PaintLabel(cr, u8"燃料", x + 136, y + 130, 60, 18);
            PaintLabel(cr, u8"移動力", x + 8, y + 150, 80, 18);
            PaintLabel(cr, u8"誘導兵器軽減", x + 8, y + 170, 120, 18);
        }
    for (int i = 0; i < 5; ++i)
        FillRect(cr, 0, 384 + 16 * i, 704, 16, i % 2 ? Rgb{44, 52, 66} : Rgb{52, 60, 76});
    static const char8_t* labels[6] = {u8"装備1", u8"装備2", u8"装備3", u8"装備4", u8"OK", u8"キャンセル"};
    std::vector<StripCell> cells;
    for (int g = 0; g < 6; ++g) {
        // The 144.0 keeps the product a double: braces reject a narrowing conversion from a
        // non-constant int, which is also why other tables here are cast with double().
        cells.push_back({144.0 * g, 480, 144, 40, BtnState::Normal, labels[g]});
        cells.push_back({144.0 * g, 520, 144, 40, BtnState::Pressed, labels[g]});
    }
    Cells(cr, cells);
    return canvas.ToOpaque(kPanelFace);
}

// Packs several button groups and plain bars into one sheet at fixed places. They must not
// overlap: the layer buttons end at row 63, the headings at 143, two bars at 179 and the large
// buttons at 275.
Image EditButtons() {
    Canvas canvas(640, 340);
    cairo_t* cr = canvas.Cr();
    std::vector<StripCell> cells;
    static const char8_t* layers[5] = {u8"高空", u8"低空", u8"地上", u8"海上", u8"海中"};
    for (int g = 0; g < 5; ++g) {
        cells.push_back({64.0 * g, 0, 64, 32, BtnState::Normal, layers[g]});
        cells.push_back({64.0 * g, 32, 64, 32, BtnState::Pressed, layers[g]});
    }
    static const char8_t* big[5] = {u8"追加", u8"削除", u8"詳細", u8"保存", u8"閉じる"};
    for (int g = 0; g < 5; ++g)
        for (int s = 0; s < 3; ++s) cells.push_back({96.0 * g, 180 + 32.0 * s, 96, 32, kStates[s], big[g]});
    // The three arrays are read in parallel by heading number. Each heading uses two rows of 20,
    // so those at 64 end where the ones at 104 begin.
    static const int hx[6] = {0, 118, 0, 118, 318, 362}, hw[6] = {118, 200, 118, 200, 44, 30},
                     hy[6] = {64, 64, 104, 104, 104, 104};
    static const char8_t* heads[6] = {u8"種別", u8"兵器名", u8"種別", u8"兵器名", u8"価格", nullptr};
    for (int g = 0; g < 6; ++g)
        for (int s = 0; s < 2; ++s)
            cells.push_back({double(hx[g]), hy[g] + 20.0 * s, double(hw[g]), 20, kStates[s], heads[g]});
    static const char8_t* small[5] = {u8"編集", u8"削除", u8"閉じる", u8"読込", u8"書出"};
    // Three buttons side by side, then the rest in a second block 72 rows lower. Button 4 lands at
    // x = 424 + 72 = 496 and y = 72, 96 and 120 for its three states.
    for (int g = 0; g < 5; ++g)
        for (int s = 0; s < 3; ++s)
            cells.push_back({424.0 + 72 * (g % 3), 72.0 * (g / 3) + 24 * s, 72, 24, kStates[s], small[g]});
    Cells(cr, cells);
    // Only the first entry spells out its type; the element type of the whole list is deduced from
    // it.
    for (auto [x, y, w, h] :
         {std::array<double, 4>{0, 144, 318, 18}, {0, 162, 392, 18}, {0, 280, 464, 20}, {0, 320, 232, 20}})
        FillRect(cr, x, y, w, h, {60, 110, 190});
    return canvas.ToOpaque({0, 0, 0});
}

// Calls DrawStrip directly and returns the picture, so the file name is given by GenButtons rather
// than by the strip. Three cells of 88 and three rows of 32 fill 264 x 96.
Image EndButtons() {
    Canvas canvas(264, 96);
    Strip s{"", 88, 32, 3, {0, 32, 64, -1}, {u8"前へ", u8"次へ", u8"閉じる"}, 14};
    DrawStrip(canvas.Cr(), s);
    return canvas.ToOpaque(kButtonFace);
}

// The dialog's panel takes the upper 144 rows; below it come two buttons of 104 in three state
// rows of 28, which end at 228.
Image FillTroop() {
    Canvas canvas(288, 228);
    cairo_t* cr = canvas.Cr();
    PaintPanel(cr, 0, 0, 288, 144);
    SetColour(cr, {24, 28, 36});
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 1, 1, 286, 142);
    cairo_stroke(cr);
    // Captions around the figures the dialog writes in white: machines now and after (rows 56-68,
    // x 40-52 and 64-76, an arrow between), the cost (x 40-76) and the funds left (x 184-264) at
    // rows 78-90, and the question above the buttons at row 108.
    PaintWell(cr, 38, 53, 40, 18);
    PaintWell(cr, 38, 75, 40, 18);
    PaintWell(cr, 182, 75, 84, 18);
    PaintLabel(cr, u8"機数", 6, 55, 32, 14);
    // Painted after the well that spans both machine figures, so the arrow stays visible on it.
    PaintLabel(cr, u8"→", 52, 55, 12, 14, 12, Align::Centre);
    PaintLabel(cr, u8"費用", 6, 77, 32, 14);
    PaintLabel(cr, u8"補充後の資金", 96, 77, 86, 14);
    PaintLabel(cr, u8"この部隊を補充しますか？", 8, 93, 272, 14, 12, Align::Centre);
    std::vector<StripCell> cells;
    static const char8_t* labels[2] = {u8"はい", u8"いいえ"};
    for (int g = 0; g < 2; ++g)
        for (int s = 0; s < 3; ++s)
            cells.push_back({104.0 * g, 144 + 28.0 * s, 104, 28, kStates[s], labels[g]});
    Cells(cr, cells);
    return canvas.ToOpaque(kPanelFace);
}

// The panel fills the left 264 columns. To its right stand the OK button's two states (rows 0 to
// 63) and nine colour bars of 10 rows (64 to 153).
Image Income() {
    Canvas canvas(392, 168);
    cairo_t* cr = canvas.Cr();
    PaintPanel(cr, 0, 0, 264, 168);
    SetColour(cr, {24, 28, 36});
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 1, 1, 262, 166);
    cairo_stroke(cr);
    // Captions of the three figures the dialog writes right-aligned in white at rows 12, 36 and
    // 60 (income, funds, price rate), each figure on a dark field.
    static const char8_t* captions[3] = {u8"今回の収入", u8"軍資金", u8"相場"};
    static const int fieldLeft[3] = {212, 188, 224};
    for (int i = 0; i < 3; ++i) {
        const int y = 12 + 24 * i;
        PaintLabel(cr, captions[i], 14, y - 1, 120, 14);
        // Every field ends at x = 256 and only its left edge differs, giving widths of 44, 68 and
        // 32 for the right-aligned figures.
        PaintWell(cr, fieldLeft[i], y - 3, 256 - fieldLeft[i], 18);
    }
    SetColour(cr, {96, 108, 130});
    cairo_set_line_width(cr, 1);
    // The half pixel puts the one-pixel rule on row 92 alone instead of blurring it over two.
    cairo_move_to(cr, 10, 92.5);
    cairo_line_to(cr, 254, 92.5);
    cairo_stroke(cr);
    Cells(cr, {{264, 0, 112, 32, BtnState::Normal, u8"OK"}, {264, 32, 112, 32, BtnState::Pressed, u8"OK"}});
    // Gauge bar fills by owner byte: 0 neutral, 1-8 the countries.
    for (int k = 0; k < 9; ++k) FillRect(cr, 264, 64 + 10 * k, 128, 10, SideColour(k));
    return canvas.ToOpaque(kPanelFace);
}

// Each x is the sum of the widths before it, and the last column ends at 408 + 64 = 472, the
// sheet's width. Changing one width means shifting the columns after it.
Image WeaponListHeaders() {
    Canvas canvas(472, 66);
    cairo_t* cr = canvas.Cr();
    static const int x[5] = {0, 120, 320, 360, 408}, w[5] = {120, 200, 40, 48, 64};
    static const char8_t* const labels[5] = {u8"種別", u8"兵器名", u8"機数", u8"価格", nullptr};
    std::vector<StripCell> cells;
    for (int g = 0; g < 5; ++g)
        for (int s = 0; s < 2; ++s)
            cells.push_back({double(x[g]), 24.0 * s, double(w[g]), 24, kStates[s], labels[g]});
    Cells(cr, cells);
    FillRect(cr, 0, 48, 472, 18, {236, 240, 248});
    return canvas.ToOpaque({236, 240, 248});
}

}  // namespace

void GenButtons(const Context&, Output& out) {
    // Entries that leave out the last value keep the label size of 12. The glyph count sets the
    // sheet's width whatever the number of labels.
    const std::vector<Strip> strips = {
        {"btn24x20.bmp", 24, 20, 2, {0, 20, 20, -1}, {u8"No", u8"型"}, 11},
        {"btn28x20.bmp", 28, 20, 1, {0, 20, 20, -1}, {u8"経験"}, 11},
        {"btn32x20.bmp", 32, 20, 3, {0, 20, 20, -1}, {u8"機数", u8"疲労", u8"燃料"}, 11},
        {"btn48x16.bmp", 48, 16, 4, {0, 16, 32, -1}, {u8"詳細", u8"改名", u8"位置", u8"解散"}, 11},
        {"btn48x20.bmp",
         48,
         20,
         11,
         {0, 20, 40, -1},
         {nullptr, nullptr, nullptr, nullptr, u8"状態", u8"HEX", u8"建物", u8"収入", u8"部隊", u8"撃破",
          u8"損失"}},
        {"btn68x20.bmp", 68, 20, 1, {0, 20, 20, -1}, {u8"価格"}},
        {"btn96x20.bmp", 96, 20, 1, {0, 20, 20, -1}, {u8"タイプ"}},
        {"btn272x20.bmp", 272, 20, 1, {0, 20, 20, -1}, {u8"名前"}},
        {"btn100x26.bmp",
         100,
         26,
         6,
         {0, 26, 52, 78},
         {u8"戻る", u8"次へ", u8"開始", u8"マップ設定", u8"ルール設定", u8"閉じる"}},
        {"btn228x20.bmp", 228, 20, 2, {0, 20, 20, -1}, {u8"兵器名", u8"部隊名"}},
    };
    for (const Strip& s : strips) WriteStrip(out, s);
    out.WriteBmp("bmp/cmark18_14.bmp", ColourMarks());
    out.WriteBmp("bmp/change_btn.bmp", ChangeButtons());
    out.WriteBmp("bmp/edit_btn.bmp", EditButtons());
    out.WriteBmp("bmp/end_btn.bmp", EndButtons());
    out.WriteBmp("bmp/filltroop.bmp", FillTroop());
    out.WriteBmp("bmp/income.bmp", Income());
    out.WriteBmp("bmp/list_weap.bmp", WeaponListHeaders());
}

}  // namespace assetgen
