// The visibility grid: layer folding, alliances, keep and clear operations.
#include <gtest/gtest.h>

#include "game/hexgeometry.h"
#include "rules/visibility_mask.h"

namespace {

// Entry s holds the sides whose sight side s may use. Each side has its own bit 1 << s, and side 2
// also has bit 0. That tie is one-way: 2 uses what 0 sees, but 0 does not use what 2 sees.
struct Relations {
    uint16_t masks[9] = {0x01, 0x02, 0x04 | 0x01, 0x08, 0x10, 0x20, 0x40, 0x80, 0x100};
    uint8_t layered = 0;
    static uint16_t Mask(const void* o, int side) { return static_cast<const Relations*>(o)->masks[side]; }
    // The result holds pointers into this object, so the object must outlive the mask bound to it,
    // and a later write to layered reaches the mask without a new Bind.
    BRPCSightRelations Bind() const { return {this, &Mask, &layered}; }
};

TEST(VisibilityMask, WithoutLayeredReconLayersZeroToFourShareLayerZero) {
    Relations rel;
    BRPCVisibilityMask m(5, 5, rel.Bind());
    m.SetSeen(1, 2, 2, 3);
    for (int layer = 0; layer < 5; ++layer) EXPECT_TRUE(m.IsVisible(1, 2, 2, layer));
    // TestBit looks at the stored layer without folding, which shows that the write to layer 3
    // landed in layer 0.
    EXPECT_TRUE(m.TestBit(1, 2, 2, 0));
    EXPECT_FALSE(m.TestBit(1, 2, 2, 3));
    EXPECT_FALSE(m.IsVisible(1, 2, 2, 5));
    rel.layered = 1;  // the rule is read live
    // The earlier sight is still stored in layer 0, but with the rule on, layer 3 is looked up in
    // its own words, where nothing has been written yet.
    EXPECT_FALSE(m.IsVisible(1, 2, 2, 3));
    m.SetSeen(1, 2, 2, 3);
    EXPECT_TRUE(m.IsVisible(1, 2, 2, 3));
    EXPECT_FALSE(m.IsVisible(1, 2, 2, 2));
    // Bit n of the last argument selects layer n, so 0x08 asks for layer 3. In 0x110 bit 4 asks
    // for the unseen layer 4.
    EXPECT_TRUE(m.IsVisibleInLayers(1, 2, 2, 0x08));
    EXPECT_FALSE(m.IsVisibleInLayers(1, 2, 2, 0x110));  // bits above the byte do not count
}

TEST(VisibilityMask, AllianceMaskSharesSight) {
    Relations rel;
    BRPCVisibilityMask m(4, 4, rel.Bind());
    m.SetSeen(0, 1, 1, 6);
    // The hex word holds 0x01 and the mask of side 2 is 0x05, so they share a bit. Side 1 has
    // 0x02, which shares none.
    EXPECT_TRUE(m.IsVisible(2, 1, 1, 6));  // 2 counts 0 as an ally
    EXPECT_FALSE(m.IsVisible(1, 1, 1, 6));
    m.SetSeen(8, 3, 3, 5);
    EXPECT_TRUE(m.IsVisible(8, 3, 3, 5));
    EXPECT_FALSE(m.IsVisible(0, 3, 3, 5));
}

TEST(VisibilityMask, KeepOnlyAndClearSides) {
    Relations rel;
    BRPCVisibilityMask m(3, 3, rel.Bind());
    for (int layer = 0; layer < 7; ++layer) m.FillLayer(layer);
    m.KeepOnly(3);
    EXPECT_EQ(m.RawWord(6, 2, 2), 0x08);
    EXPECT_EQ(m.RawWord(0, 0, 0), 0x08);
    m.FillLayer(4);
    m.KeepOnly(8);
    for (int layer = 0; layer < 7; ++layer) EXPECT_EQ(m.RawWord(layer, 1, 1), 0);
    m.FillLayer(2);
    // FillLayer sets all 16 bits, including those above the nine sides, so 0xFFFF without 0x0106
    // leaves 0xFEF9.
    m.ClearSides(0x0106);
    EXPECT_EQ(m.RawWord(2, 1, 1), 0xFEF9);
    m.ClearLayer(2);
    EXPECT_EQ(m.RawWord(2, 1, 1), 0);
}

TEST(VisibilityMask, DiscFillByRowsMatchesSingleSets) {
    Relations rel;
    // Under this rule layer 2 has its own words. With it off SetSeen would write layer 0, and
    // comparing layer 2 below would prove nothing.
    rel.layered = 1;
    // From the centre (2, 9) radius 2 already runs past the bottom row, radius 5 also past the
    // left edge, and 40 is larger than the map, so the rows must be cut at the borders.
    for (const int radius : {0, 1, 2, 5, 40}) {
        BRPCVisibilityMask a(13, 11, rel.Bind());
        BRPCVisibilityMask b(13, 11, rel.Bind());
        a.SetSeenDisc(4, 2, 9, radius, 2);
        // Reference: every hex within the radius, one at a time.
        for (int r = 0; r < 11; ++r)
            for (int c = 0; c < 13; ++c)
                if (HexDistance({2, 9}, {c, r}) <= radius) b.SetSeen(4, c, r, 2);
        for (int r = 0; r < 11; ++r)
            for (int c = 0; c < 13; ++c) ASSERT_EQ(a.RawWord(2, c, r), b.RawWord(2, c, r)) << radius;
    }
}

}  // namespace

// ---- Recon of the running game ----------------------------------------------------------------

#include <random>

#include "tests/rules/spatial_world.h"

namespace {

using spatial::World;

// Weapons: 0 scout on the ground, search [1, 1, 3, 0, 0]; 1 high-air plane; 2 a ground unit
// that hides (0x10); 3 a close-recon-only unit (0x20); 4 a contact-only unit (0x08).
World ReconWorld() {
    World w;
    w.lands = {spatial::UniformLand(1), spatial::UniformLand(1)};
    w.lands[1].flags = kLandConcealing;
    BRPCWeapon scout;
    scout.layer = 2;
    scout.moveType = 2;
    scout.machines = 2;
    scout.machineStrength = 10;
    scout.searchRadius[0] = 1;
    scout.searchRadius[1] = 1;
    scout.searchRadius[2] = 3;
    w.weapons.push_back(scout);
    BRPCWeapon plane = scout;
    plane.layer = 0;
    plane.moveType = 0;
    w.weapons.push_back(plane);
    // The order of these flags fixes the weapon numbers 2, 3 and 4 that the tests pass to Troop.
    for (uint16_t f : {kWeaponMayHide, kWeaponDetectLayer5, kWeaponDetectLayer6}) {
        BRPCWeapon x = scout;
        x.flags = f;
        w.weapons.push_back(x);
    }
    w.Commit();
    w.Map(9, 9);
    w.Country(0);
    w.Country(1);
    // With rule 3 off RecomputeVisibility shows everything to everyone, and the tests of radii
    // would have nothing to measure.
    w.Rule(3);
    return w;
}

TEST(Recon, LayeredReconSeparatesTheLayers) {
    for (const bool layered : {false, true}) {
        World w = ReconWorld();
        w.Rule(4, layered);
        w.Troop(0, 0, 4, 4);
        const int ground = w.Troop(1, 0, 7, 4);  // 3 hexes east
        const int air = w.Troop(1, 1, 1, 4);     // 3 hexes west
        w.G().RecomputeVisibility();
        EXPECT_TRUE(w.G().IsTroopSeenBy(0, 1, ground));
        // The scout reaches 3 hexes on layer 2 but 1 on layer 0, so the plane at distance 3 is
        // missed when the layers are separate. Folded, the radius-3 disc lands in layer 0 as well
        // and covers the plane.
        EXPECT_EQ(w.G().IsTroopSeenBy(0, 1, air), !layered) << layered;
    }
}

TEST(Recon, JammedUnitSeesOneHexAndAddsNoCloseRecon) {
    World w = ReconWorld();
    const int me = w.Troop(0, 0, 4, 4);
    w.G().GetTroop(0, me)->jammedBy = 0x02;
    w.G().RecomputeVisibility();
    EXPECT_TRUE(w.G().Visibility().IsVisible(0, 5, 4, 2));
    // Distance 2 is within the scout's normal radius of 3 for the ground, so this holds because
    // jamming cuts the radius to 1.
    EXPECT_FALSE(w.G().Visibility().IsVisible(0, 6, 4, 2));
    EXPECT_TRUE(w.G().Visibility().IsVisible(0, 5, 4, kContactLayer));
    EXPECT_FALSE(w.G().Visibility().IsVisible(0, 4, 4, kCloseReconLayer));
}

TEST(Recon, SpecialDetectionLayersAndConcealment) {
    World w = ReconWorld();
    w.Rule(10);
    w.Troop(0, 0, 4, 4);
    const int closeOnly = w.Troop(1, 3, 6, 4);    // distance 2: no close recon there
    const int contactOnly = w.Troop(1, 4, 5, 4);  // adjacent: contact
    const int hider = w.Troop(1, 2, 4, 6);        // distance 2 on concealing ground
    const int hiderOpen = w.Troop(1, 2, 2, 4);    // distance 2 in the open
    // The two hiders share weapon and distance; the concealing land under this one is what makes
    // their results differ.
    w.G().TerrainAt(4, 6).terrain = 1;
    w.G().RecomputeVisibility();
    EXPECT_FALSE(w.G().IsTroopSeenBy(0, 1, closeOnly));
    EXPECT_TRUE(w.G().IsTroopSeenBy(0, 1, contactOnly));
    EXPECT_FALSE(w.G().IsTroopSeenBy(0, 1, hider));
    EXPECT_TRUE(w.G().IsTroopSeenBy(0, 1, hiderOpen));
    // The position comes from the arguments: the hider is judged at (4, 5) although it still
    // stands at (4, 6).
    EXPECT_TRUE(w.G().IsTroopSeenAt(0, 1, hider, 4, 5));  // next to the scout: contact
    // No recomputation follows, so the hiding rule is applied when the question is asked and is
    // not stored in the grid.
    w.Rule(10, 0);
    EXPECT_TRUE(w.G().IsTroopSeenBy(0, 1, hider));
    // Aboard or stowed: never seen by IsTroopSeenBy, but IsTroopSeenAt does not ask.
    w.G().GetTroop(1, hiderOpen)->flags = kTroopStowed;
    EXPECT_FALSE(w.G().IsTroopSeenBy(0, 1, hiderOpen));
    EXPECT_TRUE(w.G().IsTroopSeenAt(0, 1, hiderOpen, 2, 4));
}

TEST(Recon, ActingRefreshKeepsWhatTheActingSideSawAndMovesTheOthers) {
    World w = ReconWorld();
    w.G().TurnState().current = 0;
    const int me = w.Troop(0, 0, 1, 1);
    const int enemy = w.Troop(1, 0, 7, 7);
    w.G().RecomputeVisibility();
    // Adds the scout's sight around (4, 4) while the troop itself stays at (1, 1). Hex (6, 4) is
    // too far from (1, 1) to be seen from there, so its bit can come from this call alone.
    w.G().AddTroopSight(4, 4, 0, me);   // a step of a move: seen on the way
    w.G().GetTroop(1, enemy)->col = 2;  // the enemy stands elsewhere now (the grid is not read here)
    w.G().RefreshVisibilityForActing();
    EXPECT_TRUE(w.G().Visibility().TestBit(0, 6, 4, 0));   // kept from the step
    EXPECT_TRUE(w.G().Visibility().TestBit(1, 2, 7, 0));   // the enemy's new sight
    // Proves that the other side's old bits are cleared before its sight is added again, and not
    // merely added to.
    EXPECT_FALSE(w.G().Visibility().TestBit(1, 7, 7, 6));  // its old contact ring is gone
}

TEST(Recon, RuleThreeOffSeesEverythingAndTheEnemyRefreshChangesNothing) {
    World w = ReconWorld();
    w.Rule(3, 0);
    w.Troop(0, 0, 0, 0);
    const int far = w.Troop(1, 4, 8, 8);
    w.G().RecomputeVisibility();
    EXPECT_TRUE(w.G().IsTroopSeenBy(0, 1, far));
    // An emptied layer makes a write visible: if the enemy refresh filled anything on layer 6, the
    // word below would not be 0.
    w.G().Visibility().ClearLayer(6);
    w.G().RefreshVisibilityOfEnemies();
    EXPECT_EQ(w.G().Visibility().RawWord(6, 3, 3), 0);
}

// Plain rebuild: every hex within each radius, one SetSeen at a time, all five layers.
void ReferenceRebuild(BRPCGame& g, BRPCVisibilityMask& v) {
    // Scans the whole map for each disc, slow but simple. SetSeen does the layer folding, so the
    // reference follows rule 4 as well.
    auto disc = [&](int side, int c0, int r0, int radius, int layer) {
        for (int r = 0; r < g.MapHeight(); ++r)
            for (int c = 0; c < g.MapWidth(); ++c)
                if (HexDistance({c0, r0}, {c, r}) <= radius) v.SetSeen(side, c, r, layer);
    };
    for (const BRPCBuilding& b : g.Buildings()) {
        // Owners count from 1 and 0 means nobody, hence the side owner - 1 below: owner 3 sets bit
        // 0x04.
        if (b.owner == 0 || b.wrecked) continue;
        for (int l = 0; l < 5; ++l) disc(b.owner - 1, b.col, b.row, g.BuildingLand(b).searchRadius[l], l);
        disc(b.owner - 1, b.col, b.row, 1, 5);
        disc(b.owner - 1, b.col, b.row, 1, 6);
    }
    for (int list = 0; list < 9; ++list)
        for (int i = 0; i < g.Troops().List(list).count; ++i) {
            const BRPCTroop& t = *g.GetTroop(list, i);
            if (t.state != 1 || t.pending || (t.flags & 0x400a)) continue;
            // The radii come from the same GetSearchRange as the game's, so the comparison checks
            // which discs are laid and where, not the ranges themselves.
            for (int l = 0; l < 5; ++l) disc(list, t.col, t.row, t.GetSearchRange(g, l), l);
            // A jammed troop adds nothing to layer 5 but keeps its contact ring on layer 6. Flag
            // 0x40 replaces the usual close-recon radius of 1 by the layer 4 range.
            if (!t.jammedBy)
                disc(list, t.col, t.row, (g.TroopWeapon(t).flags & 0x40) ? t.GetSearchRange(g, 4) : 1, 5);
            disc(list, t.col, t.row, 1, 6);
        }
}

TEST(Recon, RebuildMatchesThePlainReferenceOnRandomMaps) {
    // The fixed seed repeats the same maps on each run, so a reported round can be reproduced.
    std::mt19937 rng(99);
    for (int round = 0; round < 30; ++round) {
        World w = ReconWorld();
        w.weapons[0].flags = kWeaponCloseReconUndersea;
        for (int l = 0; l < 5; ++l) w.weapons[0].searchRadius[l] = static_cast<uint8_t>(rng() % 6);
        w.lands[0].searchRadius[2] = 2;
        // ReconWorld has already committed its tables; the changed weapon and land data are
        // committed again before the new map is made.
        w.Commit();
        const int width = 5 + static_cast<int>(rng() % 30), height = 5 + static_cast<int>(rng() % 30);
        w.Map(width, height);
        w.Rule(4, rng() % 2);
        for (int b = 0; b < 5; ++b) {
            BRPCBuilding bd{};
            bd.col = static_cast<int>(rng() % width);
            bd.row = static_cast<int>(rng() % height);
            // Owners run from 0 to 3, so unowned buildings, which must add no sight, occur too.
            bd.owner = static_cast<uint8_t>(rng() % 4);
            bd.wrecked = static_cast<uint8_t>(rng() % 3 == 0);
            w.G().Buildings().push_back(bd);
        }
        for (int n = 0; n < width * height / 6; ++n) {
            const int c = static_cast<int>(rng() % width), r = static_cast<int>(rng() % height);
            const int weapon = static_cast<int>(rng() % 5);
            // One troop per hex and layer. A taken hex just loses the attempt, so a 10 x 12 map
            // gets at most 20 troops.
            if (w.G().IsTroopAtHex(c, r, w.G().GetWeapon(weapon).layer)) continue;
            const int list = static_cast<int>(rng() % 9);
            const int slot = w.Troop(list, weapon, c, r);
            if (rng() % 5 == 0) w.G().GetTroop(list, slot)->jammedBy = 1;
            if (rng() % 9 == 0) w.G().GetTroop(list, slot)->flags = kTroopAboard;
        }
        w.G().RecomputeVisibility();
        // Starting from a copy gives the reference the same size and relations; all layers are
        // then emptied so that old bits cannot hide a missing disc.
        BRPCVisibilityMask ref = w.G().Visibility();
        for (int l = 0; l < kVisibilityLayers; ++l) ref.ClearLayer(l);
        ReferenceRebuild(w.G(), ref);
        for (int l = 0; l < kVisibilityLayers; ++l)
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c)
                    ASSERT_EQ(w.G().Visibility().RawWord(l, c, r), ref.RawWord(l, c, r))
                        << round << " layer " << l;
    }
}

}  // namespace
