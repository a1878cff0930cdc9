// The formation scenes: one side's window for one frame, by the side's category.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battlescene/anim.h"

using namespace BRCVAnimDetail;

namespace BRCVScene {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The four parts are the pose of each machine, the source x, source y, width and height per pose,
// the window position of each machine, and the offset of the explosion per pose. Low machine
// numbers have the larger pictures and are drawn last, on top.
const FormationTable kMovingA = {{0, 0, 1, 1, 2, 2, 3, 3, 3, 3},
                                 {{0, 0, 160, 80}, {160, 0, 136, 68}, {160, 68, 112, 56}, {0, 80, 88, 44}},
                                 {{320, 162},
                                  {88, 146},
                                  {272, 144},
                                  {242, 129},
                                  {40, 128},
                                  {10, 113},
                                  {360, 62},
                                  {296, 48},
                                  {128, 46},
                                  {64, 32}},
                                 {{28, -32}, {18, -42}, {-2, -50}, {0, -40}}};
// Start and end keep the y values of kMovingA, so the pass through a wide window is purely
// horizontal.
const int kMovingAWideStart[10][2] = {{1316, 162}, {1084, 146}, {1268, 144}, {1238, 129}, {1036, 128},
                                      {1000, 113}, {1352, 62},  {1288, 48},  {1056, 46},  {992, 32}};
const int kMovingAWideEnd[10][2] = {{-160, 162}, {-400, 146}, {-130, 144}, {-160, 129}, {-360, 128},
                                    {-390, 113}, {-88, 62},   {-160, 48},  {-380, 46},  {-440, 32}};
const FormationTable kMovingB = {{0, 0, 1, 1, 2, 2, 3, 3, 3, 3},
                                 {{0, 0, 220, 80}, {220, 0, 188, 68}, {220, 68, 154, 56}, {0, 80, 122, 44}},
                                 {{280, 162},
                                  {68, 146},
                                  {252, 144},
                                  {222, 129},
                                  {20, 128},
                                  {0, 113},
                                  {340, 62},
                                  {276, 48},
                                  {108, 46},
                                  {44, 32}},
                                 {{28, -32}, {18, -42}, {-2, -50}, {0, -40}}};
// The end of this pass is kMovingB.pos, and each machine starts exactly 496 pixels to the right of
// it (776 - 280, 564 - 68), so the formation keeps its shape.
const int kMovingBWideStart[10][2] = {{776, 162}, {564, 146}, {748, 144}, {718, 129}, {516, 128},
                                      {496, 113}, {836, 62},  {772, 48},  {604, 46},  {540, 32}};
// Each rectangle is the first of four rows that RecoilFormation steps through. Poses 0 and 1 take
// 4 x 80 = 320 and 4 x 68 = 272 pixels of height, which is why poses 3 and 2 start at y 320 and
// 272.
const FormationTable kRecoil = {{0, 0, 0, 0, 1, 1, 2, 2, 3, 3},
                                {{0, 0, 160, 80}, {160, 0, 136, 68}, {160, 272, 112, 56}, {0, 320, 88, 44}},
                                {{320, 150},
                                 {88, 134},
                                 {272, 118},
                                 {232, 104},
                                 {40, 102},
                                 {0, 88},
                                 {352, 77},
                                 {296, 69},
                                 {120, 66},
                                 {64, 58}},
                                {{28, -15}, {18, -24}, {20, -6}, {12, -19}}};
// The pose list uses only 0 and 1, so the empty rectangles for 2 and 3 are not reached. The same
// holds for the other fixed tables.
const FormationTable kFixedA = {{0, 0, 0, 1, 1, 1, 1, 1, 1, 1},
                                {{0, 0, 160, 80}, {160, 0, 136, 68}, {0, 0, 0, 0}, {0, 0, 0, 0}},
                                {{16, 186},
                                 {320, 186},
                                 {176, 180},
                                 {304, 168},
                                 {48, 162},
                                 {184, 152},
                                 {330, 138},
                                 {24, 135},
                                 {136, 127},
                                 {280, 120}},
                                {{0, -40}, {0, -27}, {0, 0}, {0, 0}}};
const FormationTable kFixedB = {{0, 0, 0, 1, 1, 1, 1, 1, 1, 1},
                                {{0, 0, 160, 160}, {160, 0, 136, 136}, {0, 0, 0, 0}, {0, 0, 0, 0}},
                                {{16, 112},
                                 {176, 108},
                                 {336, 104},
                                 {60, 100},
                                 {304, 100},
                                 {184, 100},
                                 {360, 88},
                                 {24, 80},
                                 {136, 72},
                                 {280, 64}},
                                {{0, 40}, {0, 30}, {0, 0}, {0, 0}}};
// The positions are those of kFixedA moved 26 pixels to the left, with wider cells.
const FormationTable kFixedC = {{0, 0, 0, 1, 1, 1, 1, 1, 1, 1},
                                {{0, 0, 220, 80}, {220, 0, 188, 68}, {0, 0, 0, 0}, {0, 0, 0, 0}},
                                {{-10, 186},
                                 {294, 186},
                                 {150, 180},
                                 {278, 168},
                                 {22, 162},
                                 {158, 152},
                                 {304, 138},
                                 {-2, 135},
                                 {110, 127},
                                 {254, 120}},
                                {{30, -40}, {26, -27}, {0, 0}, {0, 0}}};
// The positions are those of kFixedB moved 16 pixels to the left, with wider cells.
const FormationTable kFixedD = {{0, 0, 0, 1, 1, 1, 1, 1, 1, 1},
                                {{0, 0, 220, 160}, {220, 0, 188, 136}, {0, 0, 0, 0}, {0, 0, 0, 0}},
                                {{0, 112},
                                 {160, 108},
                                 {320, 104},
                                 {44, 100},
                                 {288, 100},
                                 {168, 100},
                                 {344, 88},
                                 {8, 80},
                                 {120, 72},
                                 {264, 64}},
                                {{30, 40}, {26, 30}, {0, 0}, {0, 0}}};

const int kSalvoStart[10][2] = {{360, 0}, {280, 0}, {320, 0}, {240, 0}, {420, 0},
                                {200, 0}, {480, 0}, {120, 0}, {160, 0}, {480, 60}};
// How many steps of 24 pixels a machine has flown from kSalvoStart when it is met. Machine 0
// starts at (360, 0) and takes 3 steps, so it is met at (288, 72).
const int kSalvoRows[10] = {3, 5, 4, 4, 4, 4, 3, 2, 3, 2};
const int kSalvo82Rows[10] = {6, 3, 4, 4, 4, 4, 3, 2, 3, 2};

// One frame of one side.
struct Frame {
    BRCVAnimContext& c;
    // f is the frame of the whole scene, p the phase and t the frame inside that phase of 75
    // frames: frame 100 in phase 1 gives t = 25. v is the plan's value for this side: 1 while it
    // fires, 2 while the other side's shots arrive.
    int f, s, p, v, t;
    BRCVSideState& me;
    BRCVSideState& o;
    const BRCVSprite* unit;

    // Dereferences the plan and both sides, which DrawFormation checks before it builds a Frame.
    Frame(BRCVAnimContext& ctx, int frame, int side, int phase)
        : c(ctx),
          f(frame),
          s(side),
          p(phase),
          v(ctx.plan->PlanValue(side, phase)),
          t(frame - 75 * phase),
          me(*ctx.sides[side]),
          o(*ctx.sides[1 - side]),
          unit(SpriteAt(ctx, me.unitPicture)) {}

    BRCVSurface& T() { return *c.targets[s]; }
    bool Incoming() const { return v == 2 && o.animation != 0; }
    // Negative until the delay has passed: t = 10 with a delay of 47 gives 10 - 17 = -7. The
    // delays of this side are used even when i is the number of an enemy shot.
    int ShotTime(int i) const { return t - me.delay[i] % 30; }

    // Books enemy shot j at the aim point when its arrival answers true for the first time.
    void Book(int time, int xa, int ya, int pose, int j, int interception, int32_t& hp, int32_t& hitFrame) {
        // DrawImpact is called on every frame, because it draws as well as reports. The landed
        // mark below keeps a shot that goes on reporting its arrival from being booked twice.
        const bool arrived = DrawImpact(c, time, s, xa, ya, pose, o.shot[j], j, interception);
        if (!arrived || o.landed[j]) return;
        StartCriticalBlink(me, f);
        o.landed[j] = 1;
        // Points stop at zero: 3 points and a shot of 5 leave 0. Shots landing on a machine that
        // is already destroyed keep its hit frame, so its fall and explosion do not start again,
        // but they still count as landed and are heard.
        if (hp > 0) {
            hp = std::max(0, hp - o.shot[j]);
            hitFrame = f;
        }
        Play(c, me.sounds[4], 4);
    }
    // Books every enemy shot aimed at machine i at the centre of its picture rect r placed at (x, y).
    void BookAtCentre(int i, int x, int y, const int* r, int pose) {
        for (int j = 0; j < kCvMachines; ++j)
            if (o.target[j] == i)
                Book(ShotTime(j), x + r[2] / 2, y + r[3] / 2, pose, j, 0, me.hitPoints[i], me.hitFrame[i]);
    }
    void Picture(int x, int y, int w, int h, int sx, int sy) {
        BlitSprite(T(), unit, x, y, w, h, sx, sy, s, true);
    }
    void Blended(int x, int y, int w, int h, int sx, int sy, int level) {
        // Callers pass hit frame + 16 - f, which fades a destroyed picture over 16 frames: 16 on
        // the frame of the hit, 1 at 15 frames later, then nothing.
        if (level > 0) BlitBlended(T(), unit, x, y, w, h, sx, sy, std::min(level, 16), s);
    }
    // The latest hit frame over the ten slots (the first maximum), -1 none.
    int LatestHit() const {
        int best = -1;
        for (int j = 0; j < kCvMachines; ++j)
            if (me.hitFrame[j] > best) best = me.hitFrame[j];
        return best;
    }
};

int BobOf(const BRCVSideState& me, int i, int f) {
    // A destroyed machine gets a fixed phase, so its bobbing freezes while it falls. A live one
    // runs with the frame, shifted by its wobble so that the machines do not move in step. Early
    // frames can make g negative, which Bob answers with 0.
    int g = me.hitPoints[i] < 1 ? me.hitFrame[i] + me.wobble[i] : f - 2 * me.wobble[i];
    return Bob(g % 270, me.lean[i]);
}

void MovingFormation(Frame& F, SceneKind kind) {
    const FormationTable& tab = Formation(kind);
    const bool wide = F.c.wide[F.s];
    DrawBackground(F.c, F.f, F.s, true, true, 0);
    const int(*start)[2] = wide ? WideStart(kind) : nullptr;
    const int(*end)[2] = wide ? WideEnd(kind) : nullptr;
    // From the last machine to the first, so that the larger pictures in front cover those behind.
    for (int i = kCvMachines - 1; i >= 0; --i) {
        const int pose = tab.pose[i];
        const int* r = tab.rect[pose];
        int x = tab.pos[i][0], y = tab.pos[i][1];
        if (start && end) {
            // A straight line over 150 frames, then from the start again. Machine 0 of kMovingA
            // goes from 1316 to -160 and is at 1316 - 738 = 578 on frame 75.
            const int k = F.f % 150;
            x = start[i][0] + (end[i][0] - start[i][0]) * k / 150;
            y = start[i][1] + (end[i][1] - start[i][1]) * k / 150;
        }
        const int b = BobOf(F.me, i, F.f);
        const bool alive = F.me.hitPoints[i] > 0;
        if (alive) F.Picture(x, y + b, r[2], r[3], r[0], r[1]);
        if (F.v == 1 && alive && F.me.animation != 0) DrawFire(F.c, F.ShotTime(i), F.s, x, y + b, pose, i);
        if (!F.Incoming()) continue;
        // Must come before the hit frame is read, so that a shot landing now shows its explosion
        // on this same frame.
        F.BookAtCentre(i, x, y, r, pose);
        const int h = F.me.hitFrame[i];
        if (h < 0) continue;
        int k = 0;
        if (F.me.hitPoints[i] <= 0) {
            // A destroyed machine holds its place for 8 frames, then falls 8 pixels right and 4
            // down per frame. At 12 frames after the hit k is 4: 32 right, 16 down, at level 4.
            // The explosion uses the same k and moves along.
            k = std::max(F.f - h - 8, 0);
            F.Blended(x + 8 * k, y + b + 4 * k, r[2], r[3], r[0], r[1], h + 16 - F.f);
        }
        // pose / 3 gives the small explosion to pose 3 alone.
        DrawExplosionTall(F.c, F.f - h, F.s, x + 8 * k + tab.explode[pose][0],
                          y + b + 4 * k + tab.explode[pose][1], pose / 3);
    }
}

void RecoilFormation(Frame& F) {
    const FormationTable& tab = kRecoil;
    DrawBackground(F.c, F.f, F.s, false, false, 0);
    for (int i = kCvMachines - 1; i >= 0; --i) {
        const int pose = tab.pose[i];
        const int* r = tab.rect[pose];
        const int x = tab.pos[i][0], y = tab.pos[i][1];
        const bool alive = F.me.hitPoints[i] > 0;
        // As in BobOf, a destroyed machine keeps a fixed phase, while a live one repeats a cycle
        // of 120 frames.
        const int n = (alive ? F.me.wobble[i] + F.f : F.me.hitFrame[i] + F.me.wobble[i]) % 120;
        const int rr = Recoil(n, F.me.lean[i]);
        // Steps through the four rows of the sheet, one per frame; the delay makes the machines
        // start on different rows.
        const int sy = r[1] + ((F.f + F.me.delay[i]) % 4) * r[3];
        if (alive) F.Picture(x, y + rr, r[2], r[3], r[0], sy);
        if (F.v == 1 && alive && F.me.animation != 0) DrawFire(F.c, F.ShotTime(i), F.s, x, y + rr, pose, i);
        if (!F.Incoming()) continue;
        F.BookAtCentre(i, x, y, r, pose);
        const int h = F.me.hitFrame[i];
        if (h < 0) continue;
        if (F.me.hitPoints[i] <= 0) F.Blended(x, y + rr, r[2], r[3], r[0], sy, h + 16 - F.f);
        DrawExplosionShort(F.c, F.f - h, F.s, x + tab.explode[pose][0], y + tab.explode[pose][1] + rr,
                           pose / 2);
    }
}

void FixedFormation(Frame& F, SceneKind kind) {
    const FormationTable& tab = Formation(kind);
    DrawBackground(F.c, F.f, F.s, false, false, 0);
    const int cat = F.me.category, a = F.me.animation;
    // Chooses the second row of pictures, directly below the first, by category and animation; for
    // category 12 the other side's background counts as well.
    const bool secondRow = (cat == 12 && (a == 23 || (a >= 36 && a <= 45)) && F.o.background == 56) ||
                           ((cat == 13 || cat == 15) && In(a, {22, 31, 32, 51, 52}));
    for (int i = kCvMachines - 1; i >= 0; --i) {
        const int pose = tab.pose[i];
        const int* r = tab.rect[pose];
        const int x = tab.pos[i][0], y = tab.pos[i][1];
        const int sy = r[1] + (secondRow ? r[3] : 0);
        // On this background the lowest rows are left out, 20 pixels at a scale of 100, scaled
        // with the pose. The aim point still uses the full rectangle.
        const int h = F.me.background == kCvShallowsBackground ? r[3] - Scale(pose) * 20 / 100 : r[3];
        const bool alive = F.me.hitPoints[i] > 0;
        if (alive) F.Picture(x, y, r[2], h, r[0], sy);
        if (F.v == 1 && alive && a != 0) DrawFire(F.c, F.ShotTime(i), F.s, x, y, pose, i);
        if (!F.Incoming()) continue;
        F.BookAtCentre(i, x, y, r, pose);
        const int hf = F.me.hitFrame[i];
        if (hf < 0) continue;
        if (F.me.hitPoints[i] <= 0) F.Blended(x, y, r[2], h, r[0], sy, hf + 16 - F.f);
        DrawExplosionBroad(F.c, F.f - hf, F.s, x + tab.explode[pose][0], y + tab.explode[pose][1], pose);
    }
}

void SinglePicture(Frame& F) {
    BRCVSideState& me = F.me;
    // In a wide window the picture crosses from 1000 to the left within 150 frames: 1000 - 660 =
    // 340 on frame 75. With animation 83 in its firing phase it goes from 500 to -320 over 75
    // frames of the whole scene, not of the phase. Otherwise it stands at 80.
    const int x = F.c.wide[F.s]                      ? 1000 - (1320 * (F.f % 150)) / 150
                  : (me.animation == 83 && F.v == 1) ? 500 - (820 * F.f) / 75
                                                     : 80;
    const int b = BobOf(me, 0, F.f);
    const int y = 75;
    // With animation 83 the picture is shown in the firing phase alone; at other times there is
    // just the unmoving background.
    if (me.animation == 83 && F.v != 1) {
        DrawBackground(F.c, F.f, F.s, false, false, 0);
        return;
    }
    DrawBackground(F.c, F.f, F.s, true, true, 0);
    // In this pairing each shot keeps its own hit frame, so several explosions run side by side,
    // while all of them take points from the single machine 0.
    if (F.o.animation == 82 && me.category == 8) {
        if (me.hitPoints[0] >= 1) F.Picture(x, y + b, 320, 120, 0, 0);
        for (int j = 0; j < kCvMachines; ++j)
            if (F.o.target[j] == 0)
                F.Book(F.ShotTime(j), me.wobble[j] % 20 + x + 150, b + me.lean[j] % 30 + 135, 0, j, 0,
                       me.hitPoints[0], me.hitFrame[j]);
        for (int j = 0; j < kCvMachines; ++j) {
            const int h = me.hitFrame[j];
            if (h < 0) continue;
            int k = 0;
            if (me.hitPoints[0] <= 0) {
                // Worked out per hit, so each explosion drifts from its own start.
                k = std::max(F.f - h - 8, 0);
                F.Blended(x + 6 * k, y + b + k, 320, 120, 0, 0, h + 16 - F.f);
            }
            DrawExplosionTall(F.c, F.f - h, F.s, x + 80 + 6 * k + me.wobble[j] % 50,
                              y + b + k + me.lean[j] % 20 - 10, 0);
        }
        return;
    }
    const bool alive = me.hitPoints[0] >= 1;
    if (alive) F.Picture(x, y + b, 320, 120, 0, 0);
    if (F.v == 1 && alive && me.animation != 0)
        for (int i = 0; i < kCvMachines; ++i) {
            // These animations start at the picture's corner, where the muzzle offset applies; the
            // others are scattered around a fixed point by wobble and lean.
            const bool atPicture = In(me.animation, {16, 17, 82});
            // The ten shots are all passed as machine 0, so they share its flags and the shot
            // sound plays once for the group.
            DrawFire(F.c, F.ShotTime(i), F.s, atPicture ? x : x - 5 + me.wobble[i] % 10,
                     atPicture ? y + b : b + 70 + me.lean[i] % 10, 0, 0);
        }
    if (!F.Incoming()) return;
    // All shots share hit frame 0 here, so a later landing restarts the one explosion as long as
    // points are left.
    for (int j = 0; j < kCvMachines; ++j)
        if (F.o.target[j] == 0)
            F.Book(F.ShotTime(j), x + 150 + me.wobble[j] % 20, b + 125 + me.lean[j] % 20, 0, j, 0,
                   me.hitPoints[0], me.hitFrame[0]);
    const int h = me.hitFrame[0];
    if (h < 0) return;
    int k = 0;
    if (me.hitPoints[0] <= 0) {
        k = std::max(F.f - h - 8, 0);
        F.Blended(x + 6 * k, y + b + k, 320, 120, 0, 0, h + 16 - F.f);
    }
    DrawExplosionTall(F.c, F.f - h, F.s, x + 105 + 6 * k, y + b + k, 0);
}

void CrossingPictureA(Frame& F) {
    BRCVSideState& me = F.me;
    const int x = CrossingX(F.f, F.c.plan->duration, me.category);
    const bool alive = me.hitPoints[0] >= 1;
    if (F.v == 1) {
        // From frame 30 of the phase the view leaves the machine and shows the descent. Dispatch
        // switches animations 72 and 73 at the same frame, so both limits must change together.
        if ((me.animation == 72 || me.animation == 73) && F.t >= 30) {
            DrawBackground(F.c, F.f, F.s, false, false, 1);
        } else {
            DrawBackground(F.c, F.f, F.s, false, true, 0);
            if (alive) F.Picture(x, 100, 360, 160, 0, 0);
        }
        // Uses the phase time without a delay: the picture stands for one machine that fires once.
        if (alive && me.animation != 0) DrawFire(F.c, F.t, F.s, x, 100, 0, 0);
        return;
    }
    DrawBackground(F.c, F.f, F.s, false, true, 0);
    if (!F.Incoming()) {
        if (alive) F.Picture(x, 100, 360, 160, 0, 0);
        return;
    }
    // alive was read before the shots are booked, so on the frame of the last hit the full picture
    // is still drawn and the fade begins one frame later.
    if (!alive)
        F.Blended(x, 100, 360, 160, 0, 0, F.LatestHit() + 16 - F.f);
    else
        F.Picture(x, 100, 360, 160, 0, 0);
    // The misses first, then the hits, so that the hits are drawn over them.
    for (int pass = 0; pass < 2; ++pass)
        for (int j = 0; j < kCvMachines; ++j)
            if (F.o.target[j] == 0 && (F.o.shot[j] != 0) == (pass == 1))
                F.Book(F.ShotTime(j), x + 2 * me.wobble[j] + 12, 206, 0, j, 0, me.hitPoints[0],
                       me.hitFrame[j]);
    // Chooses the column over the burst for these enemy animations, except against category 22.
    const bool splash = In(F.o.animation, {13, 72, 73, 76, 77}) && me.category != 22;
    for (int j = 0; j < kCvMachines; ++j) {
        const int h = me.hitFrame[j];
        if (h < 0) continue;
        if (splash)
            DrawSplash(F.c, F.f - h, F.s, x + 2 * me.wobble[j] + 68, 154);
        else
            DrawBurst(F.c, F.f - h, F.s, x + 2 * me.wobble[j] - 60, 160);
    }
}

void CrossingPictureB(Frame& F) {
    BRCVSideState& me = F.me;
    const int x = CrossingX(F.f, F.c.plan->duration, -1);
    const bool alive = me.hitPoints[0] >= 1;
    const int a = me.animation;
    int extra = 0;
    if (F.v == 1) {
        // The same limits as in FireFromBelow, FireFromBelowB and FireThreeStage: frame 40 for one
        // change of view, 22 and 45 for two. If they differ, a stage is drawn over the wrong
        // background.
        if (In(a, {74, 78, 79, 80}) && F.t >= 40) extra = 1;
        if (a == 75 && F.t >= 22) extra = F.t >= 45 ? 2 : 1;
    }
    if (extra) {
        DrawBackground(F.c, F.f, F.s, false, false, extra);
    } else {
        DrawBackground(F.c, F.f, F.s, false, false, 0);
        if (alive)
            F.Picture(x, 80, 360, 160, 0, 0);
        else
            F.Blended(x, 80, 360, 160, 0, 0, F.LatestHit() + 16 - F.f);
    }
    if (F.v == 1 && alive && a != 0) DrawFire(F.c, F.t, F.s, x, 80, 0, 0);
    if (!F.Incoming()) return;
    for (int j = 0; j < kCvMachines; ++j)
        if (F.o.target[j] == 0)
            F.Book(F.ShotTime(j), x + 4 * (F.o.wobble[j] % 40) - 8, 3 * (F.o.lean[j] % 10) + 171, 0, j, 0,
                   me.hitPoints[0], me.hitFrame[j]);
    // Reads the points again instead of using alive, so that a machine destroyed on this frame
    // gets the large scattered blast at once. It is timed from the latest hit and replaces the
    // blasts of the single shots.
    if (me.hitPoints[0] < 1) {
        const int latest = F.LatestHit();
        if (latest >= 0) DrawBlast(F.c, F.f - latest, F.s, x + 112, 180, 1);
        return;
    }
    for (int j = 0; j < kCvMachines; ++j) {
        const int h = me.hitFrame[j];
        if (h < 0) continue;
        // The same wobble of the enemy shot as in its aim point above, so the blast appears where
        // the shot came in.
        const int w = F.o.wobble[j] % 40;
        DrawBlast(F.c, F.f - h, F.s, x + 4 * w - 8, w + 136, 0);
    }
}

void StillPicture(Frame& F) {
    BRCVSideState& me = F.me;
    DrawBackground(F.c, F.f, F.s, false, false, 0);
    const bool alive = me.hitPoints[0] >= 1;
    if (F.v == 1) {
        if (alive) F.Picture(60, 62, 360, 160, 0, 0);
        if (alive && me.animation != 0) DrawFire(F.c, F.t, F.s, 60, 62, 0, 0);
        return;
    }
    if (!F.Incoming()) {
        if (alive) F.Picture(60, 62, 360, 160, 0, 0);
        return;
    }
    if (alive)
        F.Picture(60, 62, 360, 160, 0, 0);
    else if (me.hitFrame[0] >= 0)
        F.Blended(60, 62, 360, 160, 0, 0, me.hitFrame[0] + 16 - F.f);
    for (int j = 0; j < kCvMachines; ++j)
        if (F.o.target[j] == 0)
            F.Book(F.ShotTime(j), 2 * me.wobble[j] + 72, 168, 0, j, 0, me.hitPoints[0], me.hitFrame[j]);
    // One burst per landed shot, at the x its wobble gave the aim point, less 72.
    for (int j = 0; j < kCvMachines; ++j)
        if (me.hitFrame[j] >= 0) DrawBurst(F.c, F.f - me.hitFrame[j], F.s, 2 * me.wobble[j], 134);
}

// The drift of a machine of the salvo after a hit at frame h.
void SalvoDrift(const Frame& F, int i, int h, int& dx, int& dy) {
    // Grows with the frames since the hit. After 5 frames a wobble of 4 and a lean of 3 give dx =
    // 3 * 5 * 6 + 12 = 102 and dy = 3 * 5 * 7 + 12 = 117. The callers add dx and subtract dy, so
    // the machine is thrown up and to the right.
    dx = 3 * (F.f - h) * (F.me.wobble[i] % 6 + 2) + 12;
    dy = 3 * (F.f - h) * (F.me.lean[i] % 4 + 4) + 12;
}

void Salvo(Frame& F) {
    BRCVSideState& me = F.me;
    DrawBackground(F.c, F.f, F.s, true, true, 0);
    // Without an enemy animation nobody shoots back, so the machines simply fly through, timed by
    // the frame of the scene rather than of the phase.
    if (F.o.animation == 0) {
        if (F.v != 1) return;
        for (int i = 0; i < kCvMachines; ++i) {
            const int d = F.f - me.delay[i] % 30;
            const int x = kSalvoStart[i][0], y = kSalvoStart[i][1];
            // The test on the height keeps a machine hidden until it has entered at the top edge.
            if (me.hitPoints[i] > 0 && y + 24 * d > 0) F.Picture(x - 24 * d, y + 24 * d, 18, 18, 0, 0);
        }
        return;
    }
    if (F.v != 2) return;
    for (int i = kCvMachines - 1; i >= 0; --i) {
        // The delay modulo 20 and the fixed 10 spread the entries over the phase. At u = m the
        // machine stands exactly at the point where its shots are aimed below.
        const int u = F.t - me.delay[i] % 20 - 10;
        const int x = kSalvoStart[i][0], y = kSalvoStart[i][1], m = kSalvoRows[i];
        if (me.hitPoints[i] > 0 && y + 24 * u > 0) F.Picture(x - 24 * u, y + 24 * u, 18, 18, 0, 0);
        for (int j = 0; j < kCvMachines; ++j)
            if (F.o.target[j] == i)
                F.Book(u - m + 1, x - 24 * m, y + 24 * m, 0, j, 1, me.hitPoints[i], me.hitFrame[i]);
        const int h = me.hitFrame[i];
        if (h < 0) continue;
        int dx, dy;
        SalvoDrift(F, i, h, dx, dy);
        if (me.hitPoints[i] <= 0) F.Blended(x - 24 * u + dx, y + 24 * u - dy, 18, 18, 0, 0, h + 16 - F.f);
        DrawExplosionTall(F.c, F.f - h, F.s, x - 24 * u + dx - 44, y + 24 * u - dy - 83, 0);
    }
}

void SalvoAgainst82(Frame& F) {
    BRCVSideState& me = F.me;
    DrawBackground(F.c, F.f, F.s, true, true, 0);
    for (int i = kCvMachines - 1; i >= 0; --i) {
        int j = i;
        // The first enemy shot aimed at this machine sets its timing; a machine nobody aims at
        // uses the shot of its own number.
        for (int k = 0; k < kCvMachines; ++k)
            if (F.o.target[k] == i) {
                j = k;
                break;
            }
        const int x = kSalvoStart[i][0], y = kSalvoStart[i][1], m = kSalvo82Rows[i];
        // Sets the flight so that the machine reaches its meeting point when the shot is 16 frames
        // old, the frame at which FireBeam is at its full level. With m = 6 and a delay of 10, d
        // is 6 on frame 26.
        const int d = m + F.f - F.o.delay[j] % 30 - 16;
        if (me.hitPoints[i] > 0 && F.v == 1 && y + 24 * d > 0)
            F.Picture(x - 24 * d, y + 24 * d, 18, 18, 0, 0);
        for (int k = 0; k < kCvMachines; ++k)
            if (F.o.target[k] == i)
                F.Book(d - m + 16, 0, y + 24 * m, 0, k, 0, me.hitPoints[i], me.hitFrame[i]);
        const int h = me.hitFrame[i];
        if (h < 0) continue;
        int dx = 0, dy = 0;
        if (me.hitPoints[i] <= 0) {
            SalvoDrift(F, i, h, dx, dy);
            F.Blended(x - 24 * d + dx, y + 24 * d - dy, 18, 18, 0, 0, h + 16 - F.f);
        }
        DrawExplosionTall(F.c, F.f - h, F.s, x - 24 * d + dx - 44, y + 24 * d - dy - 83, 0);
    }
}

// One frame of an explosion strip: frame k of height h from row k x h.
void Strip(BRCVAnimContext& c, int side, int sprite, int k, int x, int y, int w, int h) {
    // A strip has eight cells. Frames outside it draw nothing, so callers can let their time run
    // on after the end.
    if (k < 0 || k >= 8) return;
    BlitSprite(*c.targets[side], SpriteAt(c, sprite), x, y, w, h, 0, k * h, side, true);
}

}  // namespace

SceneKind SceneOf(int c, int otherAnimation) {
    // The category alone decides, except for 31, where the enemy animation picks the variant. A
    // category not listed gives None, for which DrawFormation draws nothing, not even a
    // background.
    if (In(c, {0, 2, 4, 6})) return SceneKind::MovingA;
    if (c == 3) return SceneKind::MovingB;
    if (c == 5) return SceneKind::Recoil;
    if (In(c, {1, 7, 8, 9, 36, 37})) return SceneKind::Single;
    if (In(c, {10, 12, 13})) return SceneKind::FixedA;
    if (c == 11) return SceneKind::FixedB;
    if (c == 14 || c == 15) return SceneKind::FixedC;
    if (c == 16) return SceneKind::FixedD;
    if (c == 20 || (c >= 22 && c <= 26)) return SceneKind::CrossingA;
    if (c == 21 || (c >= 27 && c <= 29)) return SceneKind::CrossingB;
    if (c == 30 || c == 32) return SceneKind::Still;
    if (c == 31) return otherAnimation == 82 ? SceneKind::SalvoAgainst82 : SceneKind::Salvo;
    return SceneKind::None;
}

const FormationTable& Formation(SceneKind kind) {
    switch (kind) {
        case SceneKind::MovingB:
            return kMovingB;
        case SceneKind::Recoil:
            return kRecoil;
        case SceneKind::FixedA:
            return kFixedA;
        case SceneKind::FixedB:
            return kFixedB;
        case SceneKind::FixedC:
            return kFixedC;
        case SceneKind::FixedD:
            return kFixedD;
        default:
            // Also the answer for kinds that have no table of their own, so callers must pass a
            // formation kind.
            return kMovingA;
    }
}

const int (*WideStart(SceneKind kind))[2] {
    if (kind == SceneKind::MovingA) return kMovingAWideStart;
    if (kind == SceneKind::MovingB) return kMovingBWideStart;
    // No path: MovingFormation then leaves the machines at their standing positions.
    return nullptr;
}

const int (*WideEnd(SceneKind kind))[2] {
    if (kind == SceneKind::MovingA) return kMovingAWideEnd;
    // Shares the standing positions as the end of the pass, so moving them in kMovingB also moves
    // where the wide pass ends.
    if (kind == SceneKind::MovingB) return kMovingB.pos;
    return nullptr;
}

int Bob(int g, int lean) {
    // One bob takes 149 frames; outside it the machine flies level, which for BobOf is the rest of
    // its cycle of 270.
    if (g < 1 || g > 149) return 0;
    // The quarter of the bob picks its shape: swing out to 6 pixels, hold, swing back, rest at 0.
    // At g = 25 the sine gives 5.19, cut to 5; g = 38 to 74 holds 6. An even lean turns the
    // direction round.
    const int q = 4 * g / 150;
    const double angle = g * 2 * kPi / 150;
    int b = 0;
    if (q == 0)
        b = static_cast<int>(6 * std::sin(angle));
    else if (q == 1)
        b = 6;
    else if (q == 2)
        b = static_cast<int>(-6 * std::cos(angle));
    return lean % 2 == 0 ? -b : b;
}

int Recoil(int n, int lean) {
    // One sine swing of 45 frames in the cycle of 120, still for the rest. The result is cut to
    // whole pixels: n = 71 gives 2.
    if (n < 60 || n > 105) return 0;
    const int r = static_cast<int>(3 * std::sin(((n - 60) % 45) * 2 * kPi / 45));
    return lean % 2 == 0 ? -r : r;
}

int CrossingX(int f, int duration, int category) {
    if (category == 22) return 80;
    // Both cases move 140 pixels per 300 frames. The 10500 is 140 * 75, so a short scene starts as
    // if 75 frames had passed: it goes from 105 to 35 in 150 frames, while a long one starts at
    // 140.
    return duration <= 150 ? 140 - (140 * f + 10500) / 300 : 140 - (140 * f) / 300;
}

void StartCriticalBlink(BRCVSideState& side, int frame) {
    // Zero means that no blink has started, so the frame is stored plus one to keep frame 0
    // distinct. Later hits leave the first start in place.
    if (side.criticalBlink == 0) side.criticalBlink = frame + 1;
}

void DrawBackground(BRCVAnimContext& c, int frame, int side, bool scroll, bool sea, int which) {
    const BRCVSideState& me = *c.sides[side];
    // 0 is the side's own background, 1 and 2 its extra ones; any other value gives no picture and
    // so a cleared window.
    const int slot = which == 0 ? me.backgroundSlot : (which <= 2 ? me.extraBackgrounds[which - 1] : -1);
    const BRCVPicture* picture = slot >= 0 && c.background ? c.background(slot) : nullptr;
    BRCVSurface& t = *c.targets[side];
    // The background is the first layer of every frame: what it leaves uncovered (no picture,
    // or one smaller than the window) is cleared, so nothing of the previous frame stays.
    if (!picture || !picture->HasPixels()) {
        FillRect(t, 0, 0, t.width, kCvSurfaceHeight, 0, 1);
        return;
    }
    BRCVSpan spans[2];
    // The caller's wish for sea counts only on backgrounds 49 to 53.
    const bool isSea = sea && me.background >= 49 && me.background <= 53;
    const int n = BackgroundSpans(frame, side, t.width, c.wide[side], scroll, isSea, me.delay[0], spans);
    int covered = 0;
    for (int i = 0; i < n; ++i)
        covered +=
            std::max(0, std::min({spans[i].width, picture->width - spans[i].srcX, t.width - spans[i].dstX}));
    if (covered < t.width || picture->height < kCvSurfaceHeight)
        FillRect(t, 0, 0, t.width, kCvSurfaceHeight, 0, 1);
    CopyBackground(t, *picture, spans, n);
}

void DrawBlast(BRCVAnimContext& c, int t, int side, int x, int y, int scatter) {
    const BRCVSideState& me = *c.sides[side];
    if (scatter == 0) {
        if (t >= 0) Strip(c, side, me.explosionA, t / 4, x, y, 136, 110);
        return;
    }
    for (int i = 0; i < kCvMachines; ++i) {
        // The ten blasts start at different points of the strip: for i = 9 and a delay of 14 the
        // first frame gives u = 23, cell 5. A blast ends when its u reaches 32.
        const int u = i + me.delay[i] % 15 + t;
        if (u >= 0)
            Strip(c, side, me.explosionA, u / 4, x + 2 * me.wobble[i] - 100, y + me.lean[i] - 50, 136, 110);
    }
}

void DrawSplash(BRCVAnimContext& c, int t, int side, int x, int y) {
    Strip(c, side, c.sides[side]->explosionA, SplashFrame(t), x, y, 76, 105);
}

void DrawBurst(BRCVAnimContext& c, int t, int side, int x, int y) {
    // Eight cells of three frames each, so the burst is over after 24 frames.
    if (t >= 0) Strip(c, side, c.sides[side]->explosionA, t / 3, x, y, 156, 88);
}

namespace {
// Cell sizes of an explosion strip: size 0 from the first sheet, any other from the second.
struct ExplosionCells {
    int width0, height0, width1, height1;
};

void DrawExplosionSized(BRCVAnimContext& c, int t, int side, int x, int y, int size,
                        const ExplosionCells& k) {
    if (t < 0) return;
    const BRCVSideState& me = *c.sides[side];
    // The two sheets have cells of different sizes, so the sheet and the cell size must be chosen
    // together.
    if (size == 0)
        Strip(c, side, me.explosionA, t / 3, x, y, k.width0, k.height0);
    else
        Strip(c, side, me.explosionB, t / 3, x, y, k.width1, k.height1);
}
}  // namespace

void DrawExplosionTall(BRCVAnimContext& c, int t, int side, int x, int y, int size) {
    DrawExplosionSized(c, t, side, x, y, size, {140, 160, 110, 120});
}

void DrawExplosionShort(BRCVAnimContext& c, int t, int side, int x, int y, int size) {
    DrawExplosionSized(c, t, side, x, y, size, {110, 120, 70, 70});
}

void DrawExplosionBroad(BRCVAnimContext& c, int t, int side, int x, int y, int size) {
    DrawExplosionSized(c, t, side, x, y, size, {200, 120, 152, 95});
}

void DrawFormation(BRCVAnimContext& c, int f, int side, int phase) {
    // Frame and the scene functions use these pointers unchecked. The side must be 0 or 1.
    if (!c.sides[0] || !c.sides[1] || !c.plan || !c.targets[side]) return;
    // Drawing also changes the scene: hit points, hit frames and landed marks are booked while the
    // frame is drawn. A frame drawn twice does not count a shot twice, because landed is kept in
    // the side state.
    Frame F(c, f, side, phase);
    const SceneKind kind = SceneOf(F.me.category, F.o.animation);
    switch (kind) {
        case SceneKind::MovingA:
        case SceneKind::MovingB:
            MovingFormation(F, kind);
            break;
        case SceneKind::Recoil:
            RecoilFormation(F);
            break;
        case SceneKind::Single:
            SinglePicture(F);
            break;
        case SceneKind::FixedA:
        case SceneKind::FixedB:
        case SceneKind::FixedC:
        case SceneKind::FixedD:
            FixedFormation(F, kind);
            break;
        case SceneKind::CrossingA:
            CrossingPictureA(F);
            break;
        case SceneKind::CrossingB:
            CrossingPictureB(F);
            break;
        case SceneKind::Still:
            StillPicture(F);
            break;
        case SceneKind::Salvo:
            Salvo(F);
            break;
        case SceneKind::SalvoAgainst82:
            SalvoAgainst82(F);
            break;
        case SceneKind::None:
            break;
    }
}

void ReportMissedArrivals(BRCVAnimContext& c, int frame) {
    if (!c.sides[0] || !c.sides[1] || !c.plan) return;
    for (int side = 0; side < 2; ++side) {
        // The side's last arrival phase; a side that never has one is not meant to show hits.
        int last = -1;
        for (int p = 0; p < kCvPhases; ++p)
            if (c.plan->PlanValue(side, p) == 2) last = p;
        // Waits until the last arrival phase is over, or the scene ends before that: with last = 1
        // this is frame 150 or the plan's duration, whichever comes first.
        if (last < 0 || (frame < 75 * (last + 1) && frame < c.plan->duration)) continue;
        BRCVSideState& o = *c.sides[1 - side];
        for (int j = 0; j < kCvMachines; ++j) {
            // Left out are shots without a target, shots that take no points, those that have
            // landed and those already reported.
            if (o.target[j] < 0 || !o.shot[j] || o.landed[j] || (o.machineFlags[j] & kCvFlagMissReported))
                continue;
            // Set even without a diagnostic sink, so the report is made at most once per shot
            // however often this is called.
            o.machineFlags[j] |= kCvFlagMissReported;
            if (!c.diagnostic) continue;
            char line[160];
            std::snprintf(
                line, sizeof line,
                "BRCV: shot %d of side %d (animation %d) did not reach side %d (category %d) in phase %d\r\n",
                j, 1 - side, o.animation, side, c.sides[side]->category, last);
            c.diagnostic(line);
        }
    }
}

}  // namespace BRCVScene
