// A fresh window manager per test and the application object's state put back, plus a window
// class whose procedure records what reaches it (the procedure a subclassed object falls back to).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/window.h"
#include "w32/sys/hooks.h"
#include "w32/ui/msgbox_policy.h"
#include "w32/wm/test.h"

namespace fwtest {

using namespace w32;

// What reached the recording class procedure, in order.
inline std::vector<UINT>& ClassProcSeen() {
    static std::vector<UINT> seen;
    return seen;
}

inline LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ClassProcSeen().push_back(msg);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

constexpr const char* kRecordingClass = "FwRecording";

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::Init();
        ResetApplication();
        ClassProcSeen().clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = &RecordingProc;
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hInstance = kwCApplication::Instance().GetInstance();
        wc.lpszClassName = kRecordingClass;
        RegisterClassA(&wc);
        SetMessageBoxPolicy([this](HWND owner, const char* text, const char* caption, UINT type) {
            boxes.push_back({owner, text, caption, type});
            return boxAnswer;
        });
    }
    void TearDown() override {
        SetMessageBoxPolicy(nullptr);
        sys::SetExitProcessHandler(nullptr);
        test::OnIdle(nullptr);
        ResetApplication();
        // Bounded: a visible window's WM_PAINT would come back for ever.
        MSG m;
        for (int i = 0; i < 10000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        }
        test::Shutdown();
    }
    static void ResetApplication() {
        kwCApplication& app = kwCApplication::Instance();
        app.SetMainWindow(nullptr);
        app.SetAccelerators(nullptr);
        app.SetStartup(nullptr);
        app.SetActive(false);
        app.SetOverrideCursor(nullptr);
        app.SetGame(nullptr);
    }
    // A plain window of the recording class.
    static HWND MakePlain(HWND parent = nullptr, int id = 0) {
        DWORD style = parent ? (WS_CHILD | WS_VISIBLE) : WS_OVERLAPPED;
        return CreateWindowExA(0, kRecordingClass, "", style, 0, 0, 100, 80, parent,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    }
    // Whether a WM_QUIT waits in the queue; takes it out.
    static bool TakeQuit(int* code = nullptr) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                if (code) *code = static_cast<int>(m.wParam);
                return true;
            }
        }
        return false;
    }

    struct Box {
        HWND owner;
        std::string text;
        std::string caption;
        UINT type;
    };
    std::vector<Box> boxes;
    int boxAnswer = 1;
};

}  // namespace fwtest
