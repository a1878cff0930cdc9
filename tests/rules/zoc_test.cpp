// Zone-of-control and jamming grids: zone shapes and outline codes.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "game/hexgeometry.h"
#include "rules/hex_walk.h"
#include "rules/zoc_mask.h"

namespace {

// Hexes with no outline are left out, so comparing two of these maps also proves that no other hex
// got a code.
std::map<std::pair<int, int>, uint32_t> Outline(const BRPCZocMask& m, int relation) {
    std::map<std::pair<int, int>, uint32_t> out;
    for (int r = 0; r < m.Height(); ++r)
        for (int c = 0; c < m.Width(); ++c)
            if (m.GetOutline(c, r, relation)) out[{c, r}] = m.GetOutline(c, r, relation);
    return out;
}

TEST(ZocZone, RingTwoAloneUsesTheRingOnlyCodes) {
    BRPCZocMask m(7, 7);
    PaintZocZone(m, 1, 3, 3, 2, 2, true, false, 2);
    std::map<std::pair<int, int>, uint32_t> expected;
    // Side s picks the bit: step 1 of a side is a corner, the other step an edge. Opposite sides
    // share an edge code (sides 0 and 3 both use 21), while the six corners all differ. For side
    // 0, step 1, the expected outline is 1u << 27.
    const int corner[6] = {27, 22, 23, 24, 25, 26};
    const int edge[6] = {21, 19, 20, 21, 19, 20};
    WalkHexRings(7, 7, 3, 3, 2, [&](int c, int r, int d, int s, int t) {
        if (d == 2) expected[{c, r}] = 1u << (t == 1 ? corner[s] : edge[s]);
    });
    ASSERT_EQ(expected.size(), 12u);
    EXPECT_EQ(Outline(m, 2), expected);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            const bool onRing = HexDistance({3, 3}, {c, r}) == 2;
            EXPECT_EQ(m.Get(c, r, 2), onRing ? 0x02 : 0x00) << c << "," << r;
            EXPECT_EQ(m.GetShown(c, r), onRing ? 0x02 : 0x00);
        }
}

TEST(ZocZone, OuterRingAndInnerBorderCodes) {
    struct Case {
        bool adjacent;
        int ringTwoCorner;  // code on ring 2 step 1 of side 0 (radius 3)
    };
    for (const bool adjacent : {true, false}) {
        BRPCZocMask m(9, 9);
        PaintZocZone(m, 0, 4, 4, 3, 0, true, adjacent, 0);
        WalkHexRings(9, 9, 4, 4, 3, [&](int c, int r, int d, int s, int t) {
            const uint32_t got = m.GetOutline(c, r, 0);
            // Expected code by ring for radius 3. Without adjacent, rings 0 and 1 are a hole and
            // ring 2 is the border around it; with adjacent, rings 0 to 2 are plain interior, code
            // 1. Ring 3 is the outer border either way, and its step 2 uses the bit 12 places
            // higher.
            uint32_t want;
            if (!adjacent && d <= 1)
                want = 0;
            else if (d == 3)
                want = 1u << (BRPCOutlineTables::kOuterEdge[s] + (t == 2 ? 12 : 0));
            else if (!adjacent && d == 2)
                want = 1u << (t == 1 ? BRPCOutlineTables::kInnerCorner[s] : BRPCOutlineTables::kInnerEdge[s]);
            else
                want = 1;
            EXPECT_EQ(got, want) << "adjacent " << adjacent << " at " << c << "," << r;
            EXPECT_EQ(m.Get(c, r, 0), (!adjacent && d <= 1) ? 0 : 1);
        });
    }
}

TEST(ZocZone, UnseenUnitWritesZocButNothingShown) {
    BRPCZocMask m(7, 7);
    // Radius 1 on layer 5 for country 3, not shown. The control bit 1 << 3 = 0x08 is still
    // written; only the shown bits and the outline are held back.
    PaintZocZone(m, 3, 3, 3, 1, 5, false, true, 1);
    EXPECT_EQ(m.Get(3, 3, 5), 0x08);
    EXPECT_EQ(m.Get(2, 3, 5), 0x08);
    EXPECT_EQ(m.GetShown(3, 3), 0);
    EXPECT_EQ(m.GetOutline(3, 3, 1), 0u);
    m.Set(3, 0, 0, 6, true, 5, 0);  // layers 6 and beyond are ignored
    EXPECT_EQ(m.GetShown(0, 0), 0);
}

TEST(ZocZone, HostileIgnoresOwnAndAlliedBits) {
    BRPCZocMask m(3, 3);
    m.Set(0, 1, 1, 2, true, 1, 0);
    m.Set(2, 1, 1, 2, false, 0, 1);
    // Layer 2 of this hex now holds bits 0 and 2, 0x05. Mask 0x105 covers both, so nothing is
    // hostile; mask 0x01 leaves 0x04 over. Among the shown bits only 0x01 exists until country 5
    // adds 0x20.
    const uint16_t alliesOf0 = 0x05 | 0x100;  // 0 and 2, and the civilians
    EXPECT_FALSE(m.IsHostile(alliesOf0, 0, 1, 1, 2));
    EXPECT_TRUE(m.IsHostile(0x01, 0, 1, 1, 2));
    EXPECT_FALSE(m.IsHostileShown(0x01, 0, 1, 1, 2));  // country 2's bit was not shown
    m.Set(5, 1, 1, 2, true, 1, 2);
    EXPECT_TRUE(m.IsHostileShown(alliesOf0, 0, 1, 1, 2));
}

TEST(JammingZone, RadiusAndOuterCodes) {
    for (const int radius : {5, 6}) {
        BRPCJammingMask m(15, 15);
        PaintJammingZone(m, 4, 7, 7, radius, true, 2);
        // The walk goes one ring past the radius to catch a zone painted too wide. With radius 6
        // it ends at distance 7, which the 15 by 15 map still holds around (7, 7).
        WalkHexRings(15, 15, 7, 7, radius + 1, [&](int c, int r, int d, int s, int t) {
            EXPECT_EQ(m.IsJammedBy(4, c, r) != 0, d <= radius);
            const uint32_t outer = 1u << (BRPCOutlineTables::kOuterEdge[s] + (t == radius - 1 ? 12 : 0));
            if (d <= radius) {
                EXPECT_EQ(m.GetOutline(c, r, 2), d < radius ? 1u : outer);
            }
        });
        EXPECT_EQ(m.IsJammedBy(3, 7, 7), 0);
        m.ClearAll();
        EXPECT_EQ(m.Get(7, 7), 0);
    }
}

TEST(ZocZone, OneWalkForAllZonesMatchesZoneByZone) {
    std::mt19937 rng(8);
    for (int n = 0; n < 200; ++n) {
        // The seed is fixed, so a failure repeats. Maps from 1 by 1 to 16 by 16 with radii up to 5
        // let zones run over the map edge.
        const int w = 1 + static_cast<int>(rng() % 16), h = 1 + static_cast<int>(rng() % 16);
        const int c = static_cast<int>(rng() % w), r = static_cast<int>(rng() % h);
        BRPCZoneSpec zones[6];
        const int count = static_cast<int>(rng() % 7);
        for (int i = 0; i < count; ++i)
            zones[i] = {static_cast<int>(rng() % 6), static_cast<int>(rng() % 5), rng() % 2 == 0};
        const bool shown = rng() % 2;
        BRPCZocMask together(w, h), apart(w, h);
        PaintZocZones(together, 5, c, r, zones, count, shown, 2);
        for (int i = 0; i < count; ++i)
            PaintZocZone(apart, 5, c, r, zones[i].radius, zones[i].layer, shown, zones[i].adjacent, 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                for (int k = 0; k < kZocLayers; ++k) {
                    ASSERT_EQ(together.Get(x, y, k), apart.Get(x, y, k));
                    ASSERT_EQ(together.GetShownLayer(x, y, k), apart.GetShownLayer(x, y, k));
                }
                ASSERT_EQ(together.GetOutline(x, y, 2), apart.GetOutline(x, y, 2));
            }
    }
}

TEST(JammingZone, RowFilledAreaMatchesTheWalkAnywhereOnTheMap) {
    std::mt19937 rng(3);
    for (int n = 0; n < 200; ++n) {
        const int w = 1 + static_cast<int>(rng() % 20), h = 1 + static_cast<int>(rng() % 20);
        const int c = static_cast<int>(rng() % w), r = static_cast<int>(rng() % h);
        const int radius = static_cast<int>(rng() % 8);
        const bool shown = rng() % 2;
        // plain is the reference: it sets one hex at a time from the ring walk with the edge bits
        // for that step, while fast goes through the painter under test. Radius 0, a single hex,
        // is in the range drawn.
        BRPCJammingMask fast(w, h), plain(w, h);
        PaintJammingZone(fast, 2, c, r, radius, shown, 1);
        WalkHexRings(w, h, c, r, radius, [&](int x, int y, int d, int s, int t) {
            plain.Set(2, x, y, shown, shown ? ZoneEdgeBits(radius, d, s, t, true) : 0, 1);
        });
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(fast.Get(x, y), plain.Get(x, y));
                ASSERT_EQ(fast.GetShown(x, y), plain.GetShown(x, y));
                ASSERT_EQ(fast.GetOutline(x, y, 1), plain.GetOutline(x, y, 1));
            }
    }
}

}  // namespace

// ---- Zones of the running game ---------------------------------------------------------------

#include "tests/rules/gun_tank.h"
#include "tests/rules/spatial_world.h"

namespace {

using spatial::World;

// Weapons: 0 a tank whose gun reaches 2 hexes (close and distant) against hard targets; 1 a gun
// that reaches only at distance 2 or more; 2 a jammer of type 6; 3 a unit with a class-6 arm.
World ZocWorld() {
    World w;
    w.lands = {spatial::UniformLand(1)};
    BRPCWeapon tank = spatial::GunTank(0x0B);
    tank.searchRadius[2] = 9;
    w.weapons.push_back(tank);
    BRPCWeapon gun = tank;
    // 0x0B without bit 0x01. Losing that bit takes the zone away from the gun's own hex and its
    // neighbours, leaving only distance 2.
    gun.arms[0].flags = 0x0A;
    w.weapons.push_back(gun);
    BRPCWeapon jammer = tank;
    jammer.weaponType = 6;
    w.weapons.push_back(jammer);
    BRPCWeapon anti = tank;
    anti.arms[0].attack[0] = 5;
    anti.arms[0].attack[6] = 5;
    anti.arms[0].range = 4;
    w.weapons.push_back(anti);
    // Layer 2 radius 3 is wider than the gun's range of 2, so the range decides; the layer 0
    // radius 1 below is narrower than the class-6 arm's range of 4, so there the type decides.
    w.types[1].zocRadius[2] = 3;
    w.types[1].zocRadius[0] = 1;
    w.Commit();
    w.Map(11, 11);
    w.Country(0, 1);
    w.Country(1, 2);
    return w;
}

TEST(ZocGrid, ZoneRadiusIsTheSmallerOfArmRangeAndTypeRadius) {
    World w = ZocWorld();
    w.G().TurnState().viewer = 0;
    w.Troop(0, 0, 5, 5);
    // Visibility comes first because the zone grid's shown bits depend on what the viewer sees.
    w.G().RecomputeVisibility();
    w.G().RecomputeZocAndJamming();
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 11; ++c) {
            const int d = HexDistance({5, 5}, {c, r});
            EXPECT_EQ(w.G().Zoc().Get(c, r, 2), d <= 2 ? 0x01 : 0x00);
            EXPECT_EQ(w.G().Zoc().Get(c, r, 0), 0);  // no attack against class 0
            EXPECT_EQ(w.G().Zoc().GetShown(c, r), d <= 2 ? 0x01 : 0x00);
        }
    EXPECT_TRUE(w.G().Zoc().IsHostile(w.G().GetAllianceMask(1), 1, 5, 3, 2));
    EXPECT_FALSE(w.G().Zoc().IsHostile(w.G().GetAllianceMask(0), 0, 5, 3, 2));
}

TEST(ZocGrid, DistantOnlyArmLeavesAHoleAndClassSixUsesLayerFive) {
    World w = ZocWorld();
    w.G().TurnState().viewer = 0;
    w.Troop(0, 1, 5, 5);
    w.Troop(0, 3, 1, 1);
    w.G().RecomputeZocAndJamming();
    EXPECT_EQ(w.G().Zoc().Get(5, 5, 2), 0);
    EXPECT_EQ(w.G().Zoc().Get(4, 5, 2), 0);
    EXPECT_EQ(w.G().Zoc().Get(3, 5, 2), 0x01);
    // Class 6 on layer 5, capped by the class-0 radius of 1.
    EXPECT_EQ(w.G().Zoc().Get(1, 1, 5), 0x01);
    EXPECT_EQ(w.G().Zoc().Get(2, 1, 5), 0x01);
    EXPECT_EQ(w.G().Zoc().Get(3, 1, 5), 0x00);
}

TEST(ZocGrid, NoZocWithoutTypeRadiusOrAmmunitionAndNothingShownUnseen) {
    World w = ZocWorld();
    w.Rule(3);
    w.G().TurnState().viewer = 1;
    const int a = w.Troop(0, 0, 1, 1);
    // Same tank as the one placed next, but with an empty gun, so the missing zone can only come
    // from the ammunition.
    w.G().GetTroop(0, a)->ammo[0] = 0;
    w.Troop(0, 0, 8, 8);  // country 1 has no units: it sees nothing
    w.G().RecomputeVisibility();
    w.G().RecomputeZocAndJamming();
    EXPECT_EQ(w.G().Zoc().Get(1, 1, 2), 0);
    EXPECT_EQ(w.G().Zoc().Get(8, 8, 2), 0x01);
    EXPECT_EQ(w.G().Zoc().GetShown(8, 8), 0);
    EXPECT_EQ(w.G().Zoc().GetOutline(8, 8, 2), 0u);
    w.G().TurnState().viewer = 8;  // no viewer: nothing shown even of what is seen
    // Rule 3 goes back to 0 so that the missing viewer, not that rule, is what keeps the second
    // result empty.
    w.Rule(3, 0);
    w.G().RecomputeVisibility();
    w.G().RecomputeZocAndJamming();
    EXPECT_EQ(w.G().Zoc().GetShown(8, 8), 0);
}

TEST(ZocGrid, JammerOfTypeSixJamsRadiusFiveAndJammedBitsClear) {
    World w = ZocWorld();
    w.Troop(0, 2, 5, 5);
    const int enemy = w.Troop(1, 0, 0, 0);
    // Bits of countries 0 and 1, set by hand. Recomputing the grids leaves bit 1 in place, and
    // clearing country 0 gives 0x03 & ~0x01 = 0x02.
    w.G().GetTroop(1, enemy)->jammedBy = 0x03;
    w.G().RecomputeZocAndJamming();
    EXPECT_NE(w.G().Jamming().IsJammedBy(0, 0, 5), 0);    // distance 5
    EXPECT_EQ(w.G().Jamming().IsJammedBy(0, 10, 10), 0);  // distance 7
    w.G().ClearJammedByCountry(0);
    EXPECT_EQ(w.G().GetTroop(1, enemy)->jammedBy, 0x02);
}

TEST(HexMarks, SetAndClearOnlyWhenTheyChangeSomething) {
    World w = ZocWorld();
    BRPCGame& g = w.G();
    g.SetHexMark(2, 2, 0x0001);
    g.DirtyHexes()->Clear(2, 2);
    // 0x0003 shares bit 0x0001 with the mark already there, so the call changes nothing: bit
    // 0x0002 is not added and the hex is not marked dirty.
    g.SetHexMark(2, 2, 0x0003);
    EXPECT_EQ(g.MarkAt(2, 2), 0x0001);
    EXPECT_FALSE(g.DirtyHexes()->IsMarked(2, 2));
    g.SetHexMark(3, 3, 0x0008);
    g.SetHexMark(4, 4, 0x0040);
    // Setting a mark can dirty its hex, so the grid is emptied here; otherwise the checks below
    // could not tell what the clearing did.
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 11; ++c) g.DirtyHexes()->Clear(c, r);
    // 0x000B is 0x0001 + 0x0002 + 0x0008. It hits the marks on (2, 2) and (3, 3) but misses 0x0040
    // on (4, 4), which therefore stays and is not marked dirty.
    g.ClearMarksEverywhere(0x000B);
    EXPECT_EQ(g.MarkAt(2, 2), 0);
    EXPECT_EQ(g.MarkAt(3, 3), 0);
    EXPECT_EQ(g.MarkAt(4, 4), 0x0040);
    EXPECT_TRUE(g.DirtyHexes()->IsMarked(2, 2));
    EXPECT_TRUE(g.DirtyHexes()->IsMarked(3, 3));
    EXPECT_FALSE(g.DirtyHexes()->IsMarked(4, 4));
    g.MarkBattleHex(5, 5, 7, 9);
    EXPECT_EQ(g.MarkAt(5, 5), 0x0100);
    EXPECT_EQ(g.battleHexAttacker, 7);
    EXPECT_EQ(g.battleHexDefender, 9);
}

}  // namespace
