// The SDL backend: the platform thread owns the SDL window, turns SDL events into the window
// manager's raw input, and presents the composed virtual screen at most 60 times a second.
#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "w32/audio/audio.h"
#include "w32/sdl/keymap.h"
#include "w32/sdl/run.h"
#include "w32/sdl/sdl_host.h"
#include "w32/sdl/settings.h"
#include "w32/sdl/viewport.h"
#include "w32/sys/codepage.h"
#include "w32/sys/kernel.h"
#include "w32/wm/host.h"
#include "w32/wm/internal.h"

namespace w32 {
namespace sdl {
namespace {

// Integer division makes this 16 ms, the shortest gap MaybePresent leaves between two frames.
constexpr Uint32 kFrameMs = 1000 / 60;
constexpr int kMinW = 800;
constexpr int kMinH = 600;
constexpr Uint8 kDesktop[3] = {0x20, 0x30, 0x40};  // shows where no window lies

// Counts the frames that reached SDL_RenderPresent; a Present that returns early adds nothing. It
// is atomic because the platform thread writes it while PresentCount may be called from another
// thread.
std::atomic<uint64_t> g_presents{0};

// An id without a case takes the arrow. That includes 32512, the value SdlHost starts with, so the
// arrow is what shows until a program sets another cursor.
SDL_SystemCursor SystemCursorFor(int id) {
    switch (id) {
        case 32513:
            return SDL_SYSTEM_CURSOR_IBEAM;
        case 32514:
            return SDL_SYSTEM_CURSOR_WAIT;
        case 32515:
            return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case 32642:
            return SDL_SYSTEM_CURSOR_SIZENWSE;
        case 32643:
            return SDL_SYSTEM_CURSOR_SIZENESW;
        case 32644:
            return SDL_SYSTEM_CURSOR_SIZEWE;
        case 32645:
            return SDL_SYSTEM_CURSOR_SIZENS;
        case 32646:
            return SDL_SYSTEM_CURSOR_SIZEALL;
        case 32648:
            return SDL_SYSTEM_CURSOR_NO;
        case 32649:
        case 1000:
            return SDL_SYSTEM_CURSOR_HAND;
        default:
            return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// Requests from other threads, applied on the platform thread.
class SdlHost : public Host {
public:
    explicit SdlHost(Uint32 wakeEvent) : wakeEvent_(wakeEvent) {}

    // Stores nothing, unlike the other overrides: MaybePresent finds a change by comparing
    // host::ChangeSerial with the serial it last showed, so waking the loop is enough. The others
    // record the wanted state first and wake second, so the woken thread finds it in Apply.
    void Changed() override { Wake(); }
    void SetCursor(int id) override {
        cursor_.store(id);
        Wake();
    }
    void SetTitle(const std::string& sjis) override {
        {
            // The string needs a lock where the other requests make do with atomics. The flag
            // travels under the same lock, so Apply never sees it set with an old title; several
            // titles set between two passes collapse into the last.
            std::lock_guard<std::mutex> g(mu_);
            title_ = cp::ToUtf8(sjis);
            titleChanged_ = true;
        }
        Wake();
    }
    void MinimizeMain() override {
        minimize_.store(true);
        Wake();
    }
    void Raise() override {
        raise_.store(true);
        Wake();
    }
    // Three states in one atomic: 1 enable, 0 disable, -1 nothing asked. Apply swaps -1 back in,
    // so each request is carried out once and a later one overwrites an earlier one still pending.
    void SetScreenSaver(bool enabled) override {
        screenSaver_.store(enabled ? 1 : 0);
        Wake();
    }

    // Wakes the platform thread's event wait; at most one wake event is queued at a time.
    void Wake() {
        // The flag stays set until ClearWake, so a burst of requests queues a single event. If the
        // push fails, the requests are still picked up, because the loop's wait never lasts longer
        // than 100 ms.
        if (woken_.exchange(true)) return;
        SDL_Event e{};
        e.type = wakeEvent_;
        SDL_PushEvent(&e);
    }
    void ClearWake() { woken_.store(false); }

    // Applies the requests on the platform thread; true when it asked SDL to minimise.
    bool Apply(SDL_Window* window) {
        std::string title;
        bool titleChanged = false;
        {
            // The title is copied out so that the mutex is not held during the SDL call and a
            // thread in SetTitle does not wait for the window system.
            std::lock_guard<std::mutex> g(mu_);
            std::swap(titleChanged, titleChanged_);
            title = title_;
        }
        if (titleChanged) SDL_SetWindowTitle(window, title.c_str());
        const bool minimize = minimize_.exchange(false);
        if (minimize) SDL_MinimizeWindow(window);
        // Raising comes after minimising, so when both are pending in one pass the raise is the
        // last thing asked of SDL.
        if (raise_.exchange(false)) SDL_RaiseWindow(window);
        int saver = screenSaver_.exchange(-1);
        if (saver == 1) SDL_EnableScreenSaver();
        if (saver == 0) SDL_DisableScreenSaver();
        // The cursor is a lasting state rather than a one-time request, so it is loaded, not
        // exchanged, and compared with the id last applied. shownCursor_ starts at -1, which makes
        // the first pass apply the initial cursor.
        int id = cursor_.load();
        if (id != shownCursor_) ApplyCursor(id);
        return minimize;
    }

    // Must run before SDL_Quit; RunSdl sees to that by keeping the host in an inner scope.
    ~SdlHost() override {
        for (SDL_Cursor* c : cursors_)
            if (c) SDL_FreeCursor(c);
    }

private:
    // Cursors are created on first use and kept, indexed by SDL's shape, so ids that share a shape
    // share one cursor. The id is recorded even when creation fails: the old cursor stays and
    // there is no new try on every pass.
    void ApplyCursor(int id) {
        SDL_SystemCursor which = SystemCursorFor(id);
        if (!cursors_[which]) cursors_[which] = SDL_CreateSystemCursor(which);
        if (cursors_[which]) SDL_SetCursor(cursors_[which]);
        shownCursor_ = id;
    }

    Uint32 wakeEvent_;
    std::atomic<bool> woken_{false};
    std::atomic<int> cursor_{32512};
    std::atomic<bool> minimize_{false};
    std::atomic<bool> raise_{false};
    std::atomic<int> screenSaver_{-1};
    std::mutex mu_;
    std::string title_;
    bool titleChanged_ = false;
    int shownCursor_ = -1;
    SDL_Cursor* cursors_[SDL_NUM_SYSTEM_CURSORS] = {};
};

// The SDL window, its renderer and the texture of the virtual screen.
struct Screen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    Image image;
    // The change serial last shown. UINT64_MAX stands for "nothing valid on screen": it differs
    // from the current serial and so forces a present even when the program has drawn nothing new.
    uint64_t presentedSerial = UINT64_MAX;
    Uint32 lastPresent = 0;
    bool minimized = false;
    // The main window was minimised but the host window has not (yet) been iconified: without a
    // window manager it never is (though SDL may still report it minimised), and a press on the
    // empty screen brings the main window back.
    bool minimizeAsked = false;

    // The texture belongs to the renderer and the renderer to the window, hence this order. Null
    // checks let it clean up after an OpenScreen that failed halfway.
    ~Screen() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }

    // Mouse events come in window coordinates, so this fits against the window size, while Present
    // fits against the renderer's output size. The two can differ on high-density displays.
    Viewport MouseViewport() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return FitViewport(w, h, width, height);
    }
    POINT Map(int x, int y) const { return ToVirtual(MouseViewport(), width, height, x, y); }

    void Present() {
        host::Compose(&image);
        // The texture has a fixed size and the upload below assumes rows of width * 4 bytes (4096
        // for a width of 1024), so an image of another size must not reach it.
        if (image.width != width || image.height != height) return;
        SDL_UpdateTexture(texture, nullptr, image.pixels.data(), width * 4);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        Viewport vp = FitViewport(ow, oh, width, height);
        SDL_Rect dst{vp.x, vp.y, vp.width, vp.height};
        SDL_SetRenderDrawColor(renderer, kDesktop[0], kDesktop[1], kDesktop[2], 255);
        // The clear paints the borders around the viewport and also the colour that shows through
        // where the composed image has alpha 0.
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
        lastPresent = SDL_GetTicks();
        g_presents.fetch_add(1);
    }
};

// The virtual screen: the configured size, or the display's usable area at the display scale,
// at least 800 × 600.
void ChooseScreenSize(const Config& c, int* w, int* h) {
    // Both sides must be given; a single one counts as unset.
    if (c.screenWidth > 0 && c.screenHeight > 0) {
        *w = c.screenWidth;
        *h = c.screenHeight;
        return;
    }
    // Starts at the minimum size, so r stays usable if SDL cannot report the bounds. Example:
    // usable 1920 × 1040 at scale 1.5 gives 1280 × 693, the fraction being dropped; OpenScreen
    // scales that back up, with rounding, to a window of 1920 × 1040.
    SDL_Rect r{0, 0, kMinW, kMinH};
    SDL_GetDisplayUsableBounds(0, &r);
    *w = std::max(kMinW, static_cast<int>(r.w / c.scale));
    *h = std::max(kMinH, static_cast<int>(r.h / c.scale));
}

bool OpenScreen(const Config& c, Screen* s) {
    ChooseScreenSize(c, &s->width, &s->height);
    int ww = static_cast<int>(s->width * c.scale + 0.5);
    int wh = static_cast<int>(s->height * c.scale + 0.5);
    s->window = SDL_CreateWindow("Brakmoor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                 SDL_WINDOW_RESIZABLE);
    if (!s->window) return false;
    s->renderer = SDL_CreateRenderer(s->window, -1, 0);
    // The first call takes whichever driver SDL prefers; the software renderer is the fallback
    // when none can be set up.
    if (!s->renderer) s->renderer = SDL_CreateRenderer(s->window, -1, SDL_RENDERER_SOFTWARE);
    if (!s->renderer) return false;
    s->texture = SDL_CreateTexture(s->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   s->width, s->height);
    if (!s->texture) return false;
    SDL_SetTextureBlendMode(s->texture, SDL_BLENDMODE_BLEND);  // alpha 0 shows the desktop below
    SDL_SetTextureScaleMode(s->texture, SDL_ScaleModeNearest);
    // Tells the window manager the size the texture was made with, so composed images match it.
    // This happens before the window thread starts, so WinMain sees the final size from its first
    // call.
    host::SetScreenSize(s->width, s->height);
    return true;
}

int ButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

void OnWindowEvent(const SDL_WindowEvent& e, Screen& s) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            host::AppActive(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            host::AppActive(false);
            break;
        // The window really was iconified, so the pending question in minimizeAsked is settled.
        // While minimized is set, the loop presents nothing.
        case SDL_WINDOWEVENT_MINIMIZED:
            s.minimized = true;
            s.minimizeAsked = false;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // These events also arrive without a minimise before them, for instance when a normal
            // window is maximised; the main window is told only if it had been minimised.
            if (s.minimized) host::MainRestored();
            s.minimized = false;
            s.minimizeAsked = false;
            s.presentedSerial = UINT64_MAX;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
            // The window's content may be lost or its viewport changed although the virtual screen
            // did not change, so the next pass must draw again.
            s.presentedSerial = UINT64_MAX;
            break;
        default:
            break;
    }
}

// SDL reports auto-repeat as further key-down events; they are passed on like first presses.
void OnKey(const SDL_KeyboardEvent& e) {
    UINT vk = VirtualKeyOf(e.keysym.sym);
    if (vk != 0) host::Key(static_cast<int>(vk), e.type == SDL_KEYDOWN);
}

void OnEvent(const SDL_Event& e, Screen& s, DWORD windowThread) {
    switch (e.type) {
        case SDL_QUIT:  // the close box of the only window, or an interrupt
            // Only forwards the wish to close. The loop in RunSdl goes on until WinMain returns,
            // so the program may still ask the user or carry on.
            host::CloseRequested(windowThread);
            break;
        case SDL_WINDOWEVENT:
            OnWindowEvent(e.window, s);
            break;
        case SDL_MOUSEMOTION: {
            POINT p = s.Map(e.motion.x, e.motion.y);
            host::MouseMove(p.x, p.y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // This press only restores the main window and is not passed on as a click. Both flags
            // are tested because SDL may report the window minimised even when it is still
            // visible.
            if (e.type == SDL_MOUSEBUTTONDOWN && (s.minimizeAsked || s.minimized)) {
                // A press reaches a window the user can see: it was never really iconified.
                s.minimizeAsked = s.minimized = false;
                s.presentedSerial = UINT64_MAX;
                host::MainRestored();
                break;
            }
            int b = ButtonOf(e.button.button);
            POINT p = s.Map(e.button.x, e.button.y);
            // Buttons other than left, right and middle map to -1 and are dropped.
            if (b >= 0) host::MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
            break;
        }
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            // The position is asked for separately and mapped like that of the other mouse events.
            SDL_GetMouseState(&x, &y);
            POINT p = s.Map(x, y);
            // A flipped wheel reports the opposite sign, so it is turned back. Each step then
            // counts 120, the Windows wheel unit: a flipped y of -2 becomes 240. Purely horizontal
            // scrolling has dy 0 and is ignored.
            int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (dy != 0) host::MouseWheel(dy * 120, p.x, p.y);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            OnKey(e.key);
            break;
        case SDL_TEXTINPUT:
            if (TypesText(SDL_GetModState())) host::Text(e.text.text);
            break;
        default:
            break;
    }
}

// Presents when the screen changed and a frame's time has passed since the last present.
// Answers how long the event wait may last.
int MaybePresent(Screen& s) {
    // The serial is read before composing. A change made while Present runs therefore leaves a
    // newer serial behind, and the next pass draws again instead of missing it.
    uint64_t serial = host::ChangeSerial();
    if (serial == s.presentedSerial) return 100;
    // Unsigned subtraction stays right when SDL's millisecond counter wraps. If 5 ms have passed,
    // the answer is 11, and the loop waits that long, or until an event, before trying again.
    Uint32 since = SDL_GetTicks() - s.lastPresent;
    if (since < kFrameMs) return static_cast<int>(kFrameMs - since);
    s.presentedSerial = serial;
    s.Present();
    return 100;
}

int RunSdl(const Config& config, WinMainFn winMain) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "Brakmoor: cannot open the display: %s\n", SDL_GetError());
        return 1;
    }
    // With no display SDL may fall back to a driver that shows nothing; the program would then run
    // unseen until killed.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!VideoDriverAllowed(driver ? driver : "", std::getenv("SDL_VIDEODRIVER"))) {
        std::fprintf(stderr,
                     "Brakmoor: cannot open the display (no display found; SDL chose the \"%s\" driver)\n",
                     driver ? driver : "");
        SDL_Quit();
        return 1;
    }
    // Sound is optional: if it cannot be started, the program runs on without a device.
    bool audioUp = !config.nullAudio && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // Stays 1 if the window cannot be opened; otherwise the window thread overwrites it, and it is
    // read only after the join.
    int rc = 1;
    {
        // This scope ends before SDL_Quit, so the host's cursors and then the screen's SDL objects
        // are destroyed while SDL is still up.
        Screen screen;
        if (!OpenScreen(config, &screen)) {
            std::fprintf(stderr, "Brakmoor: cannot open the window: %s\n", SDL_GetError());
        } else {
            if (audioUp) audio::OpenSdlDevice();
            SdlHost host(SDL_RegisterEvents(1));
            // Must come before the thread starts, so that WinMain's first window calls already
            // reach this host.
            w32::host::SetHost(&host);
            SDL_StartTextInput();
            std::atomic<bool> done{false};
            std::atomic<DWORD> windowThreadId{0};
            // WinMain takes a writable string and config is const, hence the copy. It outlives the
            // thread, which is joined in the same scope.
            std::string cmdLine = config.commandLine;
            std::thread windowThread([&] {
                windowThreadId.store(GetCurrentThreadId());
                rc = winMain(nullptr, nullptr, cmdLine.data(), SW_SHOWNORMAL);
                // done is set before the wake, so the loop finds it set when it wakes and ends
                // without waiting out its timeout.
                done.store(true);
                host.Wake();
            });
            // The first pass does not block, so requests and drawing already pending are handled
            // at once.
            int wait = 0;
            while (!done.load()) {
                SDL_Event e;
                if (SDL_WaitEventTimeout(&e, wait)) {
                    do {
                        OnEvent(e, screen, windowThreadId.load());
                    } while (SDL_PollEvent(&e));
                }
                // Clearing must precede Apply and MaybePresent. A request made after this line
                // queues a new wake event; one made before it is seen below. Cleared afterwards, a
                // request arriving in between would queue no event and sit until the timeout.
                host.ClearWake();
                // SDL's minimised event, if one comes, is handled on a later pass and clears this
                // flag again.
                if (host.Apply(screen.window)) screen.minimizeAsked = true;
                wait = screen.minimized ? 100 : MaybePresent(screen);
            }
            // The join comes first: until the thread has ended it may still call the host, which
            // is about to be unset and destroyed.
            windowThread.join();
            w32::host::SetHost(nullptr);
            audio::CloseDevice();
        }
    }
    SDL_Quit();
    return rc;
}

// Tests and CI: the window manager's headless host, no SDL at all; WinMain runs on the calling
// thread. The clock follows W32_CLOCK.
int RunHeadless(const Config& config, WinMainFn winMain) {
    // Selects the headless host before WinMain runs. Without a complete configured size, the
    // window manager keeps its own default; scale and nullAudio are not read on this path.
    host::UseHeadless(true);
    if (config.screenWidth > 0 && config.screenHeight > 0)
        host::SetScreenSize(config.screenWidth, config.screenHeight);
    std::string cmdLine = config.commandLine;
    int rc = winMain(nullptr, nullptr, cmdLine.data(), SW_SHOWNORMAL);
    host::SetHost(nullptr);
    return rc;
}

}  // namespace

// Stays 0 under the headless backend, which never calls Present.
uint64_t PresentCount() { return g_presents.load(); }

}  // namespace sdl

Config ConfigFromEnvironment(int argc, char** argv) {
    std::vector<std::string> args;
    // Skips the program name, and turns a null entry into an empty string because std::string
    // cannot be built from null.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return sdl::ParseConfig([](const char* name) -> const char* { return std::getenv(name); }, args);
}

int Run(const Config& config, WinMainFn winMain) {
    // Without an entry point nothing is started, and the exit code is 1, the same as when the
    // display cannot be opened.
    if (winMain == nullptr) return 1;
    if (config.backend == Backend::Headless) return sdl::RunHeadless(config, winMain);
    return sdl::RunSdl(config, winMain);
}

}  // namespace w32
