#pragma once
// The battle animations: each side's window drawn by its category's formation scene, the shots
// its machines fire drawn by their animation type, and the other side's shots arriving, each
// hit booked once onto its target. Everything draws through the renderer, so nothing is written
// outside a surface.

#include <functional>
#include <initializer_list>

#include "battlescene/fight_setup.h"
#include "battlescene/renderer.h"

// What the animations draw with and on for one battle.
struct BRCVAnimContext {
    BRCVSideState* sides[2] = {nullptr, nullptr};
    const BRCVBattlePlan* plan = nullptr;
    BRCVSurface* targets[2] = {nullptr, nullptr};
    bool wide[2] = {false, false};
    // Sprite by cache index (null: none), background picture by slot (null: none).
    std::function<const BRCVSprite*(int)> sprite;
    std::function<const BRCVPicture*(int)> background;
    // Plays the sound slot of a side whose first buffer is `first` (-1 none).
    std::function<void(int first, int slot)> play;
    // The program's diagnostic log (one line, Shift-JIS).
    std::function<void(const char*)> diagnostic;
};

// Machine flag bits: fire sound, first and second stage sounds, incoming sound, missed arrival
// reported.
constexpr uint8_t kCvFlagFired = 1;
constexpr uint8_t kCvFlagStage1 = 2;
constexpr uint8_t kCvFlagIncoming = 4;
constexpr uint8_t kCvFlagStage2 = 8;
constexpr uint8_t kCvFlagMissReported = 16;

namespace BRCVScene {

// The formation scene of a category, -1 when it has none (only the labels are drawn).
enum class SceneKind {
    None,
    MovingA,
    MovingB,
    Recoil,
    Single,
    FixedA,
    FixedB,
    FixedC,
    FixedD,
    CrossingA,
    CrossingB,
    Still,
    Salvo,
    SalvoAgainst82
};
SceneKind SceneOf(int category, int otherAnimation);

// Draws side s's window for frame f of phase p (plan value 3 is the caller's).
void DrawFormation(BRCVAnimContext& c, int f, int side, int phase);
// The outgoing shot of machine `machine` at shot time t from its picture at (x, y).
void DrawFire(BRCVAnimContext& c, int t, int side, int x, int y, int pose, int machine);
// Shot j of the other side arriving at side `side`'s aim point; true once it has reached it.
bool DrawImpact(BRCVAnimContext& c, int t, int side, int xa, int ya, int pose, int lands, int j,
                int interception);
// The full-window arrival of animation type 83 at phase time u.
void DrawType83Arrival(BRCVAnimContext& c, int u, int side);
// Reports once, through the diagnostic, each hit of the record that a side's arrival phase has
// ended without showing. `frame` is the unlimited frame number.
void ReportMissedArrivals(BRCVAnimContext& c, int frame);

void StartCriticalBlink(BRCVSideState& side, int frame);
void DrawBackground(BRCVAnimContext& c, int frame, int side, bool scroll, bool sea, int which);
// Explosion strips of a side's explosion pictures; t is the time since the hit.
void DrawBlast(BRCVAnimContext& c, int t, int side, int x, int y, int scatter);
void DrawSplash(BRCVAnimContext& c, int t, int side, int x, int y);
void DrawBurst(BRCVAnimContext& c, int t, int side, int x, int y);
void DrawExplosionTall(BRCVAnimContext& c, int t, int side, int x, int y, int size);
void DrawExplosionShort(BRCVAnimContext& c, int t, int side, int x, int y, int size);
void DrawExplosionBroad(BRCVAnimContext& c, int t, int side, int x, int y, int size);
void DrawDescent(BRCVAnimContext& c, int u, int side, int x, bool heavy);

// Pure geometry.
int Bob(int g, int lean);
int Recoil(int n, int lean);
int CrossingX(int f, int duration, int category);
int MissileDistance(int t, bool wide);
int FadeA(int t);
int FadeB(int t);
int FadeC(int t);
// Where the descent stage is at time u: its y (after the stop at 270), the rows drawn and the
// picture row; false while nothing is drawn.
bool DescentPlace(int u, bool heavy, int& y, int& height, int& row);
// The brightening of the type-83 arrival at phase time u (0 none).
int Type83Brightness(int u);

// A formation table: per machine its pose and position, per pose its rectangle and the
// explosion offset.
struct FormationTable {
    int pose[10];
    int rect[4][4];  // sx, sy, w, h
    int pos[10][2];
    int explode[4][2];
};
const FormationTable& Formation(SceneKind kind);
// The wide window's start and end positions of moving formation A or B (null when none).
const int (*WideStart(SceneKind kind))[2];
const int (*WideEnd(SceneKind kind))[2];

}  // namespace BRCVScene

// Shared by the animation files.
namespace BRCVAnimDetail {
inline const BRCVSprite* SpriteAt(const BRCVAnimContext& c, int index) {
    return index >= 0 && c.sprite ? c.sprite(index) : nullptr;
}
inline void Play(const BRCVAnimContext& c, int first, int slot) {
    if (first >= 0 && c.play) c.play(first, slot);
}
inline int Scale(int pose) {
    static const int kScale[4] = {100, 85, 70, 55};
    return kScale[pose < 0 ? 0 : (pose > 3 ? 3 : pose)];
}
inline int Flicker(int t) { return (t % 2 != 0) ? 1 : 0; }
inline bool In(int v, std::initializer_list<int> set) {
    for (int s : set)
        if (s == v) return true;
    return false;
}
}  // namespace BRCVAnimDetail
