// The picture popups and decision dialogs of a turn: the think-progress window, the event
// notice, the gauge notices, the game-end notice, the attack preview and the merge dialog.
#include <cmath>
#include <string>

#include "tools/assetgen/art.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/ui_art.h"

namespace assetgen {

namespace {

// Draws the sheets for the popups and dialogs of a turn, each builder painting one canvas that
// GenPopups writes out as a bitmap. The sheets either hold one window or pack several variants at
// a fixed pitch, so a cell is found from its index times the cell size. Frame is painted right
// after the panel it belongs to, before the wells and labels; its two-pixel stroke is inset by one
// so that it stays inside the box. The builders share nothing but this helper, and the three gauge
// notices come from the same function with another title and tint.
void Frame(cairo_t* cr, double x, double y, double w, double h) {
    SetColour(cr, {24, 28, 36});
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, x + 1, y + 1, w - 2, h - 2);
    cairo_stroke(cr);
}

// 592 x 248: two backgrounds, six animation frames, the bar and its fills, the button faces.
Image Think() {
    Canvas canvas(592, 248);
    cairo_t* cr = canvas.Cr();
    for (int d = 0; d < 2; ++d) {
        // The backgrounds lie on a diagonal, at (0, 0) and (296, 160). The bar fills and button
        // faces use the free area to the left of the second one.
        const double x = 296.0 * d, y = 160.0 * d;
        PaintPanel(cr, x, y, 296, 88, d ? Rgb{70, 58, 82} : kPanelFace);
        Frame(cr, x, y, 296, 88);
        PaintWell(cr, x + 6, y + 6, 76, 76);
        PaintLabel(cr, d ? u8"委任中" : u8"思考中", x + 84, y + 14, 140, 20, 13);
        PaintWell(cr, x + 78, y + 40, 204, 20);
        // The trough is 200 x 16, the same size as a bar fill below, so a fill covers it exactly.
        // The well around it leaves two pixels on each side.
        FillRect(cr, x + 80, y + 42, 200, 16, {30, 34, 44});
        PaintLabel(cr, d ? u8"委任を解除できます" : u8"コンピュータ思考中", x + 84, y + 62, 200, 18, 11);
    }
    // Six frames of a turning radar sweep.
    for (int k = 0; k < 6; ++k) {
        const double x = 200 + 72.0 * k, y = 88;
        FillRect(cr, x, y, 72, 72, {16, 24, 20});
        SetColour(cr, {60, 200, 110});
        cairo_set_line_width(cr, 2);
        Circle(cr, x + 36, y + 36, 28);
        cairo_stroke(cr);
        // Steps of 60 degrees. As y grows downwards in cairo, the hand turns clockwise: k = 0
        // points right, k = 1 down and to the right.
        const double a = k * M_PI / 3;
        cairo_move_to(cr, x + 36, y + 36);
        cairo_line_to(cr, x + 36 + 28 * std::cos(a), y + 36 + 28 * std::sin(a));
        cairo_stroke(cr);
    }
    // Bar fills by country 0-7, then the civilian side.
    for (int c = 0; c < 9; ++c) FillRect(cr, 0, 88 + 16.0 * c, 200, 16, SideColour(c < 8 ? c + 1 : 0));
    static const char8_t* faces[2] = {u8"停止", u8"再開"};
    // Stop and resume are laid out by column, with the held look below the normal one.
    for (int s = 0; s < 2; ++s)
        for (int held = 0; held < 2; ++held) {
            const BtnState st = held ? BtnState::Pressed : BtnState::Normal;
            PaintButton(cr, 200 + 48.0 * s, 160 + 24.0 * held, 48, 24, st);
            PaintButtonLabel(cr, faces[s], 200 + 48.0 * s, 160 + 24.0 * held, 48, 24, st, 11);
        }
    // Unlike the faces above, the two looks of the release button sit side by side: normal at x =
    // 200, held at x = 248.
    for (int held = 0; held < 2; ++held) {
        const BtnState st = held ? BtnState::Pressed : BtnState::Normal;
        PaintButton(cr, 200 + 48.0 * held, 208, 48, 24, st);
        PaintButtonLabel(cr, u8"解除", 200 + 48.0 * held, 208, 48, 24, st, 11);
    }
    return canvas.ToOpaque(kPanelFace);
}

Image EventNotice() {
    Canvas canvas(284, 56);
    cairo_t* cr = canvas.Cr();
    PaintPanel(cr, 0, 0, 284, 56, {44, 52, 70});
    Frame(cr, 0, 0, 284, 56);
    PaintWell(cr, 10, 10, 36, 36, {12, 16, 22});
    // Uses the panel's own bluish colour as the backing, not kPanelFace as most sheets here do.
    return canvas.ToOpaque({44, 52, 70});
}

// One 224 x 168 cell for every building row (0-20), the spare rows up to the pillbox row 19,
// each with a title, a building shape and the gauge track at (88, 151).
Image GaugeSheet(const char8_t* title, Rgb tint) {
    constexpr int kRows = 21;
    Canvas canvas(224, 168 * kRows);
    cairo_t* cr = canvas.Cr();
    for (int r = 0; r < kRows; ++r) {
        // Everything in the cell is offset from this row. Building row 2, for example, starts at
        // 336 and has its gauge track at 487.
        const double y = 168.0 * r;
        PaintPanel(cr, 0, y, 224, 168);
        Frame(cr, 0, y, 224, 168);
        PaintWell(cr, 8, y + 8, 208, 132, {30, 36, 48});
        FillRect(cr, 12, y + 12, 200, 124, tint, 0.25);
        // A building silhouette: wider for the larger building rows.
        const double w = r == 19 ? 60 : 60 + 4 * (r % 10), h = r == 19 ? 34 : 50 + 3 * (r % 7);
        // The shape is centred on x = 112 and stands on y + 128, so a greater height moves just
        // the roof. Row 9 gives 96 x 56. Row 19 is set apart as a low 60 x 34 block.
        FillRect(cr, 112 - w / 2, y + 128 - h, w, h, {150, 156, 170});
        // The windows hang 8 pixels below the roof and need 48 pixels from the left wall, which
        // fits even the narrowest width of 60.
        for (int i = 0; i < 3; ++i)
            FillRect(cr, 112 - w / 2 + 8 + 16.0 * i, y + 136 - h, 8, 10, {60, 70, 90});
        DrawText(cr, title, 12, y + 14, 200, 18, TextStyle{14, true, {236, 240, 248}, Align::Left});
        PaintLabel(cr, u8"耐久", 16, y + 146, 64, 20, 12);
        // The empty track ends at x = 216, flush with the picture well above. It must keep its
        // place in each cell of all three gauge sheets.
        FillRect(cr, 88, y + 151, 128, 10, {20, 22, 28});
    }
    return canvas.ToOpaque(kPanelFace);
}

Image GameEnd() {
    static const char8_t* titles[5] = {u8"首都制圧", u8"全滅", u8"勝利", u8"降伏", u8"終戦"};
    static const Rgb tints[5] = {{160, 60, 40}, {90, 40, 40}, {200, 160, 40}, {120, 120, 130}, {60, 90, 150}};
    Canvas canvas(336, 268 * 5);
    cairo_t* cr = canvas.Cr();
    // Titles and tints are paired by index, and the index also fixes the cell: surrender, i = 3,
    // starts at row 804. Reordering one list alone would give an ending the wrong colour.
    for (int i = 0; i < 5; ++i) {
        const double y = 268.0 * i;
        PaintPanel(cr, 0, y, 336, 268, {40, 44, 56});
        Frame(cr, 0, y, 336, 268);
        PaintWell(cr, 10, y + 10, 316, 200, {20, 24, 32});
        FillRect(cr, 14, y + 14, 308, 192, tints[i], 0.6);
        DrawTextOutlined(cr, titles[i], 14, y + 80, 308, 40, TextStyle{32, true, {250, 250, 250}},
                         {20, 20, 20});
    }
    return canvas.ToOpaque({40, 44, 56});
}

Image AttackPanel() {
    Canvas canvas(600, 368);
    cairo_t* cr = canvas.Cr();
    PaintPanel(cr, 0, 0, 600, 368);
    Frame(cr, 0, 0, 600, 368);
    // Both halves use one layout shifted by 300, with the attacker on the left.
    for (int s = 0; s < 2; ++s) {
        const double x = 300.0 * s;
        PaintWell(cr, x + 8, x ? 8 : 8, 286, 100, {30, 36, 48});
        PaintLabel(cr, s ? u8"防御側" : u8"攻撃側", x + 12, 50, 50, 16, 11);
        PaintWell(cr, x + 8, 110, 286, 114, {30, 36, 48});
        // These headings lie across the gap between the first two wells, so they must be painted
        // after both or a well would cover part of them.
        PaintLabel(cr, u8"攻撃", x + 228, 100, 28, 12, 10);
        PaintLabel(cr, u8"威力", x + 252, 100, 28, 12, 10);
        PaintWell(cr, x + 8, 232, 286, 96, {30, 36, 48});
        PaintLabel(cr, u8"威力", x + 12, 244, 40, 14, 11);
        PaintLabel(cr, u8"攻撃", x + 12, 278, 40, 14, 11);
        PaintLabel(cr, u8"防御", x + 12, 312, 40, 14, 11);
        PaintLabel(cr, u8"基本", x + 100, 262, 30, 14, 10);
        PaintLabel(cr, u8"経験", x + 144, 262, 30, 14, 10);
        // The one factor that differs by side: indirect fire for the attacker, terrain for the
        // defender.
        PaintLabel(cr, s ? u8"地形" : u8"間接", x + 192, 262, 30, 14, 10);
        PaintLabel(cr, u8"遮蔽", x + 240, 262, 30, 14, 10);
    }
    return canvas.ToOpaque(kPanelFace);
}

Image MergePanel() {
    Canvas canvas(438, 127);
    cairo_t* cr = canvas.Cr();
    PaintPanel(cr, 0, 0, 438, 127);
    PaintWell(cr, 6, 6, 36, 36);
    // Mirrors the left picture well: 438 - 36 - 6 = 396. The labels are not mirrored but shifted
    // by 214, so fuel comes before fatigue on both sides.
    PaintWell(cr, 396, 6, 36, 36);
    PaintLabel(cr, u8"燃料", 96, 26, 30, 14, 10);
    PaintLabel(cr, u8"疲労", 150, 26, 30, 14, 10);
    PaintLabel(cr, u8"燃料", 310, 26, 30, 14, 10);
    PaintLabel(cr, u8"疲労", 364, 26, 30, 14, 10);
    return canvas.ToOpaque(kPanelFace);
}

}  // namespace

void GenPopups(const Context&, Output& out) {
    out.WriteBmp("bmp/think.bmp", Think());
    out.WriteBmp("bmp/event_s.bmp", EventNotice());
    out.WriteBmp("bmp/occupation.bmp", GaugeSheet(u8"占領", {80, 140, 220}));
    out.WriteBmp("bmp/destruction.bmp", GaugeSheet(u8"破壊", {220, 70, 50}));
    out.WriteBmp("bmp/repair.bmp", GaugeSheet(u8"修理", {70, 200, 110}));
    out.WriteBmp("bmp/end_s.bmp", GameEnd());
    out.WriteBmp("bmp/panel_fig1.bmp", AttackPanel());
    out.WriteBmp("bmp/merge.bmp", MergePanel());
}

}  // namespace assetgen
