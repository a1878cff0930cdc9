/*
 * Plays the opening video when it can, then runs the title: a pan, a banded cross-fade with a
 * sliding logo, and two full-screen fades, set to music. The window thread handles messages and
 * one-second polls, while a multimedia timer calls AnimateStep on its own thread. Both draw under
 * the display's lock, which also covers the stage and its counters. StartTitleScreen prepares that
 * state before it starts the timer, and the timer must stop before the display goes. A click or
 * the end of the music leads to Finish, which notifies the main window.
 */
#include "screens/title.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/application.h"
#include "framework/dc.h"
#include "framework/file.h"
#include "framework/sound.h"
#include "game/game.h"
#include "game/textreader.h"
#include "screens/screen_util.h"
#include "w32/sys/mmtimer.h"
#include "w32/video/video.h"
#include "windows/main_services.h"

using namespace w32;

namespace {

constexpr UINT_PTR kVideoTimer = 1, kMusicTimer = 2;
// Posted by the animation thread: the last fade is done (stop the timer), play the effect.
constexpr UINT kTitleAnimationDone = WM_USER + 200;
constexpr UINT kTitlePlayEffect = WM_USER + 201;
constexpr int kScreenW = 800, kScreenH = 600;
// kImgWork has no file: it starts blank and holds the composed screen that a later stage fades or
// draws over.
constexpr int kImgTitle1 = 0, kImgTitle2 = 1, kImgWork = 2, kImgTitle3 = 3, kImgTitle4 = 4, kImgLogo = 5;
// DrawImage waits for the blitter with 0x10; StretchImage takes the blit flags themselves.
constexpr DWORD kWaitBlt = 0x10, kStretchKeyed = dd::DDBLT_KEYSRC | dd::DDBLT_WAIT;
constexpr RECT kFullScreen{0, 0, kScreenW, kScreenH};

// Mixes one channel in sixteenths without shifting it down first: a = 0, b = 200 at level 4 under
// mask 0xFF gives 800 >> 4 = 50. The 64-bit product leaves room for a channel in the top bits, and
// the last mask drops the fraction that would spill into the channel below.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t mask, int level) {
    const uint64_t v =
        (static_cast<uint64_t>(b & mask) * level + static_cast<uint64_t>(a & mask) * (16 - level)) >> 4;
    return static_cast<uint32_t>(v) & mask;
}

// Bits outside the three channel masks come out as 0.
uint32_t BlendPixel(const BRPCPixelFormat& f, uint32_t a, uint32_t b, int level) {
    return Blend(a, b, f.red, level) | Blend(a, b, f.green, level) | Blend(a, b, f.blue, level);
}

}  // namespace

// Level 0 yields a, level 16 yields b, and values outside that range are clamped. The three
// buffers must share format f; pitches are in bytes, so rows may carry padding. Returns false,
// with nothing written, for depths other than 16, 24 and 32.
bool CrossFadePixels(const BRPCPixelFormat& f, uint8_t* dst, long dstPitch, const uint8_t* a, long aPitch,
                     const uint8_t* b, long bPitch, int width, int height, int level, bool interlace) {
    if (f.bitCount != 16 && f.bitCount != 24 && f.bitCount != 32) return false;
    level = std::clamp(level, 0, 16);
    for (int y = 0; y < height; ++y) {
        // Interlacing rewrites a quarter of the rows per level and leaves the others at an older
        // level: level 5 touches rows 3, 7, 11, level 6 touches rows 2, 6, 10. Level 16 writes all
        // rows, so no old row survives the end of a fade.
        if (interlace && level != 16 && (level + y) % 4 != 0) continue;
        uint8_t* d = dst + y * dstPitch;
        const uint8_t* pa = a + y * aPitch;
        const uint8_t* pb = b + y * bPitch;
        for (int x = 0; x < width; ++x) {
            if (f.bitCount == 32) {
                uint32_t va, vb;
                std::memcpy(&va, pa + 4 * x, 4);
                std::memcpy(&vb, pb + 4 * x, 4);
                const uint32_t v = BlendPixel(f, va, vb, level);
                std::memcpy(d + 4 * x, &v, 4);
            } else if (f.bitCount == 16) {
                uint16_t va, vb;
                std::memcpy(&va, pa + 2 * x, 2);
                std::memcpy(&vb, pb + 2 * x, 2);
                const uint16_t v = static_cast<uint16_t>(BlendPixel(f, va, vb, level));
                std::memcpy(d + 2 * x, &v, 2);
            } else {
                const uint8_t* sa = pa + 3 * x;
                const uint8_t* sb = pb + 3 * x;
                // A 24-bit pixel is assembled low byte first, to match the masks, and written back
                // in the same order.
                const uint32_t va = sa[0] | (sa[1] << 8) | (sa[2] << 16);
                const uint32_t vb = sb[0] | (sb[1] << 8) | (sb[2] << 16);
                const uint32_t v = BlendPixel(f, va, vb, level);
                d[3 * x] = static_cast<uint8_t>(v);
                d[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                d[3 * x + 2] = static_cast<uint8_t>(v >> 16);
            }
        }
    }
    return true;
}

// Aims at 10 ms and gives way to the device's range: a minimum of 15 yields 15, a maximum of 5
// yields 5.
unsigned TitleTimerPeriod(unsigned minPeriod, unsigned maxPeriod) {
    if (minPeriod > 10) return minPeriod;
    if (maxPeriod < 10) return maxPeriod;
    return 10;
}

// ---- Video child -----------------------------------------------------------------------------

int BRPCOpeningVideo::OnMessage(kwCMessage* msg) {
    // Stopping is enough to skip the video: the title's one-second poll then finds it no longer
    // playing and moves on.
    if (msg->msg == WM_LBUTTONDOWN && MCIWndGetMode(hwnd) == MCI_MODE_PLAY) MCIWndStop(hwnd);
    return kwCVideoWindow::OnMessage(msg);
}

// ---- Display ---------------------------------------------------------------------------------

bool BRPCTitleDisplay::CrossFade(int destination, const RECT& dstRect, int a, const RECT& aRect, int b,
                                 const RECT& bRect, int level, bool interlace) {
    auto guard = Guard();
    const int ia = FindImage(a), ib = FindImage(b);
    // A negative destination means the back buffer, which has no image index; an unknown image id
    // makes the call return false before a lock is taken.
    const int id = destination < 0 ? -1 : FindImage(destination);
    kwCScreen* screen = GetScreen();
    if (ia < 0 || ib < 0 || (destination >= 0 && id < 0) || (destination < 0 && !screen)) return false;
    kwCSurface* sa = GetImage(ia);
    kwCSurface* sb = GetImage(ib);
    kwCSurface* sd = destination < 0 ? nullptr : GetImage(id);
    dd::LockedSurface la, lb, ld;
    bool okA = false, okB = false, okD = false;
    bool drawn = false;
    // Each lock is tried only if the one before it succeeded, and the flags let the end release
    // exactly those that were taken, in reverse order.
    okD = (sd ? sd->Lock(&dstRect, &ld) : screen->LockBackBuffer(&dstRect, &ld)) == dd::DD_OK;
    if (okD) okA = sa->Lock(&aRect, &la) == dd::DD_OK;
    if (okA) okB = sb->Lock(&bRect, &lb) == dd::DD_OK;
    if (okB) {
        // The smallest of the three rectangles sets the size, so no surface is accessed beyond its
        // locked area. Nothing is scaled.
        const int w =
            std::min({dstRect.right - dstRect.left, aRect.right - aRect.left, bRect.right - bRect.left});
        const int h =
            std::min({dstRect.bottom - dstRect.top, aRect.bottom - aRect.top, bRect.bottom - bRect.top});
        const BRPCPixelFormat f{static_cast<int>(la.bitCount), la.redMask, la.greenMask, la.blueMask};
        if (ld.bitCount == la.bitCount && lb.bitCount == la.bitCount)
            drawn = CrossFadePixels(f, static_cast<uint8_t*>(ld.bits), ld.pitch,
                                    static_cast<const uint8_t*>(la.bits), la.pitch,
                                    static_cast<const uint8_t*>(lb.bits), lb.pitch, w, h, level, interlace);
    }
    if (okB) sb->Unlock();
    if (okA) sa->Unlock();
    if (okD) {
        if (sd)
            sd->Unlock();
        else
            screen->UnlockBackBuffer();
    }
    return drawn;
}

// ---- Title -----------------------------------------------------------------------------------

void TitleTimerCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    // The user value is the title pointer given to timeSetEvent, so the object must outlive the
    // timer.
    reinterpret_cast<BRPCTitle*>(user)->AnimateStep(timeGetTime());
}

BRPCTitle::BRPCTitle(kwCWindow* parent, BRPCGame& game, BRPCMainServices& services)
    : kwCModelessDialog(MAKEINTRESOURCEA(101), parent), game(game), services(services) {
    RegisterScreenTemplates();
    kwCApplication::Instance().AddModelessDialog(this);
}

BRPCTitle::~BRPCTitle() {
    StopAnimationTimer();  // no callback runs once this returns, so the display can go
    if (display) {
        // The guard ends with this block, before reset destroys the display it came from.
        auto guard = display->Guard();
        for (int id = kImgTitle1; id <= kImgLogo; ++id) display->RemoveImage(id);
    }
    display.reset();
}

int BRPCTitle::OnInitDialog() {
    SetWindowTextA(hwnd, "Brakmoor");
    StartVideo();
    return 1;
}

// Commands stop here and do not reach the base class, so Enter and Esc have no effect through it.
int BRPCTitle::OnCommand(kwCMessage*, int, int) { return 0; }

void BRPCTitle::PlaceCentred(int clientWidth, int clientHeight) {
    int w = 0, h = 0;
    WindowSizeForClient(hwnd, clientWidth, clientHeight, w, h);
    const RECT area = ScreenWorkArea();
    SetWindowPos(hwnd, nullptr, (area.right - area.left - w) / 2, (area.bottom - area.top - h) / 2, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void BRPCTitle::StartVideo() {
    std::string path;
    MakeDataPath(path, game.GetProgramFolder(), "openlogo.avi", 0);
    bool present = true;
    try {
        // Opened just to learn whether the file is there; failure arrives as a thrown kwCError
        // pointer, which the handler has to delete.
        kwCFile probe(path.c_str(), 0);
    } catch (kwCError* e) {
        delete e;  // no video: it counts as already ended
        present = false;
    }
    if (present) {
        video = new BRPCOpeningVideo(this);
        // An object whose window was not made is deleted directly. Once Create has succeeded, it
        // is let go through Close and the pointer is merely cleared.
        if (!video->Create()) {
            delete video;
            video = nullptr;
        } else {
            MCIWndChangeStyles(video->GetHandle(), MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU,
                               MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU);
            if (MCIWndOpen(video->GetHandle(), path.c_str()) == 0) {
                // The child's client area at this point gives the size for both the video window
                // and the dialog centred around it.
                RECT client{};
                GetClientRect(video->GetHandle(), &client);
                SetWindowPos(video->GetHandle(), nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER);
                ShowWindow(video->GetHandle(), SW_SHOW);
                PlaceCentred(client.right, client.bottom);
                ShowWindow(hwnd, SW_SHOW);
                MCIWndPlay(video->GetHandle());
                videoPhase = true;
                // The end of the video is found by polling, so the title screen may follow up to
                // about a second late.
                SetTimer(hwnd, kVideoTimer, 1000, nullptr);
                return;
            }
            video->Close();  // unplayable: as if it had ended
            video = nullptr;
        }
    }
    StartTitleScreen();
}

void BRPCTitle::StartTitleScreen() {
    services.LoadSounds();
    PlaceCentred(kScreenW, kScreenH);
    try {
        // The display is built in a local and moved to the member once complete, so a failure
        // midway leaves the member null. The guard is declared after d and therefore unlocks
        // before d is destroyed.
        auto d = std::make_unique<BRPCTitleDisplay>(hwnd, 0);
        auto guard = d->Guard();
        d->CreateScreen(hwnd, 0, kScreenW, kScreenH);
        if (HDC dc = d->GetBackBufferDC(0)) {
            kwCDC wrap(dc);
            wrap.FillRect(0, 0, kScreenW - 1, kScreenH - 1, RGB(0, 0, 0));
            d->ReleaseBackBufferDC(0, dc);
        }
        struct {
            const char* file;
            int id;
        } const pictures[] = {{"title_01.bmp", kImgTitle1},
                              {"title_02.bmp", kImgTitle2},
                              {"title_03.bmp", kImgTitle3},
                              {"title_04.bmp", kImgTitle4},
                              {"title_logo.bmp", kImgLogo}};
        for (const auto& p : pictures) {
            std::string path;
            MakeDataPath(path, game.GetProgramFolder(), p.file, 2);
            try {
                // The logo is keyed on magenta, so those pixels stay transparent when
                // StepCrossFade draws it with kStretchKeyed.
                if (p.id == kImgLogo)
                    d->AddImageKeyed(path.c_str(), p.id, RGB(255, 0, 255));
                else
                    d->AddImage(path.c_str(), p.id);
            } catch (kwCError* e) {
                delete e;  // a missing picture leaves its steps blank
            }
        }
        d->AddBlankImage(kImgWork, kScreenW, kScreenH);
        const POINT at{0, 100};
        // The pan starts on rows 400 to 799 of title_01, shown at y 100, and works up to rows 0 to
        // 399.
        const RECT lower{0, 400, 800, 800};
        d->DrawImage(0, &at, kImgTitle1, &lower, kWaitBlt);
        display = std::move(d);
    } catch (kwCError* e) {
        delete e;  // no display: the title screen stays empty until the click or the music's end
        display.reset();
    }
    PresentTitle();
    ShowWindow(hwnd, SW_SHOW);

    // Slot 0 holds the music, started at once; slot 1 holds the effect, loaded now and played when
    // kTitlePlayEffect arrives.
    if (kwCSound* sound = services.Sound()) {
        std::string music, effect;
        GetBgmPath(game, 11, music);
        MakeDataPath(effect, game.GetProgramFolder(), "Brse10.wav", 4);
        sound->Add(music.c_str(), 0);
        sound->SetVolume(0, game.Settings().waveVolume);
        sound->Play(0, 1);
        sound->Add(effect.c_str(), 1);
        sound->SetVolume(1, game.Settings().waveVolume);
    }
    // This poll runs even without a display, so an empty title screen still ends by itself.
    musicPoll = true;
    SetTimer(hwnd, kMusicTimer, 1000, nullptr);

    const uint32_t now = timeGetTime();
    {
        // The lock starts out empty and is taken only if there is a display to lock.
        std::unique_lock<std::recursive_mutex> guard;
        if (display) guard = display->Guard();
        stage = kTitlePan;
        subStep = 0;
        lastLevel = lastLogo = 0;
        effectPlayed = false;
        animationDone = false;
        stageStart = now;
    }
    if (display) {
        // The initial values give a 10 ms period if the query leaves them untouched.
        TIMECAPS caps{1, 1000000};
        timeGetDevCaps(&caps, sizeof caps);
        const unsigned p = TitleTimerPeriod(caps.wPeriodMin, caps.wPeriodMax);
        // Started last, because the callback may run at once and needs the display and the reset
        // counters.
        mmTimer = timeSetEvent(p, p, &TitleTimerCallback, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
    }
}

// Both threads come through here. The error is caught on the spot because neither AnimateStep nor
// the timer callback has a handler for it.
void BRPCTitle::PresentTitle() {
    if (!display) return;
    try {
        display->Present(0);
    } catch (kwCError* e) {
        delete e;  // the frame is simply not shown
    }
}

// The exchange hands the id to a single caller, so the destructor, Finish and WM_DESTROY can each
// call this without killing a timer twice.
void BRPCTitle::StopAnimationTimer() {
    // Never called with the display's lock held: the kill waits for a running callback.
    if (const unsigned id = mmTimer.exchange(0)) timeKillEvent(id);
}

// Clicks and the music poll can both lead here, even repeatedly; the flag lets one message
// through. The window stays open, and what follows is up to the receiver.
void BRPCTitle::Finish() {
    StopAnimationTimer();
    if (finished) return;
    finished = true;
    PostMessageA(services.MainWindowHandle(), kTitleFinishedMessage, 0, 0);
}

// Runs with the display's lock held by AnimateStep. Resetting stageStart makes the next stage's
// elapsed time begin at 0.
void BRPCTitle::NextStage(int next, uint32_t nowMs) {
    stage = next;
    subStep = 0;
    lastLevel = lastLogo = 0;
    stageStart = nowMs;
}

void BRPCTitle::AnimateStep(uint32_t nowMs) {
    if (!display) return;
    auto guard = display->Guard();
    // Ticks can still arrive between the last fade and the window thread stopping the timer; they
    // end here.
    if (animationDone) return;
    // Unsigned subtraction survives the wrap of the millisecond clock: from 0xFFFFFFF0 to 0x10 is
    // still 32 ms.
    const uint32_t t = nowMs - stageStart;
    switch (stage.load()) {
        case kTitlePan:
            StepPan(t, nowMs);
            break;
        case kTitleCrossFade:
            StepCrossFade(t, nowMs);
            break;
        case kTitleQuickFade:
            StepFade(t, nowMs, kImgWork, kImgTitle3, 800);
            break;
        default:
            StepFade(t, nowMs, kImgTitle3, kImgTitle4, 2000);
            break;
    }
}

// Slides title_01 down by 400 rows in 2000 ms, then holds for a second in subStep 1. At t = 500, v
// is 100 and source rows 300 to 699 are shown. After the hold the finished screen is copied to
// kImgWork as the base of the next stage.
void BRPCTitle::StepPan(uint32_t t, uint32_t nowMs) {
    if (subStep == 1) {
        if (t >= 1000) {
            NextStage(kTitleCrossFade, nowMs);
            const POINT origin{0, 0};
            display->CopyToImage(0, &origin, kImgWork, &kFullScreen, 0);
        }
        return;
    }
    int v = static_cast<int>(static_cast<uint64_t>(t) * 400 / 2000);
    if (v == lastLevel) return;
    lastLevel = v;
    // A late tick can overshoot, so v is capped to keep the source rectangle from starting above
    // row 0.
    if (v >= 400) {
        v = 400;
        subStep = 1;
        lastLevel = 0;
        stageStart = nowMs;
    }
    const POINT at{0, 100};
    const RECT src{0, 400 - v, 800, 800 - v};
    display->DrawImage(0, &at, kImgTitle1, &src, kWaitBlt);
    PresentTitle();
}

// Fades title_01 into title_02 inside kImgWork while the logo slides in over it on the back
// buffer. The picture is cut into ten bands of 40 rows, and d counts band steps: f is the level
// being laid down, b the number of bands that have it. At t = 925, d is 37, so bands 0 to 6 are at
// level 3 and bands 7 to 9 at level 2.
void BRPCTitle::StepCrossFade(uint32_t t, uint32_t nowMs) {
    if (subStep == 1) {
        if (t >= 1000) {
            NextStage(kTitleQuickFade, nowMs);
            const POINT origin{0, 0};
            display->CopyToImage(0, &origin, kImgWork, &kFullScreen, 0);
        }
        return;
    }
    const int d = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(t) * 160 / 4000, 160));
    const int f = d / 10, b = d % 10;
    bool changed = false;
    if (d != lastLevel) {
        if (f == 16) {
            // The picture area becomes title_02 whole (through the back buffer, redrawn below).
            const POINT at{0, 100};
            const RECT src{0, 0, 800, 400};
            display->DrawImage(0, &at, kImgTitle2, &src, kWaitBlt);
            const RECT area{0, 100, 800, 500};
            display->CopyToImage(0, &at, kImgWork, &area, 0);
        } else {
            // Only bands that changed since the last tick are blended. Going from d = 37 to 42
            // first finishes bands 7 to 9 at level 3, then starts over and puts bands 0 and 1 at
            // level 4.
            int e = lastLevel % 10;
            auto fade = [&](int fromBand, int toRow, int level) {
                // The start is in bands but the end in rows; an empty span, as when b is 0, is
                // skipped.
                if (40 * fromBand >= toRow) return;
                display->CrossFade(kImgWork, RECT{0, 100 + 40 * fromBand, 800, 100 + toRow}, kImgTitle1,
                                   RECT{0, 40 * fromBand, 800, toRow}, kImgTitle2,
                                   RECT{0, 40 * fromBand, 800, toRow}, level, false);
            };
            if (b < e) {
                fade(e, 400, f - 1);
                e = 0;
            }
            fade(e, 40 * b, f);
        }
        lastLevel = d;
        changed = true;
    }
    int g = static_cast<int>(static_cast<uint64_t>(t) * 700 / 4000);
    // Forces the logo to its final place once the fade is complete, and caps late ticks.
    if (lastLevel == 160 || g > 700) g = 700;
    if (g != lastLogo || changed) {
        const POINT origin{0, 0};
        // kImgWork never receives the logo during this stage, so redrawing it wipes the logo's
        // previous position.
        display->DrawImage(0, &origin, kImgWork, &kFullScreen, 0);
        lastLogo = g;
        if (g > 0) {
            if (HDC dc = display->GetBackBufferDC(0)) {
                kwCDC wrap(dc);
                wrap.FillRect(0, 0, 799, 99, RGB(0, 0, 0));
                wrap.FillRect(0, 500, 799, 599, RGB(0, 0, 0));
                display->ReleaseBackBufferDC(0, dc);
            }
            // m is the visible width of each 600-pixel half and o the upper half's offset once it
            // is fully in. At g = 200 the upper half shows its right 200 columns at the left edge,
            // the lower half its left 200 at the right edge. At g = 700 both cover x 100 to 700
            // and form the whole logo.
            const int m = std::min(g, 600), o = std::max(g - 600, 0);
            const RECT upperDst{o, 0, o + m, 300}, upperSrc{600 - m, 0, 600, 300};
            const RECT lowerDst{800 - g, 300, 800 - g + m, 600}, lowerSrc{0, 300, m, 600};
            display->StretchImage(0, &upperDst, kImgLogo, &upperSrc, kStretchKeyed);
            display->StretchImage(0, &lowerDst, kImgLogo, &lowerSrc, kStretchKeyed);
        }
        PresentTitle();
    }
    if (g >= 700) {
        subStep = 1;
        lastLevel = lastLogo = 0;
        stageStart = nowMs;
    }
}

// Serves both full-screen fades in 16 levels, 50 ms each for the quick one and 125 ms for the slow
// one, drawing straight to the back buffer. The quick fade holds its result for 500 ms before the
// slow one begins; the slow one ends the animation.
void BRPCTitle::StepFade(uint32_t t, uint32_t nowMs, int from, int to, uint32_t duration) {
    const bool quick = stage.load() == kTitleQuickFade;
    if (subStep == 1) {
        if (quick && t >= 500) NextStage(kTitleSlowFade, nowMs);
        return;
    }
    const int d = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(t) * 16 / duration, 16));
    // Level 5, reached 250 ms into the quick fade, triggers the effect. It is posted so that the
    // window thread does the playing, and the flag keeps later ticks from posting again.
    if (quick && d > 4 && !effectPlayed) {
        effectPlayed = true;
        PostMessageA(hwnd, kTitlePlayEffect, 0, 0);
    }
    if (d != lastLevel) {
        // The last level draws the target picture itself, replacing the rows that interlacing left
        // behind.
        if (d == 16) {
            const POINT origin{0, 0};
            display->DrawImage(0, &origin, to, &kFullScreen, 0);
        } else {
            display->CrossFade(-1, kFullScreen, from, kFullScreen, to, kFullScreen, d, true);
        }
        lastLevel = d;
        PresentTitle();
    }
    if (d == 16) {
        if (quick) {
            subStep = 1;
            lastLevel = 0;
            stageStart = nowMs;
        } else {
            animationDone = true;  // title_04 stays; the window thread stops the timer
            PostMessageA(hwnd, kTitleAnimationDone, 0, 0);
        }
    }
}

int BRPCTitle::OnMessage(kwCMessage* msg) {
    switch (msg->msg) {
        case WM_DESTROY: {
            if (videoPhase) KillTimer(hwnd, kVideoTimer);
            if (musicPoll) KillTimer(hwnd, kMusicTimer);
            videoPhase = musicPoll = false;
            // The animation posts to this window, so its timer is stopped while the window is
            // being destroyed.
            StopAnimationTimer();
            if (kwCSound* sound = services.Sound()) {
                sound->Play(0, 0);
                sound->Play(1, 0);
                sound->Remove(0);
                sound->Remove(1);
            }
            break;
        }
        case WM_MOVE:
            if (display) {
                POINT origin{0, 0};
                ClientToScreen(hwnd, &origin);
                // The display has to follow the client area's screen position, and the lock keeps
                // the move from falling in the middle of an animation step.
                auto guard = display->Guard();
                display->MoveScreen(origin.x, origin.y);
            }
            break;
        case WM_PAINT:
            if (display) {
                {
                    // Holding the lock keeps a half-drawn animation frame off the screen.
                    auto guard = display->Guard();
                    PresentTitle();
                }
                // No BeginPaint is called, so without this the area would stay invalid and
                // WM_PAINT would keep coming.
                ValidateRect(hwnd, nullptr);
                msg->result = 0;
                return 1;
            }
            break;
        case WM_TIMER:
            if (msg->wParam == kVideoTimer && videoPhase) {
                if (!video || MCIWndGetMode(video->GetHandle()) != MCI_MODE_PLAY) {
                    // Hidden while the dialog is resized from the video to the title;
                    // StartTitleScreen shows it again.
                    ShowWindow(hwnd, SW_HIDE);
                    if (video) video->Close();
                    video = nullptr;
                    KillTimer(hwnd, kVideoTimer);
                    videoPhase = false;
                    StartTitleScreen();
                }
                return 1;
            }
            if (msg->wParam == kMusicTimer && musicPoll) {
                kwCSound* sound = services.Sound();
                // With no sound service the first tick ends the title, about a second after it
                // appeared.
                if (!sound || !sound->IsPlaying(0)) {
                    KillTimer(hwnd, kMusicTimer);
                    musicPoll = false;
                    Finish();
                }
                return 1;
            }
            break;
        case WM_LBUTTONDOWN:
            // During the video a click on the dialog is ignored; the video child handles its own
            // clicks.
            if (!videoPhase) Finish();
            return 1;
        case kTitleAnimationDone:
            StopAnimationTimer();
            return 1;
        case kTitlePlayEffect:
            if (kwCSound* sound = services.Sound()) sound->Play(1, 1);
            return 1;
        default:
            break;
    }
    return kwCModelessDialog::OnMessage(msg);
}
