/*
 * Runs the child window beside the map and keeps its whole look in one off-screen bitmap, panel_:
 * drawing code changes that bitmap and invalidates, and WM_PAINT merely copies it out. The
 * mini-map passes through two bitmaps first, cells_ with the hexes and view_ with the frame added,
 * so moving the frame needs no new pass over the map. Button clicks are not acted on here but
 * posted to the main window; the latches are set later from the game's masks when a refresh
 * message arrives. BeginGame must run before the mini-map can be drawn, and EndGame takes its
 * bitmaps away again.
 */
#include "mainwindow/infopanel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/bitmapbutton.h"
#include "framework/dc.h"
#include "framework/error.h"
#include "game/game.h"
#include "game/textreader.h"
#include "mainwindow/infopanel_draw.h"
#include "mainwindow/main_messages.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mapwindow.h"
#include "w32/gdi/gdi.h"
#include "w32/wm/wm.h"

using namespace w32;
using namespace BRPCPanelId;

namespace {

constexpr char kClassName[] = "BRPC_INFOPANELWINDOW_CNAME";
// The mini-map is centred in this box; its 128 pixels hold 64 hexes at two pixels each or 128
// hexes at one.
constexpr int kBoxX = 4, kBoxY = 4, kBoxSize = 128;
// White in the PALETTERGB form of a COLORREF, which has 2 in its high byte.
constexpr COLORREF kFrameColour = 0x2ffffff;

// Shared pictures of the game object.
constexpr int kHq1 = 3, kHq2 = 4, kHqc1 = 5, kHqc2 = 6;

// The window's DC is borrowed only to create the bitmap and goes back before the return; the
// caller owns the result.
std::unique_ptr<kwCBitmap> MakeBitmap(HWND window, int width, int height) {
    auto bitmap = std::make_unique<kwCBitmap>();
    HDC dc = GetDC(window);
    bitmap->Create(dc, width, height);
    ReleaseDC(window, dc);
    return bitmap;
}

// Copies the rows from top up to but not including bottom, so row 0 of the copy is row top of the
// source: 184 and 244 give a bitmap 60 rows high.
std::unique_ptr<kwCBitmap> CopyRows(HWND window, kwCBitmap& from, int top, int bottom) {
    auto copy = MakeBitmap(window, BRPCInfoPanelWindow::kWidth, bottom - top);
    copy->DrawBitmap(0, 0, from.GetHandle(), RECT{0, top, BRPCInfoPanelWindow::kWidth, bottom});
    return copy;
}

}  // namespace

// GDI lets a bitmap be selected into one DC at a time, so keep this object's scope short and end
// it before the same bitmap is used through another DC.
BRPCPanelDC::BRPCPanelDC(kwCBitmap& bitmap) : dc(nullptr) {
    previous = SelectObject(dc.GetHandle(), bitmap.GetHandle());
}
// The body runs before the member dc is destroyed, so the bitmap is out of the DC by the time the
// DC goes.
BRPCPanelDC::~BRPCPanelDC() { SelectObject(dc.GetHandle(), previous); }

// Keeps references to the owner and its game, so both must outlive the panel.
BRPCInfoPanelWindow::BRPCInfoPanelWindow(BRPCMainWindow& owner)
    : kwCWindow(kClassName, &owner, nullptr), owner_(owner), game_(owner.Game()) {
    Open();
}

BRPCInfoPanelWindow::~BRPCInfoPanelWindow() = default;

// Loads the pictures, creates the window hidden, fills it, and shows it last. If Create fails,
// panel_ stays null, and the drawing methods test for that before they draw.
void BRPCInfoPanelWindow::Open() {
    std::string path;
    MakeDataPath(path, game_.GetProgramFolder(), "panel_btn.bmp", 2);
    auto strip = std::make_unique<kwCBitmap>();
    strip->LoadFile(path.c_str());
    // Handed over only after the load has gone through, so strip_ never holds a half-loaded
    // picture.
    strip_ = std::move(strip);
    // The background is read once before the window exists, so that its failure leaves no
    // window behind.
    {
        std::string background;
        MakeDataPath(background, game_.GetProgramFolder(), "panel_bg.bmp", 2);
        kwCBitmap probe;
        probe.LoadFile(background.c_str());
    }

    RECT client{0, 0, 0, 0};
    GetClientRect(owner_.GetHandle(), &client);
    // WS_CLIPCHILDREN keeps the panel's painting off its buttons, and without WS_VISIBLE nothing
    // appears before ShowWindow below. The null brush in the class leaves the background to
    // WM_ERASEBKGND.
    style = (style & ~WS_VISIBLE) | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    title = "";
    x = y = 0;
    width = kWidth;
    height = client.bottom;
    if (!Create()) return;
    BuildBackground(false);
    CreateButtons();
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
}

// Makes the buttons and files each under its id minus First. Id 1003 belongs to no button, so its
// slot stays null.
void BRPCInfoPanelWindow::CreateButtons() {
    auto put = [&](int id, kwCImageButton* button) { buttons_[id - First] = button; };
    for (int m = 0; m < 3; ++m)
        put(TabFirst + m, new kwCPanelBtn64x22(this, m, TabFirst + m, 140, 4 + 22 * m));
    // The two columns share one run of pictures, jamming taking the even numbers and ZOC the odd:
    // k = 1 gives pictures 2 and 3, both at y 92.
    for (int k = 0; k < 3; ++k) {
        put(JammingFirst + k, new kwCPanelPairBtn(this, 2 * k, JammingFirst + k, 140, 72 + 20 * k));
        put(ZocFirst + k, new kwCPanelPairBtn(this, 2 * k + 1, ZocFirst + k, 172, 72 + 20 * k));
    }
    for (int i = 0; i < 5; ++i)
        put(ReconFirst + i, new kwCPanelBtn32x20(this, i, ReconFirst + i, 44 + 32 * i, 136));
    for (int i = 0; i < 5; ++i)
        put(TroopLayerFirst + i, new kwCPanelBtn32x20(this, i, TroopLayerFirst + i, 44 + 32 * i, 160));
    // Matches mode_, which starts at 0. The tabs stay as they are set here until BeginGame enables
    // all three.
    Button(TabFirst)->SetLatched(true);
    Enable(TabFirst, false);
    Enable(TroopLayerFirst + 4, false);
}

// Null for an id outside the range and for the unused id 1003, so a caller with an unchecked id
// must test the result.
kwCImageButton* BRPCInfoPanelWindow::Button(int id) const {
    return id >= First && id <= Last ? buttons_[id - First] : nullptr;
}

// UpdateWindow paints the button at once instead of leaving it until the message queue is empty.
void BRPCInfoPanelWindow::Latch(int id, bool on) {
    kwCImageButton* button = Button(id);
    if (!button) return;
    button->SetLatched(on);
    InvalidateRect(button->GetHandle(), nullptr, FALSE);
    UpdateWindow(button->GetHandle());
}

void BRPCInfoPanelWindow::Enable(int id, bool on) {
    if (kwCImageButton* button = Button(id)) EnableWindow(button->GetHandle(), on ? TRUE : FALSE);
}

// The position arguments are ignored because of SWP_NOMOVE. The new size brings a WM_SIZE, which
// rebuilds the background and keeps what is drawn on it.
void BRPCInfoPanelWindow::SetHeight(int h) {
    SetWindowPos(hwnd, nullptr, 0, 0, kWidth, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void BRPCInfoPanelWindow::InvalidatePanelRect(const RECT& r) { InvalidateRect(hwnd, &r, FALSE); }

// Builds a new panel bitmap for the present window size. With keep, the old panel's contents are
// carried over, as a resize needs; without it the panel comes out blank, and the caller has to
// draw the mini-map and sections again.
void BRPCInfoPanelWindow::BuildBackground(bool keep) {
    std::string path;
    MakeDataPath(path, game_.GetProgramFolder(), "panel_bg.bmp", 2);
    kwCBitmap picture;
    picture.LoadFile(path.c_str());
    int size[2] = {0, 0};
    picture.GetSize(size);
    const int bw = size[0], bh = size[1];
    RECT client{0, 0, 0, 0};
    GetClientRect(hwnd, &client);
    const int clientWidth = std::max<int>(client.right, kWidth);
    // At least as high as the picture even in a shorter window, because the sections are drawn at
    // fixed rows.
    auto next = MakeBitmap(hwnd, clientWidth, std::max<int>(client.bottom, bh));
    next->DrawBitmap(0, 0, picture.GetHandle(), RECT{0, 0, bw, bh});
    // Fills the space under the picture by stretching its last three rows: a picture 660 high in a
    // window of 900 has rows 657 to 659 spread over 660 to 899.
    if (bh >= 3 && bh < client.bottom)
        next->StretchBitmap(RECT{0, bh, bw, client.bottom}, picture.GetHandle(), RECT{0, bh - 3, bw, bh});
    // Only rows within the picture's height are copied back, so the old stretched part does not
    // overwrite the new one.
    if (keep && panel_) {
        int old[2] = {0, 0};
        panel_->GetSize(old);
        next->DrawBitmap(0, 0, panel_->GetHandle(), RECT{0, 0, old[0], std::min(bh, old[1])});
    }
    // Replaced only once the new bitmap is complete; an error thrown while loading leaves the old
    // panel in use.
    panel_ = std::move(next);
    backHeight_ = bh;
    // The clean backgrounds are taken once, at the first build, while no section has been drawn
    // yet. Taken later from a kept panel they would hold old text, and erasing a section would
    // bring that text back. The rows must agree with the section tops in the section drawing code.
    if (!statusBack_) statusBack_ = CopyRows(hwnd, *panel_, 184, 244);
    if (!unitBack_) unitBack_ = CopyRows(hwnd, *panel_, 253, 523);
    if (!hexBack_) hexBack_ = CopyRows(hwnd, *panel_, 532, 648);
}

// The background comes first because it wipes the panel; the mini-map and the three sections are
// then drawn onto it. The buttons take their latches from the game's masks and their enabled state
// from its rules.
void BRPCInfoPanelWindow::BeginGame() {
    BuildBackground(false);
    BuildMiniMap();
    for (int m = 0; m < 3; ++m) Enable(TabFirst + m, true);
    for (int i = 0; i < 3; ++i) {
        // Bit i of the mask belongs to button i: a mask of 5 latches the first and third.
        Latch(JammingFirst + i, (game_.jammingShown >> i) & 1);
        Enable(JammingFirst + i, true);
        const bool zoc = game_.GetRule(31) != 0;
        Latch(ZocFirst + i, zoc && ((game_.zocShown >> i) & 1));
        Enable(ZocFirst + i, zoc);
    }
    for (int i = 0; i < 5; ++i) {
        // Three cases: without rule 3 the buttons are all off and disabled; with rule 3 but not
        // rule 4 they are all latched and disabled; with both they follow the mask and can be
        // clicked.
        const bool recon = game_.GetRule(3) != 0, layered = game_.GetRule(4) != 0;
        Latch(ReconFirst + i, recon && (!layered || ((game_.reconLayersShown >> i) & 1)));
        Enable(ReconFirst + i, recon && layered);
        Latch(TroopLayerFirst + i, (game_.troopLayersShown >> i) & 1);
        Enable(TroopLayerFirst + i, true);
    }
    // An index of -1 is no unit and no hex, which clears both sections and forgets the earlier
    // selection.
    ShowTroop(-1, -1);
    ShowHex(-1, -1);
    DrawStatus();
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

// Without cells_ and view_ the mini-map methods return early, so a refresh message that still
// comes in draws nothing. The chosen tab is kept for the next game.
void BRPCInfoPanelWindow::EndGame() {
    BuildBackground(false);
    cells_.reset();
    view_.reset();
    for (int m = 0; m < 3; ++m) Enable(TabFirst + m, false);
    // The ids from ReconFirst to Last have no gap, so one loop reaches all the toggles.
    for (int id = ReconFirst; id <= Last; ++id) {
        Latch(id, false);
        Enable(id, false);
    }
    frame_ = {0, 0, 0, 0};
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

// Changes latches only; whether a button is enabled stays as BeginGame set it.
void BRPCInfoPanelWindow::SyncMask(int first, int count, unsigned mask) {
    for (int i = 0; i < count; ++i) Latch(first + i, (mask >> i) & 1);
}
void BRPCInfoPanelWindow::SyncReconButtons() { SyncMask(ReconFirst, 5, game_.reconLayersShown); }
void BRPCInfoPanelWindow::SyncTroopLayerButtons() { SyncMask(TroopLayerFirst, 5, game_.troopLayersShown); }
void BRPCInfoPanelWindow::SyncJammingButtons() { SyncMask(JammingFirst, 3, game_.jammingShown); }
void BRPCInfoPanelWindow::SyncZocButtons() { SyncMask(ZocFirst, 3, game_.zocShown); }

// ---- Mini-map --------------------------------------------------------------------------------

void BRPCInfoPanelWindow::BuildMiniMap() {
    // Dropped before the size test, so a map without an area leaves no picture of the one before.
    cells_.reset();
    view_.reset();
    const int w = game_.MapWidth(), h = game_.MapHeight();
    if (w <= 0 || h <= 0) return;
    // One side over 64 is enough for the small scale: 64 by 64 fills the box at 2, while 65 by 40
    // is drawn at 1.
    scale_ = (w <= 64 && h <= 64) ? 2 : 1;
    // Centres the picture: a map 50 wide at scale 2 takes 100 pixels, so it starts at (128 - 100)
    // / 2 + 4 = 18.
    miniX_ = (kBoxSize - w * scale_) / 2 + kBoxX;
    miniY_ = (kBoxSize - h * scale_) / 2 + kBoxY;
    miniWidth_ = w * scale_;
    miniHeight_ = h * scale_;
    cells_ = MakeBitmap(hwnd, miniWidth_, miniHeight_);
    view_ = MakeBitmap(hwnd, miniWidth_, miniHeight_);
    DrawMiniMapCells();
    DrawViewFrame();
    InvalidatePanelRect(RECT{kBoxX, kBoxY, kBoxX + kBoxSize, kBoxY + kBoxSize});
}

// Draws into cells_ only; DrawViewFrame must follow for the change to reach the panel. Modes 0 and
// 1 show buildings by owner over two rows of terrain colours, mode 2 shows the units the viewer
// can see.
void BRPCInfoPanelWindow::DrawMiniMapCells() {
    if (!cells_) return;
    const int s = scale_;
    kwCBitmap* terrain = game_.GetSharedBitmap(s == 1 ? kHq1 : kHq2);
    kwCBitmap* owners = game_.GetSharedBitmap(s == 1 ? kHqc1 : kHqc2);
    if (!terrain || !owners) return;
    // The terrain layer must cover the map the header names.
    if (game_.MapLayers().terrain.size() < static_cast<size_t>(game_.MapWidth()) * game_.MapHeight()) return;
    BRPCPanelDC dc(*cells_);
    const int viewer = game_.TurnState().viewer;
    std::vector<BRPCHexTroop> troops;
    // Bounded by the present map and by the bitmap made earlier, so a map whose size has changed
    // is neither read nor drawn past its end.
    const int w = std::min(game_.MapWidth(), miniWidth_ / s),
              h = std::min(game_.MapHeight(), miniHeight_ / s);
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const BRPCLand& land = game_.GetLand(game_.TerrainAt(col, row).terrain);
            const BRPCBuilding* building = land.kind > 10 ? game_.BuildingOnHex(col, row) : nullptr;
            auto ownerCell = [&](int column) {
                dc.dc.DrawBitmap(col * s, row * s, owners->GetHandle(),
                                 RECT{column * s, 0, column * s + s, s});
            };
            auto terrainCell = [&](int r) {
                const int c = land.miniMapColour;
                dc.dc.DrawBitmap(col * s, row * s, terrain->GetHandle(),
                                 RECT{c * s, r * s, c * s + s, r * s + s});
            };
            if (mode_ < 2) {
                // Building owners count from 1 and the picture's columns from 0: owner 3 takes
                // column 2, and any value outside 1 to 8 takes column 8. The countries of units
                // below count from 0 and need no shift.
                if (building)
                    ownerCell(building->owner >= 1 && building->owner <= 8 ? building->owner - 1 : 8);
                else
                    terrainCell(mode_ == 0 ? 0 : 1);
                continue;
            }
            bool drawn = false;
            // With a viewer of 8 or more no units are drawn, only buildings and terrain.
            if (viewer < 8) {
                troops.clear();
                game_.CollectTroopsAtHex(col, row, troops);
                for (const BRPCHexTroop& t : troops) {
                    // The first unit seen decides the colour of the hex; an unseen one is passed
                    // over so that the mini-map does not give it away.
                    if (!game_.IsTroopSeenBy(viewer, t.list, t.index)) continue;
                    ownerCell(t.country < 8 ? t.country : 8);
                    drawn = true;
                    break;
                }
            }
            if (drawn) continue;
            // In this mode a building gets the colour of column 8 whoever owns it, so it is not
            // mistaken for a unit.
            if (building)
                ownerCell(8);
            else
                terrainCell(1);
        }
    }
}

// Gives zeros when there is no map window of the expected class; DrawViewFrame then draws no
// frame.
void BRPCInfoPanelWindow::ViewArea(int topLeft[2], int size[2]) const {
    topLeft[0] = topLeft[1] = size[0] = size[1] = 0;
    if (auto* map = dynamic_cast<BRPCMapWindow*>(owner_.GetMapWindow())) map->GetViewArea(topLeft, size);
}

// Starts from a fresh copy of cells_, which removes the last frame, adds the new one and copies
// the result into the panel. No frame is drawn when the view holds the whole map.
void BRPCInfoPanelWindow::DrawViewFrame() {
    if (!view_ || !panel_ || !cells_) return;
    int topLeft[2], size[2];
    ViewArea(topLeft, size);
    view_->DrawBitmap(0, 0, cells_->GetHandle(), RECT{0, 0, miniWidth_, miniHeight_});
    frame_ = {0, 0, 0, 0};
    if (size[0] < game_.MapWidth() || size[1] < game_.MapHeight()) {
        // During a drag the frame follows the mouse, since the map itself scrolls only when the
        // button is released.
        const int ox = std::max(0, scale_ * (dragging_ ? dragCol_ : topLeft[0]));
        const int oy = std::max(0, scale_ * (dragging_ ? dragRow_ : topLeft[1]));
        // Cuts the frame off at the map's edge: at scale 2, a view 20 wide from column 50 of 64
        // starts at pixel 100 and gets min(40, 128 - 100) = 28.
        const int fw = std::min(scale_ * size[0], miniWidth_ - ox);
        const int fh = std::min(scale_ * size[1], miniHeight_ - oy);
        if (fw > 0 && fh > 0) {
            // The scope ends before view_ is copied into the panel, so the bitmap is no longer
            // selected here by then.
            BRPCPanelDC dc(*view_);
            // FrameRect is given the last pixel of each side, while frame_ keeps the exclusive
            // right and bottom usual in a RECT.
            dc.dc.FrameRect(ox, oy, ox + fw - 1, oy + fh - 1, kFrameColour);
            frame_ = {ox, oy, ox + fw, oy + fh};
        }
    }
    panel_->DrawBitmap(miniX_, miniY_, view_->GetHandle(), RECT{0, 0, miniWidth_, miniHeight_});
    InvalidatePanelRect(RECT{miniX_, miniY_, miniX_ + miniWidth_, miniY_ + miniHeight_});
}

// Centres the view on the point, then moves it back from the edges. At scale 2 with miniX_ 4 and a
// view 20 wide, x 44 is hex 20 and gives column 10; on a map 64 wide the column stops at 44.
void BRPCInfoPanelWindow::PointToViewOrigin(int px, int py, int& col, int& row) const {
    int topLeft[2], size[2];
    ViewArea(topLeft, size);
    const int s = scale_ > 0 ? scale_ : 1;
    col = (px - miniX_) / s - size[0] / 2;
    row = (py - miniY_) / s - size[1] / 2;
    if (col < 0)
        col = 0;
    else if (col + size[0] > game_.MapWidth())
        col = game_.MapWidth() - size[0];
    if (row < 0)
        row = 0;
    else if (row + size[1] > game_.MapHeight())
        row = game_.MapHeight() - size[1];
}

void BRPCInfoPanelWindow::OnLButtonDown(int px, int py) {
    if (!game_.Requests().notificationsActive) return;
    // Tests the map's own picture and not the box around it, so a click on the margin of a small
    // map starts no drag. The capture keeps mouse messages coming when the pointer leaves the
    // panel.
    if (cells_ && px >= miniX_ && px < miniX_ + miniWidth_ && py >= miniY_ && py < miniY_ + miniHeight_) {
        SetCapture(hwnd);
        PointToViewOrigin(px, py, dragCol_, dragRow_);
        dragging_ = true;
        DrawViewFrame();
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        return;
    }
    // The unit's picture opens its detail sheet (which reads the game as long as it is open).
    if (px >= 8 && px <= 39 && py >= 296 && py <= 327 && shownList_ >= 0 && shownList_ <= 8)
        owner_.RunPanelTroopDetail();
}

// Visibility is tested again here, because the unit may have gone or dropped out of sight since it
// was drawn.
void BRPCInfoPanelWindow::OpenShownTroopDetail() {
    if (shownList_ >= 0 && shownList_ <= 8 && VisibleTroop(shownList_, shownIndex_))
        owner_.Subsystems().infoWindows->RunTroopDetail(owner_, this, shownList_, shownIndex_);
}

// With the capture held the point may lie outside the mini-map or be negative; PointToViewOrigin
// brings it back.
void BRPCInfoPanelWindow::OnMouseMove(int px, int py) {
    if (!game_.Requests().notificationsActive || !dragging_) return;
    PointToViewOrigin(px, py, dragCol_, dragRow_);
    DrawViewFrame();
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

// Ends the drag and posts the last origin to the map window, the only point at which a drag
// scrolls the map.
void BRPCInfoPanelWindow::OnLButtonUp() {
    if (!game_.Requests().notificationsActive || !dragging_) return;
    dragging_ = false;
    if (kwCWindow* map = owner_.GetMapWindow())
        PostMessageA(map->GetHandle(), BRPCMsg::MapScrollTo, PackHexParam(dragCol_, dragRow_), 0);
    ReleaseCapture();
}

// ---- Messages --------------------------------------------------------------------------------

int BRPCInfoPanelWindow::OnCommand(kwCMessage* msg, int id, int code) {
    if (id >= TabFirst && id < TabFirst + 3) {
        const int m = id - TabFirst;
        if (m != mode_) {
            mode_ = m;
            // The tabs work as radio buttons: latching the chosen one releases the other two.
            for (int i = 0; i < 3; ++i) Latch(TabFirst + i, i == mode_);
            // The cells read the game: while the game-flow thread runs they are owed.
            if (owner_.CanReadGame()) {
                DrawMiniMapCells();
                DrawViewFrame();
                UpdateWindow(hwnd);
            } else {
                owner_.RefreshInfoPanelMap();
            }
        }
        msg->result = 0;
        return 1;
    }
    struct Group {
        int first, count;
        uint32_t post;
    };
    // The offset of an id in its group is sent as the layer or mark number: id 1011 is in the
    // group from 1009, so MainToggleTroopLayer is posted with 2.
    static constexpr Group kGroups[] = {
        {ReconFirst, 5, BRPCMsg::MainToggleReconLayer},
        {TroopLayerFirst, 5, BRPCMsg::MainToggleTroopLayer},
        {JammingFirst, 3, BRPCMsg::MainToggleJammingMarks},
        {ZocFirst, 3, BRPCMsg::MainToggleZocMarks},
    };
    for (const Group& g : kGroups) {
        if (id < g.first || id >= g.first + g.count) continue;
        // The button shows latched while the request waits; the Sync methods set it from the
        // game's mask when the refresh message comes.
        if (!Button(id)->IsLatched()) Latch(id, true);
        PostMessageA(owner_.GetHandle(), g.post, static_cast<WPARAM>(id - g.first), 0);
        msg->result = 0;
        return 1;
    }
    return kwCWindow::OnCommand(msg, id, code);
}

int BRPCInfoPanelWindow::OnMessage(kwCMessage* msg) {
    // Sign-extended because a captured mouse reports negative positions left of or above the
    // window: 0xFFFE must become -2, not 65534. The panel's own messages use the full parameters
    // instead.
    const int px = static_cast<int16_t>(LOWORD(msg->lParam));
    const int py = static_cast<int16_t>(HIWORD(msg->lParam));
    auto handled = [&] {
        msg->result = 0;
        return 1;
    };
    // A missing picture leaves the panel as it is rather than ending the message loop.
    try {
        switch (msg->msg) {
            case WM_SIZE:
                // A size message can arrive while the window is still being created, before hwnd
                // is set.
                if (hwnd) BuildBackground(true);
                return 0;
            case WM_PAINT: {
                if (!panel_) break;
                kwCPaintDC dc(hwnd);
                int size[2] = {0, 0};
                panel_->GetSize(size);
                dc.DrawBitmap(0, 0, panel_->GetHandle(), RECT{0, 0, size[0], size[1]});
                return handled();
            }
            // Fills the area from the panel bitmap instead of a brush, which avoids a flash of
            // empty background. The result of 1 tells Windows the erasing is done, and the
            // rectangle is invalidated again without erasing so that WM_PAINT still covers it.
            case WM_ERASEBKGND: {
                RECT r{};
                if (!panel_ || !GetUpdateRect(hwnd, &r, FALSE)) break;
                kwCDC dc(reinterpret_cast<HDC>(msg->wParam));
                dc.DrawBitmap(r.left, r.top, panel_->GetHandle(), r);
                InvalidateRect(hwnd, &r, FALSE);
                msg->result = 1;
                return 1;
            }
            // A hollow brush keeps Windows from filling the area behind the buttons.
            case WM_CTLCOLORBTN:
                msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
                return 1;
            case WM_MOUSEMOVE:
                OnMouseMove(px, py);
                return handled();
            case WM_LBUTTONDOWN:
                OnLButtonDown(px, py);
                return handled();
            case WM_LBUTTONUP:
                OnLButtonUp();
                return handled();
            // Both steps are needed, as the hexes reach the panel only through DrawViewFrame.
            // PanelRefreshView below skips the first, because a scrolled view changes no hex.
            case BRPCMsg::PanelRefreshMap:
                DrawMiniMapCells();
                DrawViewFrame();
                UpdateWindow(hwnd);
                return handled();
            case BRPCMsg::PanelRefreshView:
                DrawViewFrame();
                UpdateWindow(hwnd);
                return handled();
            case BRPCMsg::PanelEnableGame:
                BeginGame();
                return handled();
            case BRPCMsg::PanelShowTroop:
                ShowTroop(static_cast<int>(msg->wParam), static_cast<int>(msg->lParam));
                UpdateWindow(hwnd);
                return handled();
            // Draws the remembered unit again, picking up new figures, or clearing the section if
            // it may no longer be shown.
            case BRPCMsg::PanelRefreshTroop:
                ShowTroop(shownList_, shownIndex_);
                UpdateWindow(hwnd);
                return handled();
            case BRPCMsg::PanelShowHex:
                ShowHex(static_cast<int>(msg->wParam), static_cast<int>(msg->lParam));
                UpdateWindow(hwnd);
                return handled();
            case BRPCMsg::PanelRefreshHex:
                ShowHex(shownCol_, shownRow_);
                UpdateWindow(hwnd);
                return handled();
            case BRPCMsg::PanelGameClosed:
                EndGame();
                return handled();
            case BRPCMsg::PanelReconLayers:
                SyncReconButtons();
                return handled();
            case BRPCMsg::PanelTroopLayers:
                SyncTroopLayerButtons();
                return handled();
            case BRPCMsg::PanelTurnStatus:
                // A packed message holds the figures as they stood when it was sent; without the
                // flag the game is read now.
                if (msg->wParam & kPackedStatus)
                    DrawStatus(UnpackStatus(msg->wParam, msg->lParam));
                else
                    DrawStatus();
                return handled();
            case BRPCMsg::PanelJammingMarks:
                SyncJammingButtons();
                return handled();
            case BRPCMsg::PanelZocMarks:
                SyncZocButtons();
                return handled();
            case BRPCMsg::PanelMoveCost:
                ShowMoveType(msg->wParam != 0);
                UpdateWindow(hwnd);
                return handled();
            default:
                break;
        }
    } catch (kwCError* error) {
        // Errors are thrown as pointers, so the handler that catches one has to delete it.
        delete error;
        return handled();
    }
    return kwCWindow::OnMessage(msg);
}
