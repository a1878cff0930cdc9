// The info panel, the tool and command windows and the hover frame of the map.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "tools/assetgen/art.h"
#include "tools/assetgen/command_icons.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/sheet_marks.h"
#include "tools/assetgen/ui_art.h"

namespace assetgen {

namespace {

// Paints the map's side panel, tool window, command window and hover frame, and hands each
// finished picture to the output as a bitmap. GenPanels drives it, calling one builder per bitmap;
// the builders share no state, so their order is free. Most open a Canvas, paint through its cairo
// context and convert it to an Image, while the hover frame sets its pixels directly. The button
// strip is the exception in size: five painters share one canvas there, and each keeps to fixed
// cells, so moving a cell means checking the neighbours painted by the others.
void Separator(cairo_t* cr, double y, const char8_t* title) {
    FillRect(cr, 2, y, 204, 1, {24, 28, 36});
    FillRect(cr, 2, y + 1, 204, 1, {104, 116, 138});
    if (title) PaintLabel(cr, title, 150, y - 14, 54, 13, 10, Align::Right, {150, 166, 190});
}

// The info panel's static picture: frames and labels beside the boxes the code fills.
Image PanelBackground() {
    Canvas canvas(208, 660);
    cairo_t* cr = canvas.Cr();
    // The relief stops at row 652. The 8 rows below it hold nothing but the face colour and the
    // right edge line, so they are identical and can be repeated or stretched without distorting a
    // bevel.
    PaintPanel(cr, 0, 0, 208, 652);
    FillRect(cr, 0, 652, 208, 8, kPanelFace);  // plain rows, stretched when the panel is taller
    FillRect(cr, 0, 0, 208, 1, {120, 132, 154});
    // Runs the full 660 rows, not 652, so that the edge continues through the stretch rows.
    FillRect(cr, 207, 0, 1, 660, {24, 28, 36});
    // Mini-map and its controls.
    PaintWell(cr, 3, 3, 130, 130, {14, 18, 26});
    PaintLabel(cr, u8"索敵", 4, 136, 38, 20);
    PaintLabel(cr, u8"部隊", 4, 160, 38, 20);
    // Status rows.
    Separator(cr, 181, nullptr);
    PaintLabel(cr, u8"ターン", 6, 186, 42, 16);
    PaintWell(cr, 47, 187, 62, 14);
    PaintLabel(cr, u8"ﾌｪｲｽﾞ", 116, 186, 42, 16);
    PaintWell(cr, 159, 185, 42, 16);
    PaintLabel(cr, u8"資金", 6, 206, 42, 16);
    PaintWell(cr, 47, 207, 62, 14);
    PaintLabel(cr, u8"相場", 120, 206, 38, 16);
    PaintWell(cr, 159, 207, 42, 14);
    PaintWell(cr, 6, 226, 196, 16, {30, 34, 44});
    // Unit rows.
    Separator(cr, 249, nullptr);
    PaintWell(cr, 7, 255, 194, 14);
    PaintWell(cr, 7, 275, 194, 14);
    PaintWell(cr, 7, 295, 34, 34, {30, 34, 44});
    PaintWell(cr, 79, 291, 18, 18, {30, 34, 44});
    PaintWell(cr, 99, 295, 86, 14);
    PaintLabel(cr, u8"経験", 46, 310, 32, 16, 11);
    PaintLabel(cr, u8"機数", 4, 334, 32, 16);
    PaintWell(cr, 35, 335, 32, 14);
    PaintLabel(cr, u8"燃料", 72, 334, 32, 16);
    PaintWell(cr, 103, 335, 44, 14);
    PaintLabel(cr, u8"疲労", 152, 334, 32, 16);
    PaintWell(cr, 183, 335, 14, 14);
    PaintLabel(cr, u8"移動", 40, 354, 32, 16);
    PaintWell(cr, 71, 355, 14, 14);
    PaintLabel(cr, u8"高速", 140, 354, 32, 16);
    PaintWell(cr, 171, 355, 14, 14);
    PaintLabel(cr, u8"ECM", 4, 372, 32, 16);
    PaintLabel(cr, u8"階層", 104, 372, 32, 16);
    PaintWell(cr, 135, 371, 62, 18);
    FillRect(cr, 6, 406, 196, 16, {40, 48, 62});
    PaintLabel(cr, u8"武装", 8, 406, 96, 16, 11);
    PaintLabel(cr, u8"射程", 144, 406, 28, 16, 11, Align::Centre);
    PaintLabel(cr, u8"弾数", 176, 406, 28, 16, 11, Align::Centre);
    PaintWell(cr, 6, 423, 196, 82, {26, 30, 40});
    // Hex rows.
    Separator(cr, 527, nullptr);
    PaintWell(cr, 35, 535, 98, 14);
    PaintLabel(cr, u8"収入", 140, 534, 32, 16);
    PaintWell(cr, 171, 535, 26, 14);
    PaintWell(cr, 7, 555, 34, 34, {30, 34, 44});
    PaintLabel(cr, u8"索敵", 64, 554, 32, 16);
    PaintWell(cr, 95, 555, 56, 14);
    PaintLabel(cr, u8"回避", 46, 574, 50, 16);
    PaintWell(cr, 97, 575, 104, 14);
    PaintLabel(cr, u8"占領", 40, 594, 32, 16);
    PaintLabel(cr, u8"耐久", 40, 614, 32, 16);
    PaintLabel(cr, u8"座標", 40, 634, 32, 16);
    PaintWell(cr, 71, 635, 74, 14);
    return canvas.ToOpaque(kPanelFace);
}

// A labelled three-state button strip cell at (x, y).
void Button(cairo_t* cr, double x, double y, double w, double h, BtnState s, const char8_t* label,
            double px = 12, Rgb face = kButtonFace) {
    PaintButton(cr, x, y, w, h, s, face);
    // A null label leaves the bare face, which PanelButtons uses for its blank strips.
    if (label) PaintButtonLabel(cr, label, x, y, w, h, s, px);
}

// Fills the top of the strip. The three tabs are 64 wide and end at x = 192, where the layer
// buttons begin; those end at 352, where the layer plates begin.
void PanelTabsAndLayers(cairo_t* cr) {
    static const char8_t* tabs[3] = {u8"地形", u8"勢力", u8"部隊"};
    static const char8_t* layers[5] = {u8"高空", u8"低空", u8"地上", u8"海上", u8"海中"};
    for (int g = 0; g < 3; ++g)
        for (int s = 0; s < 2; ++s) Button(cr, 64 * g, 22 * s, 64, 22, kStates[s], tabs[g]);
    // The offset of 6 cells skips the tabs: g = 0 gives 32 * 6 = 192, and g = 4 ends at 352.
    for (int g = 0; g < 5; ++g)
        for (int s = 0; s < 2; ++s) Button(cr, 32 * (g + 6), 20 * s, 32, 20, kStates[s], layers[g], 11);
    for (int l = 0; l < 5; ++l) {
        FillRect(cr, 352 + 56 * l, 0, 56, 16, {34, 40, 54});
        PaintLabel(cr, layers[l], 352 + 56 * l, 0, 56, 16, 12, Align::Centre);
    }
    // The two jamming plates, normal and jammed, sit under the first two layer plates and end at x
    // = 464, where the experience badges start.
    FillRect(cr, 352, 16, 56, 16, {34, 40, 54});
    PaintLabel(cr, u8"正常", 352, 16, 56, 16, 11, Align::Centre, {150, 230, 150});
    FillRect(cr, 408, 16, 56, 16, {70, 30, 50});
    PaintLabel(cr, u8"妨害中", 408, 16, 56, 16, 11, Align::Centre, {255, 140, 180});
}

void PanelMarks(cairo_t* cr) {
    // Experience badges r 0-5: chevrons, more for higher ranks.
    for (int r = 0; r < 6; ++r) {
        // Badges run from right to left: rank 0 is at x = 544 and rank 5 at x = 464.
        double x = 544 - 16 * r, y = 16;
        FillRect(cr, x + 1, y + 1, 14, 14, r == 0 ? Rgb{90, 96, 110} : Rgb{170, 130, 40});
        SetColour(cr, {255, 240, 180});
        cairo_set_line_width(cr, 1.4);
        // The chevrons stop at three and each higher rank adds a dot, so rank 5 has three chevrons
        // and two dots. Rank 0 adds nothing to the path and keeps its grey plate.
        for (int k = 0; k < std::min(r, 3); ++k) {
            cairo_move_to(cr, x + 3, y + 5 + 3 * k);
            cairo_line_to(cr, x + 8, y + 2 + 3 * k);
            cairo_line_to(cr, x + 13, y + 5 + 3 * k);
        }
        // Strokes all chevrons at once and clears the path. Without that, the first arc below
        // would be joined by a line to the last chevron.
        cairo_stroke(cr);
        if (r > 3) {
            for (int k = 0; k < r - 3; ++k) {
                cairo_arc(cr, x + 5 + 6 * k, y + 12, 1.6, 0, 2 * M_PI);
                cairo_fill(cr);
            }
        }
    }
    // Two gauges lie side by side. The left one is a bright fill with a lighter top edge over its
    // empty track; the right one has two fill colours and a track, 8 rows each. Both end at row
    // 56.
    FillRect(cr, 352, 32, 100, 12, {90, 200, 255});
    FillRect(cr, 352, 32, 100, 3, {170, 230, 255});
    FillRect(cr, 352, 44, 100, 12, {40, 48, 60});
    FillRect(cr, 452, 32, 108, 8, {90, 220, 110});
    FillRect(cr, 452, 40, 108, 8, {250, 190, 60});
    FillRect(cr, 452, 48, 108, 8, {60, 66, 78});
    static const char8_t* sets[4] = {u8"装備1", u8"装備2", u8"装備3", u8"装備4"};
    // Each equipment set has two looks, grey at row 40 and blue directly below it at row 56, with
    // the same x for both.
    for (int i = 0; i < 4; ++i) {
        FillRect(cr, 192 + 40 * i, 40, 40, 16, {48, 56, 72});
        PaintLabel(cr, sets[i], 192 + 40 * i, 40, 40, 16, 10, Align::Centre, {190, 200, 214});
        FillRect(cr, 192 + 40 * i, 56, 40, 16, {60, 120, 200});
        PaintLabel(cr, sets[i], 192 + 40 * i, 56, 40, 16, 10, Align::Centre, {255, 255, 255});
    }
    // Side colours are counted from 1 here, so swatch 0 takes SideColour(1). The dimmed bar and
    // the light-framed one fit between the tabs, which end at row 44, and the phase icons, which
    // start at row 72.
    for (int i = 0; i < 8; ++i) {
        Rgb c = SideColour(i + 1);
        FillRect(cr, 24 * i + 2, 50, 20, 8, Scale(c, 0.7));
        FillRect(cr, 24 * i, 60, 24, 12, {250, 250, 240});
        FillRect(cr, 24 * i + 2, 62, 20, 8, c);
    }
    // Loss mark.
    SetColour(cr, {240, 70, 60});
    // The cross starts at x = 431 to stay clear of the critical-hit plate, which PanelButtons
    // later fills up to x = 428 on the same rows.
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 431, 59);
    cairo_line_to(cr, 441, 69);
    cairo_move_to(cr, 441, 59);
    cairo_line_to(cr, 431, 69);
    cairo_stroke(cr);
}

// One column per side and one row per phase. Phases count from 1, so p = 1 lands on row 72 and p =
// 6 ends at row 156.
void PanelPhaseIcons(cairo_t* cr) {
    static const char8_t* phases[6] = {u8"ﾐｻｲﾙ", u8"収入", u8"回復", u8"補給", u8"行動", u8"生産"};
    for (int c = 0; c <= 8; ++c)
        for (int p = 1; p <= 6; ++p) {
            // The ninth column cannot follow the others at 40 * 8 = 320, because the OK and cancel
            // faces and the small square buttons take x = 320 to 499. It goes to x = 500 instead.
            double x = c == 8 ? 500 : 40 * c, y = 58 + 14 * p;
            Rgb colour = SideColour(c == 8 ? 9 : c + 1);
            FillRect(cr, x, y, 40, 14, Scale(colour, 0.55));
            FillRect(cr, x + 1, y + 1, 38, 12, colour);
            TextStyle st;
            st.px = 11;
            // Bright side colours get dark text and the rest white, so the phase name stays
            // readable on each side's plate.
            st.colour = Luminance(colour) > 170 ? Rgb{20, 20, 24} : Rgb{255, 255, 255};
            DrawText(cr, phases[p - 1], x, y, 40, 14, st);
        }
}

void PanelButtons(cairo_t* cr) {
    static const char8_t* who[3] = {u8"自軍", u8"同盟", u8"敵軍"};
    // g / 2 selects the owner and its row, g % 2 the column and face colour. For g = 3 that is the
    // ally label, row 36, green. The pressed copies sit 64 pixels to the right with a face mixed
    // with white.
    for (int g = 0; g < 6; ++g) {
        double y = 16 + 20 * (g / 2);
        Rgb face = g % 2 == 0 ? Rgb{110, 80, 140} : Rgb{70, 120, 80};
        Button(cr, 560 + 32 * (g % 2), y, 32, 20, BtnState::Normal, who[g / 2], 11, face);
        Button(cr, 624 + 32 * (g % 2), y, 32, 20, BtnState::Pressed, who[g / 2], 11,
               Mix(face, Rgb{255, 255, 255}, 0.25));
    }
    // The classes used by the information windows. The 80x24 faces are drawn by the button alone:
    // glyph 0 confirms (the attack preview's attack, the battle result's close), glyph 1 cancels.
    static const char8_t* answer[2] = {u8"OK", u8"中止"};
    for (int s = 0; s < 3; ++s) {
        for (int g = 0; g < 2; ++g) Button(cr, 320 + 80 * g, 72 + 24 * s, 80, 24, kStates[s], answer[g]);
        // The square button stores its states in another order than the faces beside it: rows 0, 1
        // and 2 take kStates 0, 2 and 1.
        Button(cr, 480, 72 + 20 * s, 20, 20, kStates[s == 1 ? 2 : s == 2 ? 1 : 0], nullptr);
    }
    // Blank faces in two states. The last group ends at row 296, exactly where the attack-table
    // rows begin.
    for (int s = 0; s < 2; ++s) {
        for (int g = 0; g < 3; ++g) Button(cr, 72 * g, 176 + 24 * s, 72, 24, kStates[s], nullptr);
        for (int g = 0; g < 1; ++g) Button(cr, 216 + 56 * g, 176 + 24 * s, 56, 24, kStates[s], nullptr);
        for (int g = 0; g < 4; ++g) Button(cr, 392 + 48 * g, 264 + 16 * s, 48, 16, kStates[s], nullptr);
    }
    // Plates of the weapon sheets: attack-table rows and highlight bars.
    for (int i = 0; i < 5; ++i)
        FillRect(cr, 0, 296 + 16 * i, 704, 16, i % 2 ? Rgb{44, 52, 66} : Rgb{52, 60, 76});
    // Five bars of 22 rows from row 392 end at 502, the canvas height. The mix factor grows from 0
    // to 0.6, so each bar is a step further from the first blue.
    for (int i = 0; i < 5; ++i)
        for (int x : {0, 284})
            FillRect(cr, x, 392 + 22 * i, 284, 22, Mix(Rgb{60, 110, 190}, Rgb{40, 48, 62}, i * 0.15));
    FillRect(cr, 352, 56, 76, 16, {160, 40, 30});
    PaintLabel(cr, u8"クリティカル", 352, 56, 76, 16, 11, Align::Centre, {255, 240, 200});
}

Image PanelButtonStrip() {
    Canvas canvas(720, 502);
    cairo_t* cr = canvas.Cr();
    PanelTabsAndLayers(cr);
    PanelMarks(cr);
    PanelPhaseIcons(cr);
    PanelButtons(cr);
    // Runs last, so whatever it paints lies on top of the cells drawn before it.
    PaintSheetPanelCells(cr);
    Image img = canvas.ToKeyed();
    return img;
}

Image ToolBackground() {
    Canvas canvas(168, 192);
    cairo_t* cr = canvas.Cr();
    PaintPanel(cr, 0, 0, 168, 192);
    // Top left corners of the 80x24 buttons; the wider steps in y, such as 4 to 32, separate the
    // groups.
    static const int spots[12][2] = {{4, 4},  {84, 4},  {4, 32},  {84, 32},  {4, 56},  {84, 56},
                                     {4, 84}, {84, 84}, {4, 108}, {84, 108}, {4, 132}, {84, 132}};
    // Each well starts one pixel before its button and is two larger, leaving a one-pixel rim
    // around the 80x24 face. The wide well below does the same for a 160x24 face at (4, 164).
    for (auto& p : spots) PaintWell(cr, p[0] - 1, p[1] - 1, 82, 26);
    PaintWell(cr, 3, 163, 162, 26);
    FillRect(cr, 4, 159, 160, 1, {30, 34, 44});
    return canvas.ToOpaque(kPanelFace);
}

Image ToolButtons() {
    static const char8_t* small[12] = {u8"次の部隊", u8"次の建物", u8"広域表示", u8"拡大表示",
                                       u8"ﾍｯｸｽ枠",   u8"ﾗﾍﾞﾙ",     u8"兵器一覧", u8"地形情報",
                                       u8"部隊表",   u8"陣営情報", u8"状況表",   u8"ﾙｰﾙ情報"};
    static const char8_t* wide[2] = {u8"行動ﾌｪｲｽﾞ終了", u8"ﾀｰﾝ終了"};
    // Twelve cells of 80 take 960 pixels and two of 160 take the other 320; three states of 24
    // rows give 72. A new button needs a wider canvas.
    Canvas canvas(1280, 72);
    cairo_t* cr = canvas.Cr();
    for (int s = 0; s < 3; ++s) {
        for (int g = 0; g < 12; ++g) Button(cr, 80 * g, 24 * s, 80, 24, kStates[s], small[g]);
        for (int g = 0; g < 2; ++g)
            Button(cr, 960 + 160 * g, 24 * s, 160, 24, kStates[s], wide[g], 13, {140, 84, 60});
    }
    return canvas.ToOpaque(kPanelFace);
}

Image CommandBackground() {
    Canvas canvas(54, 268);
    cairo_t* cr = canvas.Cr();
    PaintPanel(cr, 0, 0, 54, 268);
    // The two-pixel divider leaves 26 pixels on either side, room for two columns of the 22-pixel
    // command buttons.
    FillRect(cr, 26, 2, 2, 264, {44, 50, 62});
    return canvas.ToOpaque(kPanelFace);
}

Image CommandButtons() {
    // 462 is 21 cells of 22, so a kCommandGlyphs above 21 would paint past the right edge.
    Canvas canvas(462, 66);
    cairo_t* cr = canvas.Cr();
    for (int s = 0; s < 3; ++s)
        for (int g = 0; g < kCommandGlyphs; ++g) {
            PaintButton(cr, 22 * g, 22 * s, 22, 22, kStates[s]);
            cairo_save(cr);
            // Icons are drawn from their own origin, so the cell is moved there, with one extra
            // pixel right and down in the second state to make the icon sink with the button. The
            // save and restore keep the offsets from adding up.
            cairo_translate(cr, 22 * g + (s == 1 ? 1 : 0), 22 * s + (s == 1 ? 1 : 0));
            // The third state passes false, giving the icon its other look.
            PaintCommandIcon(cr, g, s != 2);
            cairo_restore(cr);
        }
    return canvas.ToOpaque(kButtonFace);
}

// The hover window: a frame and five line bands, half transparent (key) so the map shows through.
Image QuickTroopFrame() {
    Image img(226, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 226; ++x) {
            // Two pixels on each side, with just the outermost top row and left column in the
            // light colour.
            bool border = x < 2 || y < 2 || x >= 224 || y >= 94;
            if (border)
                img.Set(x, y, (x == 0 || y == 0) ? Rgb{200, 210, 230} : Rgb{110, 124, 150});
            else if ((x + y) % 2 == 1)
                img.Set(x, y, {24, 24, 32});
        }
    // Inside the border, pixels with an even x + y are never set and keep the image's initial
    // value: (3, 2) is dark, (2, 2) stays untouched.
    return img;
}

}  // namespace

void GenPanels(const Context&, Output& out) {
    out.WriteBmp("bmp/panel_bg.bmp", PanelBackground());
    out.WriteBmp("bmp/panel_btn.bmp", PanelButtonStrip());
    out.WriteBmp("bmp/tool_bg.bmp", ToolBackground());
    out.WriteBmp("bmp/tool_btn.bmp", ToolButtons());
    out.WriteBmp("bmp/com_bg.bmp", CommandBackground());
    out.WriteBmp("bmp/com_btn.bmp", CommandButtons());
    out.WriteBmp("bmp/quicktroop.bmp", QuickTroopFrame());
}

}  // namespace assetgen
