#pragma once
// The title: the opening video in a video child window, then the 800 x 600 title screen (a pan,
// a band-wise cross-fade with the logo sliding in, two fades) to the opening music. A click on
// the title screen or the end of the music tells the main window to build the game's windows.

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/dialog.h"
#include "framework/display.h"
#include "framework/videowindow.h"

class BRPCGame;
class BRPCMainServices;
class BRPCTitle;

// The message posted to the main window when the title is finished.
constexpr w32::UINT kTitleFinishedMessage = w32::WM_USER + 146;

enum BRPCTitleStage { kTitlePan = 0, kTitleCrossFade = 1, kTitleQuickFade = 2, kTitleSlowFade = 3 };

// A pixel layout of a locked surface: bits a pixel and the channel masks.
struct BRPCPixelFormat {
    int bitCount;
    uint32_t red, green, blue;
};
// Blends rows of A and B into the destination: each channel (B x level + A x (16 - level)) >> 4.
// With interlacing, row y is written only when level is 16 or (level + y) mod 4 is 0. Depths
// other than 16, 24 and 32 bits draw nothing (answers false).
bool CrossFadePixels(const BRPCPixelFormat& format, uint8_t* dst, long dstPitch, const uint8_t* a,
                     long aPitch, const uint8_t* b, long bPitch, int width, int height, int level,
                     bool interlace);

// The multimedia timer's period: 10 ms within the device's range.
unsigned TitleTimerPeriod(unsigned minPeriod, unsigned maxPeriod);

class BRPCOpeningVideo : public kwCVideoWindow {
public:
    explicit BRPCOpeningVideo(kwCWindow* parent) : kwCVideoWindow(parent) {}
    // A left click while the video plays stops it.
    int OnMessage(kwCMessage* msg) override;
};

class BRPCTitleDisplay : public kwCDisplay {
public:
    BRPCTitleDisplay(w32::HWND owner, int mode) : kwCDisplay(owner, mode) {}
    // destination: an image id, or -1 for the back buffer; the three rectangles are of one size.
    // Nothing is drawn when a lock fails or the depth is not 16, 24 or 32 bits.
    bool CrossFade(int destination, const w32::RECT& dstRect, int a, const w32::RECT& aRect, int b,
                   const w32::RECT& bRect, int level, bool interlace);
};

void TitleTimerCallback(w32::UINT timerId, w32::UINT msg, w32::DWORD_PTR user, w32::DWORD_PTR dw1,
                        w32::DWORD_PTR dw2);

class BRPCTitle : public kwCModelessDialog {
public:
    // Made with new by the main window, which then calls Create (the modeless create).
    BRPCTitle(kwCWindow* parent, BRPCGame& game, BRPCMainServices& services);
    ~BRPCTitle() override;

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnInitDialog() override;

    // One animation step at the platform time nowMs; the multimedia timer's thread calls it.
    // It draws and presents under the display's lock, which the window thread's paints take too.
    void AnimateStep(uint32_t nowMs);

    bool InVideoPhase() const { return videoPhase; }
    bool HasTitleDisplay() const { return display != nullptr; }
    BRPCTitleDisplay* GetDisplay() { return display.get(); }
    int GetStage() const { return stage.load(); }
    bool IsAnimationRunning() const { return mmTimer.load() != 0; }
    bool EffectPlayed() const { return effectPlayed; }

private:
    void StartVideo();
    void StartTitleScreen();
    void PresentTitle();
    void StopAnimationTimer();
    void Finish();
    void PlaceCentred(int clientWidth, int clientHeight);
    void NextStage(int next, uint32_t nowMs);
    void StepPan(uint32_t t, uint32_t nowMs);
    void StepCrossFade(uint32_t t, uint32_t nowMs);
    void StepFade(uint32_t t, uint32_t nowMs, int from, int to, uint32_t duration);

    BRPCGame& game;
    BRPCMainServices& services;
    BRPCOpeningVideo* video = nullptr;
    bool videoPhase = false;
    bool musicPoll = false;
    bool finished = false;
    std::unique_ptr<BRPCTitleDisplay> display;
    std::atomic<unsigned> mmTimer{0};
    // Animation state, touched only by AnimateStep under the display's lock.
    std::atomic<int> stage{kTitlePan};
    int subStep = 0;
    uint32_t stageStart = 0;
    int lastLevel = 0;
    int lastLogo = 0;
    bool effectPlayed = false;
    bool animationDone = false;
};
