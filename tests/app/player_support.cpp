#include "tests/app/player_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "framework/profile.h"
#include "w32/sys/codepage.h"
#include "w32/sys/kernel.h"
#include "w32/wm/test.h"
#include "w32/wm/wm.h"

namespace apptest {

using namespace w32;

namespace {

// A window's text; windows of another thread (the computer's progress window) are not asked,
// as a send would wait for that thread.
std::string TextOf(HWND hwnd) {
    if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) return "(another thread)";
    char buf[512] = {};
    GetWindowTextA(hwnd, buf, sizeof buf);
    return buf;
}

std::string ClassOf(HWND hwnd) {
    char buf[256] = {};
    GetClassNameA(hwnd, buf, sizeof buf);
    return buf;
}

struct Search {
    std::string caption, className, text;
    HWND found = nullptr;
    std::string lines;
    std::vector<HWND> all;
};

BOOL CALLBACK TopLevel(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    if (!IsWindowVisible(hwnd)) return TRUE;
    if ((s->caption.empty() || TextOf(hwnd) == s->caption) &&
        (s->className.empty() || ClassOf(hwnd) == s->className)) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK Describe(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    if (!IsWindowVisible(hwnd)) return TRUE;
    RECT r{};
    GetWindowRect(hwnd, &r);
    char line[700];
    // Texts are Shift-JIS in the program; the failure message shows them as UTF-8.
    std::snprintf(line, sizeof line, "  %s '%s' (%ld,%ld %ldx%ld)\n", ClassOf(hwnd).c_str(),
                  cp::ToUtf8(TextOf(hwnd)).c_str(), static_cast<long>(r.left), static_cast<long>(r.top),
                  static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top));
    s->lines += line;
    // A dialog's controls too: what the player could press there.
    if (ClassOf(hwnd) == "#32770" && GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) {
        Search inner;
        EnumChildWindows(hwnd, &Describe, reinterpret_cast<LPARAM>(&inner));
        for (size_t at = 0; at < inner.lines.size();) {
            const size_t end = inner.lines.find('\n', at);
            s->lines += "    " + inner.lines.substr(at, end - at + 1);
            at = end == std::string::npos ? inner.lines.size() : end + 1;
        }
    }
    return TRUE;
}

BOOL CALLBACK Child(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    if (IsWindowVisible(hwnd) && TextOf(hwnd) == s->text) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK Collect(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    if (IsWindowVisible(hwnd) && (s->className.empty() || ClassOf(hwnd) == s->className))
        s->all.push_back(hwnd);
    return TRUE;
}

// Each test plays with a settings file of its own, fresh at its start. The tests run as
// processes side by side, and with the program's one file a run starting (which cleared it) or
// ending (which writes the settings back) between another run's save and load sent that load
// to the wrong folder.
class OwnSettingsFile : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        path_ = std::filesystem::temp_directory_path() /
                ("brk_app_settings_" + std::to_string(::getpid()) + ".ini");
        std::error_code ec;
        std::filesystem::remove(path_, ec);
        kwCProfile::SetFilePathForTests(path_.string());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        kwCProfile::SetFilePathForTests("");
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }

private:
    std::filesystem::path path_;
};

[[maybe_unused]] const bool kOwnSettingsFile = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new OwnSettingsFile);
    return true;
}();

}  // namespace

std::vector<HWND> ControlsTopDown(HWND parent, const std::string& className) {
    Search s;
    s.className = className;
    if (parent) EnumChildWindows(parent, &Collect, reinterpret_cast<LPARAM>(&s));
    auto key = [](HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        return std::pair<long, long>(r.top, r.left);
    };
    std::stable_sort(s.all.begin(), s.all.end(), [&](HWND a, HWND b) { return key(a) < key(b); });
    return s.all;
}

HWND FindShown(const std::string& caption, const std::string& className) {
    Search s;
    s.caption = caption;
    s.className = className;
    EnumWindows(&TopLevel, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND FindControl(HWND parent, const std::string& text) {
    if (!parent) return nullptr;
    Search s;
    s.text = text;
    EnumChildWindows(parent, &Child, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::string DescribeScreen() {
    Search s;
    EnumWindows(&Describe, reinterpret_cast<LPARAM>(&s));
    return s.lines.empty() ? "  (nothing shown)\n" : s.lines;
}

std::string DescribeControls(HWND parent) {
    Search s;
    if (parent) EnumChildWindows(parent, &Describe, reinterpret_cast<LPARAM>(&s));
    return s.lines.empty() ? "  (no controls shown)\n" : s.lines;
}

void ClickAt(int x, int y, int button) {
    test::MouseMove(x, y);
    test::Click(x, y, button);
}

void ClickWindow(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void PressKey(int vk, bool alt) {
    if (alt) test::KeyDown(VK_MENU);
    test::KeyDown(vk);
    // A letter or digit typed without Alt also comes as text, as the keyboard gives it.
    if (!alt && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) {
        const char text[2] = {static_cast<char>(vk >= 'A' ? vk - 'A' + 'a' : vk), 0};
        test::Type(text);
    }
    test::KeyUp(vk);
    if (alt) test::KeyUp(VK_MENU);
}

Script::Script(std::vector<Step> steps, int limitSeconds, int tick)
    : steps_(std::move(steps)), limitSeconds_(limitSeconds), tick_(tick) {}

void Script::Install() {
    test::OnIdle([this] { OnIdle(); });
}

bool Script::Overdue() {
    return std::chrono::steady_clock::now() - since_ > std::chrono::seconds(limitSeconds_);
}

// Time moves on and the waiting loop is woken, so the script looks again at the next wait; a
// short real pause leaves the machine to the program's other threads meanwhile.
void Script::Wait() {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    test::AdvanceTime(static_cast<uint64_t>(tick_));
    PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void Script::OnIdle() {
    if (!failure_.empty()) {
        Wait();
        return;
    }
    if (next_ >= steps_.size()) {
        if (Overdue()) {
            failure_ = "the program did not end after the last step; the screen shows:\n" + DescribeScreen();
            ADD_FAILURE() << failure_;
            PostQuitMessage(3);
        }
        Wait();
        return;
    }
    Step& step = steps_[next_];
    if (step.ready && !step.ready()) {
        if (Overdue()) {
            failure_ = "step '" + cp::ToUtf8(step.name) +
                       "': what it acts on never showed; the screen shows:\n" + DescribeScreen();
            ADD_FAILURE() << failure_;
            PostQuitMessage(3);
        }
        Wait();
        return;
    }
    since_ = std::chrono::steady_clock::now();
    ++next_;
    if (step.act) step.act();
    Wait();
}

}  // namespace apptest
