/*
 * Tests the system calls that depend on the process around them: multimedia timers, the clock,
 * debug output, program start and exit, the out-of-memory handler and the program's own path. Much
 * of this state is global, so each test puts the clock mode, hooks and environment variables it
 * changed back before it ends. Timer callbacks arrive while the test goes on running, so tests
 * wait for a count with a time limit; a short real sleep is used to show that nothing more
 * happens.
 */
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "w32/sys/clock.h"
#include "w32/sys/hooks.h"
#include "w32/sys/kernel.h"

namespace {

using namespace w32;

// Its address travels as the timer's user value, so it must outlive the timer. The fields are
// atomic because a callback can count while the test is reading.
struct TimerProbe {
    std::atomic<int> calls{0};
    std::atomic<UINT> killOwnId{0};
};

void CountCall(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    ++reinterpret_cast<TimerProbe*>(user)->calls;
}

// Periodic on purpose: only the kill inside the callback can keep the count at 1.
void KillSelf(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* p = reinterpret_cast<TimerProbe*>(user);
    ++p->calls;
    timeKillEvent(id);  // must not wait for itself
}

// Polls for about five seconds at least before giving up. The predicate is evaluated once more for
// the result, so it must stay true once it has become true.
bool WaitFor(const std::function<bool()>& pred) {
    for (int i = 0; i < 5000 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return pred();
}

TEST(MultimediaTimers, StepOnTheManualClockAndStopWhenKilled) {
    clk::SetManual(true);
    TimerProbe probe;
    UINT id = timeSetEvent(100, 1, CountCall, reinterpret_cast<DWORD_PTR>(&probe), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    // Real time passes while the manual clock stands still; a timer running on real time would get
    // its chance to fire here.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(probe.calls.load(), 0);  // time has not moved
    clk::Advance(100);
    // Each step is awaited before the clock moves again, so that the two periods are seen as two
    // separate calls.
    EXPECT_TRUE(WaitFor([&] { return probe.calls.load() == 1; }));
    clk::Advance(100);
    EXPECT_TRUE(WaitFor([&] { return probe.calls.load() == 2; }));
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    int after = probe.calls.load();
    // Five more periods; a timer that was still alive would raise the count.
    clk::Advance(500);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(probe.calls.load(), after);  // kill returned after the last callback
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
    clk::SetManual(false);
}

// The first call moves the clock on by a period, as a slow callback or another thread may:
// the step that is due just as the callback ends still runs.
void AdvanceOnFirstCall(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    // Only the first call advances, so the chain ends by itself: the test's step to 100 brings
    // call 1, which moves the clock to 200 and makes call 2 due.
    if (++reinterpret_cast<TimerProbe*>(user)->calls == 1) clk::Advance(100);
}

TEST(MultimediaTimers, AStepDueAsTheCallbackEndsStillRuns) {
    clk::SetManual(true);
    TimerProbe probe;
    UINT id = timeSetEvent(100, 1, AdvanceOnFirstCall, reinterpret_cast<DWORD_PTR>(&probe), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clk::Advance(100);
    EXPECT_TRUE(WaitFor([&] { return probe.calls.load() == 2; }));
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    clk::SetManual(false);
}

// Runs on the real clock, with periods of 5 ms. The 30 ms pause later on is long enough for
// several more calls if either timer kept going.
TEST(MultimediaTimers, KillFromItsOwnCallbackAndOneShots) {
    TimerProbe self, once;
    UINT a = timeSetEvent(5, 1, KillSelf, reinterpret_cast<DWORD_PTR>(&self), TIME_PERIODIC);
    UINT b = timeSetEvent(5, 1, CountCall, reinterpret_cast<DWORD_PTR>(&once), TIME_ONESHOT);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_TRUE(WaitFor([&] { return self.calls.load() == 1 && once.calls.load() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(self.calls.load(), 1);
    EXPECT_EQ(once.calls.load(), 1);
    EXPECT_TRUE(
        WaitFor([&] { return timeKillEvent(b) == MMSYSERR_INVALPARAM; }));  // a one-shot removes itself
    TIMECAPS caps{};
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_EQ(caps.wPeriodMax, 1000000u);
}

TEST(Clock, TickCountAndSleepFollowThePlatformClock) {
    clk::SetManual(true);
    clk::SetSleepAdvances(true);
    DWORD t0 = GetTickCount();
    Sleep(500);
    // Unsigned subtraction gives 500 even if the tick count wraps round in between.
    EXPECT_EQ(GetTickCount() - t0, 500u);
    EXPECT_EQ(timeGetTime(), GetTickCount());
    clk::SetSleepAdvances(false);
    clk::SetManual(false);
}

TEST(Process, DebugOutputShellAndExitGoToTheirHooks) {
    std::string debug;
    sys::SetDebugOutputSink([&](const char* t) { debug += t; });
    OutputDebugStringA("Couldn't LoadLibrary DDraw\r\n");
    // The sink refers to a local string, so it is removed before that string goes out of scope.
    // The shell recorder and the exit handler below need the same care.
    sys::SetDebugOutputSink(nullptr);
    EXPECT_EQ(debug, "Couldn't LoadLibrary DDraw\r\n");

    std::vector<sys::ShellRequest> shell;
    sys::SetShellRecorder([&](const sys::ShellRequest& r) { shell.push_back(r); });
    HINSTANCE r = ShellExecuteA(nullptr, nullptr, "help\\index.html", nullptr, nullptr, 5);
    sys::SetShellRecorder(nullptr);
    // ShellExecuteA reports success as a value above 32, not as a real instance handle.
    EXPECT_GT(HandleValue(r), 32u);
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0].file, "help\\index.html");
    EXPECT_EQ(shell[0].showCommand, 5);

    UINT code = 0;
    sys::SetExitProcessHandler([&](UINT c) { code = c; });
    // With a handler that returns, the call returns as well and the test goes on. The -1 arrives
    // unsigned, as 0xFFFFFFFF.
    ExitProcess(static_cast<UINT>(-1));
    sys::SetExitProcessHandler(nullptr);
    EXPECT_EQ(code, static_cast<UINT>(-1));
}

TEST(Process, DebugOutputReachesStderrAsUtf8OnlyWhenAskedFor) {
    unsetenv("BRAKMOOR_DEBUG");
    testing::internal::CaptureStderr();
    OutputDebugStringA("quiet");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Set after a call has already been made: the variable must be looked at again, not remembered
    // from the first output.
    setenv("BRAKMOOR_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    OutputDebugStringA("表示\r\n");
    unsetenv("BRAKMOOR_DEBUG");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), reinterpret_cast<const char*>(u8"表示\r\n"));
}

int g_handlerCalls = 0;
// Non-zero asks the allocator to try again, zero tells it to give up. The old count is compared,
// so the first call gives 1 and later ones 0.
int RetryOnce(size_t) { return g_handlerCalls++ == 0; }

TEST(Process, OutOfMemoryHandlerIsTheAllocatorsHandler) {
    g_handlerCalls = 0;
    crt::_set_new_handler(RetryOnce);
    // The standard handler takes no size and returns nothing, so what is installed must be an
    // adapter that turns a zero answer into bad_alloc. Calling it directly avoids having to use up
    // memory.
    std::new_handler h = std::get_new_handler();
    ASSERT_NE(h, nullptr);
    h();                                // first call: retry
    EXPECT_THROW(h(), std::bad_alloc);  // second call: give up
    EXPECT_EQ(g_handlerCalls, 2);
    // Setting a handler returns the previous one, and null also clears the allocator's handler for
    // the tests that follow.
    EXPECT_EQ(crt::_set_new_handler(nullptr), &RetryOnce);
    EXPECT_EQ(std::get_new_handler(), nullptr);
}

TEST(Module, FileNameIsTheProgramPathCutSafely) {
    char buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::string(buf).size(), n);
    EXPECT_EQ(buf[0], '\\');
    EXPECT_NE(std::string(buf).find("test_w32_sys"), std::string::npos);
    EXPECT_EQ(std::string(buf).find('/'), std::string::npos);
    char small[5];
    // Five bytes take four characters and the terminator; the cut is reported through the last
    // error, and the text is still terminated.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), std::string(buf, 4));
}

// Runs in a copy of this program that deletes its own file first: the name it reports is still
// the file's, without the kernel's mark for a deleted file.
TEST(Module, ChildRoleDeletedCopy) {
    // The variable is both the switch for this role and the path of the result file. Without it
    // the test must skip, or a normal run would delete its own program.
    const char* out = std::getenv("BRK_MODULE_CHILD");
    if (!out) GTEST_SKIP();
    char self[4096];
    // readlink adds no terminator, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n < 0) std::_Exit(2);
    self[n] = '\0';
    unlink(self);
    char buf[MAX_PATH];
    GetModuleFileNameA(nullptr, buf, MAX_PATH);
    std::ofstream(out) << buf;
    // Ends at once, without the test framework's own summary or exit code. The temporary stream
    // above is already destroyed, so the name has been written out.
    std::_Exit(0);
}

TEST(Module, FileNameOfAProgramReplacedWhileRunning) {
    if (std::getenv("BRK_MODULE_CHILD")) GTEST_SKIP();
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("brk_module_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path copy = dir / "copyprog";
    fs::copy_file("/proc/self/exe", copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all);
    const std::string out = (dir / "name.txt").string();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("BRK_MODULE_CHILD", out.c_str(), 1);
        // Returns only on failure. The _Exit then stops the forked child from running the
        // remaining tests a second time, and 100 differs from the child role's own codes.
        execl(copy.c_str(), "copyprog", "--gtest_filter=Module.ChildRoleDeletedCopy", nullptr);
        std::_Exit(100);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::string name;
    std::getline(std::ifstream(out), name);
    // Cleared away before the assertion, which leaves the test at once when it fails.
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // "\copyprog" has 9 characters. A shorter name is compared whole, since substr would throw on
    // a start past the end.
    EXPECT_EQ(name.substr(name.size() < 9 ? 0 : name.size() - 9), "\\copyprog") << name;
}

}  // namespace
