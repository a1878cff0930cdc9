// The briefing pages: the newspaper page and its masthead, the mission page and the conditions
// page, each 640 x 480 with the boxes the briefing draws into left plain.
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/generator.h"

namespace assetgen {

namespace {

constexpr Rgb kPaper{236, 230, 212}, kInk{40, 36, 30}, kRule{120, 110, 96};
constexpr Rgb kBoard{40, 58, 52}, kBoardLight{64, 88, 78}, kPanel{222, 226, 214};

void Line(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c, double w = 1) {
    SetColour(cr, c);
    cairo_set_line_width(cr, w);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

void Frame(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    SetColour(cr, c);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
}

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
    FillRect(cr, 0, 448, 640, 32, {214, 206, 186});
    return c.ToOpaque(kPaper);
}

Image Masthead() {
    Canvas c(606, 66);
    cairo_t* cr = c.Cr();
    FillRect(cr, 0, 0, 606, 66, {200, 190, 168});
    Frame(cr, 0, 0, 606, 66, kInk);
    Frame(cr, 3, 3, 600, 60, kRule);
    return c.ToOpaque(kPaper);
}

Image MissionPage(bool conditions) {
    Canvas c(640, 480);
    cairo_t* cr = c.Cr();
    FillRect(cr, 0, 0, 640, 480, kBoard);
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
        FillRect(cr, 22, 270, 198, 198, {20, 28, 26});
    }
    return c.ToOpaque(kBoard);
}

}  // namespace

void GenBriefing(const Context&, Output& out) {
    out.WriteBmp("bmp/news.bmp", NewsPage());
    out.WriteBmp("bmp/news2.bmp", Masthead());
    out.WriteBmp("bmp/mission1.bmp", MissionPage(false));
    out.WriteBmp("bmp/mission2.bmp", MissionPage(true));
}

}  // namespace assetgen
