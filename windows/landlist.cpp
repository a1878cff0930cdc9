/*
 * Shows the game's terrain data in two kinds of window: a list with one row per terrain, and
 * tables with one column per terrain. Both constructors load their pictures first and then run
 * OnCreate, which measures the frame, restores the saved placement and fills an owner-drawn list
 * box that borrows those pictures. The list formats its texts while it draws a row; the tables
 * write theirs once into the picture, from which the list box copies strips 20 pixels wide.
 * Closing is a request posted to the main window, and the placement is saved on WM_DESTROY.
 */
#include "windows/landlist.h"

#include <algorithm>
#include <cstring>

#include "framework/dc.h"
#include "framework/font.h"
#include "framework/placement.h"
#include "game/game.h"
#include "game/land.h"
#include "game/textreader.h"
#include "w32/gdi/gdi.h"
#include "w32/ui/controls.h"
#include "w32/wm/wm.h"
#include "windows/info_messages.h"
#include "windows/infoart.h"
#include "windows/main_services.h"

using namespace w32;

// Each source line is one column of the transport table, its 14 values running from top to bottom;
// 1 draws a circle and any other value a cross. WriteValues reads entry kTransportRows * k + r, so
// column 26, row 13 is entry 377. The columns go by position and do not follow the terrain numbers
// of the loaded game.
const uint8_t BRPCTransportMarkTable[kTransportColumns * kTransportRows] = {
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0
    2, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2,  // 1
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 2
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 3
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 4
    2, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2,  // 5
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 6
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 7
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 8
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 9
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 10
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2,  // 11
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2,  // 12
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 13
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 14
    2, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2,  // 15
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 16
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 17
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 18
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 19
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 20
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 21
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 22
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2,  // 23
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2,  // 24
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2,  // 25
    2, 2, 2, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1,  // 26
    2, 2, 2, 2, 2, 2, 1, 1, 2, 1, 2, 2, 2, 2,  // 27
    2, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2,  // 28
    2, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2,  // 29
    2, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 30
    2, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 31
    1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 32
    1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 33
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2,  // 34
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 35
    2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 36
    2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 37
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 38
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2,  // 39
    2, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 40
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 41
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 42
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 43
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 44
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 45
    2, 2, 2, 1, 1, 1, 1, 1, 2, 1, 2, 1, 2, 2,  // 46
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 47
    2, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,  // 48
    2, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2,  // 49
};

namespace {
// Width of the row area without the vertical scroll bar, which is added wherever the list is
// sized.
constexpr int kListWidth = 700;
constexpr int kRowHeight = 18;
// Left part of a table picture with the row labels. The window paints it itself, and the list box
// with the scrolling columns starts to its right.
constexpr int kLabelWidth = 64;
constexpr int kColumnWidth = 20;

// Stops at the terminator or after n bytes, so a name that fills its whole field without a
// terminator is still read within bounds.
std::string Bounded(const char* s, size_t n) { return std::string(s, strnlen(s, n)); }
const char* Mark(bool on) { return on ? "○" : "×"; }

void Centred(HDC dc, const std::string& text, int l, int t, int r, int b, UINT align = DT_CENTER) {
    RECT rc{l, t, r, b};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rc, align | DT_SINGLELINE | DT_NOPREFIX);
}

void Raise(HWND h) { SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// The client rectangle starts at (0, 0), so its right and bottom are the client size and the
// differences are the total border width and height, caption included.
void MeasureFrame(HWND h, int& fw, int& fh) {
    RECT wr{}, cr{};
    GetWindowRect(h, &wr);
    GetClientRect(h, &cr);
    fw = (wr.right - wr.left) - cr.right;
    fh = (wr.bottom - wr.top) - cr.bottom;
}

constexpr DWORD kFrameStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
}  // namespace

// Gives indexes for GetLand, not terrain numbers. The stable sort keeps terrains with the same
// number in their index order, and a negative count gives an empty list.
std::vector<int> LandsInNumberOrder(const BRPCGame& game) {
    std::vector<int> order(static_cast<size_t>(std::max(game.GetLandCount(), 0)));
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return game.GetLand(a).number < game.GetLand(b).number; });
    return order;
}

BRPCLandRowTexts LandRowTexts(const BRPCLand& l) {
    BRPCLandRowTexts t;
    t.name = Bounded(l.name, sizeof l.name);
    if (l.kind >= kLandBuilding) {
        t.income = FormatSJ("%4d", l.income);
        t.search = FormatSJ("%d/%d/%d/%d/%d", l.searchRadius[0], l.searchRadius[1], l.searchRadius[2],
                            l.searchRadius[3], l.searchRadius[4]);
        t.capture = FormatSJ("%2d", l.captureDurability);
        t.durability = FormatSJ("%2d", l.durability);
        t.stow = FormatSJ("%d", l.stowCapacity);
    } else {
        // Terrain below kLandBuilding has no values for these columns. Durability is the
        // exception: a value other than 0 is shown here too.
        t.income = t.search = t.capture = t.stow = "-";
        t.durability = l.durability ? FormatSJ("%2d", l.durability) : std::string("-");
    }
    // The order is that of the columns on screen, not of the flag bits; OnDrawItem places marks[0]
    // to marks[6] from left to right.
    const bool marks[7] = {l.supplyMask != 0,     l.rearmMask != 0,      l.refuelMask != 0,
                           (l.flags & 0x01) != 0, (l.flags & 0x10) != 0, (l.flags & 0x08) != 0,
                           (l.flags & 0x04) != 0};
    for (int i = 0; i < 7; ++i) t.marks[i] = Mark(marks[i]);
    return t;
}

// A move cost of 0 gives a dash in both tables, so the evasion value of such a terrain is not
// shown. An out-of-range type gives a dash as well.
std::string LandTableCell(const BRPCLand& land, int type, bool evasion) {
    if (type < 0 || type >= kMoveTypeCount || land.moveCost[type] == 0) return "-";
    return FormatSJ("%d", evasion ? land.evasion[type] : land.moveCost[type]);
}

// Type 17 is drawn between types 11 and 12: type 11 is at 320, type 17 at 340 and type 12 at 360.
// The later types are shifted down one row to make room, so type 16 ends up at 440.
int MoveTypeRowTop(int type) {
    if (type == 17) return 340;
    return type <= 11 ? 100 + 20 * type : 120 + 20 * type;
}

// ---- List boxes -----------------------------------------------------------------------------

BRPCLandListBox::BRPCLandListBox(kwCWindow* parent, const BRPCGame& game, kwCBitmap* rows, kwCBitmap* base,
                                 kwCBitmap* build)
    : kwCControl("ListBox", parent, 1000,
                 LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_DISABLENOSCROLL | WS_VSCROLL |
                     WS_TABSTOP),
      game_(game),
      rows_(rows),
      base_(base),
      build_(build) {}

bool BRPCLandListBox::OnDrawItem(DRAWITEMSTRUCT* item) {
    // An item number of -1 comes for an empty list box that gets the focus; there is no row to
    // draw then. Selection and focus are not drawn for real rows either, since the item state is
    // not looked at.
    if (!item || item->itemID == static_cast<UINT>(-1)) return true;
    // The item data is the index for GetLand set in OnCreate. The row position would be wrong
    // here, because the rows are sorted by terrain number.
    const int index = static_cast<int>(item->itemData);
    if (index < 0 || index >= game_.GetLandCount()) return true;
    const BRPCLand& land = game_.GetLand(index);
    HDC dc = item->hDC;
    const int l = item->rcItem.left, t = item->rcItem.top;
    kwCDC paint(dc);
    // In the row picture the column titles take the first 20 pixels and the empty row background
    // the 18 below them.
    if (rows_) paint.DrawBitmap(l, t, rows_->GetHandle(), RECT{0, 20, 760, 38});
    const bool building = land.kind >= kLandBuilding;
    kwCBitmap* tiles = building ? build_ : base_;
    // Building tiles lie in the top line of their sheet, the other tiles in the second line of
    // theirs. Picture 3 is the cell from (48, 0) for a building and from (48, 16) otherwise.
    const RECT cell{16 * land.picture, building ? 0 : 16, 16 * land.picture + 16, building ? 16 : 32};
    if (tiles && CellInside(tiles, cell))
        paint.DrawBitmapTransparent(l + 2, t + 1, tiles->GetHandle(), cell, 0);
    kwCFont* font = game_.GetFont(kFont12);
    HGDIOBJ old = font ? SelectObject(dc, font->GetHandle()) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const BRPCLandRowTexts r = LandRowTexts(land);
    struct Cell {
        const std::string* text;
        int left, right;
    };
    // Left and right edges of the texts, counted from the row's left edge. They have to match the
    // columns of the row picture. The entries point into r, which must live until the loop is
    // done.
    const Cell cells[] = {{&r.name, 20, 92},       {&r.income, 100, 136},     {&r.search, 144, 198},
                          {&r.capture, 216, 252},  {&r.durability, 280, 316}, {&r.stow, 341, 353},
                          {&r.marks[0], 384, 396}, {&r.marks[1], 440, 452},   {&r.marks[2], 492, 504},
                          {&r.marks[3], 534, 546}, {&r.marks[4], 566, 578},   {&r.marks[5], 610, 622},
                          {&r.marks[6], 666, 678}};
    for (const Cell& c : cells) Centred(dc, *c.text, l + c.left, t + 3, l + c.right, t + 15);
    if (old) SelectObject(dc, old);
    return true;
}

// LBS_DISABLENOSCROLL keeps the scroll bar in place, greyed, when all columns fit, so the space
// reserved for it below the strips stays filled.
BRPCLandStripListBox::BRPCLandStripListBox(kwCWindow* parent, kwCBitmap* picture, int height)
    : kwCControl("ListBox", parent, 1000,
                 LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN |
                     LBS_DISABLENOSCROLL | WS_HSCROLL | WS_TABSTOP),
      picture_(picture),
      height_(height) {}

bool BRPCLandStripListBox::OnDrawItem(DRAWITEMSTRUCT* item) {
    if (!item || item->itemID == static_cast<UINT>(-1) || !picture_) return true;
    const int k = static_cast<int>(item->itemID);
    // The item height is limited to 255, less than the strip is tall, so the full strip height is
    // taken and the drawing runs on below the item rectangle.
    const int h = std::max<int>(height_, item->rcItem.bottom - item->rcItem.top);
    // Item 5 takes the picture's pixels 164 to 184. Nothing depends on the item data; the position
    // alone selects the strip.
    kwCDC(item->hDC).DrawBitmap(item->rcItem.left, item->rcItem.top, picture_->GetHandle(),
                                RECT{64 + 20 * k, 0, 84 + 20 * k, h});
    return true;
}

// ---- Terrain list ---------------------------------------------------------------------------

BRPCLandListWindow::BRPCLandListWindow(kwCWindow* owner, BRPCGame& game, BRPCMainServices& services)
    : kwCWindow(kClassName, owner, nullptr), game_(game), services_(services) {
    // The pictures must be loaded before OnCreate, which hands their raw pointers to the list box.
    // A missing one stays null and the drawing code leaves that part out.
    rows_ = LoadInfoPicture(game, "list_land.bmp");
    base_ = LoadInfoPicture(game, "land16_base.bmp");
    build_ = LoadInfoPicture(game, "land16_build.bmp");
    OnCreate();
}

// Creates the window at a nominal 40 x 40, since the frame can be measured only once it exists,
// and then moves it to its real size. That move can send WM_SIZE before the list box is there,
// hence the check of list_ in OnMessage.
void BRPCLandListWindow::OnCreate() {
    style = kFrameStyle;
    exStyle = WS_EX_TOOLWINDOW;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    title = "地形情報";
    x = y = 0;
    width = height = 40;
    if (!Create()) return;
    MeasureFrame(hwnd, frameWidth_, frameHeight_);
    const int s = GetSystemMetrics(SM_CXVSCROLL);
    // 380 is the title line of 20 plus 20 rows of 18 pixels.
    const int w = kListWidth + s + frameWidth_, h = 380 + frameHeight_;
    const int left = ReadPlacementValue(kClassName, "WindowPosLeft", 0);
    const int top = ReadPlacementValue(kClassName, "WindowPosTop", 0);
    // Right and bottom default to the left and top just read plus the standard size, so a window
    // without a saved placement opens at (0, 0) with 20 rows.
    const int right = ReadPlacementValue(kClassName, "WindowPosRight", left + w);
    const int bottom = ReadPlacementValue(kClassName, "WindowPosBottom", top + h);
    MoveInWorkArea(left, top, right - left, bottom - top, false, 1);
    RECT cr{};
    GetClientRect(hwnd, &cr);
    list_ = new BRPCLandListBox(this, game_, rows_.get(), base_.get(), build_.get());
    list_->CreateAt(RECT{0, 20, kListWidth + s, std::max<int>(cr.bottom - 20, 0)});
    HWND lb = list_->GetHandle();
    SendMessageA(lb, LB_SETITEMHEIGHT, 0, kRowHeight);
    for (int index : LandsInNumberOrder(game_)) {
        // The box has no LBS_HASSTRINGS, so no text is stored; the row needs just its item data. A
        // negative result means the item was not added.
        const LRESULT item = SendMessageA(lb, LB_ADDSTRING, 0, 0);
        if (item >= 0) SendMessageA(lb, LB_SETITEMDATA, static_cast<WPARAM>(item), index);
    }
    // The column titles: the top of the row picture on a disabled owner-drawn button.
    auto* header = new kwCImageButton(this, 1001, WS_TABSTOP | BS_OWNERDRAW);
    header->CreateAt(RECT{0, 0, kListWidth, 20});
    if (rows_) {
        std::string path;
        MakeDataPath(path, game_.GetProgramFolder(), "list_land.bmp", 2);
        const RECT top{0, 0, kListWidth, 20};
        // All three button states show the same cell, so the titles look alike in each of them.
        header->SetStateBitmaps(path.c_str(), top, top, top);
    }
    // Mouse input over a disabled child goes to its parent, so a click on the titles raises or
    // closes the window like a click on its own area.
    EnableWindow(header->GetHandle(), FALSE);
}

// Posts instead of destroying the window here, which lets the current message finish first.
// Without a main window the request is dropped.
void BRPCLandListWindow::PostClose() {
    if (HWND main = services_.MainWindowHandle()) PostMessageA(main, BRPCInfoMsg::MainCloseLandList, 0, 0);
}

int BRPCLandListWindow::OnCommand(kwCMessage* msg, int id, int code) {
    // 1 and 2 are the standard ids IDOK and IDCANCEL; they are answered without any action.
    if (id == 1 || id == 2) return 1;
    return kwCWindow::OnCommand(msg, id, code);
}

int BRPCLandListWindow::OnMessage(kwCMessage* msg) {
    const int s = GetSystemMetrics(SM_CXVSCROLL);
    switch (msg->msg) {
        case WM_DESTROY:
            SavePlacement(kClassName);
            return 0;
        case WM_SIZE:
            // The new client height is in the high word. The list keeps its width and position and
            // takes what remains below the titles, at least 0.
            if (list_)
                SetWindowPos(list_->GetHandle(), nullptr, 0, 0, kListWidth + s,
                             std::max<int>(HIWORD(msg->lParam) - 20, 0), SWP_NOMOVE | SWP_NOZORDER);
            return 0;
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            PostClose();
            msg->result = 0;
            return 1;
        case WM_GETMINMAXINFO: {
            // This message already arrives while the window is being created, before MeasureFrame
            // has run; the system's limits stand until then.
            if (!frameWidth_) return 0;
            auto* info = reinterpret_cast<MINMAXINFO*>(msg->lParam);
            const int w = kListWidth + s + frameWidth_;
            // Equal minimum and maximum fix the width. The height may grow until the last row
            // shows: 30 terrains give 18 * 30 + 20 = 560 plus the frame.
            info->ptMaxSize.x = info->ptMinTrackSize.x = info->ptMaxTrackSize.x = w;
            info->ptMaxSize.y = info->ptMaxTrackSize.y =
                kRowHeight * game_.GetLandCount() + 20 + frameHeight_;
            msg->result = 0;
            return 1;
        }
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
            // The null brush stops the controls from filling their background before the rows and
            // titles are drawn over it.
            msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
            return 1;
        case WM_PARENTNOTIFY:
            // Clicks on the list box do not reach this window as its own mouse messages; the
            // notification to the parent makes them close or raise it all the same.
            if (LOWORD(msg->wParam) == WM_RBUTTONDOWN) PostClose();
            if (LOWORD(msg->wParam) == WM_LBUTTONDOWN) Raise(hwnd);
            msg->result = 0;
            return 1;
        case WM_LBUTTONDOWN:
            Raise(hwnd);
            msg->result = 0;
            return 1;
        case WM_SIZING:
            // The frame and the title line are the fixed part, so the window always ends on a
            // whole row.
            SnapSizingToRows(reinterpret_cast<RECT*>(msg->lParam), msg->wParam, frameHeight_ + 20,
                             kRowHeight);
            msg->result = 1;
            return 1;
        default:
            return kwCWindow::OnMessage(msg);
    }
}

// ---- Tables ---------------------------------------------------------------------------------

namespace {
// What sets the tables apart: the window class, also the name its placement is saved under, the
// caption, the picture, the height of the strip shown, and the message that asks the main window
// to close it.
struct TableInfo {
    const char* className;
    const char* caption;
    const char* picture;
    int height;
    uint32_t close;
};
const TableInfo& Info(BRPCLandTableKind kind) {
    static const TableInfo kInfo[] = {
        {BRPCLandMoveListWindow::kClassName, "地形移動表", "list_move.bmp", 456,
         BRPCInfoMsg::MainCloseLandMoveTable},
        {BRPCLandAvoidListWindow::kClassName, "地形回避表", "list_avoid.bmp", 456,
         BRPCInfoMsg::MainCloseLandAvoidTable},
        {BRPCLandTransportListWindow::kClassName, "輸送可能地形（搭載及び発進が可能となる地形）",
         "list_carry.bmp", 376, BRPCInfoMsg::MainCloseTransportTable},
    };
    // The enum value is the index, so the entries must stay in the order of BRPCLandTableKind.
    return kInfo[static_cast<int>(kind)];
}
}  // namespace

BRPCLandTableWindow::BRPCLandTableWindow(BRPCLandTableKind kind, kwCWindow* owner, BRPCGame& game,
                                         BRPCMainServices& services)
    : kwCWindow(Info(kind).className, owner, nullptr), kind_(kind), game_(game), services_(services) {
    picture_ = LoadInfoPicture(game, Info(kind).picture);
    OnCreate();
}

int BRPCLandTableWindow::StripHeight() const { return Info(kind_).height; }

void BRPCLandTableWindow::OnCreate() {
    const TableInfo& info = Info(kind_);
    const int s = GetSystemMetrics(SM_CYHSCROLL);
    const int H = info.height;
    style = kFrameStyle;
    exStyle = WS_EX_TOOLWINDOW;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    title = info.caption;
    x = y = 0;
    width = height = 40;
    if (!Create()) return;
    MeasureFrame(hwnd, frameWidth_, frameHeight_);
    // From here on frameHeight_ includes the horizontal scroll bar, so H + frameHeight_ is the
    // whole window height in the size limits too.
    frameHeight_ += s;
    columns_ = std::max(game_.GetLandCount(), 0);
    // The mark table has 50 columns: more terrains than that get no transport column.
    if (kind_ == BRPCLandTableKind::Transport) columns_ = std::min(columns_, kTransportColumns);
    // 924 is the label strip of 64 plus 43 columns of 20.
    const int w = 924 + frameWidth_, h = H + frameHeight_;
    const int left = ReadPlacementValue(info.className, "WindowPosLeft", 0);
    const int top = ReadPlacementValue(info.className, "WindowPosTop", 0);
    const int right = ReadPlacementValue(info.className, "WindowPosRight", left + w);
    // Just the position and width come from the saved placement; the height always follows from
    // the picture.
    MoveInWorkArea(left, top, right - left, h, false, 1);
    RECT cr{};
    GetClientRect(hwnd, &cr);
    list_ = new BRPCLandStripListBox(this, picture_.get(), H);
    list_->CreateAt(RECT{kLabelWidth, 0, std::max<int>(cr.right - kLabelWidth, 0), H + s});
    HWND lb = list_->GetHandle();
    SendMessageA(lb, LB_SETCOLUMNWIDTH, kColumnWidth, 0);
    // A list box item can be at most 255 pixels high, while the strips are 376 or 456; OnDrawItem
    // makes up for the rest.
    SendMessageA(lb, LB_SETITEMHEIGHT, 0, std::min(H, 255));
    // Fills the corner below the labels, to the left of the list's scroll bar.
    CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, H, kLabelWidth, s, hwnd,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(1002)), nullptr, nullptr);
    // The items are empty and merely give the box its number of columns.
    for (int k = 0; k < columns_; ++k) SendMessageA(lb, LB_ADDSTRING, 0, 0);
    WriteValues();
}

// Runs once, from OnCreate after columns_ is set, and draws into picture_ itself. Values that
// change in the game later do not appear in an open table. The canvas keeps the picture selected
// until the method returns.
void BRPCLandTableWindow::WriteValues() {
    BRPCPictureCanvas canvas(picture_.get());
    if (!canvas.Ok()) return;
    HDC dc = canvas.Dc();
    kwCFont* font = game_.GetFont(kFont12);
    HGDIOBJ old = font ? SelectObject(dc, font->GetHandle()) : nullptr;
    SetTextColor(dc, RGB(0, 0, 0));
    if (kind_ == BRPCLandTableKind::Transport) {
        for (int k = 0; k < columns_; ++k)
            for (int r = 0; r < kTransportRows; ++r) {
                const uint8_t v = BRPCTransportMarkTable[kTransportRows * k + r];
                // The cells are 12 x 12 at steps of 20: column 26, row 13 starts at (588, 358).
                Centred(dc, v == 1 ? "○" : "×", 68 + 20 * k, 98 + 20 * r, 80 + 20 * k, 110 + 20 * r, DT_LEFT);
            }
    } else {
        // Here k is the position on screen and order[k] the index for GetLand, so the columns
        // stand in the order of the terrain numbers.
        const std::vector<int> order = LandsInNumberOrder(game_);
        for (size_t k = 0; k < order.size(); ++k) {
            const BRPCLand& land = game_.GetLand(order[k]);
            const int x0 = 69 + 20 * static_cast<int>(k);
            for (int type = 0; type < kMoveTypeCount; ++type) {
                const int y0 = MoveTypeRowTop(type);
                Centred(dc, LandTableCell(land, type, kind_ == BRPCLandTableKind::Avoid), x0, y0, x0 + 12,
                        y0 + 12);
            }
        }
    }
    if (old) SelectObject(dc, old);
}

void BRPCLandTableWindow::PostClose() {
    if (HWND main = services_.MainWindowHandle()) PostMessageA(main, Info(kind_).close, 0, 0);
}

int BRPCLandTableWindow::OnCommand(kwCMessage* msg, int id, int code) {
    if (id == 1 || id == 2) return 1;
    return kwCWindow::OnCommand(msg, id, code);
}

int BRPCLandTableWindow::OnMessage(kwCMessage* msg) {
    const int s = GetSystemMetrics(SM_CYHSCROLL);
    const int H = StripHeight();
    switch (msg->msg) {
        case WM_DESTROY:
            SavePlacement(Info(kind_).className);
            return 0;
        case WM_SIZE:
            // Only the width follows the window; the strip height and the scroll bar below it are
            // constant.
            if (list_)
                SetWindowPos(list_->GetHandle(), nullptr, 0, 0,
                             std::max<int>(LOWORD(msg->lParam) - kLabelWidth, 0), H + s,
                             SWP_NOMOVE | SWP_NOZORDER);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint runs even without a picture, because otherwise the area would stay
            // invalid and WM_PAINT would keep coming. The window style clips the children, so this
            // drawing shows just outside the list box.
            HDC dc = BeginPaint(hwnd, &ps);
            if (picture_) {
                int size[2] = {0, 0};
                picture_->GetSize(size);
                kwCDC(dc).DrawBitmap(0, 0, picture_->GetHandle(), RECT{0, 0, size[0], size[1]});
            }
            EndPaint(hwnd, &ps);
            msg->result = 0;
            return 1;
        }
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            PostClose();
            msg->result = 0;
            return 1;
        case WM_ERASEBKGND: {
            RECT r{};
            if (picture_ && GetUpdateRect(hwnd, &r, FALSE)) {
                kwCDC(reinterpret_cast<HDC>(msg->wParam)).DrawBitmap(r.left, r.top, picture_->GetHandle(), r);
                // Keeps the area marked for the WM_PAINT that draws the picture again.
                InvalidateRect(hwnd, &r, FALSE);
            }
            msg->result = 1;
            return 1;
        }
        case WM_GETMINMAXINFO: {
            if (!frameWidth_) return 0;
            auto* info = reinterpret_cast<MINMAXINFO*>(msg->lParam);
            // The height is fixed and the width ends at the last column: 50 terrains give 20 * 50
            // + 64 = 1064 plus the frame. The narrowest window shows the labels alone.
            info->ptMaxSize.y = info->ptMinTrackSize.y = info->ptMaxTrackSize.y = H + frameHeight_;
            info->ptMaxSize.x = info->ptMaxTrackSize.x = kColumnWidth * columns_ + kLabelWidth + frameWidth_;
            info->ptMinTrackSize.x = kLabelWidth + frameWidth_;
            msg->result = 0;
            return 1;
        }
        // Sent to the parent while an owner-drawn list box is being created, so the sizes are
        // given here before OnCreate can send its own.
        case WM_MEASUREITEM: {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(msg->lParam);
            m->itemWidth = kColumnWidth;
            m->itemHeight = static_cast<UINT>(std::min(H, 255));
            msg->result = 1;
            return 1;
        }
        case WM_CTLCOLORLISTBOX:
            msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
            return 1;
        case WM_PARENTNOTIFY:
            if (LOWORD(msg->wParam) == WM_RBUTTONDOWN) PostClose();
            if (LOWORD(msg->wParam) == WM_LBUTTONDOWN) Raise(hwnd);
            msg->result = 0;
            return 1;
        case WM_LBUTTONDOWN:
            Raise(hwnd);
            msg->result = 0;
            return 1;
        case WM_SIZING:
            // The frame and the label strip are the fixed part, so the right edge falls on a whole
            // column.
            SnapSizingToColumns(reinterpret_cast<RECT*>(msg->lParam), msg->wParam, frameWidth_ + kLabelWidth,
                                kColumnWidth);
            msg->result = 1;
            return 1;
        case WM_MOVING:
            if (kind_ == BRPCLandTableKind::Transport) ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            return 0;
        default:
            return kwCWindow::OnMessage(msg);
    }
}
