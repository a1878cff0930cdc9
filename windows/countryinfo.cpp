/*
 * Paints a ten-row table of eight countries, four columns above and four below, into a picture and
 * shows that picture in a tool window. One painter writes the labels and the steadier texts, the
 * other clears and rewrites the changing cells, and both accept any device context. The window
 * runs both on its canvas before it is first shown. Later a refresh message repaints the cells
 * alone, while a rebuild message reloads the picture first, so the header has to be written again
 * before the cells.
 */
#include "windows/countryinfo.h"

#include <cstring>

#include "framework/dc.h"
#include "framework/font.h"
#include "framework/placement.h"
#include "game/game.h"
#include "w32/gdi/gdi.h"
#include "w32/wm/wm.h"
#include "windows/info_messages.h"
#include "windows/infoart.h"
#include "windows/main_services.h"

using namespace w32;

namespace {
constexpr int kWidth = 603;
constexpr int kHeight = 431;
// Distance from the upper block (countries 0-3) to the lower one (countries 4-7); labels and cells
// both shift by it.
constexpr int kBlock = 216;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// Row tops within a block: colour, name, player, state, funds, income, buildings, units,
// production type, alliances.
constexpr int kLabelTop[10] = {6, 29, 50, 71, 92, 113, 134, 155, 176, 197};
constexpr const char* kLabels[10] = {"国      色", "陣  営  名", "参  戦  者", "状      態", "軍  資  金",
                                     "収      入", "保有建物数", "保有部隊数", "生産タイプ", "同      盟"};
// Cell tops of the rows that have cells (index as above).
constexpr int kCellTop[10] = {0, 27, 49, 70, 91, 112, 133, 154, 175, 196};

// Country 5 lands in column 1 of the lower block: x 107 + 124 = 231, y offset 216. Cells are 122
// wide, which leaves 2 pixels between columns.
int ColumnLeft(int i) { return 107 + 124 * (i % 4); }
int BlockOffset(int i) { return kBlock * (i / 4); }
bool TakesPart(const BRPCGame& g, int i) { return g.GetCountry(i).player != 0; }
// A name may fill its whole array without a terminating zero, so the length is capped at the array
// size.
std::string Bounded(const char* s, size_t n) { return std::string(s, strnlen(s, n)); }

// DT_NOPREFIX keeps an ampersand in a name as a plain character instead of an underline mark.
void Centred(HDC dc, const std::string& text, int left, int top, int right, int bottom) {
    RECT r{left, top, right, bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Country 6, row 4 gives left 107 + 248 = 355 and top 216 + 91 = 307, so the cell is {355, 307,
// 477, 321}.
RECT CellRect(int i, int row) {
    const int left = ColumnLeft(i), top = BlockOffset(i) + kCellTop[row];
    return RECT{left, top, left + 122, top + 14};
}

// Text is drawn with a transparent background, so the old figure must be blacked out first or both
// would show on top of each other.
void FillCell(HDC dc, int i, int row) {
    const RECT r = CellRect(i, row);
    kwCDC(dc).FillRect(r.left, r.top, r.right, r.bottom, RGB(0, 0, 0));
}

void CellText(HDC dc, int i, int row, const std::string& text) {
    const RECT r = CellRect(i, row);
    Centred(dc, text, r.left, r.top, r.right, r.bottom);
}

// Every kind other than 1 reads as the computer, including 0, so the painters skip countries that
// take no part before asking.
const char* PlayerText(const BRPCGame& g, int i) {
    return g.GetCountry(i).player == 1 ? "ＵＳＥＲ" : "ＣＯＭＰ";
}
std::string ProductName(const BRPCGame& g, int i) {
    const BRPCProductType& p = g.GetCountryProductType(i);
    return Bounded(p.name, sizeof p.name);
}

// Selects the 14-pixel font with a transparent background; gives the previous font back.
class TableFont {
public:
    // Without the 14-pixel font the context keeps its own font, and old_ stays null so that the
    // destructor has nothing to select back.
    TableFont(HDC dc, const BRPCGame& g) : dc_(dc) {
        if (kwCFont* f = g.GetFont(kFont14)) old_ = SelectObject(dc, f->GetHandle());
        mode_ = SetBkMode(dc, TRANSPARENT);
        colour_ = GetTextColor(dc);
    }
    // Text colour is restored as well, which lets the painters change it freely while this object
    // lives.
    ~TableFont() {
        if (old_) SelectObject(dc_, old_);
        SetBkMode(dc_, mode_);
        SetTextColor(dc_, colour_);
    }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
    int mode_ = 0;
    COLORREF colour_ = 0;
};
}  // namespace

// Works out the texts without drawing. An index outside 0-7 gives empty texts and no allies.
BRPCCountryCells CountryTableCells(const BRPCGame& game, int i, bool hide) {
    BRPCCountryCells c;
    if (i < 0 || i >= 8) return c;
    const BRPCCountry& country = game.GetCountry(i);
    const int viewer = game.TurnState().viewer;
    // With hiding on and rule 32 off, only the viewing country's own figures can be read; even its
    // allies show question marks. State and alliances are not affected.
    const bool visible = !hide || game.GetRule(32) != 0 || i == viewer;
    const int result = country.result;
    if (country.participation == 1) {
        // For a country still participating, result 0 means intact, 1 to 100 victory and anything
        // above 100 defeat; only defeat turns the column grey.
        c.state = result == 0 ? "健　　在" : result <= 100 ? "勝　　利" : "敗　　北";
        c.colour = result <= 100 ? kWhite : kGrey;
    } else {
        // The limit differs here: a result of 105 reads as defeat for a participating country but
        // as destroyed for one that is out.
        c.state = result > 110 ? "敗　　北" : "滅　　亡";
        c.colour = kGrey;
    }
    // Both forms are nine characters wide, so a hidden figure takes the same room as a padded
    // number.
    auto figure = [&](long v) { return visible ? FormatSJ("%9ld", v) : std::string("?????????"); };
    c.funds = figure(country.funds);
    c.income = figure(game.GetBuildingIncome(i));
    c.buildings = figure(game.CountOwnedBuildings(i));
    c.units = figure(game.CountTroops(i));
    for (int j = 0; j < 8; ++j)
        if (j != i && TakesPart(game, j) && game.IsAllied(i, j)) c.allies.push_back(j);
    // Centres the row of 18-pixel marks in the 122-pixel cell: three allies take 54 pixels and
    // start 34 from its left edge. Seven would take 126 and start 2 pixels outside it.
    c.alliesLeft = ColumnLeft(i) + (122 - 18 * static_cast<int>(c.allies.size())) / 2;
    return c;
}

// Nothing is cleared here, so this belongs on a freshly loaded picture. The labels are written in
// both blocks, whichever countries take part.
void DrawCountryTableHeader(HDC dc, const BRPCGame& game) {
    if (!dc) return;
    TableFont font(dc, game);
    SetTextColor(dc, RGB(0, 0, 0));
    for (int row = 0; row < 10; ++row)
        for (int block = 0; block < 2; ++block)
            Centred(dc, kLabels[row], 4, kLabelTop[row] + kBlock * block, 104,
                    kLabelTop[row] + kBlock * block + 14);
    SetTextColor(dc, kWhite);
    for (int i = 0; i < 8; ++i) {
        if (!TakesPart(game, i)) continue;
        const BRPCCountry& c = game.GetCountry(i);
        CellText(dc, i, 1, Bounded(c.name, sizeof c.name));
        CellText(dc, i, 2, PlayerText(game, i));
        CellText(dc, i, 8, ProductName(game, i));
    }
}

void DrawCountryTableCells(HDC dc, const BRPCGame& game, bool hide) {
    if (!dc) return;
    // Loaded for each call and released on return.
    std::unique_ptr<kwCBitmap> marks = LoadInfoPicture(game, "cmark18_14.bmp");
    TableFont font(dc, game);
    for (int i = 0; i < 8; ++i) {
        if (!TakesPart(game, i)) continue;
        const BRPCCountryCells c = CountryTableCells(game, i, hide);
        const BRPCCountry& country = game.GetCountry(i);
        SetTextColor(dc, c.colour);
        FillCell(dc, i, 3);
        CellText(dc, i, 3, c.state);
        // Rows 1 and 8 are not filled, so the picture itself stays visible behind the name and the
        // production type.
        CellText(dc, i, 1, Bounded(country.name, sizeof country.name));
        FillCell(dc, i, 2);
        CellText(dc, i, 2, PlayerText(game, i));
        CellText(dc, i, 8, ProductName(game, i));
        // The order must match rows 4 to 7, since the index picks both the text and the row.
        const std::string* figures[] = {&c.funds, &c.income, &c.buildings, &c.units};
        for (int k = 0; k < 4; ++k) {
            FillCell(dc, i, 4 + k);
            CellText(dc, i, 4 + k, *figures[k]);
        }
        FillCell(dc, i, 9);
        // A missing mark picture leaves the alliance cell filled only.
        int x = c.alliesLeft;
        for (int j : c.allies) {
            // The sheet holds one 18 by 14 mark per country side by side, so country 3 starts at x
            // 54. A cell that is not inside the sheet is not drawn.
            const RECT cell{18 * j, 0, 18 * j + 18, 14};
            if (marks && CellInside(marks.get(), cell))
                kwCDC(dc).DrawBitmap(x, BlockOffset(i) + 196, marks->GetHandle(), cell);
            // Advances even when a mark was not drawn, so the others keep their centred places.
            x += 18;
        }
    }
}

// ---- Window ---------------------------------------------------------------------------------

BRPCCountryInfoWindow::BRPCCountryInfoWindow(kwCWindow* owner, BRPCGame& game, BRPCMainServices& services)
    : kwCWindow(kClassName, owner, nullptr), game_(game), services_(services) {
    // The canvas has to exist before OnCreate, which paints the table into it.
    LoadCanvas();
    OnCreate();
}

void BRPCCountryInfoWindow::LoadCanvas() { canvas_ = LoadInfoPicture(game_, "jinei.bmp"); }

void BRPCCountryInfoWindow::OnCreate() {
    style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    exStyle = WS_EX_TOOLWINDOW;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    title = "陣営情報";
    x = y = 0;
    // A placeholder size: the outer size for the wanted client area is computed from the window
    // handle, so it can only follow after Create.
    width = height = 40;
    if (!Create()) return;
    int w, h;
    WindowSizeForClient(hwnd, kWidth, kHeight, w, h);
    MoveInWorkArea(ReadPlacementValue(kClassName, "WindowPosLeft", 0),
                   ReadPlacementValue(kClassName, "WindowPosTop", 0), w, h, false, 1);
    // Both painters run before ShowWindow, so the first paint already has the complete table.
    RedrawHeader();
    RedrawCells();
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
}

// Does nothing without a usable canvas. The cells are drawn with hide set, so this window follows
// rule 32.
void BRPCCountryInfoWindow::Draw(bool header) {
    if (!canvas_) return;
    BRPCPictureCanvas canvas(canvas_.get());
    if (!canvas.Ok()) return;
    if (header)
        DrawCountryTableHeader(canvas.Dc(), game_);
    else
        DrawCountryTableCells(canvas.Dc(), game_, true);
}

void BRPCCountryInfoWindow::RedrawHeader() { Draw(true); }
void BRPCCountryInfoWindow::RedrawCells() { Draw(false); }

int BRPCCountryInfoWindow::OnCommand(kwCMessage* msg, int id, int code) {
    // These are the values of IDOK and IDCANCEL; answering them here keeps them from the base
    // class.
    if (id == 1 || id == 2) return 1;
    return kwCWindow::OnCommand(msg, id, code);
}

int BRPCCountryInfoWindow::OnMessage(kwCMessage* msg) {
    int answer = 0;
    // The handler shared by the info windows goes first; only what it leaves unanswered is looked
    // at below.
    if (AnswerInfoWindowMessage(*this, msg, canvas_.get(), kClassName, services_.MainWindowHandle(),
                                BRPCInfoMsg::MainCloseCountryInfo, &answer))
        return answer;
    if (msg->msg == BRPCInfoMsg::ListRebuild) {
        // The texts are painted into the picture itself, so only a fresh copy gets rid of the old
        // header. The code then goes on into the refresh branch for the cells.
        canvas_.reset();
        LoadCanvas();
        RedrawHeader();
    }
    if (msg->msg == BRPCInfoMsg::ListRebuild || msg->msg == BRPCInfoMsg::ListRefresh) {
        RedrawCells();
        // No background erase is requested, which avoids flicker, and UpdateWindow paints at once
        // instead of waiting for the message queue.
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        return 1;
    }
    return kwCWindow::OnMessage(msg);
}
