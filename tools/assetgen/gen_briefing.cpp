// The setup screens' pages: the settings picture and the briefing pages: the newspaper page and its masthead,
// the mission page and the conditions page, each 640 x 480 with the boxes the briefing draws into left plain.
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/generator.h"

namespace assetgen {

namespace {

constexpr Rgb kPaper{236, 230, 212}, kInk{40, 36, 30}, kRule{120, 110, 96};
constexpr Rgb kBoard{40, 58, 52}, kBoardLight{64, 88, 78}, kPanel{222, 226, 214};

// Strokes at once, so each call can have its own colour and width; both stay set on the context.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c, double w = 1) {
    SetColour(cr, c);
    cairo_set_line_width(cr, w);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

// The half-pixel inset centres the one-pixel line on pixels, which keeps it sharp and inside the
// box. With x = 6 and w = 628 the line's centre runs from 6.5 to 633.5, so pixel columns 6 to 633
// are used.
void Frame(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    SetColour(cr, c);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
}

// The paper fill covers the whole canvas, so the background given to ToOpaque never shows through;
// the other pages here work the same way.
Image NewsPage() {
    Canvas c(640, 480);
    cairo_t* cr = c.Cr();
    FillRect(cr, 0, 0, 640, 480, kPaper);
    Frame(cr, 6, 4, 628, 472, kRule);
    Line(cr, 14, 80, 626, 80, kInk, 2);
    Line(cr, 14, 110, 426, 110, kRule);
    Line(cr, 430, 84, 430, 296, kRule);
    Line(cr, 238, 300, 238, 450, kRule);
    Frame(cr, 17, 301, 218, 162, kRule);
    Frame(cr, 432, 84, 194, 194, kRule);
    // Painted last on purpose of order: rows 448 to 479 cover the lower ends of the frames and of
    // the rule at x = 238, which would otherwise cross the strip.
    FillRect(cr, 0, 448, 640, 32, {214, 206, 186});
    return c.ToOpaque(kPaper);
}

// The inner frame keeps 3 pixels clear on each side: 606 - 6 = 600 wide and 66 - 6 = 60 high.
Image Masthead() {
    Canvas c(606, 66);
    cairo_t* cr = c.Cr();
    FillRect(cr, 0, 0, 606, 66, {200, 190, 168});
    Frame(cr, 0, 0, 606, 66, kInk);
    Frame(cr, 3, 3, 600, 60, kRule);
    return c.ToOpaque(kPaper);
}

// Both variants share the board, its lines and the heading's place; the flag picks the heading
// text and which panels are laid on top.
Image MissionPage(bool conditions) {
    Canvas c(640, 480);
    cairo_t* cr = c.Cr();
    FillRect(cr, 0, 0, 640, 480, kBoard);
    // Gives 20 lines, at 0.5, 24.5 and so on to 456.5; the half pixel keeps each on a single row.
    // The panels come later and so hide the lines beneath them.
    for (int y = 0; y < 480; y += 24) Line(cr, 0, y + 0.5, 640, y + 0.5, kBoardLight);
    TextStyle head;
    head.px = 30;
    head.bold = true;
    head.colour = {230, 236, 220};
    DrawText(cr, conditions ? u8"作戦条件" : u8"作戦指令", 0, 30, 640, 60, head);
    if (conditions) {
        FillRect(cr, 30, 108, 604, 336, kPanel);
        FillRect(cr, 30, 450, 166, 22, kPanel);
    } else {
        FillRect(cr, 14, 112, 628, 24, kPanel);
        FillRect(cr, 20, 144, 604, 130, kPanel);
        FillRect(cr, 228, 280, 396, 170, kPanel);
        // Overlaps the panel that ends at row 273 by four rows, and wins there because it is
        // painted later.
        FillRect(cr, 22, 270, 198, 198, {20, 28, 26});
    }
    return c.ToOpaque(kBoard);
}

// The settings picture: every label of the settings dialog beside its control.
Image SettingsPage() {
    Canvas c(424, 367);
    cairo_t* cr = c.Cr();
    const Rgb bg{212, 214, 204};
    FillRect(cr, 0, 0, 424, 367, bg);
    TextStyle t;
    t.px = 12;
    t.colour = {20, 24, 30};
    t.align = Align::Left;
    // One row per caption, in pixels of the picture. The height is not stored, since the drawing
    // loop gives each label a box 14 high. A caption that moves has to stay in step with the
    // control it belongs to.
    struct Label {
        const char8_t* text;
        int x, y, w;
    } labels[] = {
        {u8"戦闘シーンを表示する", 26, 8, 160},
        {u8"表示する戦闘", 8, 26, 120},
        {u8"実戦闘", 69, 42, 80},
        {u8"結果のみ", 69, 59, 80},
        {u8"対象", 8, 79, 80},
        {u8"人間の部隊のみ", 69, 95, 90},
        {u8"すべての部隊", 69, 112, 90},
        {u8"収入を表示する", 42, 151, 160},
        {u8"ターン終了を表示する", 42, 169, 160},
        {u8"サウンド", 8, 192, 80},
        {u8"BGMを演奏する", 42, 210, 130},
        {u8"効果音を鳴らす", 42, 228, 130},
        {u8"チャイムを鳴らす", 42, 246, 130},
        {u8"BGM", 24, 289, 44},
        {u8"効果音", 24, 307, 44},
        {u8"オートセーブ", 42, 350, 90},
        {u8"部隊数を表示する", 254, 25, 150},
        {u8"爆発を表示する", 254, 43, 150},
        {u8"地名を表示する", 254, 61, 150},
        // The first size radio keeps the setting at 0, the map's larger label font; the
        // second sets 1, the smaller one.
        {u8"大きさ", 254, 76, 60},
        {u8"大", 342, 76, 20},
        {u8"小", 382, 76, 20},
        {u8"勝利地名を表示する", 254, 92, 160},
        {u8"大きさ", 254, 109, 60},
        {u8"大", 342, 109, 20},
        {u8"小", 382, 109, 20},
        {u8"移動アニメ", 236, 132, 100},
        {u8"あり", 262, 148, 30},
        {u8"速い", 318, 148, 30},
        {u8"なし", 373, 148, 40},
        {u8"部隊コマンド", 236, 171, 100},
        {u8"自動", 262, 187, 30},
        {u8"固定", 318, 187, 30},
    };
    for (const Label& l : labels) DrawText(cr, l.text, l.x, l.y, l.w, 14, t);
    // This frame spans rows 186 to 325, around the labels from y = 192 to 307. The next one spans
    // rows 4 to 209 on the right, where the last labels end at row 200.
    Frame(cr, 4, 186, 216, 140, {150, 150, 140});
    Frame(cr, 230, 4, 190, 206, {150, 150, 140});
    return c.ToOpaque(bg);
}

// The rule-set list: heading and column captions above the twenty slot rows.
Image RuleListPage() {
    Canvas c(248, 480);
    cairo_t* cr = c.Cr();
    const Rgb bg{36, 44, 60};
    FillRect(cr, 0, 0, 248, 480, bg);
    TextStyle head;
    head.px = 14;
    head.bold = true;
    head.colour = {230, 232, 240};
    DrawText(cr, u8"ルールセット", 0, 2, 248, 16, head);
    TextStyle col;
    col.px = 11;
    col.colour = {190, 196, 210};
    col.align = Align::Left;
    DrawText(cr, u8"名前", 16, 20, 60, 14, col);
    DrawText(cr, u8"日付", 104, 20, 60, 14, col);
    DrawText(cr, u8"時刻", 180, 20, 50, 14, col);
    // Slot s starts at 36 + 20 * s, just below the captions that end at row 33; the last, s = 19,
    // covers rows 416 to 435. Alternating shades separate neighbouring slots.
    for (int s = 0; s < 20; ++s)
        FillRect(cr, 8, 36 + 20 * s, 232, 20, s % 2 ? Rgb{48, 58, 78} : Rgb{54, 66, 88});
    return c.ToOpaque(bg);
}

}  // namespace

// The context is left unnamed because no page depends on the loaded data. Both mission pictures
// come from one painter, so a change to its shared part alters both.
void GenBriefing(const Context&, Output& out) {
    out.WriteBmp("bmp/news.bmp", NewsPage());
    out.WriteBmp("bmp/news2.bmp", Masthead());
    out.WriteBmp("bmp/mission1.bmp", MissionPage(false));
    out.WriteBmp("bmp/mission2.bmp", MissionPage(true));
    out.WriteBmp("bmp/env.bmp", SettingsPage());
    out.WriteBmp("bmp/slot_rule.bmp", RuleListPage());
}

}  // namespace assetgen
