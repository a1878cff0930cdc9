// A fresh window manager per test, a parent window class that records what it is sent and
// lets a test answer messages, and scripted idle steps for modal loops.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "w32/w32.h"
#include "w32/wm/host.h"
#include "w32/wm/test.h"

namespace uitest {

using namespace w32;

struct Rec {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A visible popup of the recording class at screen (x, y).
    HWND Parent(int x = 100, int y = 100, int w = 400, int h = 300, DWORD style = WS_POPUP | WS_VISIBLE);
    HWND Child(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, HWND parent,
               int id);
    // Commands (WM_COMMAND) the parent got with this notification code.
    int Commands(WORD code, int id = -1);
    std::vector<Rec> Seen(UINT msg);
    // Each idle moment of this thread runs the next step; after the last, a few more idle
    // moments end every loop with WM_QUIT so no test hangs.
    void Script(std::vector<std::function<void()>> steps);
    // The screen position of a child's client point.
    static POINT At(HWND hwnd, int x, int y);

public:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    static UiTest* current;
    std::vector<Rec> seen;
    Handler handler;
    std::vector<std::function<void()>> steps;
    size_t step = 0;
    int overrun = 0;
};

}  // namespace uitest
