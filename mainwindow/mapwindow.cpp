/*
 * Runs the window side of a scrolling hex map: it loads the sheet images into a kwCDisplay, keeps
 * the scroll origin, and turns window messages into scrolling, drags, clicks and map animations.
 * OnMessage is the entry point and passes the map's own message range to HandleMapMessage.
 * Scrolling paths set scrollCol_ and scrollRow_, let UpdateScrollBars correct them, then have
 * DrawView fill the back buffer and Present copy it to the window. While the game flow is running,
 * player scrolling only records that a view is owed, and a timer draws it once CanReadGame allows.
 * Surfaces need an existing window, and most input is ignored until StartDisplay sets
 * displayActive_.
 */
#include "mainwindow/mapwindow.h"

#include <algorithm>

#include "framework/application.h"
#include "framework/bitmap.h"
#include "game/game.h"
#include "game/textreader.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mappopup.h"
#include "mainwindow/quicktroop.h"
#include "w32/ui/controls.h"

using namespace w32;

// The index is the slot number, so entries can't be reordered or dropped. Slot arithmetic relies
// on it: the fogged 32-pixel building sheet is LandBuild + 1 + Fogged = 2 + 1 + 6 = 9, which is
// land32_build_d.bmp.
const char* const kMapSheetFiles[BRPCMapSlot::Count] = {
    "land16_base.bmp",
    "land32_base.bmp",
    "land16_build.bmp",
    "land32_build.bmp",
    "bridge16.bmp",
    "bridge32.bmp",
    "land16_base_d.bmp",
    "land32_base_d.bmp",
    "land16_build_d.bmp",
    "land32_build_d.bmp",
    "bridge16_d.bmp",
    "bridge32_d.bmp",
    "road_16.bmp",
    "road_32.bmp",
    "beach16.bmp",
    "beach32.bmp",
    "beach16_d.bmp",
    "beach32_d.bmp",
    "exnum.bmp",
    "effect_16.bmp",
    "effect_32.bmp",
    "unit16.bmp",
    "unit16_e.bmp",
    "unit32.bmp",
    "minkan16.bmp",
    "minkan16_e.bmp",
    "minkan32.bmp",
    "bomb.bmp",
    "megabomb_16.bmp",
    "megabomb_32.bmp",
    nullptr,
    nullptr,
    nullptr,
    "maplayer.bmp",
    "ecmint32.bmp",
    "ecmint16.bmp",
    nullptr,
};

namespace {
constexpr COLORREF kSheetKey = 0x2000000;  // palette black
constexpr int kDragCursor = 1000;
}  // namespace

namespace {
// Must differ from 2, the timer id that OnMessage hands to OnHoverTimer, as both timers belong to
// the same window.
constexpr UINT_PTR kOwedViewTimer = 3;
constexpr UINT kOwedViewMs = 50;
}  // namespace

// The order matters: style, class and position must be set before Create, the surfaces need the
// created window, and the window is shown only once they exist, so that its first paint has
// something to present.
BRPCMapWindow::BRPCMapWindow(const BRPCMapWindowSetup& setup)
    : kwCWindow("BRPC_MAPWINDOW_CNAME", setup.owner, nullptr),
      game_(*setup.game),
      host_(setup.host ? setup.host : &noHost_),
      sheetFolder_(setup.sheetFolder) {
    RECT owner{0, 0, 0, 0};
    if (setup.owner) GetClientRect(setup.owner->GetHandle(), &owner);
    style = (style & ~WS_VISIBLE) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL;
    // With a null brush the system paints no background of its own, which would flicker between
    // two presents.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    title = "";
    // A negative x, width or height asks for the default place beside the info panel. With an
    // owner 1024 wide and a panel of 200, x becomes 200 and width 824.
    x = setup.x >= 0 ? setup.x : GetPanelWidth();
    y = setup.y;
    width = setup.width >= 0 ? setup.width : owner.right - GetPanelWidth();
    height = setup.height >= 0 ? setup.height : owner.bottom;
    Create();
    wheelMessage_ = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
    BuildSurfaces(setup.screenWidth > 0 ? setup.screenWidth : GetSystemMetrics(SM_CXSCREEN),
                  setup.screenHeight > 0 ? setup.screenHeight : GetSystemMetrics(SM_CYSCREEN));
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
}

// Releases the surfaces while the other members and the base window object still exist.
BRPCMapWindow::~BRPCMapWindow() { display_.reset(); }

int BRPCMapWindow::CellSize() const { return game_.smallMap ? 16 : 32; }

// Can run again on a live window: the old display, sheet sizes and tile cache are dropped first,
// so nothing keeps referring to earlier images.
void BRPCMapWindow::BuildSurfaces(int screenWidth, int screenHeight) {
    display_.reset();
    sheetSize_ = {};
    tiles_.Reset(0);
    GetClientRect(hwnd, &view_);
    RECT window{0, 0, 0, 0};
    GetWindowRect(hwnd, &window);
    // The part of the window outside its client area, scroll bars included. OnOwnerResized
    // subtracts it to work out the new view, which holds because SIF_DISABLENOSCROLL keeps both
    // bars in place even when there is nothing to scroll.
    frameWidth_ = (window.right - window.left) - (view_.right - view_.left);
    frameHeight_ = (window.bottom - window.top) - (view_.bottom - view_.top);
    display_ = std::make_unique<kwCDisplay>(hwnd, 0);
    display_->CreateScreen(hwnd, 0, screenWidth, screenHeight, -1, -1);
    DrawBackground();
    for (int slot = 0; slot < BRPCMapSlot::Count; ++slot) {
        // Slots without a file are work images, made separately from the sheets.
        if (!kMapSheetFiles[slot]) continue;
        std::string path;
        if (sheetFolder_.empty())
            MakeDataPath(path, game_.GetProgramFolder(), kMapSheetFiles[slot], 2);
        else
            path = sheetFolder_ + "/" + kMapSheetFiles[slot];
        display_->AddImageKeyed(path.c_str(), slot, kSheetKey);
    }
    // Work images of one, two and seven 32-pixel cells side by side.
    display_->AddBlankImage(BRPCMapSlot::Save1, 32, 32);
    display_->AddBlankImage(BRPCMapSlot::Save2, 64, 32);
    display_->AddBlankImage(BRPCMapSlot::Save7, 224, 32);
    for (int slot = 0; slot < BRPCMapSlot::Count; ++slot) {
        const int i = display_->FindImage(slot);
        // A slot with no image keeps the size 0 by 0 set at the start.
        if (i < 0) continue;
        sheetSize_[slot] = {display_->GetImage(i)->width, display_->GetImage(i)->height};
    }
}

void BRPCMapWindow::OnOwnerMoved() {
    if (!display_) return;
    // The display is positioned in screen coordinates, so the client origin is converted before it
    // is passed on.
    POINT p{0, 0};
    ClientToScreen(hwnd, &p);
    display_->MoveScreen(p.x, p.y);
}

void BRPCMapWindow::OnOwnerResized(int width, int height) {
    if (!display_) return;
    OnOwnerMoved();
    // Set before SetWindowPos, which may bring on an erase that presents view_. With width 1024, a
    // panel of 200 and a frame of 20, the view is 804 wide.
    view_ = {0, 0, width - frameWidth_ - GetPanelWidth(), height - frameHeight_};
    display_->ResizeScreen(view_.right, view_.bottom);
    SetWindowPos(hwnd, nullptr, 0, 0, width - GetPanelWidth(), height, SWP_NOMOVE | SWP_NOZORDER);
    if (displayActive_) {
        // Remembered because UpdateScrollBars may move the origin: a larger view near the map's
        // edge pulls it back.
        const int col = scrollCol_, row = scrollRow_;
        UpdateScrollBars();
        if (!CanReadGame()) {
            owedFullView_ = true;  // the dirty-hex grid is the game's too
            DrawScrolledView();
        } else {
            // A moved origin puts a different map hex in each place of the view, so every hex has
            // to be drawn again, not just the ones already marked.
            if ((col != scrollCol_ || row != scrollRow_) && game_.DirtyHexes()) game_.DirtyHexes()->MarkAll();
            DrawView();
        }
    }
    host_->HideQuickTroop();
}

// Copies the view's part of the back buffer to the window and draws nothing itself. It doesn't
// test presentingAllowed_; the paint handlers do that, so ScrollChanged can call it while the flag
// is off.
void BRPCMapWindow::Present() {
    if (!display_ || !host_->IsMainWindowShown()) return;
    try {
        display_->PresentRect(0, &view_);
    } catch (kwCError* e) {
        // The error is thrown as a pointer, so the handler that catches it must delete it.
        delete e;
        // The map stays as it was; the next paint presents again.
    }
}

// Fills the whole back buffer, not just the view, with copies of one bitmap. It doesn't present;
// the caller does that.
void BRPCMapWindow::DrawBackground() {
    if (!display_) return;
    try {
        std::string path;
        if (sheetFolder_.empty())
            MakeDataPath(path, game_.GetProgramFolder(), "bg.bmp", 2);
        else
            path = sheetFolder_ + "/bg.bmp";
        kwCBitmap tile;
        tile.LoadFile(path.c_str());
        int tileSize[2] = {0, 0}, back[2] = {0, 0};
        tile.GetSize(tileSize);
        display_->GetBackBufferSize(back);
        // A zero size would keep the loops below from ever advancing.
        if (tileSize[0] <= 0 || tileSize[1] <= 0) return;
        HDC dc = display_->GetBackBufferDC(0);
        if (!dc) return;
        kwCMemoryDC memory(nullptr);
        HGDIOBJ previous = SelectObject(memory.GetHandle(), tile.GetHandle());
        // Tiles at the right and bottom edges are cut to fit: with a buffer 1024 wide and a tile
        // of 300, the fourth tile starts at 900 and is 124 wide.
        for (int ty = 0; ty < back[1]; ty += tileSize[1])
            for (int tx = 0; tx < back[0]; tx += tileSize[0])
                BitBlt(dc, tx, ty, std::min(tileSize[0], back[0] - tx), std::min(tileSize[1], back[1] - ty),
                       memory.GetHandle(), 0, 0, SRCCOPY);
        // GDI can't delete a bitmap that is still selected into a device context, so the old
        // object goes back before tile is destroyed.
        SelectObject(memory.GetHandle(), previous);
        display_->ReleaseBackBufferDC(0, dc);
    } catch (kwCError* e) {
        delete e;
        // Without the tile the back buffer keeps what it had.
    }
}

void BRPCMapWindow::GetViewSize(int& cols, int& rows) const {
    const BRPCMapGeometry g = Geometry();
    cols = g.ViewColumns(view_.right - view_.left);
    rows = g.ViewRows(view_.bottom - view_.top);
}

void BRPCMapWindow::GetViewArea(int topLeft[2], int size[2]) const {
    topLeft[0] = scrollCol_;
    topLeft[1] = scrollRow_;
    GetViewSize(size[0], size[1]);
}

// The far edges are exclusive: with scrollCol_ 10 and 20 columns in view, columns 10 to 29 count
// as visible.
bool BRPCMapWindow::IsHexInView(int col, int row) const {
    int cols, rows;
    GetViewSize(cols, rows);
    return col >= scrollCol_ && col < scrollCol_ + cols && row >= scrollRow_ && row < scrollRow_ + rows;
}

// Draws at once without asking CanReadGame, so it belongs on paths where the game may be read. An
// owed view is settled first, since this draw covers it, and the bars are updated before drawing
// because they may correct the origin. Presenting is switched off meanwhile so that a paint
// arriving during DrawView can't show a half-drawn buffer.
void BRPCMapWindow::ScrollChanged() {
    SettleOwedView();
    UpdateScrollBars();
    presentingAllowed_ = false;
    DrawView();
    Present();
    presentingAllowed_ = true;
}

void BRPCMapWindow::CentreOnHex(int col, int row) {
    host_->HideQuickTroop();
    int cols, rows;
    GetViewSize(cols, rows);
    // May fall outside the map; UpdateScrollBars corrects it. Column 5 in a view of 20 gives -5,
    // which becomes 0 on a map at least 20 wide.
    scrollCol_ = col - cols / 2;
    scrollRow_ = row - rows / 2;
    ScrollChanged();
}

void BRPCMapWindow::ScrollTo(uintptr_t packedHex) {
    host_->HideQuickTroop();
    // The low word is the column and the high word the row, both signed: 0x0005000A is column 10,
    // row 5, and 0xFFFF in either half is -1.
    scrollCol_ = static_cast<int16_t>(packedHex & 0xFFFF);
    scrollRow_ = static_cast<int16_t>((packedHex >> 16) & 0xFFFF);
    if (CanReadGame()) {
        ScrollChanged();
        return;
    }
    // The bars follow at once even when the picture has to wait for the game flow.
    UpdateScrollBars();
    DrawScrolledView();
}

void BRPCMapWindow::Redraw() { ScrollChanged(); }

bool BRPCMapWindow::CanReadGame() const { return game_.IsFlowFinished() || game_.Requests().IsFlowParked(); }

// Scrolls made while a view is owed add up to one draw, as only the latest origin is kept and the
// timer is started just once.
void BRPCMapWindow::DrawScrolledView() {
    if (!CanReadGame()) {
        if (!viewOwed_) SetTimer(hwnd, kOwedViewTimer, kOwedViewMs, nullptr);
        viewOwed_ = true;
        return;
    }
    DrawOwedView();
}

// Clears the debt without drawing, so the caller must draw afterwards. Marking all hexes was put
// off until now because the dirty grid belongs to the game and couldn't be touched when the resize
// happened.
void BRPCMapWindow::SettleOwedView() {
    if (viewOwed_) KillTimer(hwnd, kOwedViewTimer);
    viewOwed_ = false;
    if (owedFullView_ && game_.DirtyHexes()) game_.DirtyHexes()->MarkAll();
    owedFullView_ = false;
}

void BRPCMapWindow::DrawOwedView() {
    SettleOwedView();
    // The display may have ended while a view was owed; the debt is then dropped without a draw.
    if (!displayActive_) return;
    DrawView();
    Present();
}

// Does more than set the bars: it also brings scrollCol_ and scrollRow_ into range through the
// origin pointers, so it has to run before DrawView whenever the origin, the view or the map size
// changes.
void BRPCMapWindow::UpdateScrollBars() {
    int cols, rows;
    GetViewSize(cols, rows);
    struct Axis {
        int bar, n, v;
        int* origin;
    } axes[2] = {{SB_VERT, game_.MapHeight(), rows, &scrollRow_},
                 {SB_HORZ, game_.MapWidth(), cols, &scrollCol_}};
    for (Axis& a : axes) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        si.nMin = 0;
        // A map smaller than the view is centred by a negative origin: 10 rows in a view of 16
        // give -3. The range 0 to 1 with a page of 2 leaves nothing to scroll, so the bar shows as
        // disabled.
        if (a.n < a.v) {
            *a.origin = -((a.v - a.n) / 2);
            si.nMax = 1;
            si.nPage = 2;
            si.nPos = 0;
        } else {
            // Windows limits the position to nMax - nPage + 1, which equals the clamp below: for
            // 50 rows and 16 in view, 49 - 16 + 1 = 34 = 50 - 16.
            si.nMax = a.n - 1;
            si.nPage = static_cast<UINT>(a.v);
            *a.origin = std::clamp(*a.origin, 0, a.n - a.v);
            si.nPos = *a.origin;
        }
        SetScrollInfo(hwnd, a.bar, &si, TRUE);
    }
}

// Restores the saved view and draws it before the display counts as active. The MapStart request
// is released last, so that its waiter goes on only when the map is up.
void BRPCMapWindow::StartDisplay() {
    dragging_ = false;
    scrollCol_ = static_cast<int16_t>(game_.savedViewCol);
    scrollRow_ = static_cast<int16_t>(game_.savedViewRow);
    lastCol_ = lastRow_ = lastCell_ = -1;
    UpdateScrollBars();
    DrawView();
    Present();
    displayActive_ = true;
    game_.Requests().Release(BRPCRequestSlot::MapStart, 0);
}

void BRPCMapWindow::EndDisplay() {
    KillHoverTimer();
    // A phase ended by the game flow leaves no command half set.
    if (commandActive_) {
        // The mode decides which end call the game gets, so it is read before EndCommandState is
        // called.
        CloseTroopCommand();
        if (commandMode_ == BRPCMapCommandMode::BaseFireTarget)
            game_.EndMissileLaunch();
        else
            game_.EndTroopCommand();
        EndCommandState();
    }
    DrawBackground();
    UpdateScrollBars();
    Present();
    displayActive_ = false;
    host_->HideQuickTroop();
}

// Works from the bar's own position and page, then writes the result back to both the origin and
// the bar.
void BRPCMapWindow::OnScrollBar(bool vertical, WPARAM wParam) {
    const int bar = vertical ? SB_VERT : SB_HORZ;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    if (!GetScrollInfo(hwnd, bar, &si)) return;
    int pos = si.nPos;
    const int page = static_cast<int>(si.nPage);
    switch (LOWORD(wParam)) {
        case SB_LINEUP:
            pos -= 1;
            break;
        case SB_LINEDOWN:
            pos += 1;
            break;
        case SB_PAGEUP:
            // Pages by three quarters of the view so that some of the old picture stays visible: a
            // page of 16 moves 12.
            pos -= 3 * page / 4;
            break;
        case SB_PAGEDOWN:
            pos += 3 * page / 4;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            pos = static_cast<int16_t>(HIWORD(wParam));
            break;
        default:
            break;
    }
    // Also covers a bar with nothing to scroll: 1 - 2 + 1 = 0, so the position stays 0.
    pos = std::max(si.nMin, std::min(pos, si.nMax - page + 1));
    int& origin = vertical ? scrollRow_ : scrollCol_;
    // Notifications that change nothing, such as the one at the end of scrolling, stop here
    // without a redraw.
    if (pos == origin) return;
    origin = pos;
    host_->HideQuickTroop();
    SetScrollPos(hwnd, bar, pos, TRUE);
    DrawScrolledView();
}

void BRPCMapWindow::EndDrag() {
    ReleaseCapture();
    dragging_ = false;
    kwCApplication::Instance().SetOverrideCursor(savedCursor_);
}

// Returns 1 when the message has been dealt with, with any answer in msg->result, and 0 to leave
// it to further handling.
int BRPCMapWindow::OnMessage(kwCMessage* msg) {
    // The registered wheel message is swallowed just as WM_MOUSEWHEEL is below. The id is 0 until
    // it is registered, or if that fails, and the first test keeps 0 from matching WM_NULL.
    if (wheelMessage_ && msg->msg == wheelMessage_) {
        msg->result = 1;
        return 1;
    }
    // A range test, so a new map message needs a number between these two ids to reach
    // HandleMapMessage.
    if (msg->msg >= BRPCMsg::MapStartDisplay && msg->msg <= BRPCMsg::MapCentreHex)
        return HandleMapMessage(msg);
    const int c = CellSize();
    switch (msg->msg) {
        case WM_PAINT: {
            if (!display_) return 0;
            // Presented once the paint has begun: a paint that erases (after a resize) clears
            // the window first, and the map has no background of its own to erase with.
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            // BeginPaint and EndPaint run even when presenting is off; without them the update
            // region would stay and WM_PAINT would keep coming.
            if (presentingAllowed_) Present();
            EndPaint(hwnd, &ps);
            msg->result = 0;
            return 1;
        }
        case WM_ERASEBKGND:
            if (display_ && presentingAllowed_ && GetUpdateRect(hwnd, nullptr, FALSE)) {
                Present();
                msg->result = 1;
                return 1;
            }
            return 0;
        case WM_WINDOWPOSCHANGING:
            // Keeps the map beneath its sibling windows whatever order was asked for.
            if (auto* pos = reinterpret_cast<WINDOWPOS*>(msg->lParam)) pos->hwndInsertAfter = HWND_BOTTOM;
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            if (displayActive_) OnScrollBar(msg->msg == WM_VSCROLL, msg->wParam);
            msg->result = 0;
            return 1;
        case WM_MOUSEMOVE: {
            if (displayActive_ && !dragging_)
                OnHover(static_cast<int16_t>(LOWORD(msg->lParam)), static_cast<int16_t>(HIWORD(msg->lParam)));
            if (!displayActive_ || !dragging_) return 0;
            // The button was let go without this window hearing of it, so the drag ends on the
            // next move.
            if (!(msg->wParam & MK_RBUTTON)) {
                EndDrag();
                return 1;
            }
            if (game_.interactionActive) return 1;
            const int mx = static_cast<int16_t>(LOWORD(msg->lParam)),
                      my = static_cast<int16_t>(HIWORD(msg->lParam));
            int cols, rows;
            GetViewSize(cols, rows);
            // Measured from where the drag began, not from the last move, so leftover pixels
            // aren't lost. With 32-pixel cells, 70 pixels to the right scroll 2 columns left; rows
            // lie 24 pixels apart because hex rows overlap by a quarter.
            int col = dragCol_ - (mx - dragX_) / c;
            int row = dragRow_ - (my - dragY_) / (3 * c / 4);
            // On a map narrower than the view this can give 0 or a negative value;
            // UpdateScrollBars then replaces it with the centred origin.
            col = col < 0 ? 0 : std::min(col, game_.MapWidth() - cols);
            row = row < 0 ? 0 : std::min(row, game_.MapHeight() - rows);
            if (col == scrollCol_ && row == scrollRow_) return 1;
            scrollCol_ = col;
            scrollRow_ = row;
            UpdateScrollBars();
            DrawScrolledView();
            return 1;
        }
        case WM_LBUTTONDOWN:
            if (!displayActive_) return 0;
            // A left click during a drag only ends the drag and doesn't count as a click on the
            // map.
            if (dragging_) {
                EndDrag();
                return 0;
            }
            OnLeftClick(static_cast<int16_t>(LOWORD(msg->lParam)), static_cast<int16_t>(HIWORD(msg->lParam)));
            msg->result = 0;
            return 1;
        case WM_KEYDOWN:
            if (msg->wParam != VK_ESCAPE || !displayActive_ || !commandActive_) return 0;
            CancelCommand();
            msg->result = 0;
            return 1;
        case WM_RBUTTONDOWN: {
            // During a command the right button cancels it, so no drag or developer popup can
            // start until the command is over.
            if (displayActive_ && commandActive_) {
                CancelCommand();
                msg->result = 0;
                return 1;
            }
            if (!displayActive_) return 0;
            const int mx = static_cast<int16_t>(LOWORD(msg->lParam)),
                      my = static_cast<int16_t>(HIWORD(msg->lParam));
            HWND quick = GetDlgItem(hwnd, 1000);
            // Developer mode: Shift + right click opens the developer popup at the clicked hex.
            if (GetAsyncKeyState(VK_SHIFT) < 0 && BRPCMainWindow::IsDeveloperMode()) {
                const BRPCHexPoint hex = PixelToHex(mx, my);
                OnDevPopup(hex.col, hex.row, mx, my);
                if (quick && IsWindowVisible(quick)) SendMessageA(quick, BRPCMsg::QuickRefresh, 1, 0);
                return 1;
            }
            if (game_.interactionActive) {
                if (quick && IsWindowVisible(quick)) SendMessageA(quick, BRPCMsg::QuickRefresh, 1, 0);
                return 0;
            }
            // Stopped so that the quick-troop window can't pop up in the middle of a drag.
            KillHoverTimer();
            dragging_ = true;
            host_->HideQuickTroop();
            // The origin and pointer at the start are the fixed base from which WM_MOUSEMOVE works
            // out each new origin.
            dragCol_ = scrollCol_;
            dragRow_ = scrollRow_;
            dragX_ = static_cast<int16_t>(LOWORD(msg->lParam));
            dragY_ = static_cast<int16_t>(HIWORD(msg->lParam));
            // Taken before the drag cursor replaces it; EndDrag puts it back.
            savedCursor_ = kwCApplication::Instance().GetOverrideCursor();
            {
                HCURSOR cursor =
                    LoadCursorA(kwCApplication::Instance().GetInstance(), MAKEINTRESOURCEA(kDragCursor));
                kwCApplication::Instance().SetOverrideCursor(cursor ? cursor
                                                                    : LoadCursorA(nullptr, IDC_ARROW));
            }
            // Keeps moves and the button release coming here when the pointer leaves the window.
            SetCapture(hwnd);
            return 1;
        }
        case WM_MEASUREITEM:
            // Popup menu items are drawn by their owner, so Windows asks this window for their
            // size and then, through WM_DRAWITEM, for their picture.
            if (auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(msg->lParam); m && m->CtlType == ODT_MENU) {
                m->itemWidth = BRPCMapMenu::kItemWidth;
                m->itemHeight = BRPCMapMenu::kItemHeight;
                msg->result = 1;
                return 1;
            }
            return 0;
        case WM_DRAWITEM:
            if (auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(msg->lParam); d && d->CtlType == ODT_MENU) {
                if (unitMenu_) unitMenu_->DrawItem(*d);
                if (targetMenu_) targetMenu_->DrawItem(*d);
                msg->result = 1;
                return 1;
            }
            return 0;
        case WM_EXITMENULOOP:
            // The choice arrives after this; the open flags tell OnCommand what it means.
            CloseMenus();
            return 0;
        case WM_TIMER:
            if (msg->wParam == kOwedViewTimer) {
                // If the flow is still running, the timer is left on and this is tried again at
                // its next tick; drawing stops it.
                if (CanReadGame()) DrawOwedView();
                return 1;
            }
            if (msg->wParam != 2) return 0;
            OnHoverTimer();
            return 1;
        case WM_DESTROY:
            KillHoverTimer();
            if (viewOwed_) KillTimer(hwnd, kOwedViewTimer);
            viewOwed_ = false;
            return 0;
        case WM_RBUTTONUP:
            if (displayActive_ && dragging_) EndDrag();
            return 1;
        case WM_MOUSEWHEEL:
            msg->result = 0;
            return 1;
        default:
            return 0;
    }
}

// Map messages pack their arguments differently: some put column and row into the words of wParam,
// others use wParam and lParam whole. Cases that call ReleaseMapNotify do so after their work, so
// the notification is released only once the drawing or animation has run.
int BRPCMapWindow::HandleMapMessage(kwCMessage* msg) {
    const int lowW = LOWORD(msg->wParam), highW = HIWORD(msg->wParam);
    const int lowL = LOWORD(msg->lParam), highL = HIWORD(msg->lParam);
    msg->result = 0;
    switch (msg->msg) {
        case BRPCMsg::MapStartDisplay:
            if (display_) StartDisplay();
            return 1;
        case BRPCMsg::MapRedraw:
            Redraw();
            return 1;
        case BRPCMsg::MapBlinkHex:
            BlinkHex(lowW, highW);
            game_.ReleaseMapNotify();
            return 1;
        case BRPCMsg::MapScrollTo:
            ScrollTo(msg->wParam);
            return 1;
        case BRPCMsg::MapBlinkTroop:
            // A unit that no longer exists gives null, and then nothing blinks.
            if (const BRPCTroop* t =
                    game_.GetTroop(static_cast<int>(msg->wParam), static_cast<int>(msg->lParam)))
                BlinkHex(t->col, t->row);
            return 1;
        case BRPCMsg::MapHexEffect:
            AnimateHexEffect(lowW, highW, lowL, highL);
            game_.ReleaseMapNotify();
            return 1;
        case BRPCMsg::MapExplosion:
            AnimateExplosion(lowW, highW, lowL != 0, highL != 0);
            game_.ReleaseMapNotify();
            return 1;
        case BRPCMsg::MapDuelEffect:
            AnimateDuelEffect(lowW, highW, lowL, highL);
            game_.ReleaseMapNotify();
            return 1;
        case BRPCMsg::MapAreaBlast:
            AnimateAreaBlast(lowW, highW);
            game_.ReleaseMapNotify();
            return 1;
        case BRPCMsg::MapRepaintHex:
            RepaintHex(static_cast<int>(msg->wParam), static_cast<int>(msg->lParam));
            game_.ReleaseMapNotify();
            return 1;
        case BRPCMsg::MapEndDisplay:
            EndDisplay();
            return 1;
        case BRPCMsg::MapCentreHex:
            CentreOnHex(static_cast<int>(msg->wParam), static_cast<int>(msg->lParam));
            game_.ReleaseMapNotify();
            return 1;
        case BRPCMsg::MapTroopCommand:
            RunTroopCommand(static_cast<int>(msg->wParam));
            return 1;
        case BRPCMsg::MapEndTroopCommand:
            // The command may already have ended by the time this arrives; finishing is then
            // skipped.
            if (commandActive_) FinishMoveOnly();
            return 1;
        default:
            return 0;
    }
}
