#pragma once
// The computer-turn progress window: a six-frame animation kept running by a thread of its own,
// a progress bar in the thinking country's colour, and one button that pauses and resumes the
// computer player or, in a delegated turn, ends the delegation. It answers the game-flow
// thread's progress reports once their bar is drawn.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "framework/bitmap.h"
#include "framework/thread.h"
#include "framework/window.h"
#include "windows/think_messages.h"

class BRPCGame;

// What a click on the button does.
enum class BRPCThinkClick {
    MarkStop,          // during a battle: remember the stop, the battle acts on it at its end
    CancelDelegation,  // a delegated turn: the main window ends the delegation
    Resume,            // paused: the main window resumes the computer player
    Pause,             // running: ask for a pause
};
BRPCThinkClick ThinkButtonAction(bool battle, bool delegated, bool paused);

class BRPCThinkProgressWindow;

class BRPCThinkProgressThread : public kwCThread {
public:
    explicit BRPCThinkProgressThread(BRPCThinkProgressWindow& window);
    ~BRPCThinkProgressThread() override;
    // Wakes the thread from its sleep and waits until it has ended.
    void StopAndJoin();
    int Frame() const { return frame_.load(); }
    // Sleeps ms, returning early (true) when the thread is being stopped.
    bool Nap(int ms);

protected:
    void Run() override;

private:
    BRPCThinkProgressWindow& window_;
    w32::HANDLE wake_;
    std::atomic<int> frame_{0};
};

class BRPCThinkProgressWindow : public kwCWindow {
public:
    static constexpr const char* kClassName = "BRPC_THINKPROGRESSWINDOW_CNAME";

    // Loads the pictures, creates and shows the window and starts the animation thread.
    BRPCThinkProgressWindow(kwCWindow* owner, BRPCGame& game);
    ~BRPCThinkProgressWindow() override;

    void CreateAndStart(kwCWindow* owner);
    // Posts the percent to the window itself; callable from any thread.
    void PostProgress(int percent);
    // Stores and draws the percent, then answers the waiting progress report.
    void SetProgress(int percent);
    void DrawProgress();
    void DrawButton(int state, bool held);
    int OnMessage(kwCMessage* msg) override;

    // The main window clears this while its own modal questions are open: the button then
    // ignores clicks.
    void SetAcceptsClicks(bool on) { acceptsClicks_ = on; }
    bool AcceptsClicks() const { return acceptsClicks_.load(); }

    // What tests read.
    int Percent() const { return percent_; }
    int Country() const { return country_; }
    bool HasPictures() const { return background_ && sheet_; }
    kwCBitmap* Background() const { return background_.get(); }
    const BRPCThinkProgressThread* Thread() const { return thread_.get(); }

    // The button's hot rectangle in window coordinates.
    static bool InButton(int x, int y) { return x >= 232 && x < 280 && y >= 12 && y < 36; }

private:
    friend class BRPCThinkProgressThread;
    // The thread's work for one click and one frame.
    void HandleClick();
    void DrawFrame(int k);
    // Copies a cell of the sheet to (x, y) of the background and of the window.
    void Blit(int x, int y, const w32::RECT& cell);
    void StopThread();

    BRPCGame& game_;
    std::unique_ptr<kwCBitmap> background_;
    std::unique_ptr<kwCBitmap> sheet_;
    int percent_ = 0;
    std::unique_ptr<BRPCThinkProgressThread> thread_;
    int country_ = 0;
    std::atomic<bool> acceptsClicks_{true};
    // Both threads draw into the background and onto the window; one draw at a time.
    std::mutex drawMutex_;
};

// The main window's side of the think-progress window: it keeps the one window and answers the
// main-window messages that open, close and feed it, so each handler is one call.
class BRPCThinkWindowHost {
public:
    BRPCThinkWindowHost(kwCWindow& main, BRPCGame& game) : main_(main), game_(game) {}
    ~BRPCThinkWindowHost() { Close(); }

    // MainOpenThinkWindow: makes the window, or raises the one there is.
    void Open();
    // MainCloseThinkWindow and MainCancelDelegation: destroys the window.
    void Close();
    // MainThinkProgress and reports without a request: to the window, or released at once.
    void ForwardProgress(int percent);
    // Posts ThinkShowPaused / ThinkShowRunning (the stop and resume menu commands).
    void ShowPaused(bool paused);
    // Cleared while the main window's own questions are open.
    void SetAcceptsClicks(bool on);
    BRPCThinkProgressWindow* Window() const { return window_; }

private:
    kwCWindow& main_;
    BRPCGame& game_;
    BRPCThinkProgressWindow* window_ = nullptr;  // deletes itself when its window is destroyed
};
