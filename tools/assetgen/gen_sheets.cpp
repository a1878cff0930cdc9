// The weapon and troop data sheets and the arms change background: panels with the
// labels and wells beside the places the windows fill with figures.
#include <cstdio>
#include <vector>

#include "tools/assetgen/art.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/sheet_marks.h"
#include "tools/assetgen/ui_art.h"

namespace assetgen {

namespace {

// The attack table's heading and its five row wells, rows ending at 544 + shift ... 608 + shift.
void AttackTableFrame(cairo_t* cr, int shift) {
    // A shift of 0 puts the well at y 530 to 612 and the headings at 514 to 528, while
    // ArmChangeBackground passes -80 and gets 450 to 532 for its shorter canvas. The one well
    // spans the five 16 pixel rows, so a change of row count or pitch must also change its height
    // of 82.
    const int top = 528 + shift;
    PaintWell(cr, 8, top + 2, 704, 82);
    static const struct {
        const char8_t* text;
        int x, w;
    } heads[] = {{u8"武装", 16, 190}, {u8"命中", 214, 26}, {u8"空", 246, 16}, {u8"ヘ", 266, 16},
                 {u8"硬", 286, 16},   {u8"軟", 306, 16},   {u8"艦", 326, 16}, {u8"潜", 346, 16},
                 {u8"特", 366, 16},   {u8"高", 394, 16},   {u8"低", 418, 16}, {u8"地", 442, 16},
                 {u8"海", 466, 16},   {u8"中", 490, 16},   {u8"用", 518, 16}, {u8"E", 532, 12},
                 {u8"直間", 554, 28}, {u8"移", 594, 16},   {u8"範", 622, 16}, {u8"建物", 646, 30},
                 {u8"価格", 682, 28}};
    // The 14 pixel label height equals the offset from top, so the headings end exactly at top,
    // two pixels above the well.
    for (const auto& h : heads) PaintLabel(cr, h.text, h.x, top - 14, h.w, 14, 10);
}

// Unlike the attack table, this block takes no shift: its coordinates are absolute and fit the
// lower right part of the 640 pixel high sheet. The labels at y 394 start where the 82 pixel well
// from 312 ends.
void ArmsFrame(cairo_t* cr) {
    PaintLabel(cr, u8"武装", 452, 296, 60, 16);
    PaintWell(cr, 452, 312, 252, 82);
    PaintLabel(cr, u8"兵力", 456, 394, 40, 16);
    PaintWell(cr, 520, 394, 38, 16);
    PaintLabel(cr, u8"燃料", 582, 394, 40, 16);
    PaintWell(cr, 628, 394, 50, 16);
    PaintLabel(cr, u8"移動", 456, 414, 40, 16);
    PaintWell(cr, 528, 414, 20, 16);
    PaintLabel(cr, u8"高速", 600, 414, 40, 16);
    PaintWell(cr, 664, 414, 20, 16);
    PaintLabel(cr, u8"軽減", 456, 434, 40, 16);
    PaintWell(cr, 528, 434, 20, 16);
}

// Both sheets share one layout, so moving a common field moves it on the weapon sheet and the
// troop sheet alike. With troop set, a further block is painted in the upper right corner and
// nothing else changes.
Image WeaponSheet(bool troop) {
    Canvas canvas(720, 640);
    cairo_t* cr = canvas.Cr();
    PaintPanel(cr, 0, 0, 720, 640);
    PaintWell(cr, 74, 12, 216, 20);
    PaintWell(cr, 74, 36, 100, 16);
    PaintWell(cr, 330, 16, 100, 16);
    PaintLabel(cr, u8"価格", 340, 36, 48, 16);
    PaintWell(cr, 390, 36, 40, 16);
    PaintWell(cr, 44, 52, 360, 160, {14, 18, 26});
    PaintLabel(cr, u8"機数", 20, 210, 56, 16);
    PaintWell(cr, 78, 210, 16, 16);
    PaintLabel(cr, u8"搭載", 150, 206, 56, 18);
    PaintWell(cr, 206, 204, 52, 22);
    PaintLabel(cr, u8"移動", 310, 206, 56, 18);
    PaintWell(cr, 366, 204, 60, 22);
    PaintLabel(cr, u8"格納", 20, 228, 72, 18);
    // Six wells at a pitch of 56 run from x 94 to 426, with four pixels between neighbours.
    for (int k = 0; k < 6; ++k) PaintWell(cr, 94 + 56 * k, 226, 52, 22);
    static const char8_t* const rows[3] = {u8"索敵", u8"防御", u8"ZOC"};
    static const char8_t* const layers[5] = {u8"高空", u8"低空", u8"地上", u8"海上", u8"海中"};
    // The rows stand 22 pixels apart and the layers 64 apart. The label fills the first 30 pixels
    // of a layer and its well follows directly, so row 1, layer 2 has its label at (208, 276) and
    // its well at (238, 276).
    for (int r = 0; r < 3; ++r) {
        PaintLabel(cr, rows[r], 14, 254 + 22 * r, 60, 16);
        for (int k = 0; k < 5; ++k) {
            PaintLabel(cr, layers[k], 80 + 64 * k, 254 + 22 * r, 30, 16, 10);
            PaintWell(cr, 110 + 64 * k, 254 + 22 * r, 16, 16);
        }
    }
    PaintWell(cr, 12, 334, 424, 44, {30, 34, 44});
    PaintLabel(cr, u8"地形移動", 12, 400, 120, 16);
    for (int line = 0; line < 2; ++line)
        for (int v = 0; v < 25; ++v) PaintWell(cr, 13 + 17 * v, 418 + 36 * line, 14, 16);
    ArmsFrame(cr);
    AttackTableFrame(cr, 0);
    // This block ends at y 276, where the carried troops well (152 + 124) stops, and so stays
    // clear of ArmsFrame, which begins at y 296.
    if (troop) {
        PaintWell(cr, 500, 44, 200, 16);
        PaintLabel(cr, u8"経験", 540, 66, 40, 16);
        PaintWell(cr, 578, 66, 46, 16);
        PaintWell(cr, 622, 68, 84, 12, {14, 18, 26});
        PaintLabel(cr, u8"機数", 440, 88, 44, 16);
        PaintWell(cr, 482, 88, 34, 16);
        PaintLabel(cr, u8"疲労", 526, 88, 40, 16);
        PaintWell(cr, 566, 88, 16, 16);
        PaintLabel(cr, u8"位置", 456, 110, 50, 16);
        PaintWell(cr, 506, 110, 82, 16);
        PaintLabel(cr, u8"搭載部隊", 452, 136, 100, 16);
        PaintWell(cr, 452, 152, 256, 124, {30, 34, 44});
    }
    return canvas.ToOpaque(kPanelFace);
}

Image ArmChangeBackground() {
    Canvas canvas(720, 560);
    cairo_t* cr = canvas.Cr();
    PaintPanel(cr, 0, 0, 720, 560);
    // s % 2 picks the column and s / 2 the row: s = 3 lands at (280, 208). The lower pair ends at
    // y 400, above the table headings, which the shift of -80 puts at y 434.
    for (int s = 0; s < 4; ++s) PaintWell(cr, 8 + 272 * (s % 2), 8 + 200 * (s / 2), 264, 192, {30, 34, 44});
    AttackTableFrame(cr, -80);
    return canvas.ToOpaque(kPanelFace);
}

// A mark cell: a small plate with a label.
void Mark(cairo_t* cr, const char8_t* text, double x, double y, double w, double h, Rgb plate,
          double px = 10) {
    // The plate is inset by one pixel on every side, so two marks whose cells touch still show a
    // two pixel gap.
    FillRect(cr, x + 1, y + 1, w - 2, h - 2, plate);
    // The highlight, the plate colour mixed 0.3 towards white, covers the plate's top pixel line
    // and must therefore be painted after it.
    FillRect(cr, x + 1, y + 1, w - 2, 1, Mix(plate, Rgb{255, 255, 255}, 0.3));
    PaintLabel(cr, text, x, y, w, h, px, Align::Centre, {240, 244, 250});
}

}  // namespace

// It writes no file but paints at fixed places into the caller's context, and it stands outside
// the unnamed namespace so that other sources can call it. The blocks are packed edge to edge: the
// shape change button ends at x 272, where the movement marks begin, and the layer marks end at
// 392, where the set buttons begin.
void PaintSheetPanelCells(cairo_t* cr) {
    // Labels of the sheet buttons (normal row, then pressed one pixel lower).
    static const char8_t* const steps[3] = {u8"前へ", u8"次へ", u8"閉じる"};
    for (int s = 0; s < 2; ++s) {
        const BtnState st = kStates[s];
        for (int g = 0; g < 3; ++g) PaintButtonLabel(cr, steps[g], 72 * g, 176 + 24 * s, 72, 24, st, 12);
        PaintButtonLabel(cr, u8"変形", 216, 176 + 24 * s, 56, 24, st, 12);
        static const char8_t* const sets[4] = {u8"装備1", u8"装備2", u8"装備3", u8"装備4"};
        for (int g = 0; g < 4; ++g) PaintButtonLabel(cr, sets[g], 392 + 48 * g, 264 + 16 * s, 48, 16, st, 10);
    }
    // Movement types 0-17.
    static const char8_t* const moves[18] = {u8"高空",    u8"低空",  u8"ｷｬﾀﾋﾟﾗA", u8"ｷｬﾀﾋﾟﾗB", u8"ｷｬﾀﾋﾟﾗC",
                                             u8"ｷｬﾀﾋﾟﾗD", u8"車両A", u8"車両B",   u8"車両C",   u8"歩兵A",
                                             u8"歩兵B",   u8"歩兵C", u8"海上A",   u8"海上B",   u8"海上C",
                                             u8"海中A",   u8"海中B", u8"ﾎﾊﾞｰ"};
    // The index is the movement type, but the cells do not follow in that order. Type 17 sits
    // between 10 and 12 on the second line, and types 11 and 16 are stacked below the right hand
    // column at y 230 and 212. The ability and class rows end at x 630 and 636, which leaves x 664
    // free for those two.
    const int moveCells[18][2] = {{272, 176}, {328, 176}, {384, 176}, {440, 176}, {496, 176}, {552, 176},
                                  {608, 176}, {664, 176}, {272, 194}, {328, 194}, {384, 194}, {664, 230},
                                  {496, 194}, {552, 194}, {608, 194}, {664, 194}, {664, 212}, {440, 194}};
    for (int t = 0; t < 18; ++t) Mark(cr, moves[t], moveCells[t][0], moveCells[t][1], 56, 18, {50, 90, 70});
    // Carried classes, bit 7 first.
    static const char8_t* const classes[8] = {u8"艦載機", u8"VTOL",   u8"ヘリ", u8"重車両",
                                              u8"車両",   u8"軽車両", u8"歩兵", u8"ﾎﾊﾞｰ"};
    // The cell for bit b is at 252 + 48 * (7 - b), so bit 7 is at x 252 and bit 0 at x 588.
    for (int i = 0; i < 8; ++i) Mark(cr, classes[i], 252 + 48 * i, 244, 48, 18, {70, 70, 110});
    // Layers and jamming.
    static const char8_t* const layers[5] = {u8"高空", u8"低空", u8"地上", u8"海上", u8"海中"};
    for (int l = 0; l < 5; ++l) Mark(cr, layers[l], 112 + 56 * l, 264, 56, 16, {40, 70, 110}, 11);
    Mark(cr, u8"正常", 0, 264, 56, 16, {40, 90, 50}, 11);
    Mark(cr, u8"妨害中", 56, 264, 56, 16, {120, 40, 70}, 11);
    // Ability marks, two lines.
    static const char8_t* const first[15] = {u8"探知", u8"対地", u8"妨害", u8"ECM",  u8"ZOC",
                                             u8"輸送", u8"艦載", u8"VTOL", u8"硬",   u8"軟",
                                             u8"占領", u8"破壊", u8"弾道", u8"変形", u8"補給"};
    for (int i = 0; i < 15; ++i) Mark(cr, first[i], 42 * i, 224, 42, 20, {110, 80, 40});
    static const char8_t* const second[6] = {u8"降下", u8"架橋", u8"陣地", u8"隠密", u8"揚陸", u8"潜航"};
    // Six marks of 42 pixels end at x 252, exactly where the carried classes on the same line
    // start.
    for (int i = 0; i < 6; ++i) Mark(cr, second[i], 42 * i, 244, 42, 20, {110, 80, 40});
}

namespace {

// A weapon's sheet picture: its pictogram large on a ground, a sky or a sea band, keyed on black.
Image WeaponPicture(const MasterData& d, const WeaponInfo& w) {
    Canvas canvas(320, 140);
    cairo_t* cr = canvas.Cr();
    // Layers 0 and 1 get the sky colour, layer 2 the ground colour and higher numbers the sea
    // colour, in the order of the layer labels used above.
    const Rgb band = w.layer <= 1 ? Rgb{70, 110, 160} : w.layer == 2 ? Rgb{96, 104, 70} : Rgb{40, 80, 120};
    FillRect(cr, 0, 0, 320, 140, Scale(band, 0.55));
    FillRect(cr, 0, 100, 320, 40, band);
    // A type number past the end of the table yields an empty name instead of an out of range
    // read, and the pictogram is then chosen with the number and that empty name.
    const std::string type =
        w.weaponType < static_cast<int>(d.weaponTypes.size()) ? d.weaponTypes[w.weaponType] : "";
    cairo_save(cr);
    // The translation comes before the scaling, otherwise the offset would be tripled too. A 32
    // unit pictogram becomes 96 pixels, and (320 - 96) / 2 = 112 and (140 - 96) / 2 = 22 centre
    // it.
    cairo_translate(cr, 112, 22);
    cairo_scale(cr, 3.0, 3.0);
    DrawPicto(cr, PictoForType(w.weaponType, type), {222, 226, 214}, {30, 34, 40}, 1.0);
    cairo_restore(cr);
    return canvas.ToKeyed();
}

}  // namespace

void GenSheets(const Context& ctx, Output& out) {
    // The picture number is the index here, so numbers in the weapon data must stay below 1000.
    std::vector<bool> done(1000, false);
    for (const WeaponInfo& w : ctx.data.weapons) {
        // Weapons may share a picture number. The first one in the data decides the layer and
        // pictogram drawn, and later ones are skipped. The test for zero or less must come first,
        // because it guards the index.
        if (w.picture <= 0 || done[w.picture]) continue;
        done[w.picture] = true;
        char name[32];
        // The number is padded to three digits, so picture 7 becomes unit/007.bmp.
        std::snprintf(name, sizeof name, "unit/%03d.bmp", w.picture);
        out.WriteBmp(name, WeaponPicture(ctx.data, w));
    }
    out.WriteBmp("bmp/info_heiki.bmp", WeaponSheet(false));
    out.WriteBmp("bmp/info_butai.bmp", WeaponSheet(true));
    out.WriteBmp("bmp/change_bg.bmp", ArmChangeBackground());
}

}  // namespace assetgen
