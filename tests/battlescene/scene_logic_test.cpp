// Battle setup, the renderer and the wave choice: pure functions on plain buffers.
#include <gtest/gtest.h>

#include <random>

#include "battlescene/fight_setup.h"
#include "battlescene/renderer.h"
#include "battlescene/scene_sound.h"
#include "game/masterdata.h"

namespace {

// ---- Setup ---------------------------------------------------------------------------------

std::vector<BRCVUnitRecord> Units(int attackerCategory, int defenderCategory, int attackerLayer = 2,
                                  int defenderLayer = 2) {
    // The record of weapon n is number n + 1, so record 0 belongs to neither side and two weapons
    // need three records.
    std::vector<BRCVUnitRecord> u(3);
    u[1].category = attackerCategory;  // weapon 0
    u[1].layer = attackerLayer;
    u[1].arms[0].animation = 1;
    u[2].category = defenderCategory;  // weapon 1
    u[2].layer = defenderLayer;
    u[2].arms[0].animation = 16;
    return u;
}

// The hits are those a side scores, not those it takes: aHits goes with the defender's loss
// dBefore - dAfter, and dHits with the attacker's.
BRCVFightRecord Record(int aBefore, int aAfter, int aHits, int dBefore, int dAfter, int dHits) {
    BRCVFightRecord r;
    r.side[0].weapon = 0;
    r.side[0].arm = 0;
    r.side[0].machinesBefore = aBefore;
    r.side[0].machinesAfter = aAfter;
    r.side[0].hits = aHits;
    r.side[0].terrain = 1;
    r.side[1].weapon = 1;
    r.side[1].arm = 0;
    r.side[1].country = 1;
    r.side[1].machinesBefore = dBefore;
    r.side[1].machinesAfter = dAfter;
    r.side[1].hits = dHits;
    r.side[1].terrain = 1;
    return r;
}

// Lands every shot once, as the scenes book them; answers the machines each side has left.
void LandAll(BRCVSideState (&s)[2], const BRCVBattlePlan&, int (&left)[2]) {
    for (int side = 0; side < 2; ++side) {
        // Both sides' shots are booked before anyone is counted, so a machine destroyed here still
        // has its own shot. The test for points above 0 keeps further hits on a destroyed machine
        // from going negative.
        BRCVSideState& other = s[1 - side];
        for (int i = 0; i < kCvMachines; ++i)
            if (s[side].target[i] >= 0 && s[side].shot[i] && other.hitPoints[s[side].target[i]] > 0)
                --other.hitPoints[s[side].target[i]];
    }
    for (int side = 0; side < 2; ++side) {
        left[side] = 0;
        // A counted category keeps its whole strength in hitPoints[0]. For the others each machine
        // has its own points, and one with any left is alive.
        if (IsCountedCategory(s[side].category))
            left[side] = s[side].hitPoints[0];
        else
            for (int i = 0; i < kCvMachines; ++i) left[side] += s[side].hitPoints[i] > 0;
    }
}

TEST(BattleSetup, BookedShotsDestroyExactlyTheReportedLosses) {
    // (attacker category, defender category) x counts x hits x seeds.
    for (int counted = 0; counted < 2; ++counted)
        for (int seed = 0; seed < 30; ++seed) {
            // The seed is the loop number, so a failure can be repeated from the number in its
            // message.
            std::mt19937 rng(static_cast<unsigned>(seed));
            // Counts go up to 12 although the scene is compared at no more than 10, so that the
            // cut to 10 is tested too. The uncut numbers are the ones passed to the setup.
            const int aBefore = 1 + static_cast<int>(rng() % 12), dBefore = 1 + static_cast<int>(rng() % 12);
            const int aB = std::min(aBefore, 10), dB = std::min(dBefore, 10);
            const int aAfter = static_cast<int>(rng() % (aB + 1)),
                      dAfter = static_cast<int>(rng() % (dB + 1));
            // At least as many hits as losses, and up to three more. The surplus must be absorbed
            // without destroying another machine.
            const int aHits = (dB - dAfter) + static_cast<int>(rng() % 4);
            const int dHits = (aB - aAfter) + static_cast<int>(rng() % 4);
            BRCVSideState s[2];
            BRCVBattlePlan plan;
            SetupBattle(Record(aBefore, aAfter, aHits, dBefore, dAfter, dHits), Units(0, counted ? 20 : 2),
                        rng, s, plan);
            int left[2];
            LandAll(s, plan, left);
            EXPECT_EQ(left[0], aAfter) << seed;
            EXPECT_EQ(left[1], dAfter) << seed << " counted " << counted;
            // The first n machines aim at n different machines.
            if (!counted) {
                // Distinct aims are possible only up to the smaller count, and a machine without a
                // target (below 0) is left out of the comparison.
                for (int i = 0; i < aB && i < dB; ++i)
                    for (int j = 0; j < i; ++j) {
                        if (s[0].target[i] >= 0 && s[0].target[j] >= 0) {
                            EXPECT_NE(s[0].target[i], s[0].target[j]);
                        }
                    }
            }
        }
}

TEST(BattleSetup, ThreeAgainstFourWithOneLossAndThreeHits) {
    std::mt19937 rng(7);
    BRCVSideState s[2];
    BRCVBattlePlan plan;
    SetupBattle(Record(4, 4, 3, 3, 2, 0), Units(0, 2), rng, s, plan);
    // Three hits are fired by the first three of the four attackers; the fourth has no shot. Only
    // one of the three defenders may fall, so the other two must survive whatever lands on them.
    EXPECT_EQ(s[0].shot[0] + s[0].shot[1] + s[0].shot[2], 3);
    EXPECT_EQ(s[0].shot[3], 0);
    int left[2];
    LandAll(s, plan, left);
    EXPECT_EQ(left[1], 2);
}

TEST(BattleSetup, CountedDefenderOfSixLosingTwoToFourHits) {
    std::mt19937 rng(1);
    BRCVSideState s[2];
    BRCVBattlePlan plan;
    SetupBattle(Record(4, 4, 4, 6, 4, 0), Units(0, 20), rng, s, plan);
    // The pool is the strength that must remain plus the hits to come: 4 + 4 = 8. Four shots of
    // one point then leave 4, although only two machines were lost.
    EXPECT_EQ(s[1].hitPoints[0], 8);
    int left[2];
    LandAll(s, plan, left);
    EXPECT_EQ(left[1], 4);
}

TEST(BattleSetup, LengthPlanAndWideWindow) {
    struct Case {
        // Each row gives the expected duration, the value of the five phases for both sides, and
        // the side with the wide window, -1 for none.
        const char* what;
        int aCat, dCat, aOwner, dOwner, aAnim, ranged, dAfter;
        int duration;
        int plan0[5], plan1[5];
        int wide;
    };
    // The rows differ from the default in one respect or two. A hidden side halves the 150 frames
    // to 75 and has 3 in its first three phases. A ranged attack takes 300 frames if the defender
    // lives and 150 if it is destroyed. The last two rows differ only in the defender's category,
    // which decides whether its window is wide.
    const Case cases[] = {
        {"default", 0, 2, 0, 1, 1, 0, 1, 150, {1, 2, 0, 0, 0}, {1, 2, 0, 0, 0}, -1},
        {"hidden defender", 0, 10, 0, 9, 1, 0, 1, 75, {2, 0, 0, 0, 0}, {3, 3, 3, 0, 0}, -1},
        {"hidden attacker", 0, 2, 9, 1, 1, 0, 1, 75, {3, 3, 3, 0, 0}, {2, 0, 0, 0, 0}, -1},
        {"ranged, defender lives", 0, 2, 0, 1, 1, 1, 1, 300, {1, 0, 0, 2, 0}, {0, 2, 1, 0, 0}, -1},
        {"ranged, defender destroyed", 0, 2, 0, 1, 1, 1, 0, 150, {1, 0, 0, 2, 0}, {0, 2, 1, 0, 0}, -1},
        {"type 82 against category 8", 10, 8, 0, 1, 82, 0, 1, 75, {1, 2, 0, 0, 0}, {1, 2, 0, 0, 0}, -1},
        {"aircraft on a tank", 10, 0, 0, 1, 1, 0, 1, 150, {1, 2, 0, 0, 0}, {1, 2, 0, 0, 0}, 1},
        {"aircraft on category 5", 10, 5, 0, 1, 1, 0, 1, 150, {1, 2, 0, 0, 0}, {1, 2, 0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        auto units = Units(c.aCat, c.dCat);
        // The helper gives weapon 0 animation 1, so the case's own type is put in afterwards.
        units[1].arms[0].animation = c.aAnim;
        BRCVFightRecord r = Record(3, 3, 1, 3, c.dAfter, 1);
        r.side[0].country = c.aOwner;
        r.side[1].country = c.dOwner;
        r.side[0].counterAtRange = static_cast<uint8_t>(c.ranged);
        std::mt19937 rng(3);
        BRCVSideState s[2];
        BRCVBattlePlan plan;
        SetupBattle(r, units, rng, s, plan);
        EXPECT_EQ(plan.duration, c.duration) << c.what;
        for (int p = 0; p < 5; ++p) {
            EXPECT_EQ(plan.PlanValue(0, p), c.plan0[p]) << c.what << " phase " << p;
            EXPECT_EQ(plan.PlanValue(1, p), c.plan1[p]) << c.what << " phase " << p;
        }
        // The plan has five entries, so a later phase must answer 0 and not read beyond them.
        EXPECT_EQ(plan.PlanValue(0, 6), 0);  // past the fifth phase
        EXPECT_EQ(plan.wide[0], c.wide == 0) << c.what;
        EXPECT_EQ(plan.wide[1], c.wide == 1) << c.what;
    }
}

TEST(BattleSetup, BackgroundByLayerAndUnitRecordWrap) {
    // {layer, terrain number, background}: land.dat's 海 11, 浅瀬 10, 港 21, 河川 6, 深い河 7, 橋 24.
    const int cases[][3] = {{0, 7, 56},  {1, 7, 56},  {4, 11, 54}, {3, 11, 50}, {3, 10, 51},
                            {3, 21, 52}, {3, 6, 53},  {3, 7, 49},  {3, 24, 51}, {3, 1, 1},
                            {2, 0, 0},   {2, 11, 11}, {2, 22, 22}, {2, 31, 31}};
    // Layer 2 answers the terrain number itself. Layers 0, 1 and 4 give one picture here whatever
    // the terrain, while layer 3 maps water to its own set, 11 to 50 and 10 to 51, and leaves
    // terrain 1 as it is.
    for (const auto& c : cases) EXPECT_EQ(SideBackground(c[0], c[1]), c[2]) << c[0] << " " << c[1];
    // The record's terrain number reaches the side state unchanged: a tank on 森林 (1) and a
    // ship on 海 (11).
    {
        std::mt19937 rng(1);
        BRCVSideState s[2];
        BRCVBattlePlan plan;
        BRCVFightRecord r = Record(5, 5, 0, 5, 5, 0);
        // Only the defender's terrain changes; the attacker keeps number 1 from the helper.
        r.side[1].terrain = 11;
        SetupBattle(r, Units(0, 12, 2, 3), rng, s, plan);
        EXPECT_EQ(s[0].background, 1);
        EXPECT_EQ(s[1].background, 50);
    }
    std::vector<BRCVUnitRecord> u(2000);
    BRCVFightRecord r = Record(1, 1, 0, 1, 1, 0);
    // Weapon 1999 would need record 2000, one past the last of 2000 records, so the number wraps
    // to 0.
    r.side[0].weapon = 1999;
    std::mt19937 rng(0);
    BRCVSideState s[2];
    BRCVBattlePlan plan;
    SetupBattle(r, u, rng, s, plan);
    EXPECT_EQ(s[0].unitRecord, 0);
}

// The shipped terrain list and the backgrounds agree: a ship on any water it can sail shows a
// sea picture, and every terrain has a ground picture of its own below the special ones.
TEST(BattleSetup, ShippedTerrainsPickSeaAndGroundBackgrounds) {
    BRPCMasterData data;
    data.SetDataFolder(BRK_PROGRAM_DIR);
    ASSERT_TRUE(data.LoadMasterData()) << data.LastLoadError();
    constexpr int kSeaMoveTypes[] = {12, 13, 14};
    bool seaSeen = false;
    for (int i = 0; i < data.GetLandCount(); ++i) {
        const BRPCLand& l = data.GetLand(i);
        bool sails = false;
        // One nonzero cost among the three move types is enough to count the terrain as water a
        // ship can enter.
        for (int t : kSeaMoveTypes) sails |= l.moveCost[t] != 0;
        const int sea = SideBackground(3, l.number), ground = SideBackground(2, l.number);
        if (sails) {
            seaSeen = true;
            EXPECT_TRUE(sea >= 49 && sea <= 53) << "land " << i << " number " << int(l.number) << ": " << sea;
        }
        // On the ground layer the picture number is the terrain number, so a terrain added with
        // number 49 or higher would run into the special pictures and fail the next check.
        EXPECT_EQ(ground, l.number) << "land " << i;
        EXPECT_LT(ground, 49) << "land " << i;
    }
    // Without this, a list in which no terrain can be sailed would pass with the sea check never
    // made.
    EXPECT_TRUE(seaSeen);
}

// ---- Renderer ------------------------------------------------------------------------------

BRCVSprite Columns(int w, int h) {  // pixel = column + 1, all opaque
    BRCVSprite s;
    s.width = w;
    // The sheet holds the picture and then a mask of the same size, so it is stored twice as high.
    // The mask words stay 0, which means opaque; only the upper half is filled below.
    s.height = 2 * h;
    s.words.assign(static_cast<size_t>(w) * h * 2, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.words[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(x + 1);
    return s;
}

TEST(Renderer, BlitClipsAndMirrors) {
    const BRCVSprite s = Columns(60, 4);
    for (int side = 0; side < 2; ++side) {
        BRCVSurface t;
        // Starting at -20 loses the first 20 columns, so drawing column 0 shows source column 20,
        // whose value is 21. Rows 10 to 13 are covered and row 14 is not. Reading through AtSide
        // makes the check the same for both sides.
        BlitSprite(t, &s, -20, 10, 60, 4, 0, 0, side, true);
        // The right 40 columns land at drawing columns 0-39.
        EXPECT_EQ(t.AtSide(0, 10, side), 21);
        EXPECT_EQ(t.AtSide(39, 13, side), 60);
        EXPECT_EQ(t.AtSide(40, 10, side), 0);
        EXPECT_EQ(t.AtSide(0, 14, side), 0);
    }
    BRCVSurface a, b;
    // Side 0 is mirrored as a whole: 60 columns drawn at 5 end up at 500 - 5 - 60 = 435. The
    // sprite is flipped once more within that place, so its columns still run upwards.
    BlitSprite(a, &s, 5, 0, 60, 4, 0, 0, 0, false);
    BlitSprite(b, &s, 5, 0, 60, 4, 0, 0, 1, true);
    // Two flips: the picture reads the same way, at the mirrored place.
    for (int j = 0; j < 60; ++j) EXPECT_EQ(a.At(500 - 5 - 60 + j, 0), b.At(5 + j, 0)) << j;
    // A source rectangle beyond the sheet reads nothing outside it.
    BRCVSurface c;
    // From (50, 2) a sheet of 60 x 4 has 10 columns and 2 rows left of the 100 x 100 asked for.
    // The target beyond them stays 0.
    BlitSprite(c, &s, 0, 0, 100, 100, 50, 2, 1, true);
    EXPECT_EQ(c.At(9, 1), 60);
    EXPECT_EQ(c.At(10, 0), 0);
    EXPECT_EQ(c.At(0, 2), 0);
    BlitSprite(c, &s, 0, 290, 10, 20, 0, 0, 1, true);  // bottom rows cut
    EXPECT_EQ(c.At(0, 293), 1);
}

TEST(Renderer, BlendMatchesTheWeightsForEveryChannelPair) {
    // Plain arithmetic to compare the fast blend with. The bits of a weight, 8, 4, 2 and 1, each
    // add the value shifted by 1, 2, 3 or 4, and every shift drops its remainder before the sum.
    // Level 16 can't be written in these bits and takes the source as it is.
    auto reference = [](int d, int c, int level) {
        auto part = [](int v, int w) {
            int s = 0;
            for (int k = 1; k <= 4; ++k)
                if (w & (16 >> k)) s += v >> k;
            return s;
        };
        return level == 16 ? c : part(d, 16 - level) + part(c, level);
    };
    const uint16_t mask = 0;
    for (int level = 1; level <= 16; ++level)
        for (int d = 0; d < 32; ++d)
            for (int c = 0; c < 32; ++c) {
                // The three channels get different pairs of values, so a bit carried into a
                // neighbouring channel or two channels exchanged would show.
                uint16_t dst = Rgb555(d, c, 31 - d);
                const uint16_t src = Rgb555(c, d, 31 - c);
                BlendRow(&dst, &src, &mask, 1, 1, level);
                ASSERT_EQ(dst, Rgb555(reference(d, c, level), reference(c, d, level),
                                      reference(31 - d, 31 - c, level)))
                    << level << " " << d << " " << c;
            }
    uint16_t black = 0;
    const uint16_t white = 0x7FFF, transparent = 0xFFFF;
    BlendRow(&black, &white, &mask, 1, 1, 8);
    // 31 shifted right by 1 is 15; the lost half is not rounded up.
    EXPECT_EQ(black, Rgb555(15, 15, 15));
    uint16_t keep = 123;
    // A mask word of 0xFFFF keeps the target even at full weight.
    BlendRow(&keep, &white, &transparent, 1, 1, 16);
    EXPECT_EQ(keep, 123);
    // A level above 16 draws nothing, although the mask is open.
    BlendRow(&keep, &white, &mask, 1, 1, 17);
    EXPECT_EQ(keep, 123);
}

TEST(Renderer, BrightenSaturatesEachChannel) {
    std::vector<uint16_t> px;
    // Red rises, green falls and blue rises at half speed, so the channels reach 31 at different
    // pixels and an overflow into the next one can't stay hidden.
    for (int v = 0; v < 32; ++v) px.push_back(Rgb555(v, 31 - v, v / 2));
    std::vector<uint16_t> all31 = px;
    BrightenPixels(all31.data(), 31, static_cast<int>(all31.size()));
    // Adding 31 brings even a channel of 0 to the top, and the sixteenth bit stays clear.
    for (uint16_t p : all31) EXPECT_EQ(p, 0x7FFF);
    // The first round adds 0 and must leave the pixels as they were.
    for (int g = 0; g < 32; g += 5) {
        std::vector<uint16_t> q = px;
        BrightenPixels(q.data(), g, static_cast<int>(q.size()));
        for (int v = 0; v < 32; ++v)
            ASSERT_EQ(q[v], Rgb555(std::min(v + g, 31), std::min(31 - v + g, 31), std::min(v / 2 + g, 31)))
                << g;
    }
}

TEST(Renderer, FillAndBackgroundSpans) {
    BRCVSurface t;
    // Side 0 counts from the right edge: drawing columns 0 to 2 are 499 to 497. Column 3 is the
    // excluded right edge, so 496 stays empty; the parts left of 0 and below the surface are cut
    // off.
    FillRect(t, -5, 298, 3, 400, 9, 0);
    EXPECT_EQ(t.At(499, 299), 9);
    EXPECT_EQ(t.At(497, 298), 9);
    EXPECT_EQ(t.At(496, 298), 0);
    // Sea: 0, 1, 2, 1 every 12 frames; side 1 one step ahead.
    BRCVSpan s[2];
    const int expect0[] = {0, 500, 1000, 500, 0};
    for (int k = 0; k < 5; ++k) {
        BackgroundSpans(12 * k, 0, 500, false, false, true, 0, s);
        EXPECT_EQ(s[0].srcX, expect0[k]);
        BackgroundSpans(12 * k, 1, 500, false, false, true, 0, s);
        // The sea repeats after four steps, so the step after the last entry is entry 1 again,
        // since entry 4 equals entry 0.
        EXPECT_EQ(s[0].srcX, expect0[k + 1 > 4 ? 1 : k + 1]);
    }
    // Scrolling at 20 a frame: frame 25 on side 0 wraps at 960.
    ASSERT_EQ(BackgroundSpans(25, 0, 500, false, true, false, 0, s), 2);
    // 25 frames of 20 columns start the picture at 500. From there 960 - 500 = 460 columns remain,
    // and the other 40 of the 500 wide window come from a second span.
    EXPECT_EQ(s[0].srcX, 500);
    EXPECT_EQ(s[0].width, 460);
    EXPECT_EQ(s[1].dstX, 460);
    EXPECT_EQ(s[1].width, 40);
    ASSERT_EQ(BackgroundSpans(10, 1, 500, false, true, false, 0, s), 2);
    // Side 1 moves the other way: after 10 frames the picture starts at column 200, and the 200
    // columns before it come from the end of the picture, 960 - 200 = 760.
    EXPECT_EQ(s[0].dstX, 200);
    EXPECT_EQ(s[1].srcX, 760);
    EXPECT_EQ(s[1].width, 200);
    // A still picture covers the whole window, 960 columns on the wide side.
    for (int W : {500, 960}) {
        ASSERT_EQ(BackgroundSpans(40, 0, W, W == 960, false, false, 0, s), 1);
        EXPECT_EQ(s[0].srcX, 0);
        EXPECT_EQ(s[0].dstX, 0);
        EXPECT_EQ(s[0].width, W);
    }
    EXPECT_EQ(SplashFrame(35), 7);
    // Frame 35 is the last with a splash picture; -1 means that nothing is to be drawn.
    EXPECT_EQ(SplashFrame(36), -1);
    // At three frames a picture, 23 / 3 gives 7, the last one. Frame 24 would give an eighth index
    // that does not exist, and a time before the start has no picture either.
    EXPECT_EQ(StripFrame(23, 3), 7);
    EXPECT_EQ(StripFrame(24, 3), -1);
    EXPECT_EQ(StripFrame(-1, 3), -1);
}

// ---- Wave choice ---------------------------------------------------------------------------

TEST(SceneSound, WavesBySideCategoryAndAnimationType) {
    struct Case {
        int category, animation, otherAnimation, otherBackground;
        int waves[5];
    };
    // A wave of -1 leaves its slot silent, and category 31 is silent in all five. Two rows also
    // set a value of the other side, its animation type 72 and its background 54, because the
    // choice takes those as well.
    const Case cases[] = {
        {0, 1, 0, 0, {0, 7, -1, -1, 16}},     {8, 11, 0, 0, {1, 9, -1, -1, 16}},
        {6, 16, 0, 0, {2, 6, -1, -1, 16}},    {38, 19, 0, 0, {3, 4, -1, -1, 16}},
        {20, 51, 72, 0, {-1, 8, -1, 13, 14}}, {22, 62, 0, 54, {-1, 7, -1, -1, 16}},
        {21, 75, 0, 0, {-1, 10, 11, 12, 15}}, {31, 4, 0, 0, {-1, -1, -1, -1, -1}},
        {12, 72, 0, 0, {-1, 7, 12, -1, 16}},
    };
    for (const Case& c : cases) {
        // The array is not initialised, so the call must write all five slots, also those without
        // a wave.
        int w[5];
        ChooseSideWaves(c.category, c.animation, c.otherAnimation, c.otherBackground, w);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(w[i], c.waves[i]) << c.category << "/" << c.animation << " slot " << i;
    }
}

}  // namespace
