// The end of a game and the production types: the results report's backgrounds, the staff roll
// and its credit picture, the campaign roster's titles, and the production type list and editor.
#include <cmath>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/generator.h"

namespace assetgen {

namespace {

// Paints the screens shown when a game ends and the backgrounds of the production type windows, in
// a dark palette shared through these constants. Each builder fills its own canvas from back to
// front, gradient or flat plate first, then rules and frames, then text, because later drawing
// covers earlier drawing. Line, Frame, Gradient and Style are the common tools, and GenResults
// writes each result to its bitmap. Pictures with black as the key are converted with ToKeyed, the
// rest with ToOpaque.
constexpr Rgb kNight{10, 14, 26}, kSteel{44, 56, 78}, kPale{214, 222, 236}, kGold{226, 196, 112};
constexpr Rgb kRed{190, 60, 52}, kPanelDark{18, 24, 36}, kPanelLine{70, 88, 118};

// Coordinates are used as given and the stroke is centred on them. For a sharp one-pixel line the
// caller has to add the half pixel, as in y + 0.5.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c, double w = 1) {
    SetColour(cr, c);
    cairo_set_line_width(cr, w);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

// Takes whole pixels and adds the half pixel itself, unlike Line. A width of 480 puts the sides on
// pixel columns 0 and 479, inside the box.
void Frame(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    SetColour(cr, c);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
}

// Fills from the origin down to h; cairo wants channels from 0 to 1, hence the division by 255.
void Gradient(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // Drops this function's own reference. The context holds another one for as long as the
    // pattern is its source, so destroying it here is correct and leaving it out would leak.
    cairo_pattern_destroy(p);
}

// Sets four fields and leaves the others at the TextStyle defaults. Text is centred unless the
// caller asks otherwise.
TextStyle Style(double px, Rgb colour, bool bold = false, Align align = Align::Centre) {
    TextStyle t;
    t.px = px;
    t.colour = colour;
    t.bold = bold;
    t.align = align;
    return t;
}

// Victory (end_bg3), defeat (end_bg2) and the staff roll's background (end_bg4), 640 x 520.
Image EndBackground(int kind) {
    Canvas c(640, 520);
    cairo_t* cr = c.Cr();
    // 0 is victory and 1 defeat; any other value gives the staff roll's background.
    if (kind == 0) {
        Gradient(cr, 640, 520, {30, 52, 96}, {170, 120, 60});
        // Rays every 15 degrees from a point 40 pixels below the picture, like a rising sun. The
        // sine is subtracted because y grows downwards, so i = 6 points straight up. Those for i =
        // 1 to 11 cross the canvas.
        for (int i = 0; i < 24; ++i) {
            const double a = i * M_PI / 12;
            Line(cr, 320, 560, 320 + 700 * std::cos(a), 560 - 700 * std::sin(a), {240, 210, 140}, 1);
        }
        DrawTextOutlined(cr, u8"勝利", 0, 150, 640, 110, Style(96, kGold, true), {40, 30, 10});
        DrawTextOutlined(cr, u8"作戦は成功した", 0, 270, 640, 40, Style(26, kPale, true), {20, 20, 30});
    } else if (kind == 1) {
        Gradient(cr, 640, 520, {24, 20, 22}, {70, 24, 20});
        // Faint scan lines every 6 rows, drawn before the titles so that they do not cut through
        // the letters.
        for (int y = 0; y < 520; y += 6) Line(cr, 0, y + 0.5, 640, y + 0.5, {40, 30, 30});
        DrawTextOutlined(cr, u8"敗北", 0, 150, 640, 110, Style(96, kRed, true), {10, 6, 6});
        DrawTextOutlined(cr, u8"作戦は失敗した", 0, 270, 640, 40, Style(26, {200, 190, 186}, true),
                         {10, 6, 6});
    } else {
        Gradient(cr, 640, 520, {8, 10, 20}, {26, 30, 52});
        // The darker column is 480 wide, the width of the staff roll and the credit picture. The
        // two rules lie on pixel columns 79 and 560, just outside it.
        FillRect(cr, 80, 0, 480, 520, {12, 14, 24});
        Line(cr, 79.5, 0, 79.5, 520, kSteel);
        Line(cr, 560.5, 0, 560.5, 520, kSteel);
    }
    return c.ToOpaque(kNight);
}

// The credits, white on black (the key): only the game's name and its own teams.
Image StaffRoll() {
    // The height is tied to the number of entries. Eleven steps of 150 from 320 end at 1970, and
    // the closing name fills rows 2010 to 2070. One more entry would push that name to row 2160,
    // off the canvas, so the height must grow with the list.
    Canvas c(480, 2160);
    cairo_t* cr = c.Cr();
    struct Entry {
        const char8_t* role;
        const char8_t* name;
    };
    static const Entry kEntries[] = {
        {u8"企画・ゲームデザイン", u8"Brakmoor 設計班"},
        {u8"ルール設計", u8"Brakmoor 設計班"},
        {u8"プログラム", u8"Brakmoor 開発班"},
        {u8"思考ルーチン", u8"Brakmoor 開発班"},
        {u8"戦闘シーン", u8"Brakmoor 開発班"},
        {u8"グラフィック", u8"Brakmoor 美術班"},
        {u8"兵器データ", u8"Brakmoor 資料班"},
        {u8"マップ・シナリオ", u8"Brakmoor シナリオ班"},
        {u8"サウンド・音楽", u8"Brakmoor 音響班"},
        {u8"テスト", u8"Brakmoor 検証班"},
        {u8"スペシャルサンクス", u8"遊んでくださったすべての皆様"},
    };
    DrawText(cr, u8"STAFF", 0, 120, 480, 60, Style(40, kPale, true));
    double y = 320;
    for (const Entry& e : kEntries) {
        DrawText(cr, e.role, 0, y, 480, 28, Style(18, {150, 170, 210}));
        DrawText(cr, e.name, 0, y + 34, 480, 34, Style(24, kPale, true));
        // Role and name take 68 rows, leaving a gap of 82 before the next pair.
        y += 150;
    }
    DrawText(cr, u8"Brakmoor", 0, y + 40, 480, 60, Style(44, kGold, true));
    return c.ToKeyed();
}

// The credit picture that stops in the middle of the screen, on black (the key).
Image CreditLogo() {
    // As wide as the staff roll, so that centred text lines up with it when both are placed at the
    // same x.
    Canvas c(480, 80);
    cairo_t* cr = c.Cr();
    DrawText(cr, u8"Brakmoor", 0, 2, 480, 46, Style(40, kGold, true));
    DrawText(cr, u8"制作 Brakmoor 開発チーム", 0, 50, 480, 26, Style(16, kPale));
    return c.ToKeyed();
}

Image RosterHeading() {
    Canvas c(480, 56);
    cairo_t* cr = c.Cr();
    FillRect(cr, 0, 0, 480, 56, kPanelDark);
    Frame(cr, 0, 0, 480, 56, kGold);
    DrawText(cr, u8"キャンペーン生還部隊", 0, 4, 480, 48, Style(28, kGold, true));
    return c.ToOpaque({0, 0, 0});
}

// One block of 43 rows per layer: the layer's name, its English name and a rule.
Image RosterTitles() {
    Canvas c(150, 215);
    cairo_t* cr = c.Cr();
    static const char8_t* kNames[5][2] = {{u8"高空部隊", u8"HIGH AIR"},
                                          {u8"低空部隊", u8"LOW AIR"},
                                          {u8"地上部隊", u8"GROUND"},
                                          {u8"海上部隊", u8"SEA SURFACE"},
                                          {u8"海中部隊", u8"UNDERSEA"}};
    for (int l = 0; l < 5; ++l) {
        // 215 rows are five blocks of 43: 20 for each name, the rule on row 41 and a blank row
        // after it.
        const double top = 43.0 * l;
        DrawText(cr, kNames[l][0], 0, top, 150, 20, Style(16, kGold, true));
        DrawText(cr, kNames[l][1], 0, top + 20, 150, 20, Style(12, {150, 170, 210}));
        FillRect(cr, 4, top + 41, 142, 1, kGold);
    }
    return c.ToOpaque({0, 0, 0});
}

// The production type list: a heading, the column labels and twenty slot rows.
Image SlotList() {
    Canvas c(480, 480);
    cairo_t* cr = c.Cr();
    Gradient(cr, 480, 480, {26, 34, 52}, {12, 16, 26});
    Frame(cr, 0, 0, 480, 480, kPanelLine);
    DrawText(cr, u8"生産タイプ", 8, 2, 200, 18, Style(14, kGold, true, Align::Left));
    const TextStyle head = Style(11, {150, 170, 210});
    DrawText(cr, u8"名前", 16, 20, 80, 14, Style(11, {150, 170, 210}, false, Align::Left));
    static const char8_t* kColumns[6] = {u8"総数", u8"高空", u8"低空", u8"地上", u8"海上", u8"海中"};
    // The leading 8 is the left edge of the rows, so 122 and 48 are offsets inside a row. The
    // columns start at 130, 178 and so on up to 370.
    for (int i = 0; i < 6; ++i) DrawText(cr, kColumns[i], 8 + 122 + 48 * i, 20, 26, 14, head);
    DrawText(cr, u8"総額", 8 + 408, 20, 48, 14, head);
    for (int s = 0; s < 20; ++s) {
        FillRect(cr, 8, 36 + 20 * s, 464, 20, s % 2 ? Rgb{22, 28, 42} : Rgb{30, 38, 56});
        // The rule takes the last pixel row of its slot: row 55 for slot 0, whose band covers 36
        // to 55.
        Line(cr, 8, 36 + 20 * s + 19.5, 472, 36 + 20 * s + 19.5, {16, 20, 30});
    }
    // One pixel outside the rows, which end at x = 472 and y = 436, so the frame covers none of
    // them.
    Frame(cr, 7, 35, 466, 402, kPanelLine);
    return c.ToOpaque(kPanelDark);
}

// The production type editor: the name box, the totals strip with its labels and the two lists.
Image EditorBackground() {
    Canvas c(784, 544);
    cairo_t* cr = c.Cr();
    Gradient(cr, 784, 544, {26, 34, 52}, {12, 16, 26});
    Frame(cr, 0, 0, 784, 544, kPanelLine);
    DrawText(cr, u8"生産タイプ名", 8, 16, 100, 18, Style(12, kPale, false, Align::Left));
    // A grey box with a white one inset by a pixel leaves a thin border around the name field.
    FillRect(cr, 112, 15, 112, 20, {240, 242, 246});
    FillRect(cr, 113, 16, 110, 18, {255, 255, 255});
    const TextStyle label = Style(11, {150, 170, 210});
    static const char8_t* kColumns[6] = {u8"全体", u8"高空", u8"低空", u8"地上", u8"海上", u8"海中"};
    // 492 + 56 * i is the right end of each label box. The last one ends at 772, together with the
    // totals strip.
    for (int i = 0; i < 6; ++i) DrawText(cr, kColumns[i], 492 + 56 * i - 50, 22, 50, 14, label);
    DrawText(cr, u8"兵器数", 380, 38, 60, 12, Style(11, {150, 170, 210}, false, Align::Right));
    DrawText(cr, u8"総額", 380, 62, 60, 12, Style(11, {150, 170, 210}, false, Align::Right));
    // Three lines of 12 rows; the labels on the left stand beside the first and the third.
    FillRect(cr, 444, 38, 328, 36, {18, 24, 36});
    Frame(cr, 443, 37, 330, 38, kPanelLine);
    DrawText(cr, u8"生産可能な兵器", 8, 88, 318, 18, Style(12, kPale, true, Align::Left));
    DrawText(cr, u8"追加できる兵器", 364, 88, 362, 18, Style(12, kPale, true, Align::Left));
    FillRect(cr, 8, 128, 334, 360, {16, 20, 32});
    FillRect(cr, 364, 128, 378, 360, {16, 20, 32});
    // Twenty rows of 18 fill the 360 rows of both lists, with the rule on the last pixel row of
    // each: 145 for r = 0, 487 for r = 19.
    for (int r = 0; r < 20; ++r) {
        Line(cr, 8, 128 + 18 * r + 17.5, 326, 128 + 18 * r + 17.5, {28, 34, 50});
        Line(cr, 364, 128 + 18 * r + 17.5, 756, 128 + 18 * r + 17.5, {28, 34, 50});
    }
    // Drawn after the row rules and one pixel outside the list area.
    Frame(cr, 7, 127, 336, 362, kPanelLine);
    Frame(cr, 363, 127, 380, 362, kPanelLine);
    return c.ToOpaque(kPanelDark);
}

}  // namespace

void GenResults(const Context&, Output& out) {
    // The argument does not follow the number in the file name: 0 goes to end_bg3, 1 to end_bg2
    // and 2 to end_bg4.
    out.WriteBmp("bmp/end_bg3.bmp", EndBackground(0));
    out.WriteBmp("bmp/end_bg2.bmp", EndBackground(1));
    out.WriteBmp("bmp/end_bg4.bmp", EndBackground(2));
    out.WriteBmp("bmp/staff.bmp", StaffRoll());
    out.WriteBmp("bmp/creditlogo.bmp", CreditLogo());
    out.WriteBmp("bmp/end_camptitle.bmp", RosterHeading());
    out.WriteBmp("bmp/end_campt.bmp", RosterTitles());
    out.WriteBmp("bmp/slot_type.bmp", SlotList());
    out.WriteBmp("bmp/edit_bg.bmp", EditorBackground());
}

}  // namespace assetgen
