#pragma once
// The map window under a bare parent in the headless host, with cell-coded sheets: every pixel
// of a sheet cell tells the slot, column and row it came from (0 = the key, outside the hex
// mask), so one pixel read from the back buffer tells which cell was drawn there.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/window.h"
#include "game/game.h"
#include "mainwindow/mapwindow.h"
#include "tests/framework/draw_fixture.h"
#include "tests/support/scenario_fixture.h"
#include "w32/wm/test.h"
#include "w32/wm/wm.h"

namespace maptest {

using namespace w32;
namespace S = BRPCMapSlot;

// The cell a sheet pixel belongs to; slot -1 for the key (nothing drawn from any sheet).
struct Cell {
    int slot, col, row;
    bool operator==(const Cell&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Cell& c) {
    return o << "{slot " << c.slot << ", col " << c.col << ", row " << c.row << "}";
}
inline uint32_t Code(int slot, int col, int row) {
    return (uint32_t(slot * 7 + 1) << 16) | (uint32_t(col + 1) << 8) | uint32_t(row + 1);
}
inline Cell Decode(uint32_t rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    if (rgb == 0 || (r - 1) % 7 != 0) return {-1, g, b};
    return {(r - 1) / 7, g - 1, b - 1};
}

// Whether offset (px, py) of a c x c hex picture is opaque: the pixels the view assigns to it.
inline bool InHexMask(int c, int px, int py) {
    BRPCMapGeometry g{c, 0, 0};
    const int s = g.RowStep();
    return g.PixelToHex(c + px, 2 * s + py) == BRPCHexPoint{1, 2};
}

// A 24-bit sheet of cols x rows cells of cw x ch; inside(px, py) says which pixels of a cell are
// opaque.
inline drawtest::Bytes Sheet(int slot, int cols, int rows, int cw, int ch,
                             const std::function<bool(int, int)>& inside) {
    drawtest::Bmp b;
    b.width = cols * cw;
    b.height = rows * ch;
    for (int y = b.height - 1; y >= 0; --y) {
        for (int x = 0; x < b.width; ++x) {
            const uint32_t v = inside(x % cw, y % ch) ? Code(slot, x / cw, y / ch) : 0;
            b.pixels.insert(b.pixels.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)});
        }
        while (b.pixels.size() % 4) b.pixels.push_back(0);
    }
    return b.Build();
}

constexpr int kPictures = 180;               // columns of the terrain sheets
constexpr int kBackground = S::ScrollShift;  // the code of the background tile (no sheet has it)

// Writes every map sheet in coded form.
inline void WriteCodedSheets(const drawtest::TempDir& dir) {
    for (int slot = 0; slot < S::Count; ++slot) {
        const char* file = kMapSheetFiles[slot];
        if (!file) continue;
        const std::string name = file;
        const int c = name.find("32") != std::string::npos ? 32 : 16;
        auto hex = [c](int px, int py) { return InHexMask(c, px, py); };
        int cols = 8, rows = 1, cw = c, ch = c;
        std::function<bool(int, int)> inside = hex;
        if (slot <= 1 || (slot >= 6 && slot <= 7)) cols = kPictures, rows = 2;
        if ((slot >= 2 && slot <= 3) || (slot >= 8 && slot <= 9)) cols = 8, rows = 18;
        if ((slot >= 4 && slot <= 5) || (slot >= 10 && slot <= 11)) cols = 3, rows = 18;
        if (slot == 12 || slot == 13) cols = 8, rows = 16;
        if (slot >= 14 && slot <= 17) cols = 6, rows = 2;
        if (slot == 19 || slot == 20) cols = 9, rows = 3;
        if (slot >= 21 && slot <= 23) cols = 36, rows = 16;
        if (slot >= 24 && slot <= 26) cols = 4, rows = 1;
        if (slot == 34 || slot == 35) cols = 28, rows = 4;
        if (slot == S::Numbers) {
            cols = 12, cw = ch = 10;
            inside = [](int px, int py) { return px >= 3 && px < 7 && py >= 3 && py < 7; };
        }
        if (slot == S::Layers) cols = 5, cw = ch = 5, inside = [](int, int) { return true; };
        // Bomb frames are opaque in the top-left quarter of each 16-pixel block only, so the hex
        // under a frame still shows elsewhere.
        if (slot == S::Bomb)
            cols = 16, rows = 5, cw = ch = 16, inside = [](int px, int py) { return px < 8 && py < 8; };
        dir.Write(name, Sheet(slot, cols, rows, cw, ch, inside));
    }
    dir.Write("bg.bmp", Sheet(kBackground, 1, 1, 16, 16, [](int, int) { return true; }));
}

// Records what the map window asks of its host.
struct RecordingHost : BRPCMapHost {
    void RefreshInfoPanelView() override { ++refreshes; }
    bool IsMainWindowShown() override {
        ++presents;
        if (onPresent) onPresent();
        return shown;
    }
    void PlaySoundEffect(int id) override { sounds.push_back(id); }
    void HideQuickTroop() override { ++hides; }
    int refreshes = 0, presents = 0, hides = 0;
    bool shown = true;
    std::vector<int> sounds;
    std::function<void()> onPresent;
};

// Land indexes of the fixture's master data.
enum Land { Plain, River, DeepRiver, FrozenRiver, Snow, Pillbox, City, Capital, Bridge, Sea };
// Weapon indexes.
enum Weapon { Tank, Fighter, Ship, BadPicture, Bus, Submarine, Drone };

class MapTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Init();
        test::SetSleepAdvancesClock(true);
        WriteCodedSheets(dir);
        BuildWorld();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "MapTestParent";
        RegisterClassA(&wc);
        parentHwnd = CreateWindowExA(0, "MapTestParent", "p", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr,
                                     nullptr, nullptr, nullptr);
        parent = std::make_unique<kwCAttachedWindow>(parentHwnd);
    }
    void TearDown() override {
        if (map) DestroyWindow(map->GetHandle());
        map = nullptr;
        parent.reset();
        DestroyWindow(parentHwnd);
        test::Shutdown();
    }

    // Map of width x height, every hex plain with its own picture (column + row x width).
    virtual void BuildWorld(int width = 14, int height = 12) {
        world = std::make_unique<fixture::Scenario>();
        fixture::Scenario& w = *world;
        const std::pair<int, int> lands[] = {
            {kLandBasic, 0},       {kLandRiver, 0},     {kLandDeepRiver, 0},  {kLandFrozenRiver, 0},
            {kLandSnowfield, 170}, {kLandPillbox, 171}, {kLandMediumCity, 2}, {kLandCapital, 3},
            {kLandBridge, 5},      {kLandSea, 172}};
        for (auto [kind, picture] : lands) {
            BRPCLand l = fixture::Land("L", kind);
            l.picture = static_cast<uint16_t>(picture);
            l.durability = 10;
            w.AddLand(l);
        }
        auto weapon = [&](int layer, int icon, int icon16) {
            BRPCWeapon x = fixture::Weapon("W", layer, 0, 10, 1);
            x.icon = static_cast<uint16_t>(icon);
            x.icon16 = static_cast<uint16_t>(icon16);
            return w.AddWeapon(x);
        };
        weapon(2, 5, 6);      // Tank
        weapon(0, 17, 18);    // Fighter
        weapon(3, 33, 34);    // Ship
        weapon(2, 70, 70);    // BadPicture: beyond a side's 64 pictures
        weapon(2, 101, 102);  // Bus: a picture of 100 and above
        weapon(4, 40, 41);    // Submarine
        weapon(1, 50, 51);    // Drone (low air)
        w.Commit();
        w.Map(std::vector<std::string>(height, std::string(width, '.')), {});
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                G().TerrainAt(c, r).picture = static_cast<uint16_t>(c + r * width);
        w.Country(0, 1, 0b0010);
        w.Country(1, 1, 0b0001);
        w.Country(2, 2, 0);
        G().CreateDirtyHexGrid();
        G().CreateSpatialGrids();
        G().Settings().mapOnLabel = false;
        G().Settings().mapOnWinLabel = false;
        G().TurnState().viewer = 0;
    }

    // The map window at the given client size; zoom 16 when small.
    void Open(bool small = false, int width = 300, int height = 200) {
        G().smallMap = small ? 1 : 0;
        BRPCMapWindowSetup s;
        s.owner = parent.get();
        s.game = &G();
        s.host = &host;
        s.sheetFolder = dir.dir;
        s.x = 0, s.y = 0, s.width = width, s.height = height;
        s.screenWidth = 640, s.screenHeight = 480;
        map = new BRPCMapWindow(s);
    }
    // Starts the display at the view origin (col, row).
    void Start(int col = 0, int row = 0) {
        G().savedViewCol = col;
        G().savedViewRow = row;
        G().DirtyHexes()->MarkAll();
        map->StartDisplay();
    }
    int ViewW() const { return map->ViewRect().right; }
    int ViewH() const { return map->ViewRect().bottom; }
    uint32_t Pixel(int x, int y) const {
        return map->GetDisplay()->GetScreen()->backBuffer->Pixels()->Row32(y)[x] & 0xFFFFFF;
    }
    Cell At(int x, int y) const { return Decode(Pixel(x, y)); }
    // The cell at an offset of a hex's picture.
    Cell AtHex(int col, int row, int dx, int dy) const {
        const BRPCViewPoint p = map->HexToPixel(col, row);
        return At(p.x + dx, p.y + dy);
    }
    std::vector<uint32_t> ViewPixels() const {
        std::vector<uint32_t> v;
        for (int y = 0; y < ViewH(); ++y)
            for (int x = 0; x < ViewW(); ++x) v.push_back(Pixel(x, y));
        return v;
    }
    // Redraws one hex as the rules ask for it.
    void Repaint(int col, int row) {
        G().MarkHexDirty(col, row);
        map->RepaintHex(col, row);
    }

    BRPCGame& G() { return *world->game; }
    drawtest::TempDir dir;
    std::unique_ptr<fixture::Scenario> world;
    HWND parentHwnd = nullptr;
    std::unique_ptr<kwCAttachedWindow> parent;
    RecordingHost host;
    BRPCMapWindow* map = nullptr;  // deletes itself with its window
};

}  // namespace maptest
