// Playing the whole program as a player does: the program's own entry runs on the test thread in
// the headless host, and a script of steps, run whenever the program waits for input, finds the
// windows the player sees and presses keys and clicks on the controls they draw.
// Every test of the executable plays with a settings file of its own, fresh at the test's start
// (the program's own file is shared by the test processes that run side by side).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "w32/w32.h"

namespace apptest {

// A visible top-level window by its caption or class (empty: any); null when none is shown.
w32::HWND FindShown(const std::string& caption, const std::string& className = "");
// The visible child (at any depth) of parent whose text is text; null when none.
w32::HWND FindControl(w32::HWND parent, const std::string& text);
// The visible controls of parent of the class (empty: any), from the top down and left to right.
std::vector<w32::HWND> ControlsTopDown(w32::HWND parent, const std::string& className = "");
// Every visible top-level window, as "class 'caption' (x,y w×h)" lines (for failure messages).
std::string DescribeScreen();
// The visible controls of a window, in the same form.
std::string DescribeControls(w32::HWND parent);
// A click with the left (or right) button at screen point, or at the centre of a window.
void ClickAt(int x, int y, int button = 0);
void ClickWindow(w32::HWND hwnd);
// A key press (down and up), with Alt held when alt.
void PressKey(int vk, bool alt = false);

// One step of a script: done answers true when the step is over; act runs once when it starts.
struct Step {
    std::string name;             // what the player does, for the failure message
    std::function<bool()> ready;  // whether the program shows what the step acts on
    std::function<void()> act;    // the player's input
    bool optional = false;        // the program may end before it (a question it may not ask)
};

// Runs steps one after the other whenever the program waits for input; the time of the
// program's clock moves on by tick milliseconds at each wait. A step whose window does not show
// within limitSeconds of real time (the computer's turn runs at the machine's speed) fails the
// test with the step's name and what the screen shows, and so does a program that does not end
// within that time after the last step.
class Script {
public:
    explicit Script(std::vector<Step> steps, int limitSeconds = 180, int tick = 20);
    void Install();
    // Every step done, or only optional ones left.
    bool Finished() const {
        for (size_t i = next_; i < steps_.size(); ++i)
            if (!steps_[i].optional) return false;
        return true;
    }
    const std::string& Failure() const { return failure_; }
    // The step the script waits at, for a failure message.
    std::string Waiting() const { return next_ >= steps_.size() ? "(finished)" : steps_[next_].name; }

private:
    void OnIdle();
    void Wait();
    std::vector<Step> steps_;
    bool Overdue();
    size_t next_ = 0;
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
    int limitSeconds_, tick_;
    std::string failure_;
};

}  // namespace apptest
