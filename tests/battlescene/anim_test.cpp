// The battle animations: geometry tables, arrivals and fire on small fixtures, one formation
// frame on a cell-coded sheet, and whole battles of every category and animation type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "battlescene/anim.h"

using namespace BRCVScene;

namespace {

// A sprite whose every pixel is opaque and tells where it came from: red = code, green = column
// mod 32, blue = row mod 32.
BRCVSprite CodedSprite(int w, int rows, int code) {
    BRCVSprite s;
    s.width = w;
    s.height = rows * 2;
    s.words.assign(static_cast<size_t>(w) * rows * 2, 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < w; ++x) s.words[static_cast<size_t>(y) * w + x] = Rgb555(code, x % 32, y % 32);
    return s;
}

// A drawing target with guard rows around it: anything written outside the surface's words
// shows in the guards.
struct GuardedSurface {
    static constexpr int kGuardRows = 4;
    static constexpr uint16_t kGuard = 0x5A5A;
    std::vector<uint16_t> words;
    BRCVSurface view{0};
    explicit GuardedSurface(int w) {
        words.assign(static_cast<size_t>(w) * (kCvSurfaceHeight + 2 * kGuardRows), kGuard);
        view.Borrow(w, words.data() + static_cast<size_t>(w) * kGuardRows);
        Clear(0);
    }
    void Clear(uint16_t v) {
        std::fill(view.bits, view.bits + static_cast<size_t>(view.width) * kCvSurfaceHeight, v);
    }
    bool GuardsIntact() const {
        const size_t inner = static_cast<size_t>(view.width) * kCvSurfaceHeight;
        const size_t guard = static_cast<size_t>(view.width) * kGuardRows;
        for (size_t i = 0; i < guard; ++i)
            if (words[i] != kGuard || words[guard + inner + i] != kGuard) return false;
        return true;
    }
    int Painted(uint16_t background = 0) const {
        int n = 0;
        for (size_t i = 0; i < static_cast<size_t>(view.width) * kCvSurfaceHeight; ++i)
            n += view.bits[i] != background;
        return n;
    }
};

// Sprite cache indexes of the fixture: unit, weapon, explosions A and B, effects 0-3.
enum { kUnit = 0, kWeapon = 1, kExplA = 2, kExplB = 3, kEffect0 = 4, kSprites = 8 };

struct Fixture {
    BRCVSideState sides[2];
    BRCVBattlePlan plan;
    GuardedSurface surfaces[2];
    std::vector<BRCVSprite> sprites;
    BRCVPicture background;
    BRCVAnimContext c;
    std::map<std::pair<int, int>, int> plays;  // (first, slot) -> count
    std::vector<std::string> diagnostics;

    explicit Fixture(int spriteSize = 480, bool wide0 = false, bool wide1 = false)
        : surfaces{GuardedSurface(wide0 ? kCvWideWidth : kCvSideWidth),
                   GuardedSurface(wide1 ? kCvWideWidth : kCvSideWidth)} {
        for (int i = 0; i < kSprites; ++i) sprites.push_back(CodedSprite(spriteSize, spriteSize, i + 1));
        for (int s = 0; s < 2; ++s) {
            sides[s] = EmptySideState();
            BRCVSideState& st = sides[s];
            st.unitPicture = kUnit;
            st.weaponPicture = kWeapon;
            st.explosionA = kExplA;
            st.explosionB = kExplB;
            for (int k = 0; k < 4; ++k) st.effects[k] = kEffect0 + k;
            for (int slot = 0; slot < kCvSoundSlots; ++slot) st.sounds[slot] = 10 * s + slot;
            for (int i = 0; i < kCvMachines; ++i) st.target[i] = -1, st.hitFrame[i] = -1;
            c.sides[s] = &sides[s];
            c.targets[s] = &surfaces[s].view;
        }
        c.wide[0] = wide0;
        c.wide[1] = wide1;
        c.plan = &plan;
        c.sprite = [this](int i) {
            return i >= 0 && i < static_cast<int>(sprites.size()) ? &sprites[i] : nullptr;
        };
        c.background = [this](int slot) {
            return slot == 0 && background.HasPixels() ? &background : nullptr;
        };
        c.play = [this](int first, int slot) { ++plays[{first, slot}]; };
        c.diagnostic = [this](const char* line) { diagnostics.emplace_back(line); };
    }
    int Plays(int side, int slot) const {
        auto it = plays.find({10 * side + slot, slot});
        return it == plays.end() ? 0 : it->second;
    }
};

// ---- Geometry -------------------------------------------------------------------------------

TEST(AnimGeometry, BobRecoilAndCrossing) {
    struct {
        int g, lean, b;
    } bobs[] = {{0, 1, 0},  {19, 1, 4},  {19, 2, -4}, {38, 1, 6},
                {75, 1, 6}, {113, 1, 0}, {150, 1, 0}, {-5, 1, 0}};
    for (const auto& c : bobs) EXPECT_EQ(Bob(c.g, c.lean), c.b) << c.g << " " << c.lean;
    struct {
        int n, lean, r;
    } recoils[] = {{59, 1, 0}, {60, 1, 0}, {71, 1, 2}, {71, 0, -2}, {106, 1, 0}};
    for (const auto& c : recoils) EXPECT_EQ(Recoil(c.n, c.lean), c.r) << c.n;
    EXPECT_EQ(CrossingX(0, 150, 20), 105);
    EXPECT_EQ(CrossingX(149, 150, 20), 36);
    EXPECT_EQ(CrossingX(0, 300, 20), 140);
    EXPECT_EQ(CrossingX(299, 300, 20), 1);
    EXPECT_EQ(CrossingX(0, 150, 22), 80);
    EXPECT_EQ(CrossingX(149, 300, 22), 80);
}

TEST(AnimGeometry, MissileFadesDescentAndFlash) {
    const int narrow[][2] = {{1, 1}, {2, 4}, {8, 100}}, wide[][2] = {{1, 1}, {2, 9}, {8, 225}};
    for (const auto& c : narrow) EXPECT_EQ(MissileDistance(c[0], false), c[1]);
    for (const auto& c : wide) EXPECT_EQ(MissileDistance(c[0], true), c[1]);
    struct {
        int t, a, b, c;
    } fades[] = {{0, 16, 16, 16}, {16, 16, 16, 16}, {17, 16, 16, 15}, {20, 16, 16, 12}, {21, 16, 15, 11},
                 {23, 14, 13, 9}, {32, 8, 4, 0},    {36, 6, 0, 0},    {44, 0, 0, 0},    {60, 0, 0, 0}};
    for (const auto& f : fades) {
        EXPECT_EQ(FadeA(f.t), f.a) << f.t;
        EXPECT_EQ(FadeB(f.t), f.b) << f.t;
        EXPECT_EQ(FadeC(f.t), f.c) << f.t;
    }
    struct {
        int u;
        bool heavy;
        int y, h, row;
    } descents[] = {{0, false, -40, 40, 0},  {5, false, 20, 40, 0},   {30, false, 245, 5, 5},
                    {33, false, 263, 23, 6}, {35, false, 270, 40, 7}, {43, false, 270, 40, 8},
                    {5, true, 50, 40, 1},    {13, true, 183, 40, 3},  {20, true, 270, 40, 7},
                    {25, true, 270, 40, 8}};
    for (const auto& d : descents) {
        int y, h, row;
        ASSERT_TRUE(DescentPlace(d.u, d.heavy, y, h, row));
        EXPECT_EQ(y, d.y) << d.u << " " << d.heavy;
        EXPECT_EQ(h, d.h) << d.u << " " << d.heavy;
        EXPECT_EQ(row, d.row) << d.u << " " << d.heavy;
    }
    int y, h, row;
    EXPECT_FALSE(DescentPlace(-1, false, y, h, row));
    const int flash[][2] = {{38, 0}, {39, 2}, {45, 18}, {49, 28}, {50, 31}, {73, 2}, {74, 0}, {90, 0}};
    for (const auto& g : flash) EXPECT_EQ(Type83Brightness(g[0]), g[1]) << g[0];
}

TEST(AnimGeometry, ScenesByCategory) {
    struct {
        int category, other;
        SceneKind kind;
    } cases[] = {{0, 0, SceneKind::MovingA},    {6, 0, SceneKind::MovingA},
                 {3, 0, SceneKind::MovingB},    {5, 0, SceneKind::Recoil},
                 {37, 0, SceneKind::Single},    {12, 0, SceneKind::FixedA},
                 {11, 0, SceneKind::FixedB},    {15, 0, SceneKind::FixedC},
                 {16, 0, SceneKind::FixedD},    {22, 0, SceneKind::CrossingA},
                 {27, 0, SceneKind::CrossingB}, {32, 0, SceneKind::Still},
                 {31, 1, SceneKind::Salvo},     {31, 82, SceneKind::SalvoAgainst82},
                 {17, 0, SceneKind::None},      {33, 0, SceneKind::None},
                 {39, 0, SceneKind::None},      {40, 0, SceneKind::None},
                 {-1, 0, SceneKind::None}};
    for (const auto& c : cases) EXPECT_EQ(SceneOf(c.category, c.other), c.kind) << c.category;
    // Wide moving A goes from its start to its end positions; B ends at its normal table.
    EXPECT_EQ(WideStart(SceneKind::MovingA)[0][0], 1316);
    EXPECT_EQ(WideEnd(SceneKind::MovingA)[9][0], -440);
    EXPECT_EQ(WideEnd(SceneKind::MovingB)[5][0], Formation(SceneKind::MovingB).pos[5][0]);
    EXPECT_EQ(WideStart(SceneKind::Recoil), nullptr);
    EXPECT_EQ(Formation(SceneKind::FixedD).rect[1][2], 188);
    EXPECT_EQ(Formation(SceneKind::Recoil).explode[2][1], -6);
}

// ---- Arrivals and fire ----------------------------------------------------------------------

// Runs one arrival of the shooter's type at (xa, ya) on side 1 at time t on a cleared surface;
// answers (arrived, pixels drawn).
std::pair<bool, int> Arrive(Fixture& F, int type, int t, int xa, int ya, int lands, int interception = 0) {
    F.sides[0].animation = type;
    F.surfaces[1].Clear(0);
    const bool a = DrawImpact(F.c, t, 1, xa, ya, 0, lands, 0, interception);
    return {a, F.surfaces[1].Painted()};
}

TEST(AnimImpact, ArrivalTimesAndPictures) {
    Fixture F;
    struct Case {
        const char* what;
        int type, t, xa, ya, lands, interception, background;
        bool arrived, drawn;
    } cases[] = {
        {"missile before its time", 1, -1, 100, 100, 1, 0, 0, false, false},
        {"missile on its way", 1, 4, 100, 100, 1, 0, 0, false, true},
        {"missile arrives", 1, 5, 100, 100, 1, 0, 0, true, true},
        {"missile has passed", 1, 7, 100, 100, 1, 0, 0, true, false},
        {"missed missile crosses", 1, 23, 100, 100, 0, 0, 0, false, true},
        {"missed missile has left", 1, 24, 100, 100, 0, 0, 0, false, false},
        {"gunfire", 16, 9, 100, 100, 1, 0, 0, false, false},
        {"gunfire arrives", 16, 10, 100, 100, 1, 0, 0, true, false},
        {"torpedo at a ship", 76, 10, 300, 100, 1, 0, 0, true, false},
        {"torpedo at a ship, early", 76, 9, 300, 100, 1, 0, 0, false, false},
        {"torpedo at a submarine", 76, 10, 300, 100, 1, 0, 54, false, true},
        {"torpedo at a submarine arrives", 76, 38, 300, 100, 1, 0, 54, true, true},
        {"cluster n = 2", 51, 28, 200, 200, 1, 0, 0, false, true},
        {"cluster n = 3", 51, 29, 200, 200, 1, 0, 0, true, true},
        {"intercepted rocket before its time", 36, -2, 100, 150, 1, 1, 0, false, true},
        {"intercepted rocket arrives", 36, 1, 100, 150, 1, 1, 0, true, true},
        {"beam", 82, 15, 100, 150, 1, 0, 0, false, true},
        {"beam arrives", 82, 16, 100, 150, 1, 0, 0, true, true},
        {"type 83", 83, 30, 100, 150, 1, 0, 0, true, false},
        {"aim beyond the window", 1, 21, 501, 100, 1, 0, 0, true, false},
        {"type without a member", 4, 40, 100, 100, 1, 0, 0, false, false},
        {"type outside the table", 200, 40, 100, 100, 1, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        F.sides[1].background = c.background;
        const auto r = Arrive(F, c.type, c.t, c.xa, c.ya, c.lands, c.interception);
        EXPECT_EQ(r.first, c.arrived) << c.what;
        EXPECT_EQ(r.second > 0, c.drawn) << c.what;
    }
    // A miss never arrives.
    for (int type : {1, 9, 16, 31, 36, 51, 62, 66, 82, 83})
        for (int t = 0; t < 75; ++t) EXPECT_FALSE(Arrive(F, type, t, 200, 150, 0).first) << type << " " << t;
    EXPECT_TRUE(F.surfaces[1].GuardsIntact());
}

TEST(AnimImpact, IncomingSoundOncePerShotWhenItStarts) {
    Fixture F;
    F.sides[0].animation = 1;
    for (int t = -3; t < 20; ++t) DrawImpact(F.c, t, 1, 100, 100, 0, 1, 2, 0);
    EXPECT_EQ(F.Plays(0, 3), 1);
    DrawImpact(F.c, 0, 1, 100, 100, 0, 1, 3, 0);
    EXPECT_EQ(F.Plays(0, 3), 2);
}

TEST(AnimImpact, Type83FlashBrightensTheWholeSurface) {
    Fixture F;
    F.sides[0].animation = 83;
    F.surfaces[1].Clear(0);
    DrawType83Arrival(F.c, 50, 1);
    EXPECT_EQ(F.surfaces[1].view.At(0, 0), Rgb555(31, 31, 31));
    EXPECT_EQ(F.surfaces[1].view.At(499, 299), Rgb555(31, 31, 31));
    F.surfaces[1].Clear(0);
    DrawType83Arrival(F.c, 74, 1);
    EXPECT_EQ(F.surfaces[1].Painted(), 0);
    EXPECT_TRUE(F.surfaces[1].GuardsIntact());
}

// Fires machine 0 of side 1 at (200, 150) for t = 0 .. last; answers the pixels drawn each time.
std::vector<int> Fire(Fixture& F, int type, int last) {
    F.sides[1].animation = type;
    F.sides[1].muzzleX = 10;
    F.sides[1].muzzleY = 10;
    std::fill(std::begin(F.sides[1].machineFlags), std::end(F.sides[1].machineFlags), 0);
    std::vector<int> drawn;
    for (int t = -2; t <= last; ++t) {
        F.surfaces[1].Clear(0);
        DrawFire(F.c, t, 1, 200, 150, 0, 0);
        drawn.push_back(F.surfaces[1].Painted());
    }
    return drawn;
}

// Muzzle offsets are read from unitdata.dat as they stand: the largest and smallest values draw
// every fire type (clipped away) without overflowing, and leave the surface's guards whole.
TEST(AnimFire, MuzzleValuesFromTheFileAtTheirLimitsDrawClipped) {
    Fixture F;
    for (const int32_t muzzle : {INT32_MAX, INT32_MIN}) {
        for (int type = 1; type <= 85; ++type) {
            F.sides[1].animation = type;
            F.sides[1].muzzleX = muzzle;
            F.sides[1].muzzleY = muzzle;
            for (int t = 0; t <= 40; t += 2) DrawFire(F.c, t, 1, 200, 150, 0, 0);
            EXPECT_TRUE(F.surfaces[1].GuardsIntact()) << type;
        }
    }
}

TEST(AnimFire, SoundsOncePerMachineAndStage) {
    Fixture F;
    Fire(F, 1, 40);
    EXPECT_EQ(F.Plays(1, 1), 1);
    EXPECT_EQ(F.Plays(1, 2), 0);
    F.plays.clear();
    // Two-stage: the stage starts at t = 30.
    Fire(F, 72, 29);
    EXPECT_EQ(F.Plays(1, 2), 0);
    Fire(F, 72, 30);
    EXPECT_EQ(F.Plays(1, 2), 1);
    F.plays.clear();
    // Three-stage: one stage sound at t = 22 and one at t = 45.
    Fire(F, 75, 44);
    EXPECT_EQ(F.Plays(1, 2), 1);
    F.plays.clear();
    Fire(F, 75, 60);
    EXPECT_EQ(F.Plays(1, 2), 2);
    EXPECT_EQ(F.Plays(1, 1), 1);
    // The second stage does not use the incoming sound's flag.
    EXPECT_FALSE(F.sides[1].machineFlags[0] & kCvFlagIncoming);
}

TEST(AnimFire, WhatIsDrawn) {
    Fixture F;
    auto any = [](const std::vector<int>& v) {
        return std::any_of(v.begin(), v.end(), [](int n) { return n > 0; });
    };
    // Nothing before the shot's time.
    for (int type : {1, 3, 9, 16, 21, 32, 36, 51, 66, 82}) EXPECT_EQ(Fire(F, type, -1)[0], 0) << type;
    // Types without a picture, and values outside the table.
    for (int type : {0, 4, 5, 10, 14, 20, 27, 30, 33, 46, 55, 60, 63, 81, 83, 85, 86, -3})
        EXPECT_FALSE(any(Fire(F, type, 60))) << type;
    // The torpedo only from a submarine.
    F.sides[1].background = 0;
    EXPECT_FALSE(any(Fire(F, 76, 40)));
    F.sides[1].background = 54;
    EXPECT_TRUE(any(Fire(F, 76, 40)));
    for (int type : {1,  2,  3,  6,  7,  9,  11, 13, 16, 17, 19, 21, 22, 23, 26, 31, 32,
                     36, 37, 44, 51, 52, 53, 54, 56, 57, 62, 67, 72, 73, 74, 75, 80, 82})
        EXPECT_TRUE(any(Fire(F, type, 60))) << type;
    EXPECT_TRUE(F.surfaces[1].GuardsIntact());
}

// ---- One formation frame --------------------------------------------------------------------

TEST(AnimFormation, MovingFormationFrameOnACellCodedSheet) {
    const uint16_t kMarker = Rgb555(0, 31, 0);
    for (int side = 0; side < 2; ++side) {
        Fixture F;
        // The unit sheet: each pose rectangle filled with its own code.
        const FormationTable& tab = Formation(SceneKind::MovingA);
        BRCVSprite& unit = F.sprites[kUnit];
        unit = CodedSprite(296, 124, 0);
        for (int pose = 0; pose < 4; ++pose) {
            const int* r = tab.rect[pose];
            for (int y = r[1]; y < r[1] + r[3]; ++y)
                for (int x = r[0]; x < r[0] + r[2]; ++x)
                    unit.words[static_cast<size_t>(y) * 296 + x] =
                        Rgb555(pose * 8 + 1, (x - r[0]) % 32, (y - r[1]) % 32);
        }
        BRCVSideState& me = F.sides[side];
        me.category = 0;
        for (int i = 0; i < kCvMachines; ++i) me.hitPoints[i] = 1, me.wobble[i] = 0, me.lean[i] = 1;
        me.hitPoints[3] = 0;  // destroyed before: not drawn
        F.surfaces[side].Clear(kMarker);
        DrawFormation(F.c, 0, side, 2);  // a phase with plan value 0: only the machines
        const BRCVSurface& t = F.surfaces[side].view;
        // Front machines (drawn last) show their rectangle's corners at their positions.
        for (int i : {0, 1, 2, 6}) {
            const int pose = tab.pose[i];
            const int* r = tab.rect[pose];
            const int x = tab.pos[i][0], y = tab.pos[i][1];
            EXPECT_EQ(t.AtSide(x, y, side), Rgb555(pose * 8 + 1, 0, 0)) << side << " machine " << i;
            EXPECT_EQ(t.AtSide(x + 5, y + 3, side), Rgb555(pose * 8 + 1, 5, 3)) << side << " machine " << i;
            if (i == 0 || i == 6) {
                EXPECT_EQ(t.AtSide(x + r[2] - 1, y + r[3] - 1, side),
                          Rgb555(pose * 8 + 1, (r[2] - 1) % 32, (r[3] - 1) % 32))
                    << side << " machine " << i;
            }
        }
        // The side has no background: the frame starts black, nothing of the marker stays.
        EXPECT_EQ(t.AtSide(242, 129, side), 0) << side;  // machine 3 is gone
        EXPECT_EQ(t.AtSide(0, 0, side), 0) << side;      // nothing above the formation
        EXPECT_EQ(t.AtSide(499, 299, side), 0) << side;  // nor below it
    }
}

TEST(AnimFormation, WreckFadesSlidesAndIsGoneInTheNextPhase) {
    Fixture F;
    BRCVSideState& me = F.sides[1];
    BRCVSideState& o = F.sides[0];
    me.category = 0;
    me.hitPoints[0] = 1;
    o.animation = 16;  // gunfire: arrives 10 frames after its time
    o.target[0] = 0;
    o.shot[0] = 1;
    F.plan.plan[1][1] = 2;
    F.plan.plan[1][2] = 0;
    F.sprites[kUnit] = CodedSprite(296, 124, 31);
    const int h = 75 + me.delay[0] % 30 + 10;
    for (int f = 75; f < 150; ++f) DrawFormation(F.c, f, 1, 1);
    EXPECT_EQ(me.hitPoints[0], 0);
    EXPECT_EQ(me.hitFrame[0], h);
    EXPECT_EQ(o.landed[0], 1);
    EXPECT_EQ(F.Plays(1, 4), 1);
    // The wreck: blended at level 16 at the hit, sliding from h + 9, gone from h + 16.
    auto wreckAt = [&](int f, int x, int y) {
        F.surfaces[1].Clear(0);
        F.sprites[kExplA].words.clear();  // the explosion off, to see the wreck alone
        DrawFormation(F.c, f, 1, 1);
        return F.surfaces[1].view.At(x, y);
    };
    const int x = 320, y = 162 + Bob((h + me.wobble[0]) % 270, me.lean[0]);
    EXPECT_EQ(wreckAt(h, x, y), Rgb555(31, 0, 0));
    EXPECT_NE(wreckAt(h + 9, x + 8, y + 4), 0);
    EXPECT_EQ(wreckAt(h + 9, x, y), 0);
    F.surfaces[1].Clear(0);
    DrawFormation(F.c, h + 16, 1, 1);
    EXPECT_EQ(F.surfaces[1].Painted(), 0);
    F.surfaces[1].Clear(0);
    DrawFormation(F.c, 150, 1, 2);
    EXPECT_EQ(F.surfaces[1].Painted(), 0);
    EXPECT_EQ(F.Plays(1, 4), 1);  // booked once
}

// ---- Whole battles --------------------------------------------------------------------------

struct BattleOutcome {
    int unlandedHits[2] = {0, 0};  // hits on side s that were never booked
    int reported[2] = {0, 0};      // ... and reported
};

// Plays a battle as the drawing thread does, frame by frame (or with late passes).
BattleOutcome Play(Fixture& F, std::mt19937& rng, bool latePasses) {
    BattleOutcome out;
    const int duration = F.plan.duration;
    for (int frame = 0;;) {
        const int f = std::min(frame, duration - 1);
        const int p = frame / 75;
        for (int side = 0; side < 2; ++side) {
            if (F.plan.PlanValue(side, p) == 3) continue;
            DrawFormation(F.c, f, side, p);
            if (F.sides[1 - side].animation == 83 && F.plan.PlanValue(side, p) == 2)
                DrawType83Arrival(F.c, f - 75 * p, side);
        }
        ReportMissedArrivals(F.c, frame);
        if (frame >= duration) break;
        frame += latePasses ? 1 + static_cast<int>(rng() % 3) : 1;
    }
    for (int side = 0; side < 2; ++side) {
        const BRCVSideState& o = F.sides[1 - side];
        for (int j = 0; j < kCvMachines; ++j)
            if (o.target[j] >= 0 && o.shot[j] && !o.landed[j]) ++out.unlandedHits[side];
        for (const std::string& d : F.diagnostics)
            if (d.find("reach side " + std::to_string(side)) != std::string::npos) ++out.reported[side];
    }
    return out;
}

// Instrumented builds run many times slower: they take every eighth pair (still every category
// and every animation type, each with an eighth of the others).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kPairStride = 8;
#else
constexpr int kPairStride = 1;
#endif

// Every category against every animation type, as shooter and as target, with generated
// records: nothing is written outside a surface, every hit is booked at most once, the losses
// shown are those of the record, and a hit that is not shown is reported.
TEST(AnimBattle, EveryCategoryAndAnimationTypeAddsUpToTheRecord) {
    int missed = 0;
    std::map<std::pair<int, int>, int> missedPairs;  // (target category, shooter type)
    for (int category = 0; category < kCvCategoryCount; ++category)
        for (int type = 0; type < kCvAnimationTypes; ++type) {
            if ((category + type) % kPairStride != 0) continue;
            std::mt19937 rng(static_cast<unsigned>(category * 131 + type));
            std::vector<BRCVUnitRecord> units(3);
            units[1].category = category;
            units[1].layer = static_cast<int>(rng() % 5);
            units[1].arms[0] = {type, static_cast<int>(rng() % 80) - 20, static_cast<int>(rng() % 60) - 10};
            units[2].category = (category + type) % kCvCategoryCount;
            units[2].layer = static_cast<int>(rng() % 5);
            units[2].arms[0] = {(type * 7 + category) % kCvAnimationTypes, 30, 20};
            if (rng() % 2) std::swap(units[1], units[2]);
            BRCVFightRecord r;
            for (int s = 0; s < 2; ++s) {
                BRCVFightEntry& e = r.side[s];
                e.weapon = s;
                e.arm = 0;
                e.country = rng() % 12 == 0 ? kCvHiddenOwner : s;
                e.terrain = rng() % 4 == 0 ? 55 : 1 + static_cast<int>(rng() % 57);
                e.machinesBefore = 1 + static_cast<int>(rng() % 10);
                e.machinesAfter = static_cast<int>(rng() % (e.machinesBefore + 1));
                e.critical = static_cast<uint8_t>(rng() % 2);
                e.counterAtRange = static_cast<uint8_t>(rng() % 3 == 0);
            }
            for (int s = 0; s < 2; ++s)
                r.side[s].hits =
                    r.side[1 - s].machinesBefore - r.side[1 - s].machinesAfter + static_cast<int>(rng() % 3);
            // Small sheets keep the run short; one battle in twenty has full-size sheets and a
            // background to copy.
            const bool big = (category + type) % 20 == 0;
            Fixture F(big ? 420 : 24);
            SetupBattle(r, units, rng, F.sides, F.plan);
            for (int s = 0; s < 2; ++s) {
                BRCVSideState& st = F.sides[s];
                st.unitPicture = kUnit, st.weaponPicture = kWeapon, st.explosionA = kExplA,
                st.explosionB = kExplB;
                for (int k = 0; k < 4; ++k) st.effects[k] = kEffect0 + k;
                st.extraBackgrounds[0] = 0, st.extraBackgrounds[1] = 0, st.backgroundSlot = 0;
                for (int slot = 0; slot < kCvSoundSlots; ++slot) st.sounds[slot] = 10 * s + slot;
            }
            if (big) {
                F.background.width = 1500;
                F.background.height = 300;
                F.background.pixels.assign(1500 * 300, Rgb555(4, 8, 12));
            }
            F.c.wide[0] = F.plan.wide[0];
            F.c.wide[1] = F.plan.wide[1];
            GuardedSurface wideSurface(kCvWideWidth);
            for (int s = 0; s < 2; ++s)
                if (F.plan.wide[s]) F.c.targets[s] = &wideSurface.view;
            const int before[2] = {F.sides[0].machinesBefore, F.sides[1].machinesBefore};
            const int after[2] = {F.sides[0].machinesAfter, F.sides[1].machinesAfter};
            const BattleOutcome out = Play(F, rng, type % 3 == 0);
            const std::string what = "category " + std::to_string(category) + " type " + std::to_string(type);
            ASSERT_TRUE(F.surfaces[0].GuardsIntact() && F.surfaces[1].GuardsIntact() &&
                        wideSurface.GuardsIntact())
                << what;
            for (int s = 0; s < 2; ++s) {
                const BRCVSideState& me = F.sides[s];
                const BRCVSideState& o = F.sides[1 - s];
                int landed = 0, dead = 0;
                for (int j = 0; j < kCvMachines; ++j) landed += o.landed[j];
                for (int i = 0; i < kCvMachines; ++i) {
                    ASSERT_GE(me.hitPoints[i], 0) << what;
                    dead += me.present[i] && me.hitPoints[i] == 0;
                }
                // One hit sound per booking: a shot booked twice would sound twice.
                EXPECT_EQ(F.Plays(s, 4), landed) << what << " side " << s;
                bool receives = false;
                for (int p = 0; p < kCvPhases; ++p) receives = receives || F.plan.PlanValue(s, p) == 2;
                if (!receives) continue;
                // Every hit not shown is reported once.
                EXPECT_EQ(out.reported[s], out.unlandedHits[s]) << what << " side " << s;
                const bool shownAll = out.unlandedHits[s] == 0;
                if (SceneOf(me.category, o.animation) == SceneKind::None) continue;
                if (!shownAll) {
                    ++missed;
                    ++missedPairs[{me.category, o.animation}];
                    continue;
                }
                if (IsCountedCategory(me.category))
                    EXPECT_EQ(me.hitPoints[0], after[s]) << what << " side " << s;
                else
                    EXPECT_EQ(dead, before[s] - after[s]) << what << " side " << s;
            }
        }
    // The pairs whose arrivals can miss their phase (the Parts' timings), for the record.
    std::string list;
    for (const auto& [pair, n] : missedPairs)
        list += " (" + std::to_string(pair.first) + "," + std::to_string(pair.second) + ")";
    RecordProperty("missed_arrivals", std::to_string(missed));
    RecordProperty("missed_pairs", list);
}

}  // namespace
