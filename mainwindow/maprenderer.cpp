// The hex map renderer: dirty hexes in seven layers from the sprite sheets, the scroll shift,
// and the place and victory labels over the view.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/font.h"
#include "game/game.h"
#include "mainwindow/mapwindow.h"

using namespace w32;
namespace S = BRPCMapSlot;

namespace {
constexpr uint16_t kHexMarkRange = 1, kHexMarkIntercept = 2, kHexMarkTarget = 4, kHexMarkFastBand = 8;
constexpr uint16_t kHexMarkLeaveActing = 16, kHexMarkDrawActing = 32, kHexMarkHighlight = 64,
                   kHexMarkActingMissile = 128;
constexpr uint16_t kHexMarkBattle = 256, kHexMarkPath = 512;
constexpr COLORREF kShadow = 0x2202020, kWhite = 0x2FFFFFF;
constexpr int kFontNormal14 = 2, kFontBold14 = 3, kFontNormal12 = 4, kFontBold12 = 5;

// The small steps of a hex, made part of the hex's drawing: a view draws thousands of hexes.
#define BRK_MAP_HOT [[gnu::always_inline]] inline

// How many hexes ahead along a row the renderer asks for the unit records.
constexpr int kPrefetchAhead = 8;

// A bit for each layer of the hex that holds a unit reference.
unsigned ListsOf(const BRPCHexCell& cell) {
    return unsigned(cell.list[0] != 0) | unsigned(cell.list[1] != 0) << 1 | unsigned(cell.list[2] != 0) << 2 |
           unsigned(cell.list[3] != 0) << 3 | unsigned(cell.list[4] != 0) << 4;
}

int CeilDiv(int a, int b) { return a <= 0 ? 0 : (a + b - 1) / b; }

// The run of cell draws this thread's renderer has open, and its display: a sprite of that display
// goes through the run, which already holds the display's lock. Another thread never sees it.
struct OpenRun {
    const kwCDisplay* display = nullptr;
    kwCCellRun* run = nullptr;
};
thread_local OpenRun t_openRun;

class RunInUse {
public:
    RunInUse(const kwCDisplay* display, kwCCellRun& run) : kept_(t_openRun) { t_openRun = {display, &run}; }
    ~RunInUse() { t_openRun = kept_; }
    RunInUse(const RunInUse&) = delete;
    RunInUse& operator=(const RunInUse&) = delete;

private:
    OpenRun kept_;
};
}  // namespace

// Everything a hex's layers read, looked up once: the cells, the building, the fog and the marks.
struct BRPCMapWindow::HexDraw {
    const HexRules& rules;
    int x, y, col, row;
    int z;  // 1 at the 32-pixel zoom: the sheet slot's offset
    int c;  // the cell size
    bool fogged;
    uint16_t marks;
    const BRPCTerrainCell& terrain;
    const BRPCHexCell& cell;
    unsigned lists;  // ListsOf(cell)
    const BRPCBuilding* building;
    const BRPCLand& land;

    // A cell of a sheet at the hex, the cell size taken from the zoom the hex was looked up in.
    void Cell(BRPCMapWindow& w, int slot, int sheetCol, int sheetRow) const {
        w.DrawHexCell(x, y, c, slot, sheetCol * c, sheetRow * c);
    }
    // Asks the processor for the unit records a hex further along the row will read: the units
    // of a full view lie far apart in memory and would otherwise be waited for one by one.
    static void Prefetch(const BRPCMapWindow& w, int col, int row) {
        if (!w.game_.IsOnMap(col, row)) return;
        const BRPCHexCell& cell = w.game_.CellAt(col, row);
        for (unsigned m = ListsOf(cell); m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            const uint16_t word = cell.list[i];
            if (const BRPCTroop* t = w.TroopAt(word >= 100 ? word : word - 1, cell.index[i])) {
                __builtin_prefetch(t);
                __builtin_prefetch(reinterpret_cast<const char*>(t) + sizeof(BRPCTroop) - 1);
            }
        }
    }
};

// What the plain hexes of one view share: their two sheets as the run gives them and the view's size.
struct BRPCMapWindow::PlainCells {
    kwCCellRun* run = nullptr;
    uint64_t generation = 0;
    const DirectSheet* sheet[2] = {};  // clear, fogged
    int slot[2] = {};
    uint64_t tileSlots = 0;  // a bit for each sheet whose cells a tile can hold: direct, keyed on black
    // For those sheets, the end of the corners of whole cells a code can hold (0 for the others).
    std::array<unsigned, S::Count> tileLeftEnd{}, tileTopEnd{};
    uint64_t wholeCell = 0;  // the code's bits of a whole cell at the hex's corner
    int c = 0, frameRow = 0, viewW = 0, viewH = 0;
};

// A unit a hex may draw, its record and its weapon looked up once.
struct BRPCMapWindow::TroopDraw {
    int list = -1, index = -1;
    const BRPCTroop* troop = nullptr;
    const BRPCWeapon* weapon = nullptr;
    int layer = -1;  // -1 without a record
};

const BRPCTroop* BRPCMapWindow::TroopAt(int list, int index) const {
    const bool listOk =
        (list >= 0 && list <= kCivilianList) || (list >= kMissileListBase && list < kMissileListBase + 8);
    if (!listOk || index < 0 || index >= kTroopSlotsPerList) return nullptr;
    return game_.GetTroop(list, index);
}

// ---- Sprites ---------------------------------------------------------------------------------

// A whole cell (c pixels square) of a sheet at the hex's corner (x, y): while a view gathers a
// hex that a tile can hold, the cell is kept as its code alone.
BRK_MAP_HOT void BRPCMapWindow::DrawHexCell(int x, int y, int c, int slot, int left, int top) {
    const int n = pendingCount_;
    // (x, y) is the corner of the hex being gathered, so the cell lies at (0, 0) of its tile.
    if (quickTile_ && unsigned(slot) < unsigned(S::Count) && n < BRPCHexTileCache::kMaxCells &&
        unsigned(left) < plain_->tileLeftEnd[slot] && unsigned(top) < plain_->tileTopEnd[slot]) {
        codes_[n] = BRPCHexTileCache::PackAt(slot, left, top, plain_->wholeCell);
        pendingCount_ = n + 1;
        return;
    }
    DrawSprite(x, y, slot, RECT{left, top, left + c, top + c});
}

void BRPCMapWindow::DrawSprite(int x, int y, int slot, const RECT& src) {
    if (!display_ || slot < 0 || slot >= S::Count) return;
    // A cell outside its sheet (a picture number from a file) draws nothing.
    const auto& size = sheetSize_[slot];
    if (src.left < 0 || src.top < 0 || src.right > size[0] || src.bottom > size[1]) return;
    if (gathering_) {
        const int n = pendingCount_;
        if (quickTile_) {
            // A cell a tile holds lies in the hex's square and comes from a sheet keyed on black;
            // such cells are kept as their codes alone.
            const int w = src.right - src.left, h = src.bottom - src.top, dx = x - tileX_, dy = y - tileY_;
            const uint64_t code = BRPCHexTileCache::CellCode(slot, src.left, src.top, w, h, dx, dy);
            if (n < BRPCHexTileCache::kMaxCells && code != BRPCHexTileCache::kNoCode &&
                ((plain_->tileSlots >> slot) & 1) && dx + w <= tileSize_ && dy + h <= tileSize_) {
                codes_[n] = code;
                pendingCount_ = n + 1;
                return;
            }
            UnpackCodes(n);
        }
        if (n == BRPCHexTileCache::kMaxCells) {
            // More cells than a tile keeps: the hex is drawn cell by cell from here on.
            gathering_ = false;
            for (int i = 0; i < pendingCount_; ++i)
                DrawCellNow(pending_[i].x, pending_[i].y, pending_[i].slot, pending_[i].src);
            pendingCount_ = 0;
            DrawCellNow(x, y, slot, src);
            return;
        }
        pending_[n] = PendingCell{x, y, slot, src};
        pendingCount_ = n + 1;
        return;
    }
    DrawCellNow(x, y, slot, src);
}

// A checked cell onto the view: within a run copied straight from its sheet, else by the display.
void BRPCMapWindow::DrawCellNow(int x, int y, int slot, const RECT& src) {
    const bool plain = slot == S::Save1 || slot == S::Save2 || slot == S::Save7;
    const DirectSheet* d = plain ? nullptr : DirectFor(slot);
    if (d && src.right <= d->cells.srcWidth && src.bottom <= d->cells.srcHeight) {
        const dd::CellBatch::Direct& c = d->cells;
        CopyToView(c, x, y, c.src + src.top * c.srcStride + src.left, c.srcStride, src.right - src.left,
                   src.bottom - src.top, c.keyed ? &c.key : nullptr);
        return;
    }
    EmitSprite(x, y, slot, src);
}

// A checked cell onto the view, clipped to it.
void BRPCMapWindow::EmitSprite(int x, int y, int slot, const RECT& src) {
    RECT s = src;
    const int w = view_.right - view_.left, h = view_.bottom - view_.top;
    if (x < 0) s.left -= x, x = 0;
    if (y < 0) s.top -= y, y = 0;
    if (x + (s.right - s.left) > w) s.right = s.left + (w - x);
    if (y + (s.bottom - s.top) > h) s.bottom = s.top + (h - y);
    if (s.right <= s.left || s.bottom <= s.top) return;
    const bool plain = slot == S::Save1 || slot == S::Save2 || slot == S::Save7;
    const DWORD flags = plain ? dd::DDBLTFAST_WAIT : (dd::DDBLTFAST_SRCCOLORKEY | dd::DDBLTFAST_WAIT);
    POINT at{x, y};
    try {
        if (t_openRun.run && t_openRun.display == display_.get())
            t_openRun.run->DrawCell(at, slot, s, flags);
        else
            display_->DrawCell(0, &at, slot, &s, flags);
    } catch (kwCError* e) {
        delete e;
        // A failed sprite leaves the hex as it was; the next repaint tries again.
    }
}

const BRPCMapWindow::DirectSheet* BRPCMapWindow::DirectFor(int slot) {
    if (!t_openRun.run || t_openRun.display != display_.get()) return nullptr;
    DirectSheet& d = direct_[slot];
    if (d.generation != t_openRun.run->Generation()) {
        d.ok = t_openRun.run->DirectSheet(slot, &d.cells);
        d.generation = t_openRun.run->Generation();
    }
    return d.ok ? &d : nullptr;
}

// The gathered cells of a hex: one cell goes straight to the view, more go as one tile, or
// cell by cell where a tile cannot stand for them.
void BRPCMapWindow::EndHexTile() {
    gathering_ = false;
    const int n = pendingCount_;
    pendingCount_ = 0;
    if (n == 0) return;
    if (quickTile_) {
        if (n > 1 && QuickHexTile(n)) return;
        UnpackCodes(n);
    }
    if (n > 1 && DrawHexTile(n)) return;
    for (int i = 0; i < n; ++i) DrawCellNow(pending_[i].x, pending_[i].y, pending_[i].slot, pending_[i].src);
}

// Pixels of w x h at (x, y) of the view, clipped to the view and the back buffer as a cell is.
void BRPCMapWindow::CopyToView(const dd::CellBatch::Direct& d, int x, int y, const uint32_t* src,
                               ptrdiff_t srcStride, int w, int h, const uint32_t* key) {
    const int viewW = std::min<int>(view_.right - view_.left, d.dstWidth),
              viewH = std::min<int>(view_.bottom - view_.top, d.dstHeight);
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, viewW), y1 = std::min(y + h, viewH);
    if (x1 <= x0 || y1 <= y0) return;
    d.copy(d.dst + y0 * d.dstStride + x0, d.dstStride, src + (y0 - y) * srcStride + (x0 - x), srcStride,
           x1 - x0, y1 - y0, key);
}

// A cell of the view's size at (x, y) of the view: straight by the kernel where it lies wholly
// inside, else clipped.
void BRPCMapWindow::CopyWholeCell(const PlainCells& p, const dd::CellBatch::Direct& k, int x, int y,
                                  const uint32_t* src, ptrdiff_t srcStride, const uint32_t* key) {
    const int c = p.c;
    if (x >= 0 && y >= 0 && x + c <= p.viewW && y + c <= p.viewH)
        k.copy(k.dst + y * k.dstStride + x, k.dstStride, src, srcStride, c, c, key);
    else
        CopyToView(k, x, y, src, srcStride, c, c, key);
}

// The first n gathered cells, kept as codes, as cells: the hex goes on cell by cell.
void BRPCMapWindow::UnpackCodes(int n) {
    quickTile_ = false;
    for (int i = 0; i < n; ++i) {
        const BRPCHexTileCache::Cell k = BRPCHexTileCache::CellOf(codes_[i]);
        pending_[i] = PendingCell{tileX_ + k.dx, tileY_ + k.dy, k.slot,
                                  RECT{k.left, k.top, k.left + k.width, k.top + k.height}};
    }
}

// A kept tile of the gathered cells found by the codes made as they came; false where there is
// none yet or the run's batch has changed (DrawHexTile then decides).
bool BRPCMapWindow::QuickHexTile(int n) {
    const PlainCells& p = *plain_;
    if (!p.sheet[0] || p.run->Generation() != p.generation || tiles_.CellSize() != p.c) return false;
    if (hexTiles_.empty()) hexTiles_.assign(size_t(kMaxMapHexes), -1);
    int32_t& kept = hexTiles_[size_t(tileHex_)];
    const uint32_t* tile = tiles_.TileIf(kept, codes_.data(), n);
    if (!tile) {
        kept = tiles_.Number(codes_.data(), n);
        if (kept < 0) return false;
        tile = tiles_.Pixels(kept);
    }
    static const uint32_t kBlack = 0;
    CopyWholeCell(p, p.sheet[0]->cells, tileX_, tileY_, tile, p.c, &kBlack);
    return true;
}

// The tile of the gathered cells over the view where its cells would fall. Every cell lies
// inside the hex's square and comes from a sheet keyed on black, so the tile keeps black where
// no cell drew and one keyed copy of it writes what the cells in turn would.
bool BRPCMapWindow::DrawHexTile(int n) {
    const int c = tileSize_;
    uint64_t codes[BRPCHexTileCache::kMaxCells];
    for (int i = 0; i < n; ++i) {
        // A cell a tile can stand for lies in the hex's square and is keyed.
        const PendingCell& p = pending_[i];
        const int w = p.src.right - p.src.left, h = p.src.bottom - p.src.top, dx = p.x - tileX_,
                  dy = p.y - tileY_;
        const bool plain = p.slot == S::Save1 || p.slot == S::Save2 || p.slot == S::Save7;
        if (plain || dx < 0 || dy < 0 || dx + w > c || dy + h > c) return false;
        codes[i] = BRPCHexTileCache::CellCode(p.slot, p.src.left, p.src.top, w, h, dx, dy);
        if (codes[i] == BRPCHexTileCache::kNoCode) return false;
    }
    const DirectSheet* first = DirectFor(pending_[0].slot);
    if (!first) return false;
    const uint32_t* tile = tiles_.CellSize() == c ? tiles_.Find(codes, n) : nullptr;
    if (!tile) {
        // Room for twice the hexes of the view: a view's tiles are all kept for its next drawing.
        const int hexes =
            (CeilDiv(view_.right - view_.left, c) + 2) * (CeilDiv(view_.bottom - view_.top, 3 * c / 4) + 2);
        if (tiles_.CellSize() != c || tiles_.Capacity() < 2 * hexes)
            tiles_.Reset(c, std::max(1024, 2 * hexes));
        const DirectSheet* sheets[BRPCHexTileCache::kMaxCells];
        for (int i = 0; i < n; ++i) {
            const PendingCell& p = pending_[i];
            sheets[i] = DirectFor(p.slot);
            if (!sheets[i] || !sheets[i]->cells.keyed || sheets[i]->cells.key != 0 ||
                p.src.right > sheets[i]->cells.srcWidth || p.src.bottom > sheets[i]->cells.srcHeight)
                return false;
        }
        uint32_t* made = tiles_.Add(codes, n);
        if (!made) return false;
        for (int i = 0; i < n; ++i) {
            const PendingCell& p = pending_[i];
            const dd::CellBatch::Direct& d = sheets[i]->cells;
            d.copy(made + (p.y - tileY_) * c + (p.x - tileX_), c,
                   d.src + p.src.top * d.srcStride + p.src.left, d.srcStride, p.src.right - p.src.left,
                   p.src.bottom - p.src.top, &d.key);
        }
        tile = made;
    }
    static const uint32_t kBlack = 0;
    CopyToView(first->cells, tileX_, tileY_, tile, c, c, c, &kBlack);
    return true;
}

void BRPCMapWindow::DrawCell(int x, int y, int slot, int col, int row) {
    const int c = CellSize();
    DrawSprite(x, y, slot, RECT{col * c, row * c, col * c + c, row * c + c});
}

void BRPCMapWindow::SaveToScratch(int x, int y, int slot, const RECT& r) {
    if (!display_) return;
    RECT s{std::max(r.left, view_.left), std::max(r.top, view_.top), std::min(r.right, view_.right),
           std::min(r.bottom, view_.bottom)};
    if (s.right <= s.left || s.bottom <= s.top) return;
    POINT at{x + (s.left - r.left), y + (s.top - r.top)};
    try {
        display_->CopyToImage(0, &at, slot, &s, dd::DDBLTFAST_WAIT);
    } catch (kwCError* e) {
        delete e;
    }
}

void BRPCMapWindow::DrawNumber(int x, int y, int n) {
    if (n <= 0) return;
    n = std::min(n, 10);
    DrawSprite(x, y, S::Numbers, RECT{10 * (n - 1), 0, 10 * n, 10});
}

// which: 0 the carrying mark, 1 the acted mark.
void BRPCMapWindow::DrawSmallMark(int x, int y, int which) {
    const int left = 100 + 10 * which;
    DrawSprite(x, y, S::Numbers, RECT{left, 0, left + 10, 10});
}

// ---- Full redraw and single hexes ------------------------------------------------------------

// A hex of its terrain alone, most of a map, is one cell: none of its other layers has work.
BRK_MAP_HOT bool BRPCMapWindow::IsPlainHex(const HexRules& rules, const BRPCTerrainCell& terrain,
                                           const BRPCHexCell& cell, uint16_t marks, const BRPCLand& land) {
    const bool troops = (cell.list[0] | cell.list[1] | cell.list[2] | cell.list[3] | cell.list[4]) != 0;
    return !rules.zones && marks == 0 && cell.building == 0 && (cell.coast & 0x3F) == 0 &&
           terrain.river == 0 && terrain.road == 0 && !troops && land.kind != kLandRiver &&
           land.kind != kLandDeepRiver && land.kind != kLandFrozenRiver;
}

BRPCMapWindow::PlainCells BRPCMapWindow::PreparePlainCells() {
    PlainCells p;
    if (!t_openRun.run || t_openRun.display != display_.get()) return p;
    p.c = CellSize();
    p.frameRow = game_.hexFrame ? 1 : 0;
    for (int fog = 0; fog < 2; ++fog) {
        p.slot[fog] = S::LandBase + (p.c == 32) + (fog ? S::Fogged : 0);
        p.sheet[fog] = DirectFor(p.slot[fog]);
    }
    static_assert(S::Count <= 64);
    for (int slot = 0; slot < S::Count; ++slot) {
        if (slot == S::Save1 || slot == S::Save2 || slot == S::Save7 || sheetSize_[slot][0] <= 0) continue;
        const DirectSheet* d = DirectFor(slot);
        if (!d || !d->cells.keyed || d->cells.key != 0) continue;
        p.tileSlots |= uint64_t{1} << slot;
        p.tileLeftEnd[slot] = unsigned(std::clamp(sheetSize_[slot][0] - p.c + 1, 0, 4096));
        p.tileTopEnd[slot] = unsigned(std::clamp(sheetSize_[slot][1] - p.c + 1, 0, 4096));
    }
    p.wholeCell = BRPCHexTileCache::PlaceBits(p.c, p.c, 0, 0);
    p.run = t_openRun.run;
    p.generation = p.run->Generation();
    if (p.sheet[0]) {
        p.viewW = std::min<int>(view_.right - view_.left, p.sheet[0]->cells.dstWidth);
        p.viewH = std::min<int>(view_.bottom - view_.top, p.sheet[0]->cells.dstHeight);
    }
    return p;
}

// A plain hex's one cell straight from its sheet; false where the run's batch has changed or the
// sheet lacks the cell (DrawSprite then decides).
bool BRPCMapWindow::DrawPlainCell(const PlainCells& p, bool fogged, int x, int y, int picture) {
    const int fog = fogged ? 1 : 0;
    const DirectSheet* d = p.sheet[fog];
    const int c = p.c, left = picture * c, top = p.frameRow * c;
    const auto& size = sheetSize_[p.slot[fog]];
    if (!d || p.run->Generation() != p.generation || left + c > size[0] || top + c > size[1] ||
        left + c > d->cells.srcWidth || top + c > d->cells.srcHeight)
        return false;
    const dd::CellBatch::Direct& k = d->cells;
    const uint32_t* src = k.src + top * k.srcStride + left;
    CopyWholeCell(p, k, x, y, src, k.srcStride, k.keyed ? &k.key : nullptr);
    return true;
}

void BRPCMapWindow::DrawView() {
    if (!display_) return;
    const int c = CellSize(), s = 3 * c / 4;
    const int W = view_.right - view_.left, H = view_.bottom - view_.top;
    const int cols = CeilDiv(W, c), rows = CeilDiv(H, s);
    presentingAllowed_ = false;
    BRPCDirtyHexGrid* dirty = game_.DirtyHexes();

    // Move what stays visible instead of drawing it again.
    if (lastCol_ != -1 && lastCell_ == c && (scrollCol_ != lastCol_ || scrollRow_ != lastRow_)) {
        const int dx = (scrollCol_ - lastCol_) * c, dy = (scrollRow_ - lastRow_) * s;
        const int w = W - std::abs(dx), h = H - std::abs(dy);
        if (w > 0 && h > 0 && !ShiftView(dx, dy, w, h)) {
            try {
                // The work image of the shift is kept between redraws, so a scroll allocates
                // nothing; it is made again when the view grows.
                auto& shift = sheetSize_[S::ScrollShift];
                if (shift[0] < W || shift[1] < H) {
                    display_->RemoveImage(S::ScrollShift);
                    shift = {0, 0};
                    display_->AddBlankImage(S::ScrollShift, W, H);
                    shift = {W, H};
                }
                RECT from{std::max(dx, 0), std::max(dy, 0), std::max(dx, 0) + w, std::max(dy, 0) + h};
                POINT origin{0, 0};
                display_->CopyToImage(0, &origin, S::ScrollShift, &from, dd::DDBLTFAST_WAIT);
                RECT all{0, 0, w, h};
                POINT to{std::max(-dx, 0), std::max(-dy, 0)};
                display_->DrawImage(0, &to, S::ScrollShift, &all, dd::DDBLTFAST_WAIT);
            } catch (kwCError* e) {
                delete e;
                if (dirty) dirty->MarkAll();  // the view is then drawn whole
            }
        }
    }

    const int mapW = game_.MapWidth(), mapH = game_.MapHeight();
    if (dirty)
        for (int r = 0; r < std::min(scrollRow_ - 1, mapH); ++r) dirty->MarkRow(r, 0, mapW);
    {
        // Every cell of the view in one run of the display: one lock, each sheet looked up once.
        kwCCellRun run(display_.get());
        RunInUse inUse(display_.get(), run);
        const HexRules rules = CurrentHexRules();
        const PlainCells plain = PreparePlainCells();
        plain_ = plain.run ? &plain : nullptr;
        struct Forget {
            const PlainCells*& plain;
            ~Forget() { plain = nullptr; }
        } forget{plain_};
        for (int i = -1; i < rows; ++i) {
            const int r = scrollRow_ + i, y = i * s;
            for (int j = -1; j < cols; ++j) {
                const int col = scrollCol_ + j, x = j * c + (r & 1) * (c / 2);
                HexDraw::Prefetch(*this, col + kPrefetchAhead, r);
                // A hex the view cuts is left marked, to be drawn whole when it comes into view.
                const bool cut = x < 0 || x + c > W || y < 0 || y + c > H;
                if (!dirty || dirty->Take(col, r, cut)) DrawMarkedHex(rules, x, y, col, r);
            }
            MarkRowDirtyOutside(r, cols);
        }
    }
    if (dirty)
        for (int r = std::max(scrollRow_ + rows, 0); r < mapH; ++r) dirty->MarkRow(r, 0, mapW);

    // Without labels nothing is written: the back buffer's DC is not even taken.
    if (LabelsShown()) {
        BeginBackDC();
        for (int pass = 0; pass < 3; ++pass)
            for (int i = -1; i < rows; ++i) {
                const int r = scrollRow_ + i, y = i * s;
                for (int j = -1; j < cols; ++j) {
                    const int col = scrollCol_ + j;
                    DrawHexLabels(j * c + (r & 1) * (c / 2), y, col, r, pass);
                }
            }
        EndBackDC();
    }

    presentingAllowed_ = true;
    const bool moved = scrollCol_ != lastCol_ || scrollRow_ != lastRow_ || c != lastCell_;
    lastCol_ = scrollCol_;
    lastRow_ = scrollRow_;
    lastCell_ = c;
    if (moved) host_->RefreshInfoPanelView();
}

// Moves the w x h pixels that stay visible by (-dx, -dy) within the back buffer, row by row in
// the order that reads each row before it is overwritten; false where the back buffer's pixels
// cannot be reached directly (the work image then carries them).
bool BRPCMapWindow::ShiftView(int dx, int dy, int w, int h) {
    kwCCellRun run(display_.get());
    RunInUse inUse(display_.get(), run);
    const DirectSheet* sheet = nullptr;
    for (int slot = 0; slot < S::Count && !sheet; ++slot)
        if (sheetSize_[slot][0] > 0 && slot != S::ScrollShift) sheet = DirectFor(slot);
    if (!sheet) return false;
    const dd::CellBatch::Direct& d = sheet->cells;
    const int fromX = std::max(dx, 0), fromY = std::max(dy, 0), toX = std::max(-dx, 0),
              toY = std::max(-dy, 0);
    if (std::max(fromX, toX) + w > d.dstWidth || std::max(fromY, toY) + h > d.dstHeight) return false;
    const size_t bytes = size_t(w) * sizeof(uint32_t);
    for (int i = 0; i < h; ++i) {
        const int r = dy < 0 ? h - 1 - i : i;  // moving down: the lowest row first
        std::memmove(d.dst + (toY + r) * d.dstStride + toX, d.dst + (fromY + r) * d.dstStride + fromX, bytes);
    }
    return true;
}

void BRPCMapWindow::MarkRowDirtyOutside(int row, int cols) {
    BRPCDirtyHexGrid* dirty = game_.DirtyHexes();
    if (!dirty || row < 0 || row >= game_.MapHeight()) return;
    dirty->MarkRow(row, 0, std::min(scrollCol_ - 1, game_.MapWidth()));
    dirty->MarkRow(row, std::max(scrollCol_ + cols, 0), game_.MapWidth());
}

void BRPCMapWindow::RepaintHex(int col, int row) {
    presentingAllowed_ = false;
    DrawHexWithRowLabels(col, row);
    Present();
    presentingAllowed_ = true;
}

void BRPCMapWindow::DrawHexWithRowLabels(int col, int row) {
    const bool kept = presentingAllowed_;
    presentingAllowed_ = false;
    const BRPCViewPoint p = HexToPixel(col, row);
    {
        kwCCellRun run(display_.get());
        RunInUse inUse(display_.get(), run);
        DrawHex(p.x, p.y, col, row);
    }
    if (IsHexInView(col, row) && game_.DirtyHexes()) game_.DirtyHexes()->Clear(col, row);
    const int c = CellSize();
    const int cols = CeilDiv(view_.right - view_.left, c);
    if (LabelsShown()) {
        BeginBackDC();
        for (int pass = 0; pass < 3; ++pass)
            for (int j = -1; j < cols; ++j) {
                const BRPCViewPoint q = HexToPixel(scrollCol_ + j, row);
                DrawHexLabels(q.x, q.y, scrollCol_ + j, row, pass);
            }
        EndBackDC();
    }
    presentingAllowed_ = kept;
}

BRPCMapWindow::HexRules BRPCMapWindow::CurrentHexRules() const {
    const int viewer = game_.TurnState().viewer;
    const bool zones = viewer < 8 && (game_.jammingShown || (game_.GetRule(31) && game_.zocShown));
    return HexRules{game_.GetRule(3) != 0, game_.GetRule(17) != 0, zones, viewer};
}

void BRPCMapWindow::DrawHex(int x, int y, int col, int row) {
    DrawHexWith(CurrentHexRules(), x, y, col, row);
}

void BRPCMapWindow::DrawHexWith(const HexRules& rules, int x, int y, int col, int row) {
    if (game_.DirtyHexes() && !game_.DirtyHexes()->IsMarked(col, row)) return;
    DrawMarkedHex(rules, x, y, col, row);
}

// A hex that is to be drawn: marked, or on a map without a dirty grid.
void BRPCMapWindow::DrawMarkedHex(const HexRules& rules, int x, int y, int col, int row) {
    if (!game_.IsOnMap(col, row)) {
        DrawOffMapHex(x, y);
        return;
    }
    const BRPCTerrainCell& terrain = game_.TerrainAt(col, row);
    const BRPCHexCell& cell = game_.CellAt(col, row);
    const uint16_t marks = game_.MarkAt(col, row);
    const BRPCLand& land = game_.GetLand(terrain.terrain);
    const int c = plain_ ? plain_->c : CellSize();
    if (IsPlainHex(rules, terrain, cell, marks, land)) {
        const bool fogged = IsHexFoggedWith(rules, col, row);
        if (plain_ && DrawPlainCell(*plain_, fogged, x, y, terrain.picture)) return;
        const int picture = terrain.picture, frameRow = game_.hexFrame ? 1 : 0;
        const int slot = S::LandBase + (c == 32) + (fogged ? S::Fogged : 0);
        DrawSprite(x, y, slot, RECT{picture * c, frameRow * c, picture * c + c, frameRow * c + c});
        return;
    }
    const unsigned lists = ListsOf(cell);
    const HexDraw h{rules,
                    x,
                    y,
                    col,
                    row,
                    c == 32,
                    c,
                    IsHexFoggedWith(rules, col, row),
                    marks,
                    terrain,
                    cell,
                    lists,
                    cell.building ? game_.BuildingOnHex(col, row) : nullptr,
                    land};
    // Within a run the hex's cells are gathered and drawn as one tile.
    const bool gather = !gathering_ && t_openRun.run && t_openRun.display == display_.get();
    if (gather) {
        gathering_ = true;
        tileX_ = x, tileY_ = y, tileSize_ = c;
        quickTile_ = plain_ != nullptr;
        tileHex_ = game_.HexIndex(col, row);
    }
    DrawTerrainLayer(h);
    // The layers a hex mostly lacks are left out here, before any of their work.
    if (terrain.river != 0) DrawRiverLayer(h);
    if (terrain.road != 0 && !h.building) DrawRoadLayer(h);
    if (h.building) DrawBuildingLayer(h);
    if (rules.zones || (h.marks & kHexMarkPath)) DrawZoneLayer(h);
    if ((h.marks & (kHexMarkDrawActing | kHexMarkActingMissile)) || (lists & (rules.stack ? 31u : 1u)))
        DrawTroopLayer(h);
    if (h.marks & (kHexMarkRange | kHexMarkFastBand | kHexMarkIntercept | kHexMarkTarget | kHexMarkHighlight))
        DrawMarkLayer(h);
    if (gather) EndHexTile();
}

void BRPCMapWindow::DrawOffMapHex(int x, int y) { DrawCell(x, y, S::Effect + (CellSize() == 32), 8, 2); }

bool BRPCMapWindow::IsHexFogged(int col, int row) const {
    return IsHexFoggedWith(CurrentHexRules(), col, row);
}

BRK_MAP_HOT bool BRPCMapWindow::IsHexFoggedWith(const HexRules& rules, int col, int row) const {
    if (!rules.fog) return false;
    const int viewer = rules.viewer;
    if (viewer >= 8) return true;
    const BRPCVisibilityMask& v = game_.Visibility();
    if (col < 0 || row < 0 || col >= v.Width() || row >= game_.MapHeight()) return true;
    return !v.IsVisibleInLayers(viewer, col, row, game_.reconLayersShown);
}

// ---- Layers ----------------------------------------------------------------------------------

BRK_MAP_HOT void BRPCMapWindow::DrawTerrainLayer(const HexDraw& h) {
    const int z = h.z, fog = h.fogged ? S::Fogged : 0, frameRow = game_.hexFrame ? 1 : 0;
    int picture = h.terrain.picture;
    if (h.land.kind == kLandRiver || h.land.kind == kLandDeepRiver)
        picture = 1;
    else if (h.land.kind == kLandFrozenRiver)
        picture = game_.GetLand(game_.GetSnowfieldLand()).picture;
    const BRPCBuilding* b = h.building;
    if (b && h.land.kind >= kLandBuilding)
        h.Cell(*this, S::LandBuild + z + fog, picture, b->owner + (b->wrecked == 1 ? 9 : 0));
    else
        h.Cell(*this, S::LandBase + z + fog, picture, frameRow);
    const unsigned coast = h.cell.coast & 0x3F;
    if (coast == 0) return;
    for (int i = 0; i < 6; ++i)
        if (coast & (1u << i)) h.Cell(*this, S::Beach + z + (h.fogged ? 2 : 0), i, frameRow);
}

void BRPCMapWindow::DrawRiverLayer(const HexDraw& h) {
    const BRPCTerrainCell& t = h.terrain;
    if (t.river == 0) return;
    const int kind = h.land.kind;
    const int r = 1 +
                  (kind == kLandDeepRiver     ? 1
                   : kind == kLandFrozenRiver ? 2
                                              : 0) +
                  (game_.hexFrame ? 4 : 0) + (h.fogged ? 8 : 0);
    h.Cell(*this, S::Road + h.z, t.river, r);
}

BRK_MAP_HOT void BRPCMapWindow::DrawRoadLayer(const HexDraw& h) {
    const BRPCTerrainCell& t = h.terrain;
    if (t.road == 0 || h.building || t.terrain == game_.GetPillboxLand()) return;
    h.Cell(*this, S::Road + h.z, t.road, (game_.hexFrame ? 4 : 0) + (h.fogged ? 8 : 0));
}

void BRPCMapWindow::DrawBuildingLayer(const HexDraw& h) {
    const BRPCBuilding* b = h.building;
    if (!b) return;
    const bool big = h.z != 0, fogged = h.fogged;
    if (big && !fogged && std::any_of(std::begin(b->stow), std::end(b->stow), [](const BRPCStowSlot& s) {
            return s.list != 0;
        }))
        DrawSmallMark(h.x + 11, h.y, 0);
    if (b->wrecked == 1) h.Cell(*this, S::Effect + big, 5, 0);
    if (big && !fogged) DrawNumber(h.x + 11, h.y, b->missileStock);
}

void BRPCMapWindow::DrawBridge(const HexDraw& h) {
    const BRPCBuilding* b = h.building;
    if (!b) return;
    const int column = h.terrain.picture - game_.GetBridgePicture();
    h.Cell(*this, S::Bridge + h.z + (h.fogged ? S::Fogged : 0), column, b->owner + (b->wrecked == 1 ? 9 : 0));
}

void BRPCMapWindow::DrawZoneLayer(const HexDraw& h) {
    const int col = h.col, row = h.row;
    const int viewer = h.rules.viewer;
    const int slot = h.z ? S::Outline32 : S::Outline16;
    auto outline = [&](uint32_t edges, int sheetRow) {
        for (int k = 0; k < 28; ++k)
            if (edges & (1u << k)) h.Cell(*this, slot, k, sheetRow);
    };
    // One kind of zone: g the countries whose zone is shown here, outline(relation) its edges.
    auto zone = [&](uint8_t display, uint8_t g, auto&& edgesOf, int enemyRow, int ownRow) {
        const uint32_t own = 1u << viewer;
        const uint32_t allies = static_cast<uint32_t>(game_.GetCountry(viewer).alliance);
        if ((display & 4) && (g & ~(allies | own))) outline(edgesOf(2), enemyRow);
        if (display & 3) {
            uint32_t f = 0, e = 0;
            if (display & 2) {
                f = allies & ~own;
                if (g & f) e = edgesOf(1);
            }
            if ((display & 1) && (g & own)) {
                f |= own;
                e |= edgesOf(0);
            }
            if (g & f) outline(e, ownRow);
        }
    };
    if (viewer < 8) {
        const BRPCJammingMask& jam = game_.Jamming();
        if (game_.jammingShown && col < jam.Width() && row < jam.Height()) {
            const uint8_t g = jam.GetShown(col, row);
            if (g)
                zone(
                    game_.jammingShown, g, [&](int rel) { return jam.GetOutline(col, row, rel); }, 1, 0);
        }
        const BRPCZocMask& zoc = game_.Zoc();
        if (game_.GetRule(31) && game_.zocShown && col < zoc.Width() && row < zoc.Height()) {
            const uint8_t g = zoc.GetShown(col, row);
            if (g)
                zone(
                    game_.zocShown, g, [&](int rel) { return zoc.GetOutline(col, row, rel); }, 3, 2);
        }
    }
    if (h.marks & kHexMarkPath) h.Cell(*this, S::Effect + h.z, 8, 0);
}

bool BRPCMapWindow::MaySee(int list, int index) const {
    return MaySeeWith(CurrentHexRules(), TroopDrawOf(list, index));
}

BRK_MAP_HOT bool BRPCMapWindow::MaySeeWith(const HexRules& rules, const TroopDraw& u) const {
    if (!rules.fog) return true;
    return rules.viewer < 8 && u.troop && game_.IsTroopSeenBy(rules.viewer, u.list, u.index);
}

BRK_MAP_HOT BRPCMapWindow::TroopDraw BRPCMapWindow::TroopDrawOf(int list, int index) const {
    TroopDraw u{list, index, TroopAt(list, index)};
    if (u.troop) {
        u.weapon = &game_.TroopWeapon(*u.troop);
        u.layer = u.weapon->GetLayer();
    }
    return u;
}

BRK_MAP_HOT void BRPCMapWindow::DrawTroopLayer(const HexDraw& h) {
    const uint8_t shown = game_.troopLayersShown;
    const HexRules& rules = h.rules;
    const bool stack = rules.stack;
    const uint16_t marks = h.marks;
    const BRPCHexCell& cell = h.cell;
    bool present[5] = {};
    auto setPresent = [&](int layer, bool on) {
        if (layer >= 0 && layer < 5) present[layer] = on;
    };
    auto maySee = [&](const TroopDraw& u) { return MaySeeWith(rules, u); };
    const bool battle = (marks & kHexMarkBattle) != 0;
    auto isHidden = [&](int list, int index) {
        return battle && list == game_.battleHexAttacker && index == game_.battleHexDefender;
    };
    TroopDraw draw;
    if (marks & (kHexMarkDrawActing | kHexMarkActingMissile)) {
        const int list = game_.actingList + ((marks & kHexMarkActingMissile) ? 100 : 0),
                  index = game_.actingIndex;
        if (stack)
            for (int i = 0; i < 5; ++i) {
                if (!(shown & (1 << i)) || cell.list[i] == 0) continue;
                const BRPCHexTroop t = MakeHexTroop(cell.list[i], cell.index[i]);
                if ((t.list != list || t.index != index) && maySee(TroopDrawOf(t.list, t.index)))
                    present[i] = true;
            }
        const TroopDraw acting = TroopDrawOf(list, index);
        if (isHidden(list, index)) {
            setPresent(acting.layer, false);
        } else {
            setPresent(acting.layer, true);
            draw = acting;
        }
    } else {
        const bool leaveActing = (marks & kHexMarkLeaveActing) != 0;
        for (unsigned m = h.lists & (stack ? 31u : 1u); m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            const BRPCHexTroop t = MakeHexTroop(cell.list[i], cell.index[i]);
            if (leaveActing && t.list == game_.actingList && t.index == game_.actingIndex) continue;
            const TroopDraw u = TroopDrawOf(t.list, t.index);
            if (!maySee(u) || isHidden(t.list, t.index)) continue;
            if (u.layer < 0 || u.layer >= 5 || !(shown & (1 << u.layer))) continue;
            if (draw.list < 0) draw = u;
            setPresent(stack ? i : u.layer, true);
        }
        if (draw.list < 0) return;
    }
    const bool big = h.z != 0;
    if (draw.list >= 0) {
        DrawTroop(h, draw);
        if ((draw.layer == 3 || draw.layer == 4) && h.building && h.land.kind == kLandBridge) {
            DrawBridge(h);
            DrawZoneLayer(h);
        }
    }
    if (big)
        for (int i = 0; i < 5; ++i)
            if (present[i])
                DrawSprite(h.x + 22 + 5 * (i / 3), h.y + 8 + 5 * (i % 3), S::Layers,
                           RECT{5 * i, 0, 5 * i + 5, 5});
}

BRK_MAP_HOT void BRPCMapWindow::DrawTroop(const HexDraw& h, const TroopDraw& u) {
    const BRPCTroop* t = u.troop;
    if (!t || !t->InUse()) return;
    const BRPCWeapon& w = *u.weapon;
    const bool big = h.z != 0;
    const bool acted = (t->flags & kTroopActed) != 0;
    const int p = big ? w.icon : w.icon16;
    const int side = u.list >= 100 ? u.list - 100 : u.list;
    const int x = h.x, y = h.y;
    if (p < 100) {
        // Pictures 64-99 would fall into the next side's columns: they draw nothing.
        if (p >= 64 || side < 0 || side > 8) return;
        h.Cell(*this, big ? S::Unit32 : (acted ? S::Unit16Acted : S::Unit16), 4 * side + p / 16, p % 16);
    } else {
        h.Cell(*this, big ? S::Civ32 : (acted ? S::Civ16Acted : S::Civ16), p - 100, 0);
    }
    if (!big) return;
    if (game_.Settings().mapOnTroopNum) DrawNumber(x, y + 11, t->GetDisplayStrength(w));
    if (acted) DrawSmallMark(x + 11, y + 22, 1);
    if (t->flags & kTroopCarrying) DrawSmallMark(x + 11, y, 0);
}

void BRPCMapWindow::DrawMarkLayer(const HexDraw& h) {
    const uint16_t m = h.marks;
    const int slot = S::Effect + h.z;
    if (m & kHexMarkRange)
        h.Cell(*this, slot, 0, 0);
    else if (m & kHexMarkFastBand)
        h.Cell(*this, slot, 1, 0);
    else if (m & kHexMarkIntercept)
        h.Cell(*this, slot, 6, 0);
    if (m & kHexMarkTarget) h.Cell(*this, slot, 2, 0);
    if (m & kHexMarkHighlight) h.Cell(*this, slot, 4, 0);
}

// ---- Labels ----------------------------------------------------------------------------------

void BRPCMapWindow::BeginBackDC() {
    if (!display_ || backDCNesting_++ > 0) return;
    backDC_ = display_->GetBackBufferDC(0);
    if (!backDC_) return;
    const kwCFont* font = game_.GetFont(game_.Settings().mapOnLabelSize ? kFontBold12 : kFontBold14);
    savedFont_ = font && font->GetHandle() ? SelectObject(backDC_, font->GetHandle()) : nullptr;
    savedBkMode_ = SetBkMode(backDC_, TRANSPARENT);
}

void BRPCMapWindow::EndBackDC() {
    if (backDCNesting_ == 0 || --backDCNesting_ > 0) return;
    if (!backDC_) return;
    SetBkMode(backDC_, savedBkMode_);
    if (savedFont_) SelectObject(backDC_, savedFont_);
    savedFont_ = nullptr;
    display_->ReleaseBackBufferDC(0, backDC_);
    backDC_ = nullptr;
}

bool BRPCMapWindow::LabelsShown() const {
    return game_.Settings().mapOnLabel || game_.Settings().mapOnWinLabel;
}

void BRPCMapWindow::DrawHexLabels(int x, int y, int col, int row, int pass) {
    const BRPCEnvironment& env = game_.Settings();
    if (!(env.mapOnLabel || env.mapOnWinLabel) || !game_.IsOnMap(col, row) || !backDC_) return;
    const int labelSize = env.mapOnLabelSize ? 12 : 14, winSize = env.mapOnWinLabelSize ? 12 : 14;
    const BRPCHexCell& cell = game_.CellAt(col, row);
    const BRPCBuilding* b = game_.BuildingOnHex(col, row);
    if (pass == 2 && env.mapOnWinLabel && b && game_.GetLand(b->terrain).kind == kLandCapital &&
        b->owner >= 1 && b->owner <= 8) {
        const BRPCCountry& owner = game_.GetCountry(b->owner - 1);
        DrawLabel(x, y, col, owner.name, sizeof owner.name, false, winSize, 0, winSize / 2 + 1,
                  GetCountryColor(b->owner));
    }
    if (pass < 2 && cell.place != 0 && cell.place <= kPlaceSlots) {
        const BRPCPlace& place = game_.GetPlace(cell.place - 1);
        if (place.objective == 0) {
            if (pass == 0 && env.mapOnLabel)
                DrawLabel(x, y, col, place.name, sizeof place.name, false, labelSize, 0, labelSize / 2,
                          kWhite);
        } else if (pass == 1 && env.mapOnWinLabel) {
            DrawLabel(x, y, col, place.name, sizeof place.name, place.objective == 1, winSize,
                      b ? b->owner : 0, winSize / 2, kWhite);
        }
    }
    if (pass == 2 && env.mapOnWinLabel) {
        std::vector<BRPCHexTroop> troops;
        game_.CollectTroopsAtHex(col, row, troops);
        const bool leaveActing = (game_.MarkAt(col, row) & kHexMarkLeaveActing) != 0;
        for (auto it = troops.rbegin(); it != troops.rend(); ++it) {
            const BRPCTroop* t = TroopAt(it->list, it->index);
            if (!t || (t->objective & 7) == 0) continue;
            if (leaveActing && it->list == game_.actingList && it->index == game_.actingIndex) continue;
            if (!MaySee(it->list, it->index)) continue;
            DrawLabel(x, y, col, t->name, sizeof t->name, true, winSize, it->country + 1, winSize / 2,
                      kWhite);
        }
    }
}

void BRPCMapWindow::DrawLabel(int x, int y, int col, const char* name, size_t nameBytes, bool stars, int size,
                              int colourIndex, int bytePixels, COLORREF textColour) {
    const std::string bare(name, strnlen(name, nameBytes));  // a fixed-width field may lack its NUL
    if (bare.empty()) return;
    static const char kFullSpace[] = "\x81\x40", kStar[] = "\x81\x9a";  // Shift-JIS "　" and "★"
    const std::string plain = stars ? kFullSpace + bare + kFullSpace : bare;
    const std::string starText = stars ? kStar + bare + kStar : std::string();
    const int c = CellSize();
    const int w = bytePixels * static_cast<int>(plain.size());
    const int leftmost = x - c * col, rightmost = x + (game_.MapWidth() - col) * c - w;
    int x0 = x + c / 2 - w / 2;
    if (x0 < leftmost)
        x0 = leftmost;
    else if (x0 > rightmost)
        x0 = rightmost;
    const int y0 = y + c / 2 - size / 2;
    const kwCFont* font = game_.GetFont(size == 12 ? kFontNormal12 : kFontNormal14);
    HGDIOBJ oldFont = font && font->GetHandle() ? SelectObject(backDC_, font->GetHandle()) : nullptr;
    const COLORREF oldColour = SetTextColor(backDC_, kShadow);
    auto text = [&](const std::string& s, int dx, int dy) {
        RECT r{x0 + dx, y0 + dy, x0 + dx + w, y0 + dy + size};
        DrawTextA(backDC_, s.c_str(), static_cast<int>(s.size()), &r, DT_NOPREFIX);
    };
    text(plain, 1, 1);
    text(plain, -1, -1);
    if (stars) {
        SetTextColor(backDC_, GetCountryColor(colourIndex));
        text(starText, 0, 0);
    }
    SetTextColor(backDC_, textColour);
    text(plain, 0, 0);
    SetTextColor(backDC_, oldColour);
    if (oldFont) SelectObject(backDC_, oldFont);
}
