// Short frame animations on the back buffer: the blink, the destruction effect, the explosion,
// the two-hex duel effect and the seven-hex area blast. Each runs on the window thread with a
// pause of 100 ms (the platform clock) between frames and presents every frame itself.
#include <algorithm>

#include "game/game.h"
#include "mainwindow/mapwindow.h"
#include "w32/sys/kernel.h"

using namespace w32;
namespace S = BRPCMapSlot;

namespace {
constexpr int kFrames = 8;
constexpr int kFramePause = 100;
constexpr uint16_t kHexMarkHighlight = 64;
constexpr int kSoundExplosion = 12, kSoundDestruction = 13, kSoundAreaBlast = 14;
}  // namespace

// The hex's cell square at the current view origin and zoom. Right and bottom are exclusive, so
// the square is exactly CellSize() wide and high.
RECT BRPCMapWindow::HexRect(int col, int row) const {
    const int c = CellSize();
    const BRPCViewPoint p = HexToPixel(col, row);
    return RECT{p.x, p.y, p.x + c, p.y + c};
}

// Draws into the back buffer only; the caller must present before the change shows.
void BRPCMapWindow::RedrawHex(int col, int row) {
    game_.MarkHexDirty(col, row);
    const BRPCViewPoint p = HexToPixel(col, row);
    DrawHex(p.x, p.y, col, row);
}

// Blocks the window thread for the pause, so a run of kFrames frames takes at least 800 ms.
void BRPCMapWindow::FramePause() {
    Present();
    Sleep(kFramePause);
}

// Must run before any pixel position is taken or background saved, because centring moves the view
// and would leave those coordinates stale.
void BRPCMapWindow::EnsureInView(int col, int row) {
    if (!IsHexInView(col, row)) CentreOnHex(col, row);
}

void BRPCMapWindow::PlayEffect(int id) {
    if (game_.Settings().playSe) host_->PlaySoundEffect(id);
}

// Steps 0 and 2 set the highlight, steps 1 and 3 clear it, so the hex ends unmarked even if it
// carried the highlight before the call.
void BRPCMapWindow::BlinkHex(int col, int row) {
    if (!display_ || !game_.IsOnMap(col, row)) return;
    EnsureInView(col, row);
    // The early returns come before this, so every path that clears the flag also reaches the line
    // that sets it again.
    presentingAllowed_ = false;
    for (int step = 0; step < 4; ++step) {
        game_.MarkHexDirty(col, row);
        if (step % 2 == 0)
            game_.SetHexMark(col, row, kHexMarkHighlight);
        else
            game_.ClearHexMark(col, row, kHexMarkHighlight);
        DrawHexWithRowLabels(col, row);
        Present();
        // No pause follows the last step: four pictures, three pauses.
        if (step < 3) Sleep(kFramePause);
    }
    presentingAllowed_ = true;
}

// Unlike the explosion, this saves no background: the frames are drawn over one another, and only
// the redraws at frame 2 and at the end clear them away.
void BRPCMapWindow::AnimateHexEffect(int col, int row, int list, int index) {
    if (!display_ || !game_.IsOnMap(col, row)) return;
    EnsureInView(col, row);
    presentingAllowed_ = false;
    PlayEffect(kSoundDestruction);
    const int c = CellSize();
    const BRPCViewPoint p = HexToPixel(col, row);
    // The second strip: 32 pixels row 32 from x 0, 16 pixels row 64 from x 128.
    const int top = c == 32 ? 32 : 64, left = c == 32 ? 0 : 128;
    for (int k = 0; k < kFrames; ++k) {
        // The battle mark is set under the running effect, so it is already in place when the last
        // frame is cleared.
        if (k == 2) {
            game_.MarkBattleHex(col, row, list, index);
            RedrawHex(col, row);
        }
        // With 16-pixel cells, frame 3 is cut from x 128 + 3 * 16 = 176 to 192, y 64 to 80.
        DrawSprite(p.x, p.y, S::Bomb, RECT{left + k * c, top, left + k * c + c, top + c});
        FramePause();
    }
    RedrawHex(col, row);
    Present();
    presentingAllowed_ = true;
}

void BRPCMapWindow::AnimateExplosion(int col, int row, bool withSound, bool secondVariant) {
    if (!display_) return;
    EnsureInView(col, row);
    presentingAllowed_ = false;
    const int c = CellSize();
    const RECT hex = HexRect(col, row);
    // Taken before the first frame, so each frame can start from the untouched hex.
    SaveToScratch(0, 0, S::Save1, hex);
    if (withSound) PlayEffect(kSoundExplosion);
    // 32-pixel cells keep the variants in separate rows, at y 0 and 32. 16-pixel cells share row
    // 64, the second variant starting after the first one's 8 * 16 = 128 pixels.
    const int top = c == 32 ? (secondVariant ? 32 : 0) : 64;
    const int left = c == 32 ? 0 : (secondVariant ? 128 : 0);
    for (int k = 0; k < kFrames; ++k) {
        DrawSprite(hex.left, hex.top, S::Save1, RECT{0, 0, c, c});
        DrawSprite(hex.left, hex.top, S::Bomb, RECT{left + k * c, top, left + k * c + c, top + c});
        FramePause();
    }
    RedrawHex(col, row);
    Present();
    presentingAllowed_ = true;
}

// A column of 255 means that side is absent; with both absent nothing happens. The view follows
// the first side present, and the other is not brought into view separately.
void BRPCMapWindow::AnimateDuelEffect(int col1, int row1, int col2, int row2) {
    if (!display_) return;
    const bool first = col1 != 255, second = col2 != 255;
    if (!first && !second) return;
    if (first)
        EnsureInView(col1, row1);
    else
        EnsureInView(col2, row2);
    presentingAllowed_ = false;
    const int c = CellSize();
    const int top = c == 32 ? 0 : 64;
    // The save places are 32 apart, the larger cell size, so the two backgrounds never overlap at
    // either zoom.
    struct Side {
        bool present;
        int col, row, saveX;
    } sides[2] = {{first, col1, row1, 0}, {second, col2, row2, 32}};
    // Redrawn before saving, so the saved background shows the hex's present state.
    for (const Side& s : sides)
        if (s.present) {
            RedrawHex(s.col, s.row);
            SaveToScratch(s.saveX, 0, S::Save2, HexRect(s.col, s.row));
        }
    for (int k = 0; k < kFrames; ++k) {
        for (const Side& s : sides) {
            if (!s.present) continue;
            const RECT hex = HexRect(s.col, s.row);
            DrawSprite(hex.left, hex.top, S::Save2, RECT{s.saveX, 0, s.saveX + c, c});
            DrawSprite(hex.left, hex.top, S::Bomb, RECT{k * c, top, k * c + c, top + c});
        }
        // One pause for both sides keeps their frames in step.
        FramePause();
    }
    for (const Side& s : sides)
        if (s.present) RedrawHex(s.col, s.row);
    Present();
    presentingAllowed_ = true;
}

void BRPCMapWindow::AnimateAreaBlast(int col, int row) {
    if (!display_) return;
    EnsureInView(col, row);
    presentingAllowed_ = false;
    const int c = CellSize();
    // The centre at save place 0, neighbour i at place i + 1; neighbours off the map are left out.
    BRPCHexPoint hexes[7];
    bool on[7] = {};
    hexes[0] = {col, row};
    on[0] = true;
    for (int i = 0; i < 6; ++i) {
        hexes[i + 1] = game_.Neighbor(col, row, i);
        // The column is tested first, so a negative one never reaches IsOnMap.
        on[i + 1] = hexes[i + 1].col >= 0 && game_.IsOnMap(hexes[i + 1].col, hexes[i + 1].row);
    }
    // All backgrounds are saved before any sprite is drawn, so none can contain part of the blast.
    // With 32-pixel cells, neighbour 5 lies at place 6, x 192 to 224.
    for (int i = 0; i < 7; ++i)
        if (on[i]) SaveToScratch(i * c, 0, S::Save7, HexRect(hexes[i].col, hexes[i].row));
    PlayEffect(kSoundAreaBlast);
    const int sheet = c == 32 ? S::MegaBomb32 : S::MegaBomb16;
    for (int k = 0; k < kFrames; ++k) {
        for (int i = 0; i < 7; ++i) {
            if (!on[i]) continue;
            const RECT hex = HexRect(hexes[i].col, hexes[i].row);
            DrawSprite(hex.left, hex.top, S::Save7, RECT{i * c, 0, i * c + c, c});
            DrawSprite(hex.left, hex.top, sheet, RECT{k * c, 0, k * c + c, c});
        }
        FramePause();
    }
    for (int i = 0; i < 7; ++i)
        if (on[i]) RedrawHex(hexes[i].col, hexes[i].row);
    Present();
    presentingAllowed_ = true;
}
