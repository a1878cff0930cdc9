// The impact animations: the other side's shot arriving at an aim point, drawn flipped (facing
// the target) and coming from the left; the answer tells the formation scene that the shot has
// reached its target at this frame.
#include <algorithm>
#include <cstdlib>

#include "battlescene/anim.h"

using namespace BRCVAnimDetail;

namespace BRCVScene {

namespace {

// The arguments of one DrawImpact call, bundled for the Arrive functions. Each of them places the
// picture from the frame t and the aim point (xa, ya), and can answer true only when lands is set.
// The context and both side states are held by reference, so an Arrival must not outlive the call.
struct Arrival {
    BRCVAnimContext& c;
    int t, s, xa, ya, pose;
    bool lands;
    int j;
    bool interception;
    BRCVSideState& me;  // the side hit
    BRCVSideState& o;   // the shooter

    BRCVSurface& T() { return *c.targets[s]; }
    const BRCVSprite* Weapon() const { return SpriteAt(c, o.weaponPicture); }
    const BRCVSprite* Effect(int k) const { return SpriteAt(c, o.effects[k]); }
    // An aim point beyond x 500 suppresses only the drawing; the answer is still worked out.
    // DrawVertical does the same by height for shots that come down from above.
    void Draw(const BRCVSprite* sp, int x, int y, int w, int h, int sx, int sy) {
        if (xa <= 500) BlitSprite(T(), sp, x, y, w, h, sx, sy, s, false);
    }
    void DrawVertical(const BRCVSprite* sp, int x, int y, int w, int h, int sx, int sy) {
        if (ya <= 300) BlitSprite(T(), sp, x, y, w, h, sx, sy, s, false);
    }
};

// A horizontal flight: the front at x + w; drawn until a landing shot has wholly passed, or
// (stopAtAim) until any shot has passed the aim point.
bool Flight(Arrival& A, int x, int y, int w, int h, int sx, int sy, bool arrived, const BRCVSprite* sp,
            bool stopAtAim = false, bool drawWhile = true) {
    // This tests the left edge, while the callers' arrived tests the front, so the answer comes
    // before the picture disappears. For a landing missile with xa 240, the answer is true from t
    // 11 (24 * 11 = 264), yet it is still drawn at t 12 (x 228) and gone at t 13. A missing shot
    // flies on unless stopAtAim is set.
    const bool passed = x >= A.xa;
    if (drawWhile && !((A.lands || stopAtAim) && passed)) A.Draw(sp, x, y, w, h, sx, sy);
    return A.lands && arrived;
}

bool ArriveMissile(Arrival& A) {
    const int x = 24 * A.t - 60;
    return Flight(A, x, A.ya + 8, 60, 16, A.pose * 60, 64 + 16 * Flicker(A.t), A.xa < 24 * A.t, A.Weapon());
}

bool ArriveDiving(Arrival& A) {
    const int a = A.o.animation;
    const int h = (a == 6 || a == 8) ? 56 : (a == 7 ? 38 : 44);
    const int r = (a == 6 || a == 8) ? 336 : (a == 7 ? 64 : 48);
    const int x = 14 * A.t - 60;
    // Equal steps of 14 in x and y give a 45 degree dive, shifted by xa so that the path leads to
    // the aim point from any distance.
    const int y = h / 2 + 14 * A.t + A.ya - A.xa - 60;
    return Flight(A, x, y, 60, h, A.pose * 60, h * (A.t % 2) + r, A.xa < 14 * A.t, A.Weapon(), false,
                  y <= A.ya);
}

bool ArriveBomb(Arrival& A) {
    const int y = 13 * A.t - 22;
    // The drift of 4 pixels a frame is counted from frame (ya + 44) / 13, at which the 60 wide
    // picture is centred on xa.
    const int x = A.xa + 4 * (A.t - (A.ya + 44) / 13) - 30;
    const bool arrived = A.ya + 22 < y + 44;
    int h = 44;
    // Cuts a landing bomb so that its lower edge stays at ya + 22. With ya 216 and t 17, y is 199
    // and h is 39, which ends at 238.
    if (A.lands && arrived) h = A.ya - y + 22;
    if (y <= A.ya && h > 0) A.DrawVertical(A.Weapon(), x, y, 60, h, (std::min(A.pose, 1) * 3 + 6) * 20, 132);
    return A.lands && arrived;
}

bool ArriveRocket(Arrival& A, int dx, int dy) {
    int x, y;
    if (A.interception) {
        // For an interception, frame 0 has the picture's right edge on the aim point, and negative
        // frames show the approach. Otherwise the climb is shifted so that y equals ya when x
        // reaches xa.
        x = A.xa + dx * A.t - 80;
        y = A.ya - dy * A.t;
    } else {
        if (A.t < 0) return false;
        x = dx * A.t - 80;
        y = A.ya - dy * A.t + dy * (A.xa + 80) / dx;
    }
    if (A.t < 0) {
        if (x >= -80) A.Draw(A.Weapon(), x, y, 80, 80, (A.pose / 2) * 80, 160 + 80 * Flicker(std::abs(A.t)));
        return false;
    }
    return Flight(A, x, y, 80, 80, (A.pose / 2) * 80, 160 + 80 * Flicker(A.t), A.xa < x + 80, A.Weapon());
}

bool ArriveCruise(Arrival& A) {
    const int x = 20 * A.t - 60;
    const bool arrived = A.xa < 20 * A.t;
    int w = 60;
    // Clips the front at the aim point: with xa 300 and t 16, x is 260 and 40 pixels remain; at t
    // 18 nothing is left to draw.
    if (A.lands && arrived) w = A.xa - x;
    if (w > 0) A.Draw(A.Weapon(), x, A.ya + 8, w, 16, std::min(A.pose, 1) * 60, 32 + 16 * Flicker(A.t));
    return A.lands && arrived;
}

bool ArriveRocketDiagonal(Arrival& A) {
    const int x = 17 * A.t - 80;
    const int y = 10 * A.t + A.ya - (10 * A.xa + 800) / 17;
    return Flight(A, x, y, 80, 40, std::min(A.pose, 1) * 80, 80 + 40 * Flicker(A.t), A.xa < 17 * A.t,
                  A.Weapon(), true);
}

bool ArriveTracer(Arrival& A) {
    const int x = 28 * A.t - 4;
    const bool arrived = A.xa < 28 * A.t;
    int w = 4;
    // A step of 28 is longer than the 4 pixel picture, so w usually turns negative at once and the
    // w > 0 test ends the drawing.
    if (A.lands) w = std::min(4, A.xa - x);
    if (w > 0) A.Draw(A.Effect(0), x, A.ya + 2, w, 4, 0, 0);
    return A.lands && arrived;
}

bool ArriveInstant(Arrival& A) { return A.lands && A.t >= 10; }

bool ArriveTorpedo(Arrival& A) {
    // The running picture appears only over background 54; elsewhere nothing is drawn and a hit is
    // answered from frame 10.
    if (A.me.background != 54) return ArriveInstant(A);
    const int a = A.o.animation;
    const BRCVSprite* sp = (a == 72 || a == 73 || a == 75) ? A.Effect(3) : A.Weapon();
    const int sy = (a == 13 || a == 72 || a == 73 || a == 75) ? 360 : 0;
    return Flight(A, 8 * A.t - 40, A.ya + 8, 40, 16, 0, sy, A.xa < 8 * A.t, sp);
}

bool ArriveLaunched(Arrival& A) {
    int x, y;
    if (A.interception) {
        x = A.xa + 10 * A.t - 60;
        y = A.ya - 10 * A.t;
    } else {
        if (A.t < 0) return false;
        x = 10 * A.t - 60;
        y = A.ya + A.xa - 10 * A.t + 60;
    }
    const int fl = Flicker(std::abs(A.t));
    if (A.t < 0) {
        if (x >= -60) A.Draw(A.Weapon(), x, y, 60, 44, 120 + 60 * fl, 0);
        return false;
    }
    return Flight(A, x, y, 60, 44, 120 + 60 * fl, 0, A.xa < x + 60, A.Weapon());
}

bool ArriveDiagonal(Arrival& A) {
    const int x = 10 * A.t - 60;
    const int y = x + A.ya - A.xa;
    const int a = A.o.animation;
    const BRCVSprite* sp = (a == 78 || a == 79) ? A.Effect(0) : A.Weapon();
    return Flight(A, x, y, 60, 44, 240 + 60 * Flicker(A.t), 0, A.xa < 10 * A.t, sp, true);
}

bool ArriveFromAbove(Arrival& A) {
    const int y = 20 * A.t;
    const bool arrived = A.ya < 20 * A.t + 80;
    if (!(y >= A.ya)) A.DrawVertical(A.Weapon(), A.xa - 40, y, 80, 80, 160 + 80 * Flicker(A.t), 0);
    return A.lands && arrived;
}

bool ArriveRocketLine(Arrival& A, int variant) {
    const int dx = variant ? 16 : 20, dy = variant ? 16 : 10;
    const int x = dx * A.t - 80;
    // The last term makes the descent pass through height ya, or 40 above it for variant 1, when x
    // reaches xa.
    const int y = A.ya - 40 * variant + dy * A.t - dy * (A.xa + 80) / dx;
    return Flight(A, x, y, 80, 80, 160 + 80 * Flicker(A.t), 0, A.xa < dx * A.t, A.Weapon(), true);
}

// The thirty falling dots of the cluster members.
void ClusterDots(Arrival& A) {
    static const int kStep[10] = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1};
    if (A.xa > 500) return;
    const uint16_t grey = Rgb555(24 >> 3, 24 >> 3, 24 >> 3);
    for (int i = 0; i < 30; ++i) {
        // Dots start staggered and live for 21 frames each. Dot 19 waits 9 * 4 = 36 frames, the
        // longest, and is seen from t 36 to 56.
        const int u = A.t - (i % 10) * kStep[i / 3];
        if (u < 0 || u > 20) continue;
        const int f = A.me.delay[i / 3] % 10;
        // All dots start at (xa - 180, ya - 400) and fan out by f; at u 20 a dot with f 5 is
        // exactly on the aim point.
        const int x = u * (f + 4) + A.xa - 180, y = (25 - f) * u + A.ya - 400;
        FillRect(A.T(), x, y, x + 2, y + 2, grey, A.s);
    }
}

bool ArriveCluster(Arrival& A) {
    ClusterDots(A);
    // Rounding toward zero makes picture 0 start at t 18 and last five frames, the others three. A
    // hit is answered from t 29.
    const int n = (A.t - 20) / 3;  // toward zero
    if (n >= 0 && n <= 7)
        A.Draw(A.Effect(1), A.pose == 0 ? A.xa - 80 : A.xa - 55, A.ya - 10, 138, 48, 0, n * 48);
    return A.lands && n > 2;
}

bool ArriveSubmunition(Arrival& A) {
    if (A.me.background != 54) {
        ClusterDots(A);
        const int n = (A.t - 20) / 2;
        if (n >= 0 && n <= 7)
            for (int r : {A.me.delay[0], A.me.wobble[3], A.me.lean[6]})
                A.Draw(A.Effect(2), r + A.xa - 50, 240, 28, 28, 0, n * 28);
        return A.lands && n > 2;
    }
    if (6 * A.t < A.ya) A.DrawVertical(A.Weapon(), A.xa, 6 * A.t, 60, 44, 0, 0);
    const int n = (A.t - (A.ya + 5) / 6) / 2;
    // The burst starts on the frame the falling picture stops: with ya 200, both happen at t 34.
    // The explicit >= 0 test is needed because the division would already give n 0 one frame
    // earlier.
    if (A.t - (A.ya + 5) / 6 >= 0 && n <= 7)
        A.DrawVertical(A.Effect(2), A.xa, A.ya - 55, 136, 110, 0, n * 110);
    return A.lands && n >= 8;
}

bool ArriveUnit(Arrival& A) {
    const int x = 24 * A.t - 18;
    return Flight(A, x, A.ya - A.xa + 24 * A.t - 18, 18, 18, 0, 0, A.xa < 24 * A.t,
                  SpriteAt(A.c, A.o.unitPicture), true);
}

bool ArriveBeam(Arrival& A) {
    if (A.t <= 31) {
        // The blend level climbs to 16 at t 16, when a hit is first answered, and falls back to 1
        // at t 31.
        int level = A.t % 32;
        if (level > 16) level = 32 - level;
        if (level >= 1 && A.xa <= 500) BlitBlended(A.T(), A.Weapon(), 0, A.ya, 480, 3, 0, 0, level, A.s);
    }
    return A.lands && A.t > 15;
}

bool Dispatch(Arrival& A) {
    const int a = A.o.animation;
    if (a == 36 || a == 37) return ArriveRocket(A, 15, 10);
    if (a == 40 || a == 41) return ArriveRocket(A, 16, 8);
    if (In(a, {38, 39, 42, 43})) return ArriveRocket(A, 18, 6);
    if (a == 44 || a == 45) return ArriveRocket(A, 18, 18);
    if (A.t < 0) return false;  // only the interception members are drawn before their time
    if (a >= 1 && a <= 3) return ArriveMissile(A);
    if (a >= 6 && a <= 9) return ArriveDiving(A);
    if (a == 11 || a == 12) return ArriveBomb(A);
    if (a == 31) return ArriveCruise(A);
    if (a == 32) return ArriveRocketDiagonal(A);
    if (a == 21) return ArriveTracer(A);
    if ((a >= 16 && a <= 19) || (a >= 22 && a <= 26) || a == 61) return ArriveInstant(A);
    if (In(a, {13, 72, 73, 75, 76, 77})) return ArriveTorpedo(A);
    if (a == 66 || a == 67) return ArriveLaunched(A);
    if ((a >= 68 && a <= 71) || In(a, {74, 78, 79, 80})) return ArriveDiagonal(A);
    if (a == 53 || a == 54) return ArriveFromAbove(A);
    if (a == 56 || a == 57) return ArriveRocketLine(A, 0);
    if (a == 58 || a == 59) return ArriveRocketLine(A, 1);
    if (a == 51 || a == 52) return ArriveCluster(A);
    if (a == 62) return ArriveSubmunition(A);
    if (a == 81) return ArriveUnit(A);
    if (a == 82) return ArriveBeam(A);
    // Nothing is drawn here for 83; DrawType83Arrival paints its picture and flash.
    if (a == 83) return A.lands && A.t > 29;
    return false;
}

}  // namespace

bool DrawImpact(BRCVAnimContext& c, int t, int side, int xa, int ya, int pose, int lands, int j,
                int interception) {
    if (!c.sides[0] || !c.sides[1] || !c.targets[side] || j < 0 || j >= kCvMachines) return false;
    Arrival A{c,
              t,
              side,
              xa,
              ya,
              std::clamp(pose, 0, 3),
              lands != 0,
              j,
              interception != 0,
              *c.sides[side],
              *c.sides[1 - side]};
    const bool answer = Dispatch(A);
    BRCVSideState& o = A.o;
    // The flag makes the sound play once per machine j, on the first call with t at 0 or later,
    // whether or not the shot lands.
    if (t >= 0 && !(o.machineFlags[j] & kCvFlagIncoming)) {
        o.machineFlags[j] |= kCvFlagIncoming;
        Play(c, o.sounds[3], 3);
    }
    return answer;
}

// Brightness from 0 to 31: it rises from 2 at u 39 to 28 at u 49, peaks at 31 at u 50, then fades
// through 16 at u 62 to 0 at u 74.
int Type83Brightness(int u) {
    if (u < 39) return 0;
    if (u <= 49) return std::min((u - 38) * 31 / 12, 31);
    return std::max(31 - std::min((u - 50) * 31 / 24, 31), 0);
}

void DrawType83Arrival(BRCVAnimContext& c, int u, int side) {
    if (!c.sides[0] || !c.sides[1] || !c.targets[side] || u < 0) return;
    BRCVSurface& t = *c.targets[side];
    const BRCVSprite* picture = SpriteAt(c, c.sides[1 - side]->weaponPicture);
    // Slides in from beyond the upper left corner over 35 frames, then rests at (0, 121) until u
    // 49. The picture is dropped at u 50, just as the flash over the whole surface is brightest.
    if (u <= 34)
        BlitSprite(t, picture, 404 * u / 35 - 404, 270 * u / 35 - 149, 404, 149, 0, 0, side, false);
    else if (u <= 49)
        BlitSprite(t, picture, 0, 121, 404, 149, 0, 0, side, false);
    const int g = Type83Brightness(u);
    if (g > 0 && t.bits) BrightenPixels(t.bits, g, t.width * kCvSurfaceHeight);
}

}  // namespace BRCVScene
