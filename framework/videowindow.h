// A child window playing video through the system's "MCIWndClass" window class.
#pragma once

#include "framework/window.h"

class kwCVideoWindow : public kwCWindow {
public:
    // A child of parent (WS_CHILD | WS_VISIBLE); the first one in the process registers the class.
    explicit kwCVideoWindow(kwCWindow* parent);
    ~kwCVideoWindow() override = default;

    // The rectangle Create uses, in the parent's client coordinates.
    void SetCreationRect(int left, int top, int w, int h);
    // Asks the video window to close (WM_CLOSE); it stops and destroys itself.
    void Close() override;
    int OnMessage(kwCMessage* msg) override;
};
