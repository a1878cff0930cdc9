/*
 * Shows the units of one map hex in a small overlay window. Drawing has two stages: Compose
 * renders the frame, icons and names into an off-screen picture, and Paint copies that picture to
 * the screen with black left out. Requests arrive as messages in OnMessage, which passes them to
 * ShowForHex, Refresh or Hide. The remembered hex ties these together: Compose reads it,
 * ShowForHex sets it, and Hide resets it to -1. A missing picture is tolerated: drawing then falls
 * back to the base control.
 */
#include "mainwindow/quicktroop.h"

#include <string>

#include "framework/dc.h"
#include "framework/error.h"
#include "framework/font.h"
#include "game/game.h"
#include "game/textreader.h"
#include "mainwindow/infopanel_draw.h"
#include "w32/gdi/gdi.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {
// The high byte 2 is the PALETTERGB flag of a COLORREF, so these are white and black matched
// through the palette.
constexpr COLORREF kWhite = 0x2ffffff, kKey = 0x2000000;
constexpr int kCategory = 2, kNormalFont12 = 4;
constexpr int kStackRule = 17;
}  // namespace

// Tries the right side first. With px 400, cell 32 and width 640, x is 436 and 436 + 226 passes
// 640, so the window goes left to 400 - 230 = 170. On false, x and y have still been overwritten.
bool PlaceQuickTroop(int px, int py, int cell, int width, int height, int& x, int& y) {
    // A hex partly scrolled off the left or top is measured from the view's edge.
    px = px < 0 ? 0 : px;
    py = py < 0 ? 0 : py;
    x = px + cell + 4;
    y = py;
    bool below = false;
    if (x + BRPCQuickTroopWindow::kWidth > width) {
        // 230 is the window's width of 226 plus the same 4 pixel gap as on the right.
        x = px - 230;
        if (x < 0) {
            x = 0;
            y = py + cell;
            below = true;
        }
    }
    if (y + BRPCQuickTroopWindow::kHeight > height) {
        if (!below) {
            y = height - BRPCQuickTroopWindow::kHeight;
        } else {
            // Sliding up from the bottom edge could cover the hex here, because the window starts
            // at x 0 under it, so it moves wholly above the hex instead.
            y = py - BRPCQuickTroopWindow::kHeight;
            if (y < 0) return false;
        }
    }
    return true;
}

BRPCQuickTroopWindow::BRPCQuickTroopWindow(kwCWindow* map, BRPCGame& game)
    : kwCControl("BRPC_QUCIKTROOPWINDOW_CNAME", map, 1000, 0), game_(game) {
    Open();
}

BRPCQuickTroopWindow::~BRPCQuickTroopWindow() = default;

void BRPCQuickTroopWindow::Open() {
    // The window starts hidden; ShowForHex or a show message brings it up.
    style &= ~(WS_VISIBLE | WS_BORDER);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    x = y = 0;
    width = kWidth;
    height = kHeight;
    if (!AttachToDialogItem()) Create();
    if (hwnd) EnableWindow(hwnd, FALSE);  // never takes mouse input
    std::string path;
    MakeDataPath(path, game_.GetProgramFolder(), "quicktroop.bmp", 2);
    // Both load the same file: background_ is drawn over by each Compose, while frame_ stays
    // untouched as the source to redraw from.
    for (std::unique_ptr<kwCBitmap>* picture : {&background_, &frame_}) {
        try {
            auto loaded = std::make_unique<kwCBitmap>();
            loaded->LoadFile(path.c_str());
            *picture = std::move(loaded);
        } catch (kwCError* error) {
            // The error is thrown as a pointer, so the handler must delete it. The picture stays
            // null, which Compose and OnMessage check for.
            error->Show(nullptr, nullptr);
            delete error;
        }
    }
}

// The map test comes first, so the reset hex (-1, -1) never reaches the unit lookup. A viewer of 8
// or more sees no units.
bool BRPCQuickTroopWindow::HasVisibleTroopAt(int col, int row) const {
    const int viewer = game_.TurnState().viewer;
    return game_.IsOnMap(col, row) && viewer < 8 && game_.IsVisibleTroopAtHex(col, row, viewer);
}

void BRPCQuickTroopWindow::ShowForHex(int col, int row) {
    // Repeated hovering over one hex costs nothing. A hex without visible units is remembered too,
    // but picture and window stay as they are.
    if (col == col_ && row == row_) return;
    col_ = col;
    row_ = row;
    if (!HasVisibleTroopAt(col, row)) return;
    Compose();
    ShowWindow(hwnd, SW_SHOW);
    // Erasing clears the see-through window, so nothing of an earlier hex stays.
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
}

void BRPCQuickTroopWindow::Refresh() {
    Compose();
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
}

void BRPCQuickTroopWindow::Hide() {
    // Forgetting the hex lets the next ShowForHex for the same hex get past its early return.
    col_ = row_ = -1;
    ShowWindow(hwnd, SW_HIDE);
}

void BRPCQuickTroopWindow::Compose() {
    if (!background_) return;
    BRPCPanelDC dc(*background_);
    HDC h = dc.dc.GetHandle();
    // The picture starts as the key colour everywhere: what the frame leaves out shows the map.
    const RECT all{0, 0, kWidth, kHeight};
    FillRect(h, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    kwCFont* font = game_.GetFont(kNormalFont12);
    HGDIOBJ savedFont = font && font->GetHandle() ? SelectObject(h, font->GetHandle()) : nullptr;
    const COLORREF savedColour = SetTextColor(h, kWhite);
    const int savedMode = SetBkMode(h, TRANSPARENT);
    if (frame_) dc.dc.DrawBitmapTransparent(0, 0, frame_->GetHandle(), RECT{0, 0, kWidth, kHeight}, kKey);
    const int viewer = game_.TurnState().viewer;
    const bool stack = game_.GetRule(kStackRule) != 0;
    kwCBitmap* icons = game_.GetSharedBitmap(kCategory);
    // With the stack rule on, up to five layers are listed; otherwise only layer 0 is read. With
    // no hex remembered the loop ends at once and just the frame is drawn.
    for (int layer = 0; layer < (stack ? 5 : 1) && game_.IsOnMap(col_, row_) && viewer < 8; ++layer) {
        BRPCHexTroop t;
        if (!game_.GetTroopAtHex(col_, row_, layer, t) || !game_.IsTroopSeenBy(viewer, t.list, t.index))
            continue;
        const BRPCTroop* troop = game_.GetTroop(t.list, t.index);
        if (!troop) continue;
        const BRPCWeapon& w = game_.TroopWeapon(*troop);
        // Without stacking, the weapon's own layer picks the line. Layer 3 puts the icon at y 58
        // and the text at y 62.
        const int line = stack ? layer : std::clamp(w.GetLayer(), 0, 4);
        // List 103 and list 3 both give side 3, whose icons start at y 64 in the sheet; side 8
        // uses the top row.
        const int side = t.list >= 100 ? t.list - 100 : t.list;
        if (icons) {
            // transformTo counts from one, and 0 means there is no other form.
            const BRPCWeapon* transform = w.transformTo ? &game_.GetWeapon(w.transformTo - 1) : nullptr;
            const int ix = 16 * w.GetIconIndex(transform), iy = side == 8 ? 0 : 16 * (side + 1);
            dc.dc.DrawBitmap(13, 18 * line + 4, icons->GetHandle(), RECT{ix, iy, ix + 16, iy + 16});
        }
        RECT box{30, 18 * line + 8, 222, 18 * line + 20};
        // The name may fill its array without a terminator, so its length is bounded by the array
        // size.
        const std::string name(troop->name, strnlen(troop->name, sizeof(troop->name)));
        DrawTextA(h, name.c_str(), -1, &box, DT_NOPREFIX);
    }
    if (savedFont) SelectObject(h, savedFont);
    SetTextColor(h, savedColour);
    SetBkMode(h, savedMode);
}

void BRPCQuickTroopWindow::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) {
        HDC mem = CreateCompatibleDC(dc);
        // GDI allows a bitmap in only one memory DC at a time, so it must be deselected again
        // before this DC is deleted.
        HGDIOBJ old = SelectObject(mem, background_->GetHandle());
        // The mask strips the palette flag and leaves plain black as the transparent colour.
        TransparentBlt(dc, 0, 0, kWidth, kHeight, mem, 0, 0, kWidth, kHeight, kKey & 0xFFFFFF);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    // Must run even without a DC: it ends the paint cycle that BeginPaint opened.
    EndPaint(hwnd, &ps);
}

int BRPCQuickTroopWindow::OnMessage(kwCMessage* msg) {
    switch (msg->msg) {
        case WM_PAINT:
            if (!background_ || !background_->GetHandle()) break;
            Paint();
            msg->result = 0;
            return 1;
        case WM_ERASEBKGND:
            // The window is see-through: the platform clears it, the map shows where it is unpainted.
            if (!background_ || !background_->GetHandle()) break;
            msg->result = 1;
            return 1;
        case BRPCMsg::QuickShowHex:
            ShowForHex(static_cast<int>(msg->wParam), static_cast<int>(msg->lParam));
            msg->result = 1;
            return 1;
        case BRPCMsg::QuickRefresh:
            // A nonzero wParam ends with the window shown, even if it was hidden before; zero
            // leaves its visibility alone.
            if (msg->wParam) {
                ShowWindow(hwnd, SW_HIDE);
                UpdateWindow(hwnd);
            }
            Refresh();
            if (msg->wParam) {
                ShowWindow(hwnd, SW_SHOW);
                UpdateWindow(hwnd);
            }
            msg->result = 1;
            return 1;
        case BRPCMsg::QuickHide:
            Hide();
            msg->result = 1;
            return 1;
        case BRPCMsg::QuickShow:
            // Shows the picture as last composed; nothing is redrawn into it here.
            ShowWindow(hwnd, SW_SHOW);
            UpdateWindow(hwnd);
            msg->result = 1;
            return 1;
        default:
            break;
    }
    return kwCControl::OnMessage(msg);
}
