#pragma once
// The battle scene module: one module-wide state, its two popup windows (the attacker's "攻撃側"
// and the defender's "防御側"), their RGB555 surfaces, the battle's pictures and sounds, and
// the drawing thread that plays a battle at 30 frames a second.
//
// Threads: the window thread calls the entry points and runs the window procedure; the drawing
// thread draws each pass under the scene lock and only ever posts to the windows, so joining it
// can never wait on a message it sent.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "battlescene/cv_data.h"
#include "battlescene/fight_setup.h"
#include "battlescene/renderer.h"
#include "battlescene/scene_sound.h"
#include "rules/battle_display.h"
#include "w32/w32.h"

namespace BRCVMsg {
constexpr w32::UINT Destroy = 1025;  // destroy this window
constexpr w32::UINT Start = 1026;    // a battle starts: frame 0
// The battle ends; the defender window also tells the owner. wParam 0 ends whatever battle
// is shown; otherwise it is the number of the battle that ended (BRCVSceneState::battle).
constexpr w32::UINT End = 1027;
}  // namespace BRCVMsg

constexpr int kCvSpriteCache = 14;
constexpr int kCvBackgroundCache = 5;

// A surface that lives in a 16-bit device-independent bitmap selected into its own DC.
struct BRCVDibSurface {
    w32::HBITMAP bitmap = nullptr;
    w32::HDC dc = nullptr;
    w32::HGDIOBJ oldBitmap = nullptr;
    w32::HGDIOBJ oldFont = nullptr;
    BRCVSurface view{0};  // borrows the bitmap's words
    uint16_t* bits = nullptr;
};

struct BRCVSceneState {
    bool initialised = false;
    w32::HWND owner = nullptr;
    std::string dataFolder;  // the program folder + "cv/"
    std::vector<BRCVUnitRecord> units;
    w32::HWND windows[2] = {nullptr, nullptr};  // 0 attacker, 1 defender
    BRCVDibSurface surfaces[3];                 // side 0, side 1, wide
    bool wide[2] = {false, false};
    w32::POINT positions[2] = {};
    std::vector<BRCVRect> shapes[2];
    int currentShape[2] = {-1, -1};
    w32::HFONT labelFont = nullptr;

    std::recursive_mutex lock;
    std::mutex eventMutex;
    std::condition_variable eventCv;
    bool eventSet = false;
    std::thread thread;
    std::atomic<bool> running{false};

    // The frame, the start time and the counters below are written under the lock by the
    // drawing thread and may be read without it (the window thread, tests).
    std::atomic<int> frame{-1};
    int lastDrawn = -1;
    std::atomic<int64_t> startTime{-1};
    bool ending = false;  // the end of this battle has been posted
    // Number of the battle shown (counts StartFight); its end notice carries it, so a notice
    // still queued from an earlier battle cannot end the next one.
    uint32_t battle = 0;
    BRCVBattlePlan plan;
    BRCVSideState sides[2];
    BRCVSprite sprites[kCvSpriteCache];
    int nextSprite = 0;
    struct Background {
        int number = -1;
        BRCVPicture picture;
    } backgrounds[kCvBackgroundCache];
    BRCVPicture hidden[2];
    BRCVPicture icons;
    BRCVSound sound;
    std::mt19937 rng;
    // The millisecond clock (the platform's by default).
    std::function<uint32_t()> clock;
    // Passes run, passes drawn and end notices posted (tests).
    std::atomic<int> passCount{0};
    std::atomic<int> drawnPasses{0};
    std::atomic<int> endsPosted{0};

    // A drawing thread still running at exit is stopped and joined.
    ~BRCVSceneState() {
        running = false;
        {
            std::lock_guard<std::mutex> g(eventMutex);
            eventSet = true;
        }
        eventCv.notify_all();
        if (thread.joinable()) thread.join();
    }
};

namespace BRCVScene {

BRCVSceneState& State();

// Reads cv/ under programFolder, creates the windows, surfaces and the drawing thread. False at
// the first failing step, with nothing shown.
bool Init(w32::HINSTANCE instance, w32::HWND owner, const std::string& programFolder);
// Starts one battle; false at once when Init did not complete.
bool StartFight(const BRCVFightRecord& record, bool loadSounds);
void Reset();
// Resets, stops and joins the drawing thread, and frees everything Init made.
void Shutdown();
bool IsInitialised();

// One pass of the drawing thread at millisecond clock `now`; true when the battle's end must be
// posted (once per battle). endedBattle, when given, receives the number of that battle.
bool DrawPass(uint32_t now, uint32_t* endedBattle = nullptr);

// Window placement of a battle on a desktop W x H.
struct Layout {
    w32::POINT pos[2];
    int width[2];
};
Layout ComputeLayout(int W, int H, const bool (&wide)[2], int owner0, int owner1, int background0,
                     int background1);
// Applies shape s (0: 500 wide, 1: 960 wide) to a window; false when nothing changed.
bool ApplyShape(w32::HWND window, int side, int shape);
// The region of a shape's rectangles, built batch by batch; null when no batch makes one.
w32::HRGN MakeShapeRegion(const std::vector<BRCVRect>& rects);
// The colour of a side's labels at frame f while the other side's critical blink value is v.
w32::COLORREF LabelColour(int f, int v);

// Cache lookups of a battle (under the scene lock).
int GetSprite(int kind, int id, int variant);
int GetBackground(int number);

}  // namespace BRCVScene

// Reads a BMP file into an RGB555 picture; false for a file that cannot be read.
bool LoadPicture(const std::string& path, BRCVPicture& out);
// The same from the bytes of a whole file.
bool ParsePicture(const uint8_t* data, size_t size, BRCVPicture& out);
