/*
 * Turns game state into bar and line charts in an off-screen picture, which the window then shows.
 * The free functions only gather numbers: counts by country and group, or line pieces already
 * scaled to a 200-pixel plot. RebuildPage lays down the background and the parts tied to the page,
 * including scales that later steps rely on, and DrawFigures then erases and redraws the changing
 * figures over it. A page change therefore needs RebuildPage first, DrawFigures second and Refresh
 * last, since only Refresh brings the result to the screen. The page number is static, so it is
 * shared by all instances.
 */
#include "windows/conditioninfo.h"

#include <algorithm>
#include <string>

#include "framework/bitmapbutton.h"
#include "framework/dc.h"
#include "framework/font.h"
#include "framework/placement.h"
#include "game/game.h"
#include "game/hexgeometry.h"
#include "game/history.h"
#include "game/troop.h"
#include "game/weapon.h"
#include "w32/gdi/gdi.h"
#include "w32/wm/wm.h"
#include "windows/info_messages.h"
#include "windows/infoart.h"
#include "windows/main_services.h"

using namespace w32;

int BRPCConditionInfoWindow::selectedPage = 0;

// Ladders hold the round full-scale values an axis may take. They must stay ascending, because
// ScaleFromLadder returns the first match, and each value is a multiple of four so that the
// quarter labels on the axes are whole numbers.
const std::vector<int> kBuildingBarLadder = {40, 100, 200, 400, 1000, 2000, 4000, 10000, 20000};
const std::vector<int> kUnitBarLadder = {40, 100, 200, 400, 800, 1000};
const std::vector<int> kTurnLadder = {40, 100, 200, 400, 1000};
const std::vector<int> kIncomeLadder = {4000, 8000, 10000, 20000, 40000, 80000, 100000};
const std::vector<int> kMachineLadder = {100, 200, 400, 800, 1000, 2000, 10000, 20000};

namespace {
constexpr int kWidth = 254;
constexpr int kHeight = 258;
constexpr int kChartHeight = 232;
constexpr int kFont10 = 6;
// Indexed by page; the three history pages (1, 3 and 4) share one background.
constexpr const char* kPictures[5] = {"condi1.bmp", "condi2.bmp", "condi3.bmp", "condi2.bmp", "condi2.bmp"};
// Indexed by the result of BuildingKindGroup, so the order must match its group numbers.
constexpr COLORREF kGroupColours[5] = {RGB(255, 80, 80), RGB(80, 200, 80), RGB(80, 128, 255),
                                       RGB(192, 80, 240), RGB(255, 200, 96)};

// Countries are counted from 0 in this file, while GetCountryColor is asked with numbers from 1.
COLORREF CountryColour(int i) { return static_cast<COLORREF>(GetCountryColor(i + 1)); }

void Text(HDC dc, const std::string& s, int l, int t, int r, int b, UINT align) {
    RECT rc{l, t, r, b};
    DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &rc, align | DT_SINGLELINE | DT_NOPREFIX);
}

// Pixel line with both ends drawn.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    // LineTo stops one pixel short of its end point, so the last pixel is set by hand. This also
    // makes a zero-length line visible as a dot.
    SetPixel(dc, x2, y2, colour);
    // The pen has to be out of the device context before DeleteObject, which fails on a selected
    // pen and would leak it.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Takes the maximum over kills and losses together, so both machine pages get the same vertical
// scale and can be compared by eye. All eight countries count; an empty history gives 0, which
// selects the lowest ladder step.
int MaxMachineStatistic(BRPCGame& game) {
    int m = 0;
    for (int t = 0; t < game.GetHistoryCount(); ++t)
        for (int i = 0; i < 8; ++i)
            m = std::max(
                {m, game.GetHistory(t)->values[i][kHistKills], game.GetHistory(t)->values[i][kHistLosses]});
    return m;
}

// Adds up the income of every hex on the map, whoever holds it, as the basis of the income page's
// scale. The scale thus doesn't depend on the recorded incomes.
int MapIncome(const BRPCGame& game) {
    long sum = 0;
    for (int r = 0; r < game.MapHeight(); ++r)
        for (int c = 0; c < game.MapWidth(); ++c) sum += game.GetLand(game.TerrainAt(c, r).terrain).income;
    // The cap keeps the conversion to int in range.
    return static_cast<int>(std::min<long>(sum, 1L << 30));
}
}  // namespace

// With the unit ladder, 150 gives 200 and exactly 200 still gives 200, while 1001 passes every
// step and gives the fallback.
int ScaleFromLadder(const std::vector<int>& ladder, int fallback, int quantity) {
    for (int v : ladder)
        if (v >= quantity) return v;
    return fallback;
}

// The group number selects the colour in the strip at the top of the building page and the band of
// bars below it, so renumbering a group moves both.
int BuildingKindGroup(int kind) {
    switch (kind) {
        case 15:
            return 0;
        case 17:
            return 1;
        case 16:
            return 2;
        case 18:
        case 19:
            return 3;
        case 11:
        case 12:
        case 13:
        case 14:
            return 4;
        default:
            return -1;
    }
}

// Counts terrain hexes, not building records, so the result is independent of ownership.
// DrawBuildingScale uses it for the strip and for the bar scale.
std::array<int, 5> MapBuildingGroupTotals(const BRPCGame& game) {
    std::array<int, 5> totals{};
    for (int r = 0; r < game.MapHeight(); ++r)
        for (int c = 0; c < game.MapWidth(); ++c) {
            const int g = BuildingKindGroup(game.GetLand(game.TerrainAt(c, r).terrain).kind);
            if (g >= 0) ++totals[static_cast<size_t>(g)];
        }
    return totals;
}

std::array<std::array<int, 5>, 8> HeldBuildingGroups(const BRPCGame& game) {
    std::array<std::array<int, 5>, 8> held{};
    for (int k = 0; k < game.BuildingCount(); ++k) {
        const BRPCBuilding& b = game.GetBuilding(k);
        // An owner byte from a file outside the eight countries indexes nothing.
        if (b.owner < 1 || b.owner > 8) continue;
        const int g = BuildingKindGroup(game.GetLand(b.terrain).kind);
        // Owners are stored from 1 and rows run from 0: a building of owner 3 is counted in row 2.
        if (g >= 0) ++held[b.owner - 1][static_cast<size_t>(g)];
    }
    return held;
}

std::array<std::array<int, 6>, 8> CountedUnitGroups(const BRPCGame& game) {
    std::array<std::array<int, 6>, 8> counts{};
    const int v = game.TurnState().viewer;
    // A viewer of 8 or more stands for no viewing country, and going on would pass it to IsAllied
    // and IsTroopSeenBy as a country index.
    if (v >= 8) return counts;
    for (int i = 0; i < 8; ++i) {
        const bool friendly = i == v || game.IsAllied(v, i);
        // The stored count is capped so that the loop never asks for a slot beyond the list.
        const int n = std::min(game.Troops().List(i).count, kTroopSlotsPerList);
        for (int s = 0; s < n; ++s) {
            const BRPCTroop& t = *game.GetTroop(i, s);
            if (t.Presence() != 1) continue;
            // Friendly units skip this test, so loaded and stowed ones are included for the viewer
            // and its allies. For other countries the count must not reveal what the viewer can't
            // see.
            if (!friendly && ((t.flags & (kTroopAboard | kTroopStowed)) || !game.IsTroopSeenBy(v, i, s)))
                continue;
            const BRPCWeapon& w = game.TroopWeapon(t);
            int g;
            // Categories 0 and 1 merge into group 0 and category 2 is group 1. Category 3 splits
            // by move group into 2 and 3, category 4 by move type into 4 and 5.
            switch (GetWeaponCategory(w)) {
                case 0:
                case 1:
                    g = 0;
                    break;
                case 2:
                    g = 1;
                    break;
                case 3:
                    g = GetWeaponMoveGroup(w) == 3 ? 3 : 2;
                    break;
                case 4:
                    g = (w.moveType == 15 || w.moveType == 16) ? 5 : 4;
                    break;
                default:
                    // Leaves the switch and moves on to the next slot, so g always has a value
                    // when it is used below.
                    continue;
            }
            ++counts[static_cast<size_t>(i)][static_cast<size_t>(g)];
        }
    }
    return counts;
}

// Squeezes the history into at most one point per pixel column. Turns that fall in the same column
// are summed and averaged when the column changes. With a turn scale of 400, turn 1 lands on x 0
// and waits, turn 2 lands on x 1, and the piece from 0 to 1 ends at the mean of turns 1 and 2.
// Closing turns that reach no new column are not drawn.
std::vector<BRPCChartSegment> HistoryLineSegments(BRPCGame& game, int statistic, int turnScale,
                                                  int verticalScale, const std::array<bool, 8>& shown) {
    std::vector<BRPCChartSegment> out;
    const int n = game.GetHistoryCount();
    if (n < 1 || turnScale <= 0 || verticalScale <= 0 || statistic < 0 || statistic >= kHistValueCount)
        return out;
    std::array<long, 8> prev{}, sum{};
    // The first record gives the starting height at x 0. Heights are capped at 200 so that a value
    // above the scale runs along the top edge of the plot.
    for (int i = 0; i < 8; ++i)
        prev[static_cast<size_t>(i)] = std::min<long>(
            200, static_cast<long>(game.GetHistory(0)->values[i][statistic]) * 200 / verticalScale);
    int k = 0, lastX = 0;
    for (int t = 1; t < n; ++t) {
        const int c = static_cast<int>(static_cast<long>(t) * 200 / turnScale);
        // Counts the turns gathered since the last drawn column; it is the divisor of the average
        // and is at least 1 when used.
        ++k;
        for (int i = 0; i < 8; ++i) sum[static_cast<size_t>(i)] += game.GetHistory(t)->values[i][statistic];
        if (c == lastX) continue;
        for (int i = 0; i < 8; ++i) {
            const size_t u = static_cast<size_t>(i);
            const long h = std::min<long>(200, (sum[u] / k) * 200 / verticalScale);
            // A piece lying wholly on the zero line is dropped, so countries with nothing to show
            // don't paint over the axis. The previous height is still updated below, which keeps
            // the next piece connected.
            if ((prev[u] > 0 || h > 0) && shown[u])
                out.push_back({i, lastX, static_cast<int>(prev[u]), c, static_cast<int>(h)});
            prev[u] = h;
            sum[u] = 0;
        }
        lastX = c;
        k = 0;
    }
    return out;
}

// ---- Window ---------------------------------------------------------------------------------

BRPCConditionInfoWindow::BRPCConditionInfoWindow(kwCWindow* owner, BRPCGame& game, BRPCMainServices& services)
    : kwCWindow(kClassName, owner, nullptr), game_(game), services_(services) {
    OnCreate();
}

// Draws the first page into the canvas before the window is shown, so the first paint already has
// a picture to copy.
void BRPCConditionInfoWindow::OnCreate() {
    style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    exStyle = WS_EX_TOOLWINDOW;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    title = "状況表";
    x = y = 0;
    // A provisional size: WindowSizeForClient needs the window handle, so the real size can only
    // be worked out after Create.
    width = height = 40;
    if (!Create()) return;
    int w, h;
    WindowSizeForClient(hwnd, kWidth, kHeight, w, h);
    MoveInWorkArea(ReadPlacementValue(kClassName, "WindowPosLeft", 0),
                   ReadPlacementValue(kClassName, "WindowPosTop", 0), w, h, false, 1);
    // The value indexes buttons_ and the page switches, and it is a public static that other code
    // can set.
    selectedPage = std::clamp(selectedPage, 0, 4);
    RebuildPage();
    DrawFigures();
    for (int p = 0; p < 5; ++p) {
        // The ids 1000 to 1004 are what OnCommand turns back into page numbers. The row starts
        // right below the chart area, so Refresh leaves the buttons alone.
        buttons_[p] = new kwCBtn48x20(this, 6 + p, 1000 + p, 8 + 48 * p, kChartHeight);
        buttons_[p]->SetLatched(p == selectedPage);
    }
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
}

// Decides whether a country's figures may appear. Without byRule they always do; with it, only the
// viewer's own appear unless rule 32 is set. Income and buildings are asked with byRule, kills and
// losses without.
bool BRPCConditionInfoWindow::Shown(int country, bool byRule) const {
    return !byRule || game_.GetRule(32) != 0 || country == game_.TurnState().viewer;
}

void BRPCConditionInfoWindow::RebuildPage() {
    const char* name = kPictures[std::clamp(selectedPage, 0, 4)];
    // A page picture that cannot be read leaves the page without a background.
    if (!canvas_) canvas_ = LoadInfoPicture(game_, name);
    background_ = LoadInfoPicture(game_, name);
    BRPCPictureCanvas canvas(canvas_.get());
    if (!canvas.Ok()) return;
    HDC dc = canvas.Dc();
    if (background_) kwCDC(dc).DrawBitmap(0, 0, background_->GetHandle(), RECT{0, 0, kWidth, kHeight});
    kwCFont* font = game_.GetFont(kFont10);
    HGDIOBJ old = font ? SelectObject(dc, font->GetHandle()) : nullptr;
    SetTextColor(dc, RGB(255, 255, 255));
    // Page 2 has nothing to do here, because DrawTroopBars works out and draws its own scale on
    // each redraw.
    switch (selectedPage) {
        case 0:
            DrawBuildingScale(dc);
            break;
        case 1:
            verticalScale_ = ScaleFromLadder(kIncomeLadder, 100000, MapIncome(game_));
            DrawVerticalScale(dc, 203, 9);
            Text(dc, "(収入)", 216, 199, 246, 209, DT_LEFT);
            break;
        case 3:
        case 4:
            verticalScale_ = ScaleFromLadder(kMachineLadder, 20000, MaxMachineStatistic(game_));
            DrawVerticalScale(dc, 203, 9);
            Text(dc, "(機数)", 216, 199, 246, 209, DT_LEFT);
            break;
        default:
            break;
    }
    if (old) SelectObject(dc, old);
}

// Redraws only what can change, and can be repeated, since each branch first restores the area it
// draws in. It uses the scales left by RebuildPage: the vertical one for history pages, the
// horizontal one for the building page.
void BRPCConditionInfoWindow::DrawFigures() {
    BRPCPictureCanvas canvas(canvas_.get());
    if (!canvas.Ok()) return;
    HDC dc = canvas.Dc();
    kwCFont* font = game_.GetFont(kFont10);
    HGDIOBJ old = font ? SelectObject(dc, font->GetHandle()) : nullptr;
    SetTextColor(dc, RGB(255, 255, 255));
    switch (selectedPage) {
        case 0:
            DrawBuildingBars(dc);
            break;
        case 2:
            DrawTroopBars(dc);
            break;
        default:
            // The area covers the plot and the turn labels under it, because the turn scale may
            // step up between redraws. The vertical labels start further right and stay.
            Restore(dc, 3, 7, 204, 226);
            DrawHistoryLines(dc, 3, 9,
                             selectedPage == 1   ? kHistIncome
                             : selectedPage == 3 ? kHistKills
                                                 : kHistLosses);
            // Must follow DrawHistoryLines, which sets the horizontal scale that these labels
            // print.
            DrawHorizontalScale(dc, 3, 209);
            break;
    }
    if (old) SelectObject(dc, old);
}

void BRPCConditionInfoWindow::Restore(HDC dc, int left, int top, int right, int bottom) {
    if (background_)
        kwCDC(dc).DrawBitmap(left, top, background_->GetHandle(), RECT{left, top, right, bottom});
}

// Labels an axis 200 pixels long starting at x, with the middle labels centred near 50, 100 and
// 150. A scale of 400 prints 0, 100, 200, 300 and 400.
void BRPCConditionInfoWindow::DrawHorizontalScale(HDC dc, int x, int y) {
    const int s = horizontalScale_;
    Text(dc, "0", x, y + 6, x + 10, y + 16, DT_LEFT);
    Text(dc, FormatSJ("%d", s), x + 166, y + 6, x + 201, y + 16, DT_RIGHT);
    Text(dc, FormatSJ("%d", s / 2), x + 83, y + 6, x + 118, y + 16, DT_CENTER);
    Text(dc, FormatSJ("%d", s / 4), x + 33, y + 6, x + 68, y + 16, DT_CENTER);
    Text(dc, FormatSJ("%d", 3 * s / 4), x + 133, y + 6, x + 168, y + 16, DT_CENTER);
}

// Labels run down a plot 200 pixels high whose top is y, with full scale at the top and 0 at the
// bottom.
void BRPCConditionInfoWindow::DrawVerticalScale(HDC dc, int x, int y) {
    const int v = verticalScale_;
    Text(dc, FormatSJ("%d", v), x + 6, y, x + 41, y + 10, DT_LEFT);
    Text(dc, FormatSJ("%d", 3 * v / 4), x + 6, y + 46, x + 41, y + 56, DT_LEFT);
    Text(dc, FormatSJ("%d", v / 2), x + 6, y + 96, x + 41, y + 106, DT_LEFT);
    Text(dc, FormatSJ("%d", v / 4), x + 6, y + 146, x + 41, y + 156, DT_LEFT);
    Text(dc, "0", x + 6, y + 190, x + 16, y + 200, DT_LEFT);
}

void BRPCConditionInfoWindow::DrawHistoryLines(HDC dc, int x, int y, int statistic) {
    // The scale follows the current turn: at turn 150 the axis ends at 200, which is one pixel per
    // turn.
    horizontalScale_ = ScaleFromLadder(kTurnLadder, 1000, game_.TurnState().turn);
    std::array<bool, 8> shown{};
    for (int i = 0; i < 8; ++i) shown[static_cast<size_t>(i)] = Shown(i, statistic == kHistIncome);
    for (const BRPCChartSegment& s :
         HistoryLineSegments(game_, statistic, horizontalScale_, verticalScale_, shown))
        Line(dc, x + s.x1, y + 200 - s.h1, x + s.x2, y + 200 - s.h2, CountryColour(s.country));
}

void BRPCConditionInfoWindow::DrawBar(HDC dc, int top, int count, int country) {
    if (count <= 0 || horizontalScale_ <= 0) return;
    // A count of 30 at scale 400 gives 15 pixels. A count of 1 at scale 1000 would round to 0, so
    // the minimum of 1 keeps any holding visible.
    const int w = std::max(static_cast<int>(static_cast<long>(count) * 200 / horizontalScale_), 1);
    kwCDC(dc).FillRect(43, top, 43 + w, top + 4, CountryColour(country));
    Line(dc, 43, top + 3, 43 + w, top + 3, RGB(0, 0, 0));
    Line(dc, 43 + w, top + 1, 43 + w, top + 3, RGB(0, 0, 0));
}

void BRPCConditionInfoWindow::DrawBuildingScale(HDC dc) {
    const std::array<int, 5> totals = MapBuildingGroupTotals(game_);
    int sum = 0, most = 0;
    for (int t : totals) {
        sum += t;
        most = std::max(most, t);
    }
    // Scaled by the largest group on the map rather than by what countries hold, so the bars keep
    // their scale while buildings change hands.
    horizontalScale_ = ScaleFromLadder(kBuildingBarLadder, 20000, most);
    int p = 0;
    // The test on sum avoids a division by zero on a map without counted buildings.
    for (int g = 0; g < 5 && sum > 0; ++g) {
        const int total = totals[static_cast<size_t>(g)];
        if (total <= 0) continue;
        // The last group takes whatever the others left, which absorbs their rounding. Totals of
        // 1, 1, 1, 0 and 4 give three widths of 34 and then 138, filling all 240 pixels.
        int width = g == 4 ? 240 - p : std::max(total * 240 / sum, 1);
        width = std::min(width, 240 - p);
        if (width <= 0) continue;
        kwCDC(dc).FillRect(p + 4, 5, p + width + 4, 19, kGroupColours[g]);
        p += width;
    }
    DrawHorizontalScale(dc, 43, 207);
}

void BRPCConditionInfoWindow::DrawBuildingBars(HDC dc) {
    // Stops at 207, above the scale labels, which only RebuildPage draws on this page.
    Restore(dc, 43, 42, 248, 207);
    const auto held = HeldBuildingGroups(game_);
    for (int g = 0; g < 5; ++g) {
        int row = 0;
        for (int i = 0; i < 8; ++i) {
            if (!Shown(i, true)) continue;
            DrawBar(dc, 42 + 33 * g + 4 * row, held[static_cast<size_t>(i)][static_cast<size_t>(g)], i);
            // Rows advance only for countries shown, so hidden ones leave no gap. Eight rows of 4
            // pixels fit in the 33-pixel pitch of a group.
            ++row;
        }
    }
}

void BRPCConditionInfoWindow::DrawTroopBars(HDC dc) {
    Restore(dc, 43, 7, 248, 222);
    // Starts at 1 and takes each participating country's whole troop count, not its largest group,
    // so a single group usually fills only part of the axis.
    int most = 1;
    for (int i = 0; i < 8; ++i)
        if (game_.GetCountry(i).player != 0) most = std::max(most, game_.CountTroops(i));
    horizontalScale_ = ScaleFromLadder(kUnitBarLadder, 10000, most);
    DrawHorizontalScale(dc, 43, 205);
    const auto counts = CountedUnitGroups(game_);
    // Unlike the building page, each country keeps a fixed row, so a country with no counted units
    // leaves its row empty.
    for (int g = 0; g < 6; ++g)
        for (int i = 0; i < 8; ++i)
            DrawBar(dc, 7 + 33 * g + 4 * i, counts[static_cast<size_t>(i)][static_cast<size_t>(g)], i);
}

void BRPCConditionInfoWindow::Refresh() {
    // Only the chart area is invalidated, without an erase, as the canvas covers it fully.
    RECT chart{0, 0, kWidth, kChartHeight};
    InvalidateRect(hwnd, &chart, FALSE);
    UpdateWindow(hwnd);
}

int BRPCConditionInfoWindow::OnCommand(kwCMessage* msg, int id, int code) {
    if (id >= 1000 && id <= 1004) {
        const int page = id - 1000;
        if (page == selectedPage) return 0;
        if (buttons_[selectedPage]) {
            buttons_[selectedPage]->SetLatched(false);
            InvalidateRect(buttons_[selectedPage]->GetHandle(), nullptr, FALSE);
            UpdateWindow(buttons_[selectedPage]->GetHandle());
        }
        // Set before the drawing is requested, because the callback reads selectedPage when it
        // runs and not when the button was pressed.
        selectedPage = page;
        if (buttons_[page]) {
            buttons_[page]->SetLatched(true);
            InvalidateRect(buttons_[page]->GetHandle(), nullptr, FALSE);
            UpdateWindow(buttons_[page]->GetHandle());
        }
        // The page reads the game: the main window draws it while the game-flow thread is parked.
        services_.WhenGameReadable(hwnd, [this] {
            RebuildPage();
            DrawFigures();
            Refresh();
        });
        return 0;
    }
    return kwCWindow::OnCommand(msg, id, code);
}

int BRPCConditionInfoWindow::OnMessage(kwCMessage* msg) {
    int answer = 0;
    // The shared handler goes first and covers painting, closing and saving the placement. It gets
    // the canvas as the picture to paint, so whatever was last drawn there is what appears.
    if (AnswerInfoWindowMessage(*this, msg, canvas_.get(), kClassName, services_.MainWindowHandle(),
                                BRPCInfoMsg::MainCloseConditionInfo, &answer))
        return answer;
    if (msg->msg == BRPCInfoMsg::ListRefresh) {
        DrawFigures();
        Refresh();
    }
    if (msg->msg == BRPCInfoMsg::ListRefresh || msg->msg == BRPCInfoMsg::ListRebuild) {
        RebuildPage();
        DrawFigures();
        Refresh();
        return 1;
    }
    return kwCWindow::OnMessage(msg);
}
