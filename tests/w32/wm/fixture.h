// A fresh window manager per test, one window class whose procedure hands each message to a
// per-window handler (or DefWindowProcA) and records it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "w32/w32.h"
#include "w32/sys/clock.h"
#include "w32/wm/test.h"

namespace wmtest {

using namespace w32;

// Answers a message; return false to fall through to DefWindowProcA.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;

struct Rec {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

class WmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of the test class; the handler sees every message first.
    HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, Handler handler = nullptr,
              DWORD exStyle = 0, int id = 0, const char* cls = "WmTest");
    void SetHandler(HWND hwnd, Handler handler);
    // Messages of one window (all windows for null) with msg (any for 0), in order.
    std::vector<Rec> Seen(HWND hwnd = nullptr, UINT msg = 0);
    std::vector<UINT> Sequence(HWND hwnd);
    void ClearSeen();

public:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static WmTest* current;
    std::mutex mu;
    std::map<HWND, Handler> handlers;
    std::vector<Rec> seen;
};

}  // namespace wmtest
