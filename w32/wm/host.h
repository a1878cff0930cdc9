// The interface between the window manager and a host backend (the SDL presenter, or the
// headless host of the tests). The backend supplies the screen and raw input and presents
// compositions; the window manager tells it what changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "w32/types.h"

namespace w32 {

// A composed picture: 0xAARRGGBB pixels, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[static_cast<size_t>(y) * width + x] : 0;
    }
};

// What the window manager calls on the backend. Calls come from any thread, some with the
// window manager's lock held: a backend only notes what it is told (a flag, an event for its
// own thread) and never calls back into the window manager from these members.
// Every member has a do-nothing default.
class Host {
public:
    virtual ~Host() = default;
    // Something on the screen changed; compose and present soon.
    virtual void Changed() {}
    // The cursor to show: the id of a system cursor (32512 arrow...) or 1000 for the map's.
    virtual void SetCursor(int /*cursorId*/) {}
    // The main window's title changed (Shift-JIS bytes).
    virtual void SetTitle(const std::string& /*sjis*/) {}
    // The main window was minimised.
    virtual void MinimizeMain() {}
    // SetForegroundWindow: bring the host window to the front.
    virtual void Raise() {}
    virtual void SetScreenSaver(bool /*enabled*/) {}
};

namespace host {

// Installs the backend (null: none). The host object must outlive its installation.
void SetHost(Host* host);
// Sets the virtual screen; every top-level window lives in it.
void SetScreenSize(int width, int height);

// Raw input in screen coordinates, from any thread. button: 0 left, 1 right, 2 middle.
void MouseMove(int x, int y);
void MouseButton(int button, bool down, int x, int y);
void MouseWheel(int delta, int x, int y);
void Key(int vk, bool down);
void Text(const char* utf8);  // converted to Shift-JIS WM_CHAR bytes, lead byte first
// The host window gained or lost the desktop's focus: WM_ACTIVATEAPP to every top-level window.
void AppActive(bool active);
// The host window was restored from minimised: SC_RESTORE to the main window.
void MainRestored();
// The host window's close box or an interrupt. With the main window enabled it is asked to close
// (SC_CLOSE, as its own close box does); while a modal loop disables it, or before it exists,
// the thread that owns it (else windowThread) gets WM_QUIT, so the program ends rather than
// dropping the request.
void CloseRequested(DWORD windowThread);

// Composes every visible top-level window, bottom to top, into an image of the screen's size.
void Compose(Image* out);
// A number that changes whenever something on the screen may have changed.
uint64_t ChangeSerial();
// The current cursor's id (see Host::SetCursor).
int CursorId();

// Installs the headless host: the screen from W32_SCREEN ("1024x768" by default) and, when
// asked, the clock from W32_CLOCK ("manual" or real). No display is touched.
void UseHeadless(bool clockFromEnvironment);
// What the headless host was told: the main window's title, whether it was minimised.
std::string HeadlessTitle();
bool HeadlessMinimized();

}  // namespace host

Host* GetHost();

}  // namespace w32
