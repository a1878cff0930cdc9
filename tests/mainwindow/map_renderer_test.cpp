// The hex renderer on cell-coded sheets: tiling of the view, the layers, fog of war, bad picture
// numbers, dirty hexes and the scroll shift.
#include <algorithm>
#include <cstring>
#include <tuple>

#include "tests/mainwindow/map_fixture.h"

namespace maptest {
namespace {

class MapTiling : public MapTest, public ::testing::WithParamInterface<std::tuple<bool, int, int>> {};

// Every view pixel shows the terrain cell of the hex PixelToHex gives (the off-map picture
// outside the map): the hex mask tiles the view at both zooms, on both row parities, at every
// map edge, and a click anywhere in a drawn hex picks that hex.
TEST_P(MapTiling, EveryPixelShowsTheHexPixelToHexNames) {
    const auto [small, col, row] = GetParam();
    Open(small, 300, 200);
    Start(col, row);
    const int base = S::LandBase + (small ? 0 : 1);
    const int effect = S::Effect + (small ? 0 : 1);
    for (int y = 0; y < ViewH(); ++y)
        for (int x = 0; x < ViewW(); ++x) {
            const BRPCHexPoint h = map->PixelToHex(x, y);
            const Cell want = G().IsOnMap(h.col, h.row) ? Cell{base, h.col + h.row * G().MapWidth(), 0}
                                                        : Cell{effect, 8, 2};
            ASSERT_EQ(At(x, y), want) << "pixel " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Zooms, MapTiling,
                         ::testing::Values(std::make_tuple(false, 0, 0), std::make_tuple(false, 5, 5),
                                           std::make_tuple(false, 7, 7), std::make_tuple(true, 0, 0),
                                           std::make_tuple(true, -3, 1)));

class MapLayers : public MapTest {};

// Each hex below probes its top layer (the coded cells are opaque over the whole hex mask).
TEST_F(MapLayers, TerrainKindsBuildingsRiversAndRoads) {
    Open();
    G().TerrainAt(1, 1).terrain = DeepRiver;  // the river bed is picture 1
    BRPCTerrainCell& river = G().TerrainAt(2, 1);
    river.terrain = DeepRiver, river.river = 3;
    G().TerrainAt(3, 1).terrain = FrozenRiver;  // the snowfield's picture
    BRPCTerrainCell& frozen = G().TerrainAt(4, 1);
    frozen.terrain = FrozenRiver, frozen.river = 4, frozen.road = 2;  // roads run over rivers
    G().TerrainAt(5, 1).terrain = City;
    G().TerrainAt(5, 1).picture = 2;
    G().TerrainAt(5, 1).road = 5;  // no road on a building
    world->Building(5, 1, 3).wrecked = 1;
    G().TerrainAt(6, 1).terrain = Pillbox;
    G().TerrainAt(6, 1).road = 5;  // nor on the pillbox land
    G().CellAt(7, 1).coast = 0b100;
    G().hexFrame = 1;
    Start();
    EXPECT_EQ(AtHex(1, 1, 16, 16), (Cell{S::LandBase + 1, 1, 1}));  // framed row
    EXPECT_EQ(AtHex(2, 1, 16, 16), (Cell{S::Road + 1, 3, 2 + 4}));
    EXPECT_EQ(AtHex(3, 1, 16, 16), (Cell{S::LandBase + 1, 170, 1}));
    EXPECT_EQ(AtHex(4, 1, 16, 16), (Cell{S::Road + 1, 2, 4}));
    EXPECT_EQ(AtHex(5, 1, 16, 16), (Cell{S::Effect + 1, 5, 0}));  // wrecked overlay
    G().Buildings()[0].wrecked = 0;
    Repaint(5, 1);
    EXPECT_EQ(AtHex(5, 1, 16, 16), (Cell{S::LandBuild + 1, 2, 3}));  // owner + 1 rows down
    EXPECT_EQ(AtHex(6, 1, 16, 16), (Cell{S::LandBase + 1, 6 + 14, 1}));
    EXPECT_EQ(AtHex(7, 1, 16, 16), (Cell{S::Beach + 1, 2, 1}));
    // Fogged slots.
    G().RulesInForce().SetRule(3, 1);
    G().TurnState().viewer = 8;
    G().DirtyHexes()->MarkAll();
    map->Redraw();
    EXPECT_EQ(AtHex(1, 1, 16, 16), (Cell{S::LandBase + 1 + S::Fogged, 1, 1}));
    EXPECT_EQ(AtHex(2, 1, 16, 16), (Cell{S::Road + 1, 3, 2 + 4 + 8}));
    EXPECT_EQ(AtHex(5, 1, 16, 16), (Cell{S::LandBuild + 1 + S::Fogged, 2, 3}));
    EXPECT_EQ(AtHex(7, 1, 16, 16), (Cell{S::Beach + 3, 2, 1}));
}

TEST_F(MapLayers, UnitsAtBothZooms) {
    BRPCTroop& tank = world->Troop(0, 0, Tank, 2, 2);
    tank.strength = 15;  // shows 10
    world->Troop(1, 0, Bus, 3, 2).flags |= kTroopActed;
    world->Troop(2, 0, Ship, 4, 2).strength = 0;  // no number
    world->Troop(0, 1, BadPicture, 5, 2);
    world->Troop(0, 2, Fighter, 2, 2);  // a second unit above the tank
    Open();
    Start();
    EXPECT_EQ(AtHex(2, 2, 16, 4), (Cell{S::Unit32, 1, 1}));   // the fighter (layer 0) is drawn first
    EXPECT_EQ(AtHex(2, 2, 4, 15), (Cell{S::Numbers, 9, 0}));  // 10 at (x, y + 11)
    EXPECT_EQ(AtHex(2, 2, 22, 8), (Cell{S::Layers, 0, 0}));   // layer squares of both units
    EXPECT_EQ(AtHex(2, 2, 23, 19), (Cell{S::Layers, 2, 0}));
    EXPECT_EQ(AtHex(3, 2, 16, 4), (Cell{S::Civ32, 1, 0}));
    EXPECT_EQ(AtHex(3, 2, 15, 26), (Cell{S::Numbers, 11, 0}));  // acted mark at 32 pixels
    EXPECT_EQ(AtHex(4, 2, 16, 4), (Cell{S::Unit32, 4 * 2 + 2, 1}));
    EXPECT_EQ(AtHex(4, 2, 4, 15), (Cell{S::Unit32, 4 * 2 + 2, 1}));          // strength 0: no number
    EXPECT_EQ(AtHex(5, 2, 16, 16), (Cell{S::LandBase + 1, 5 + 2 * 14, 0}));  // picture 70 refused

    DestroyWindow(map->GetHandle());
    Open(true);
    Start();
    EXPECT_EQ(AtHex(2, 2, 8, 8), (Cell{S::Unit16, 1, 2}));
    EXPECT_EQ(AtHex(3, 2, 8, 8), (Cell{S::Civ16Acted, 2, 0}));  // acted sheet, no marks
    EXPECT_EQ(AtHex(4, 2, 8, 8), (Cell{S::Unit16, 4 * 2 + 2, 2}));
}

// A view draws each hex of several cells as one tile, kept for the next hex of the same cells;
// the view equals the same hexes drawn cell by cell (outside a run of draws), at both zooms,
// from kept tiles, including those a hex no longer fits.
TEST_F(MapLayers, HexesDrawnAsTilesEqualHexesDrawnCellByCell) {
    G().RulesInForce().SetRule(17, 1);
    for (int c = 1; c < 9; ++c) {
        world->Troop(c % 3, c, c % 2 ? Tank : Fighter, c, 3).strength = static_cast<uint8_t>(c);
        world->Troop(c % 3, 20 + c, Tank, c, 6);
        G().TerrainAt(c, 4).road = static_cast<uint8_t>(1 + c % 3);
        G().TerrainAt(c, 6).road = 2;
    }
    world->Troop(1, 40, Ship, 2, 6);  // two units on one hex
    G().SetHexMark(5, 5, 1);
    // More cells than a tile keeps: beaches all round, a river, a unit with its number and marks.
    G().CellAt(3, 3).coast = 0x3F;
    G().TerrainAt(3, 3).river = 1;
    world->Troop(0, 50, Ship, 3, 3);
    G().SetHexMark(3, 3, 1 | 4 | 64);
    for (bool small : {false, true}) {
        SCOPED_TRACE(small ? "16 pixels" : "32 pixels");
        Open(small);
        Start(0, 0);  // tiles made
        G().DirtyHexes()->MarkAll();
        map->DrawView();  // tiles found, each kept with its hex
        // The roads of row 4 change: a hex's kept tile no longer fits it, and the tile of its
        // new cells is another hex's or new.
        for (int c = 1; c < 9; ++c) G().TerrainAt(c, 4).road = static_cast<uint8_t>(1 + (c + 1) % 3);
        G().DirtyHexes()->MarkAll();
        map->DrawView();
        const std::vector<uint32_t> tiled = ViewPixels();
        map->DrawBackground();
        const int cell = small ? 16 : 32, step = 3 * cell / 4;
        const int col0 = map->ScrollColumn(), row0 = map->ScrollRow();
        for (int i = -1; i * step < ViewH(); ++i)
            for (int j = -1; j * cell < ViewW(); ++j) {
                G().DirtyHexes()->MarkAll();
                map->DrawHex(j * cell + ((row0 + i) & 1) * (cell / 2), i * step, col0 + j, row0 + i);
            }
        const std::vector<uint32_t> cells = ViewPixels();
        ASSERT_EQ(tiled.size(), cells.size());
        const auto diff = std::mismatch(tiled.begin(), tiled.end(), cells.begin());
        if (diff.first != tiled.end()) {
            const size_t k = size_t(diff.first - tiled.begin());
            ADD_FAILURE() << "first difference at " << k % ViewW() << "," << k / ViewW() << ": tiled "
                          << Decode(*diff.first & 0xFFFFFF) << ", cell by cell "
                          << Decode(*diff.second & 0xFFFFFF);
        }
        DestroyWindow(map->GetHandle());
        map = nullptr;
    }
}

TEST_F(MapLayers, WithoutStackingOneUnitAndItsLayerSquare) {
    G().RulesInForce().SetRule(17, 0);
    world->Troop(0, 0, Submarine, 2, 2);  // kept in the layer-0 slots
    Open();
    Start();
    EXPECT_EQ(AtHex(2, 2, 16, 4), (Cell{S::Unit32, 2, 8}));
    EXPECT_EQ(AtHex(2, 2, 27, 13), (Cell{S::Layers, 4, 0}));  // square of layer 4 at (x + 27, y + 13)
    EXPECT_EQ(AtHex(2, 2, 22, 8), (Cell{S::Unit32, 2, 8}));   // no square of layer 0
}

TEST_F(MapLayers, AShipOnABridgeIsDrawnUnderTheBridge) {
    G().TerrainAt(3, 3).terrain = Bridge;
    G().TerrainAt(3, 3).picture = 6;  // bridge picture base 5: bridge column 1
    world->Building(3, 3, 2);
    world->Troop(0, 0, Ship, 3, 3);
    Open();
    Start();
    EXPECT_EQ(AtHex(3, 3, 16, 16), (Cell{S::Bridge + 1, 1, 2}));
}

TEST_F(MapLayers, MarksAndZones) {
    G().SetHexMark(1, 1, 1 | 4);
    G().SetHexMark(2, 1, 8 | 64);
    G().SetHexMark(3, 1, 512);
    G().RulesInForce().SetRule(31, 1);
    Open();
    Start();
    // Drawn at the whole cell, the later mark covers the earlier one.
    EXPECT_EQ(AtHex(1, 1, 16, 16), (Cell{S::Effect + 1, 2, 0}));
    EXPECT_EQ(AtHex(2, 1, 16, 16), (Cell{S::Effect + 1, 4, 0}));
    EXPECT_EQ(AtHex(3, 1, 16, 16), (Cell{S::Effect + 1, 8, 0}));
}

// Fog: a unit appears only when the viewer may see it; the terrain of an unseen hex is fogged.
TEST_F(MapLayers, FogShowsOnlyWhatTheViewerSees) {
    G().RulesInForce().SetRule(3, 1);
    const int weapons[5] = {Fighter, Drone, Tank, Ship, Submarine};
    // Units of every layer for the viewer (side 0), its ally (side 1) and an enemy (side 2).
    for (int side = 0; side < 3; ++side)
        for (int layer = 0; layer < 5; ++layer)
            world->Troop(side, layer, weapons[layer], 1 + layer, 1 + 2 * side);
    struct Case {
        bool small;
        int viewer;
    } cases[] = {{false, 0}, {true, 0}, {false, 8}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "small " << k.small << " viewer " << k.viewer);
        G().TurnState().viewer = static_cast<uint8_t>(k.viewer);
        G().RecomputeVisibility();
        Open(k.small);
        Start();
        const int c = k.small ? 16 : 32;
        int unseen = 0;
        for (int side = 0; side < 3; ++side)
            for (int layer = 0; layer < 5; ++layer) {
                const int col = 1 + layer, row = 1 + 2 * side;
                const bool seen = k.viewer < 8 && G().IsTroopSeenBy(k.viewer, side, layer);
                const Cell got = AtHex(col, row, c / 2, c / 4);
                const int unitSlot = k.small ? S::Unit16 : S::Unit32;
                unseen += !seen;
                EXPECT_EQ(got.slot == unitSlot, seen) << "side " << side << " layer " << layer << " " << got;
                if (side < 2 && k.viewer == 0) {
                    EXPECT_TRUE(seen) << "own and allied units are always seen";
                }
            }
        EXPECT_GE(unseen, 5) << "the enemy stands out of sight";
        // With nothing in sight range the far corner is fogged.
        const bool fogged = map->IsHexFogged(G().MapWidth() - 1, G().MapHeight() - 1);
        EXPECT_TRUE(fogged || k.viewer < 8);
        DestroyWindow(map->GetHandle());
        map = nullptr;
    }
}

// An enemy out of sight appears in no layer: not as a picture, not as a layer square.
TEST_F(MapLayers, AnUnseenEnemyLeavesNoLayerSquare) {
    G().RulesInForce().SetRule(3, 1);
    world->Troop(2, 0, Fighter, 12, 10);
    world->Troop(0, 0, Tank, 1, 1);
    G().RecomputeVisibility();
    ASSERT_FALSE(G().IsTroopSeenBy(0, 2, 0));
    Open();
    Start(6, 4);
    EXPECT_EQ(AtHex(12, 10, 22, 8).slot, S::LandBase + 1 + S::Fogged);
    EXPECT_EQ(AtHex(12, 10, 16, 4).slot, S::LandBase + 1 + S::Fogged);
}

// Picture numbers from files that lie outside their sheets draw nothing and never throw.
TEST_F(MapLayers, PictureNumbersOutsideTheSheetsDrawNothing) {
    G().TerrainAt(1, 1).picture = 60000;
    G().TerrainAt(2, 1).river = 900;
    G().TerrainAt(3, 1).road = 200;
    G().TerrainAt(4, 1).terrain = City;
    G().TerrainAt(4, 1).picture = 2;
    world->Building(4, 1, 200);         // an owner byte past the sheet's rows
    G().TerrainAt(5, 1).terrain = 250;  // no such land
    BRPCWeapon& w = const_cast<BRPCWeapon&>(G().GetWeapon(Bus));
    w.icon = 999;
    world->Troop(0, 0, Bus, 6, 1);
    Open();
    Start();
    EXPECT_EQ(AtHex(1, 1, 16, 16).slot, kBackground);  // the background tile: nothing drawn
    EXPECT_EQ(AtHex(2, 1, 16, 16), (Cell{S::LandBase + 1, 2 + 14, 0}));
    EXPECT_EQ(AtHex(3, 1, 16, 16), (Cell{S::LandBase + 1, 3 + 14, 0}));
    EXPECT_EQ(AtHex(6, 1, 16, 16), (Cell{S::LandBase + 1, 6 + 14, 0}));
}

class MapDirty : public MapTest {};

// Hexes cut by the view's edge stay dirty, whole ones are cleared; a clean hex is not redrawn.
TEST_F(MapDirty, OnlyWholeHexesInTheViewAreCleared) {
    Open();
    Start(2, 2);
    BRPCDirtyHexGrid& d = *G().DirtyHexes();
    EXPECT_FALSE(d.IsMarked(3, 3));
    EXPECT_FALSE(d.IsMarked(2, 2));
    EXPECT_TRUE(d.IsMarked(3, 1)) << "the row above the view is cut by its top edge";
    EXPECT_TRUE(d.IsMarked(0, 0));
    EXPECT_TRUE(d.IsMarked(13, 11));
    G().TerrainAt(4, 4).picture = 1;  // changed without a mark: not drawn
    map->RepaintHex(4, 4);
    EXPECT_EQ(AtHex(4, 4, 16, 16).col, 4 + 4 * 14);
    Repaint(4, 4);
    EXPECT_EQ(AtHex(4, 4, 16, 16).col, 1);
    EXPECT_FALSE(d.IsMarked(4, 4));
}

// A scroll moves what stays visible and draws only the strip that came in; the result equals a
// full repaint pixel for pixel.
TEST_F(MapDirty, ScrollEqualsAFullRepaint) {
    world->Troop(0, 0, Tank, 5, 5);
    world->Troop(2, 0, Ship, 8, 6);
    G().TerrainAt(6, 6).road = 3;
    for (bool small : {false, true}) {
        SCOPED_TRACE(small ? "16 pixels" : "32 pixels");
        Open(small);
        Start(2, 2);
        // Changed without a mark: a moved hex keeps its old picture, proving it was not redrawn.
        G().TerrainAt(4, 4).picture = 1;
        struct Step {
            int col, row;
        } steps[] = {{3, 2}, {3, 3}, {1, 4}, {1, 1}};
        for (const Step& s : steps) {
            map->ScrollTo(PackHexParam(s.col, s.row));
            const int c = small ? 16 : 32;
            if (s.col == 3 && s.row == 2) {
                EXPECT_EQ(AtHex(4, 4, c / 2, c / 2).col, 4 + 4 * 14);
            }
            const std::vector<uint32_t> scrolled = ViewPixels();
            G().savedViewCol = s.col, G().savedViewRow = s.row;
            G().TerrainAt(4, 4).picture = 4 + 4 * 14;
            G().DirtyHexes()->MarkAll();
            map->StartDisplay();  // a full repaint
            ASSERT_EQ(scrolled, ViewPixels()) << "at " << s.col << "," << s.row;
            G().TerrainAt(4, 4).picture = 1;
        }
        DestroyWindow(map->GetHandle());
        map = nullptr;
        G().TerrainAt(4, 4).picture = 4 + 4 * 14;
    }
}

}  // namespace
}  // namespace maptest

namespace maptest {
namespace {

// A capital's label near the map's left edge starts at the map's first column, in the owner's
// colour; with the victory labels off nothing is written.
TEST_F(MapLayers, ACapitalLabelStaysOnTheMap) {
    G().SetMapSize(6, 6);
    G().CreateDirtyHexGrid();
    G().TerrainAt(0, 2).terrain = Capital;
    G().TerrainAt(0, 2).picture = 3;
    world->Building(0, 2, 1);
    std::strncpy(G().GetCountry(0).name, "ABCDEFGH", sizeof G().GetCountry(0).name);
    G().Settings().mapOnWinLabel = true;
    Open();
    Start();
    ASSERT_EQ(map->ScrollColumn(), -1);  // the narrow map is centred: column 0 at x = 32
    const uint32_t blue = GetCountryColor(1) & 0xFFFFFF;
    const uint32_t rgb = ((blue & 0xFF) << 16) | (blue & 0xFF00) | ((blue >> 16) & 0xFF);
    const BRPCViewPoint p = map->HexToPixel(0, 2);
    int leftmost = 1 << 20;
    for (int y = p.y; y < p.y + 32; ++y)
        for (int x = 0; x < ViewW(); ++x)
            if (Pixel(x, y) == rgb) leftmost = std::min(leftmost, x);
    EXPECT_GE(leftmost, p.x) << "centred on the hex the label would start at x " << p.x + 16 - 32;
    EXPECT_LT(leftmost, p.x + 8);

    G().Settings().mapOnWinLabel = false;
    G().DirtyHexes()->MarkAll();
    map->Redraw();
    for (int x = 0; x < ViewW(); ++x) EXPECT_NE(Pixel(x, p.y + 16), rgb);
}

}  // namespace
}  // namespace maptest
