// The outgoing-fire animations: what a firing machine's shot looks like at its shot time, by the
// side's animation type. Shots travel towards smaller x (the attacker's window is mirrored).
#include <algorithm>
#include <cstdint>

#include "battlescene/anim.h"

using namespace BRCVAnimDetail;

namespace BRCVScene {

namespace {

// Extra x and y shift of the muzzle for a pose. Shot clamps its pose to 0..3, so Shot::pose can
// index this table without another check.
const int kPoseOffset[4][2] = {{0, 0}, {-2, -2}, {-4, -4}, {-8, -7}};

// A muzzle offset from unitdata.dat scaled by a percentage (with the rounding term added before
// the division), worked out in 64 bits and kept far outside any window but within int, so any
// value a file holds draws (clipped) instead of overflowing.
int Muzzle(int scale, int value, int round = 0) {
    constexpr int64_t kFar = int64_t{1} << 20;
    // At a scale of 80 a value of 37 gives 2960 / 100 = 29, but 30 with a rounding term of 50. The
    // division truncates towards zero, so -37 gives -29 either way.
    return static_cast<int>(std::clamp<int64_t>((int64_t{scale} * value + round) / 100, -kFar, kFar));
}

// A segmented smoke trail: (segment w, h, step, source x, x offset, y offset).
struct Smoke {
    // w is both the width of a segment and the distance to the next one, and step is how far the
    // next one is raised, so step / w has to follow the slope of the flight. source is the right
    // edge in the strip from which segments are cut leftwards, and e is the y offset.
    int w, h, step, source, xOffset, e;
};

// Holds what one firing machine needs for one frame. DrawFire builds it anew for each call and it
// keeps references to the context and both sides, so anything that must last between frames has to
// live in the side state, as machineFlags does.
struct Shot {
    BRCVAnimContext& c;
    int t, s, x, y, pose, machine;
    BRCVSideState& me;
    BRCVSideState& o;
    // Members are initialised in the order of their declaration, so pose, already clamped, must
    // stay declared above scale, which is computed from it.
    int scale;
    int mx, my;  // the muzzle, scaled
    int fx, fy;  // the muzzle, full size

    Shot(BRCVAnimContext& ctx, int time, int side, int px, int py, int ps, int m)
        : c(ctx),
          t(time),
          s(side),
          x(px),
          y(py),
          pose(std::clamp(ps, 0, 3)),
          machine(m),
          me(*ctx.sides[side]),
          o(*ctx.sides[1 - side]),
          scale(Scale(pose)) {
        // mx and my follow the scale of the pose and are rounded. fx and fy are taken at 100
        // percent, so there only the clamp in Muzzle can change the stored value.
        mx = x + Muzzle(scale, me.muzzleX, 50);
        my = y + Muzzle(scale, me.muzzleY, 50);
        fx = x + Muzzle(100, me.muzzleX);
        fy = y + Muzzle(100, me.muzzleY);
    }
    BRCVSurface& T() { return *c.targets[s]; }
    const BRCVSprite* Weapon() const { return SpriteAt(c, me.weaponPicture); }
    const BRCVSprite* Effect(int k) const { return SpriteAt(c, me.effects[k]); }
    bool Wide() const { return c.wide[s]; }
    // Folds poses 1 to 3 into 1, for pictures that come in two sizes.
    int Small() const { return std::min(pose, 1); }
    void Draw(const BRCVSprite* sp, int px, int py, int w, int h, int sx, int sy, bool forward = true) {
        BlitSprite(T(), sp, px, py, w, h, sx, sy, s, forward);
    }
    void Blend(const BRCVSprite* sp, int px, int py, int w, int h, int sx, int sy, int level) {
        // A level below 1 or an empty size draws nothing, so callers can pass fades and lengths
        // that have run down to zero. Levels above 16 count as 16.
        if (level >= 1 && w > 0 && h > 0) BlitBlended(T(), sp, px, py, w, h, sx, sy, std::min(level, 16), s);
    }
    // The last L columns of the 800-pixel trail strip of effect 0.
    void Trail(int px, int py, int length, int height, int level) {
        // A length of 160 copies source columns 640 to 799. The cap keeps 800 - length from going
        // negative, so callers may pass a longer distance.
        length = std::min(length, 800);
        if (length > 0) Blend(Effect(0), px, py, length, height, 800 - length, 0, level);
    }
    // Segments from the launcher towards the projectile at projectile x.
    void SmokeTrail(const Smoke& m, int projectileX, int level) {
        if (level < 1) return;
        const int X = fx;
        const int Y0 = fy + m.e - m.step;
        // The cap bounds the number of segments, since the muzzle can lie about a million pixels
        // away after Muzzle.
        const int L = std::min(X - m.xOffset - projectileX, 4000);
        // L is not positive until the projectile is more than xOffset away from the muzzle. A
        // width of 0 would keep the loop below from ending.
        if (L <= 0 || m.w <= 0) return;
        int k = 0;
        // With w 17, xOffset 46 and a rocket 85 pixels out, L is 39: two whole segments at X - 17
        // and X - 34, the second one step higher, and a rest of 5.
        for (; (k + 1) * m.w <= L; ++k)
            Blend(Effect(0), X - (k + 1) * m.w, Y0 - k * m.step, m.w, m.h, m.source - (k + 1) * m.w, 0,
                  level);
        const int r = L - k * m.w;
        // The rest is a narrower piece of the next segment, so the smoke ends exactly at
        // projectileX + xOffset instead of growing in jumps of w.
        if (r > 0)
            Blend(Effect(0), X - k * m.w - r, Y0 - k * m.step, r, m.h, m.source - k * m.w - r, 0, level);
    }
    // A stage sound, once per machine and stage.
    void Stage(uint8_t bit) {
        // The bit is kept in the side state because the Shot is gone after this frame; without it
        // the sound would start again on each frame of the stage.
        if (me.machineFlags[machine] & bit) return;
        me.machineFlags[machine] |= bit;
        Play(c, me.sounds[2], 2);
    }
};

// The guided missile: k in tenths (13 or 19.5 wide, as hundredths).
void Missile(Shot& S, int time, int kNarrow, int kWide, int rowA, int rowB, int dxTrail, int dyTrail,
             int lower, int fade, int lengthFactor) {
    // The distance is truncated before it is squared, so the missile speeds up in uneven steps: at
    // time 10 the factor 130 gives 13 and 169 pixels, the factor 195 gives 19 and 361.
    // MissileDistance repeats this formula and must change with it.
    const int d0 = S.Wide() ? (kWide * time) / 100 : (kNarrow * time) / 100;
    const int d = d0 * d0;
    const int missileX = S.mx - d;
    const int row = Flicker(time) ? rowB : rowA;
    S.Draw(S.Weapon(), missileX, S.my + lower, 60, 16, S.pose * 60, row);
    const int length = std::min(lengthFactor * d, 800);
    if (length > 0 && fade > 0) S.Trail(missileX + dxTrail, S.my + lower + dyTrail, length, 13, fade);
}

void FireMissile(Shot& S) {
    // The trail starts 42 pixels behind the missile's left edge at full size, scaled to the pose.
    // With a length factor of 2 it reaches back past the muzzle; category 5 gets a trail as long
    // as the distance flown.
    Missile(S, S.t, 130, 195, 64, 80, (S.scale * 42 + 50) / 100, 0, 0, FadeA(S.t),
            S.me.category == 5 ? 1 : 2);
}

void FireMissileSlow(Shot& S) {
    // Covers 100 pixels in 10 frames, or 225 in a wide window. Unlike in FireMissile, the trail
    // offset of 42 is not scaled to the pose.
    const int d0 = S.Wide() ? (3 * S.t) / 2 : S.t;
    const int d = d0 * d0;
    const int missileX = S.mx - d;
    S.Draw(S.Weapon(), missileX, S.my, 60, 16, S.pose * 60, Flicker(S.t) ? 48 : 32);
    const int length = std::min((S.me.category == 5 ? 1 : 2) * d, 800);
    if (length > 0) S.Trail(missileX + 42, S.my - 1, length, 13, FadeA(S.t));
}

void FireLaunchedMissile(Shot& S) {
    const int ox = S.mx + kPoseOffset[S.pose][0], oy = S.my + kPoseOffset[S.pose][1];
    // For 8 frames the missile sinks from 0 to 4 pixels while its row goes from 1 (12 / 8) to 4
    // (33 / 8). The flight then starts at u = 0 from 5 pixels down, so the picture does not jump.
    if (S.t <= 7) {
        S.Draw(S.Weapon(), ox, oy + 5 * S.t / 8, 60, 16, S.pose * 60, ((3 * S.t + 12) / 8) * 16);
        return;
    }
    const int u = S.t - 8;
    const int d0 = S.Wide() ? (195 * u) / 100 : (130 * u) / 100;
    const int d = d0 * d0;
    const int missileX = ox - d;
    S.Draw(S.Weapon(), missileX, oy + 5, 60, 16, S.pose * 60, (4 + Flicker(u)) * 16);
    if (2 * d > 0) S.Trail(missileX + (S.scale * 42 + 50) / 100, oy + 5, 2 * d, 13, FadeA(u));
}

void FireLaunchedMissileHeavy(Shot& S) {
    // The same two steps as FireLaunchedMissile, but over 16 frames and with cells 56 high: rows 1
    // to 4, sinking 7 pixels, then flight from 8 pixels down.
    if (S.t <= 15) {
        S.Draw(S.Weapon(), S.mx, S.my + S.t / 2, 60, 56, S.pose * 60, ((3 * S.t + 24) / 16) * 56);
        return;
    }
    const int u = S.t - 16;
    const int d0 = S.Wide() ? (3 * u) / 2 : u;
    const int d = d0 * d0;
    const int missileX = S.mx - d;
    S.Draw(S.Weapon(), missileX, S.my + 8, 60, 56, S.pose * 60, (4 + Flicker(u)) * 56);
    const int length = std::min((S.me.category == 5 ? 1 : 2) * d, 800);
    if (length > 0) S.Trail(missileX + (S.scale * 42 + 50) / 100, S.my + 8 + 20, length, 13, FadeA(u));
}

void FireFastMissile(Shot& S) {
    const int speed = S.Wide() ? 38 : 32;
    const int missileX = S.mx - speed * S.t;
    // The drawn width grows with the distance, so the missile slides out of the muzzle: 32 wide
    // after one frame, the full 60 after two.
    S.Draw(S.Weapon(), missileX, S.my, std::min(speed * S.t, 60), 16, 0, Flicker(S.t) ? 32 : 16);
    const int off = (42 * S.scale + 50) / 100;
    // Negative until the tail has left the muzzle. At a scale of 100 and speed 32, frame 1 gives
    // 32 - 42 = -10 and no trail, frame 2 gives 22, doubled to 44 outside category 5.
    int length = speed * S.t - off;
    if (S.me.category != 5) length *= 2;
    if (length > 0) S.Trail(missileX + off, S.my - 2, length, 13, FadeB(S.t));
    const int k = StripFrame(S.t, 3);
    if (k >= 0) S.Draw(S.Effect(1), S.mx - 42, S.my - 10, 34, 29, 0, k * 29);
}

void FireBomb(Shot& S) {
    if (S.t < 6) {
        S.Draw(S.Weapon(), S.mx, S.my, 60, 44, S.pose * 60, 0);
        return;
    }
    // u starts at 1 on frame 6. The bomb falls with the square of u and drifts to the right,
    // against the direction of fire: at u = 10 it is 30 pixels down and switches to the second
    // cell, at u = 20 to the last.
    const int u = S.t - 5;
    S.Draw(S.Weapon(), S.mx + u, S.my + (3 * u * u) / 10, 60, 44, S.pose * 60, std::min(u / 10, 2) * 44);
}

void FireDrop(Shot& S) { S.Draw(S.Weapon(), S.mx, S.my + 10 * S.t, 40, 16, 0, 360); }

// A 12 x 12 gun flash; the flash members scale the muzzle without rounding.
void Flash(Shot& S, int sx, int offX, int offY, bool forward, int lastFrame, int divisor, int mxRaw,
           int myRaw) {
    // The flash lasts (lastFrame + 1) * divisor frames: 16 for 7 and 2, 6 for 1 and 3. The muzzle
    // comes in as arguments because animation 23 unpacks its own.
    if (S.t / divisor > lastFrame) return;
    const int px = S.x + Muzzle(S.scale, mxRaw) + offX, py = S.y + Muzzle(S.scale, myRaw) + offY;
    S.Draw(S.Weapon(), px, py, 12, 12, sx, (S.t / 2) % 2 ? 12 : 0, forward);
}

void FireGun(Shot& S, bool small, bool tracer, int smallOffY) {
    // Eight cells of two frames each. The tracer below ends with them, since nothing is drawn
    // after frame 15.
    if (S.t / 2 > 7) return;
    const int k = S.t / 2;
    const int px = S.x + Muzzle(S.scale, S.me.muzzleX), py = S.y + Muzzle(S.scale, S.me.muzzleY);
    if (!small)
        S.Draw(S.Weapon(), px, py, 64, 50, 0, k * 50);
    else
        S.Draw(S.Weapon(), px - 1, py + smallOffY, 54, 42, 64, k * 42);
    if (tracer) {
        // The tracer starts inside the flash picture and moves 28 pixels to the left per frame;
        // the start point depends on which flash size is drawn.
        const int tx = px + (small ? 25 : 30) - 28 * S.t, ty = py + (small ? 18 : 23);
        S.Draw(S.Effect(0), tx, ty, 4, 4, 0, 0);
    }
}

void FireCruise(Shot& S) {
    const int missileX = S.mx - 16 * S.t;
    // Rows 0 to 3 for three frames each, then from frame 12 row 2 plus the flicker.
    const int row = S.t / 3 < 4 ? S.t / 3 : 2 + Flicker(S.t);
    S.Draw(S.Weapon(), missileX, S.my, std::min(16 * S.t, 60), 16, 0, row * 16);
    S.Trail(missileX + (S.scale * 42 + 50) / 100, S.my, 16 * S.t, 13, FadeA(S.t));
}

// A diagonal rocket from (ox, oy): dx left and dy up per frame.
void Rocket(Shot& S, int time, int ox, int oy, int dx, int dy, int w, int h, int sx, int sy,
            const Smoke& smoke, int level) {
    // A negative time means the rocket has not started yet; FireRocketTriple relies on this for
    // its later rockets.
    if (time < 0) return;
    const int rx = ox - dx * time, ry = oy - dy * time;
    // Smoke goes first so that the rocket covers its end. SmokeTrail starts from fx and fy,
    // whatever ox and oy are.
    S.SmokeTrail(smoke, rx, level);
    // Width and height grow with the distance, so the rocket comes out of the launcher: at 17 by
    // 10 per frame an 80 x 40 picture is 68 x 40 at time 4 and complete at 5.
    S.Draw(S.Weapon(), rx, ry, std::min(dx * time, w), std::min(dy * time, h), sx, sy);
}

void FireRocketDiagonal(Shot& S) {
    const int p = S.Small();
    const int ox = S.mx + (p ? -3 : 0), oy = S.my + (p ? -2 : 0);
    Rocket(S, S.t, ox, oy, 17, 10, 80, 40, p * 80, 0, Smoke{17, 25, 10, 680, 46, -10}, FadeC(S.t));
}

void FireRocketWithFlash(Shot& S) {
    const int p = S.Small();
    Rocket(S, S.t, S.fx, S.fy, 17, 9, 80, 40, p * 80, 40 * Flicker(S.t), Smoke{20, 24, 10, 700, 46, -10},
           FadeB(S.t));
    const int k = StripFrame(S.t, 3);
    if (k >= 0)
        S.Draw(S.Effect(2), S.fx + (S.pose ? -43 : -36), S.fy + (S.pose ? -50 : -43), 58, 60, 0, k * 60);
}

void FireRocketTriple(Shot& S) {
    static const int kStart[3] = {0, 9, 15};
    static const int kOffset[3][2] = {{0, 0}, {0, 0}, {-2, -2}};
    const int p = S.Small();
    for (int r = 0; r < 3; ++r) {
        // Each rocket runs on its own clock, so position, smoke and fade restart with its launch
        // at frame 0, 9 or 15.
        const int u = S.t - kStart[r];
        Rocket(S, u, S.fx + kOffset[r][0], S.fy + kOffset[r][1], 17, 10, 80, 40, p * 80, 0,
               Smoke{17, 25, 10, 680, 46, -10}, FadeC(u));
    }
    // One entry per three frames. Cells 1 to 3 repeat three times for the three launches before
    // the flash burns out; the check on n ends it after frame 41 and keeps the index inside the
    // table.
    static const int kFlash[14] = {0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7};
    const int n = S.t / 3;
    if (n <= 13) S.Draw(S.Effect(2), S.fx - 36, S.fy - 43, 58, 60, 0, kFlash[n] * 60);
}

void FireRocketSalvo(Shot& S, int dx, int dy, int segW, int segStep, int source, int segH, int offX,
                     int offY) {
    Rocket(S, S.t, S.mx, S.my, dx, dy, 80, 80, S.pose * 80, 160 + 80 * Flicker(S.t),
           Smoke{segW, segH, segStep, source, offX, offY}, FadeB(S.t));
}

void FireVertical(Shot& S, int rowBase) {
    const int ry = S.my - 20 * S.t;
    // While the height is still growing, the lower edge stays at the muzzle, so the rocket rises
    // out of it.
    S.Draw(S.Weapon(), S.mx, ry, 80, std::min(20 * S.t, 80), S.pose * 80, (rowBase + Flicker(S.t)) * 80);
    const int height = std::min(20 * S.t, 800);
    if (height > 0 && FadeB(S.t) > 0)
        S.Blend(S.Effect(0), S.mx, ry + 42, 14, height, 0, 800 - height, FadeB(S.t));
}

void FireRocketLine(Shot& S, int variant) {
    const int dy = variant ? 8 : 16;
    // The smoke slope matches the flight: 10 up per 20 across equals 8 per 16, and 14 per 14
    // equals 16 per 16. Change dy and the smoke together.
    const Smoke smoke = variant ? Smoke{20, 24, 10, 700, 80, -1} : Smoke{14, 32, 14, 560, 50, -4};
    Rocket(S, S.t, S.mx, S.my, 16, dy, 80, 80, 0, 80 * Flicker(S.t), smoke, FadeB(S.t));
}

void FireRocketLevel(Shot& S, int variant) {
    const int rx = S.mx - 16 * S.t, ry = S.my - S.t;
    S.Draw(S.Weapon(), rx, ry, std::min(16 * S.t, 80), 80, 0, (4 + Flicker(S.t)) * 80);
    S.Trail(rx + 80, ry + (variant ? 26 : 8), std::min(16 * S.t, 800), 13, FadeA(S.t));
}

void FireLaunchDiagonal(Shot& S) {
    Rocket(S, S.t, S.fx, S.fy, 11, 11, 60, 44, 120 + 60 * Flicker(S.t), 0, Smoke{14, 32, 14, 560, 22, -10},
           FadeB(S.t));
    const int k = StripFrame(S.t, 3);
    if (k >= 0) S.Draw(S.Effect(1), S.fx - 36, S.fy - 43, 72, 75, 0, k * 75);
}

void FireLaunchVertical(Shot& S) {
    const int ry = S.fy - 16 * S.t;
    S.Draw(S.Weapon(), S.fx, ry, 60, std::min(16 * S.t, 44), 60 * Flicker(S.t), 0);
    const int height = std::min(16 * S.t, 800);
    if (height > 0) S.Blend(S.Effect(0), S.fx + 23, ry + 44, 14, height, 0, 800 - height, FadeB(S.t));
    const int k = StripFrame(S.t, 3);
    if (k >= 0) S.Draw(S.Effect(1), S.fx - 28, S.fy - 40, 70, 48, 0, k * 48);
}

void FireTorpedoAt(Shot& S, int time, int speed, int sy) {
    // Draws nothing on any other background. The right edge stays at fx - 40 until all 40 columns
    // have come out.
    if (S.me.background != 54) return;
    S.Draw(S.Weapon(), S.fx - 40 - speed * time, S.fy, std::min(speed * time, 40), 16, 0, sy);
}

// The rising stage of the from-below members, u frames after it starts.
void RisingStage(Shot& S, int u, int speed, const BRCVSprite* picture, const BRCVSprite* plume) {
    // The coordinates are fixed in the window, not tied to the muzzle, because the firing
    // machine's own picture is no longer shown. The lower edge stays at 240 until the full 44 rows
    // are out.
    S.Draw(picture, 230 - speed * u, 240 - speed * u, std::min(speed * u, 60), std::min(speed * u, 44),
           120 + 60 * Flicker(u), 0);
    const int k = StripFrame(u, 3);
    if (k >= 0) S.Draw(plume, 180, 195, 100, 47, 0, k * 47);
}

void FireFromBelow(Shot& S) {
    const int a = S.me.animation;
    // CrossingPictureB changes the background at frame 40 for these animations, so this limit and
    // the one there must stay equal.
    if (S.t <= 39) {
        if (a == 74) {
            if (S.me.background == 54)
                S.Draw(S.Weapon(), S.fx - 60 - 8 * S.t, S.fy - 8 * S.t, std::min(8 * S.t, 60),
                       std::min(8 * S.t, 44), 480, 0);
        } else {
            FireTorpedoAt(S, S.t, 8, 0);
        }
        return;
    }
    S.Stage(kCvFlagStage1);
    RisingStage(S, S.t - 40, 11, S.Effect(0), S.Effect(1));
}

// Differs from FireFromBelow in that one sheet, the weapon picture, serves both stages and effect
// 0 is the plume.
void FireFromBelowB(Shot& S) {
    if (S.t <= 39) {
        S.Draw(S.Weapon(), S.fx - 7 * S.t, S.fy - 7 * S.t, std::min(7 * S.t, 60), std::min(7 * S.t, 44), 0,
               0);
        return;
    }
    S.Stage(kCvFlagStage1);
    RisingStage(S, S.t - 40, 11, S.Weapon(), S.Effect(0));
}

void FireThreeStage(Shot& S) {
    // The limits 22 and 45 are repeated in CrossingPictureB, which picks the background for each
    // stage; they must change together.
    if (S.t <= 21) {
        FireTorpedoAt(S, S.t, 12, 60);
        return;
    }
    if (S.t <= 44) {
        S.Stage(kCvFlagStage1);
        const int u = S.t - 22;
        S.Draw(S.Weapon(), 230 - 14 * u, 240 - 14 * u, std::min(14 * u, 60), std::min(14 * u, 60),
               120 + 60 * Flicker(u), 0);
        const int k = StripFrame(u, 3);
        if (k >= 0) S.Draw(S.Effect(1), 180, 195, 100, 47, 0, k * 47);
        return;
    }
    S.Stage(kCvFlagStage2);
    DrawDescent(S.c, S.t - 45, S.s, 220, true);
}

void FireBeam(Shot& S) {
    if (S.t > 31) return;
    // The level climbs from 0 to 16 at frame 16 and falls back: frame 20 gives 12, frame 31 gives
    // 1.
    int level = S.t % 32;
    if (level > 16) level = 32 - level;
    S.Blend(S.Weapon(), 0, S.my, S.mx, 3, 0, 0, level);
}

void Dispatch(Shot& S) {
    const int a = S.me.animation;
    switch (a) {
        case 1:
        case 2:
            return FireMissile(S);
        case 7:
            return FireMissileSlow(S);
        case 3:
            return FireLaunchedMissile(S);
        case 6:
        case 8:
            return FireLaunchedMissileHeavy(S);
        case 9:
            return FireFastMissile(S);
        case 11:
        case 12:
            return FireBomb(S);
        case 13:
            return FireDrop(S);
        case 16:
        case 18:
        case 24:
            return Flash(S, 0, 0, 0, true, 7, 2, S.me.muzzleX, S.me.muzzleY);
        case 17:
        case 25:
            return Flash(S, 0, kPoseOffset[S.pose][0], kPoseOffset[S.pose][1], false, 7, 2, S.me.muzzleX,
                         S.me.muzzleY);
        case 26:
            return Flash(S, 12, kPoseOffset[S.pose][0], kPoseOffset[S.pose][1], true, 1, 3, S.me.muzzleX,
                         S.me.muzzleY);
        case 23: {
            // The muzzle holds two 16-bit halves: against the sky the low ones.
            const bool sky = S.o.background == 56;
            // 0x000A0014 holds 10 in the high half and 20 in the low one. The cast to 16 bits
            // restores the sign, so a half of 0xFFF6 becomes -10.
            const uint32_t ux = static_cast<uint32_t>(S.me.muzzleX), uy = static_cast<uint32_t>(S.me.muzzleY);
            const int hx = static_cast<int16_t>(sky ? ux & 0xFFFF : ux >> 16);
            const int hy = static_cast<int16_t>(sky ? uy & 0xFFFF : uy >> 16);
            return Flash(S, sky ? 12 : 0, 0, 0, true, 7, 2, hx, hy);
        }
        case 19:
            return FireGun(S, S.pose != 0, false, 1);
        case 21:
            return FireGun(S, S.pose != 0, true, 1);
        case 22:
            return FireGun(S, S.pose != 0, false, 3);
        case 61:
            return FireGun(S, true, false, 3);
        case 31:
            return FireCruise(S);
        case 32:
            return FireRocketDiagonal(S);
        case 51:
            return FireRocketWithFlash(S);
        case 52:
            return FireRocketTriple(S);
        case 36:
            return FireRocketSalvo(S, 15, 10, 20, 14, 640, 26, 42, -5);
        case 40:
            return FireRocketSalvo(S, 16, 8, 20, 10, 700, 24, 46, -10);
        case 38:
        case 42:
            return FireRocketSalvo(S, 18, 6, 24, 8, 744, 20, 52, 0);
        case 44:
            return FireRocketSalvo(S, 18, 18, 14, 14, 560, 26, 72, -13);
        case 37:
        case 39:
        case 41:
        case 43:
        case 45:
            return FireVertical(S, 0);
        case 54:
            return FireVertical(S, 4);
        case 53:
        case 58:
            return FireRocketLine(S, 1);
        case 56:
            return FireRocketLine(S, 0);
        case 57:
            return FireRocketLevel(S, 0);
        case 59:
            return FireRocketLevel(S, 1);
        case 62:
        case 66:
        case 68:
        case 70:
            return FireLaunchDiagonal(S);
        case 67:
        case 69:
        case 71:
            return FireLaunchVertical(S);
        case 72:
        case 73:
            // CrossingPictureA switches to the extra background at the same frame 30.
            if (S.t < 30) return a == 72 ? FireLaunchDiagonal(S) : FireLaunchVertical(S);
            S.Stage(kCvFlagStage1);
            return DrawDescent(S.c, S.t - 30, S.s, 220, false);
        case 74:
        case 78:
        case 79:
            return FireFromBelow(S);
        case 80:
            return FireFromBelowB(S);
        case 75:
            return FireThreeStage(S);
        case 76:
        case 77:
            return FireTorpedoAt(S, S.t, 8, 0);
        case 82:
            return FireBeam(S);
        default:
            return;  // 83 is drawn in the other window; the rest have no picture
    }
}

}  // namespace

int MissileDistance(int t, bool wide) {
    const int d = wide ? (195 * t) / 100 : (130 * t) / 100;
    return d * d;
}

// Full level 16 up to frame 20, then two levels lost per three frames: 10 at frame 30, zero from
// 44. FadeB reaches zero at 36 and FadeC, which starts at 16, at 32.
int FadeA(int t) { return t <= 20 ? 16 : std::max((20 - t) * 2 / 3 + 16, 0); }
int FadeB(int t) { return t <= 20 ? 16 : std::max(36 - t, 0); }
int FadeC(int t) { return t <= 16 ? 16 : std::max(32 - t, 0); }

bool DescentPlace(int u, bool heavy, int& y, int& height, int& row) {
    // The outputs stay untouched here, so the caller must check the result.
    if (u < 0) return false;
    y = -40;
    // The height is summed up from the start on each call, so no state is kept between frames. A
    // light one falls 12 pixels a frame for 5 frames, then 11, and so on down to 5: y is 20 at u =
    // 5 and 75 at u = 10. The limit of 400 stops the sum.
    for (int i = 0; i < u && y < 400; ++i) {
        const int k = i / 5;
        y += k <= 6 ? (heavy ? 18 : 12) - k : (heavy ? 11 : 5);
    }
    if (y < 241) {
        height = 40;
        row = y / 46;
    } else if (y <= 270) {
        height = y - 240;
        row = y < 256 ? 5 : 6;
    } else {
        height = 40;
        // The row depends on the summed height, so it must be chosen before y is pinned to 270.
        row = y < 311 ? 7 : 8;
        y = 270;
    }
    return true;
}

void DrawDescent(BRCVAnimContext& c, int u, int side, int x, bool heavy) {
    int y = 0, height = 0, row = 0;
    if (!DescentPlace(u, heavy, y, height, row)) return;
    const BRCVSideState& me = *c.sides[side];
    BRCVSurface& t = *c.targets[side];
    BlitSprite(t, SpriteAt(c, me.effects[3]), x, y, 40, height, 0, row * 40, side, true);
    // From here a second strip runs at a fixed height over the falling picture, until StripFrame
    // returns a negative frame.
    if (u >= 30) {
        const int k = StripFrame(u - 30, 2);
        if (k >= 0) BlitSprite(t, SpriteAt(c, me.effects[2]), x + 9, 252, 28, 28, 0, k * 28, side, true);
    }
}

void DrawFire(BRCVAnimContext& c, int t, int side, int x, int y, int pose, int machine) {
    // side itself is not checked and must be 0 or 1, as it indexes the arrays.
    if (!c.sides[0] || !c.sides[1] || !c.targets[side] || machine < 0 || machine >= kCvMachines) return;
    BRCVSideState& me = *c.sides[side];
    // A negative time means this machine's delay has not run out: no picture, no sound and no
    // flag.
    if (t >= 0) {
        Shot S(c, t, side, x, y, pose, machine);
        Dispatch(S);
        // The shot sound plays once per machine, also for animations that Dispatch draws nothing
        // for.
        if (!(me.machineFlags[machine] & kCvFlagFired)) {
            me.machineFlags[machine] |= kCvFlagFired;
            Play(c, me.sounds[1], 1);
        }
    }
}

}  // namespace BRCVScene
