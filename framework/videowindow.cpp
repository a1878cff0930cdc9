/*
 * Prepares an MCIWnd child window for Create: the class is registered once, before the first
 * window needs it.
 */
#include "framework/videowindow.h"

#include <mutex>

#include "w32/video/video.h"
#include "w32/wm/constants.h"

using namespace w32;

namespace {
std::once_flag g_classRegistered;
}

kwCVideoWindow::kwCVideoWindow(kwCWindow* parentWindow)
    : kwCWindow(MCIWND_WINDOW_CLASS, parentWindow, nullptr) {
    std::call_once(g_classRegistered, [] { MCIWndRegisterClass(); });
    style = WS_CHILD | WS_VISIBLE;
}

void kwCVideoWindow::SetCreationRect(int left, int top, int w, int h) {
    x = left, y = top, width = w, height = h;
}

void kwCVideoWindow::Close() { SendMessageA(hwnd, WM_CLOSE, 0, 0); }

// Answering 0 lets HandleMessage pass the message on to the video class's own procedure.
int kwCVideoWindow::OnMessage(kwCMessage*) { return 0; }
