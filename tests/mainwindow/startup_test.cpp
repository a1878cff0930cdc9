// The start-up run: its refusals in order, the master-data warning, and the single-instance lock
// that a killed run does not leave held.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/gameresources.h"
#include "mainwindow/startup.h"
#include "tests/mainwindow/main_fixture.h"
#include "w32/sys/kernel.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/host.h"

// POSIX leaves this declaration to the program; the last test copies the list for its child
// process.
extern char** environ;

namespace mwtest {
namespace {

using StartupTest = MainWindowTest;

// A game with no master data, environment or save folders and with a null resource provider, so a
// start can be tested without the program's data. The caller owns it.
std::unique_ptr<BRPCGameObject> SmallGame() {
    BRPCGameSetup setup;
    setup.programFolder = std::string(BRK_PROGRAM_DIR) + "/";
    setup.loadMasterData = false;
    setup.useEnvironment = false;
    setup.createSaveFolders = false;
    return std::make_unique<BRPCGameObject>(std::make_unique<BRPCNullResourceProvider>(),
                                            std::make_unique<BRPCGame>(setup));
}

// Opens the mutex but does not create it, so asking does not take the lock. The handle is closed
// at once, because a named mutex exists as long as any handle to it is open.
bool LockHeld() {
    HANDLE h = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kMainWindowClass);
    if (h) CloseHandle(h);
    return h != nullptr;
}

constexpr const char* kDirectXText = "DirectXのバージョンを新しくしてください。";
constexpr const char* kScreenText =
    "このゲームの実行に必要な画面サイズは、800×600以上です。\n画面サイズを800×600以上に変更してこのゲームを起"
    "動してください。";

TEST_F(StartupTest, TheRunStopsAtEachCheckInOrder) {
    struct Case {
        const char* name;
        bool game;
        uint32_t probe;
        int width, height;
        const char* box;  // null: none
        bool window;
        // True also for the refusals over the screen size: the lock is taken before that check, so
        // it has to be released even when no window was made.
        bool lockTaken;
    };
    // The values sit on the limits: 0x5FF is refused and 0x600 passes, and 800 by 600 is just
    // enough. The old display on a small screen fails two checks but gets only the first text and
    // no lock, which fixes the order as display, lock, screen.
    const Case cases[] = {
        {"no game object", false, 0x600, 1024, 768, nullptr, false, false},
        {"display too old", true, 0x5FF, 1024, 768, kDirectXText, false, false},
        {"display too old on a small screen", true, 0x500, 640, 480, kDirectXText, false, false},
        {"screen too low", true, 0x600, 800, 480, kScreenText, false, true},
        {"screen too narrow", true, 0x600, 640, 600, kScreenText, false, true},
        {"smallest screen", true, 0x600, 800, 600, nullptr, true, true},
        {"usual screen", true, 0x600, 1024, 768, nullptr, true, true},
    };
    kwCApplication& app = kwCApplication::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        host::SetScreenSize(c.width, c.height);
        BRPCStartup startup;
        startup.subsystems.screens = &screens;
        startup.makeGame = [&] { return c.game ? SmallGame() : nullptr; };
        startup.probe = [&] { return c.probe; };
        EXPECT_EQ(startup.Start(app), c.window);
        // The game is handed to the application before the later checks, so it is there even after
        // a refused start.
        EXPECT_EQ(app.GetGame() != nullptr, c.game);
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].caption, "警告");
            EXPECT_EQ(boxes[0].owner, nullptr);
            EXPECT_TRUE(boxes[0].type & MB_ICONWARNING);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        // Searches by class, so a window that was made but not kept in mainWindow would be found
        // as well.
        EXPECT_EQ(FindWindowA(kMainWindowClass, nullptr) != nullptr, c.window);
        EXPECT_EQ(LockHeld(), c.lockTaken);
        if (startup.mainWindow) {
            if (IsWindow(startup.mainWindow->GetHandle())) DestroyWindow(startup.mainWindow->GetHandle());
            TakeQuit();
        }
        // The application object outlives startup, so the lock, the window and the game are all
        // given up before the next case.
        startup.ReleaseLock();
        app.SetMainWindow(nullptr);
        app.SetGame(nullptr);
        EXPECT_FALSE(LockHeld());
    }
}

// The computer player asks the developer switch when it needs it, not once at start-up.
TEST_F(StartupTest, TheComputerPlayerReadsTheDeveloperSwitchAtEachUse) {
    kwCApplication& app = kwCApplication::Instance();
    host::SetScreenSize(1024, 768);
    BRPCStartup startup;
    startup.subsystems.screens = &screens;
    startup.makeGame = [] { return SmallGame(); };
    ASSERT_TRUE(startup.Start(app));
    // Held by reference and called again after each change of the file. TRUE, FALSE, TRUE shows
    // that neither answer is remembered.
    const auto& developerMode = startup.computerPlayer.Services().developerMode;
    ASSERT_TRUE(developerMode);
    for (const char* value : {"TRUE", "FALSE", "TRUE"}) {
        std::ofstream(folder + "/brakmoor.ini") << "[Environment]\r\nNIGHTS_FALL=" << value << "\r\n";
        EXPECT_EQ(developerMode(), std::string(value) == "TRUE") << value;
    }
    DestroyWindow(startup.mainWindow->GetHandle());
    TakeQuit();
    startup.ReleaseLock();
    app.SetMainWindow(nullptr);
    app.SetGame(nullptr);
}

TEST_F(StartupTest, ASecondStartRaisesTheFirstWindowAndMakesNoOther) {
    // The first copy: its lock and a window of the main window's class.
    HANDLE firstLock = CreateMutexA(nullptr, FALSE, kMainWindowClass);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &fwtest::RecordingProc;
    wc.lpszClassName = kMainWindowClass;
    RegisterClassA(&wc);
    HWND firstWindow = CreateWindowExA(0, kMainWindowClass, "Brakmoor", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200,
                                       100, nullptr, nullptr, nullptr, nullptr);
    // Takes the foreground away from the first window, so that finding it in front afterwards can
    // only be the work of the second start.
    HWND other = CreateWindowExA(0, fwtest::kRecordingClass, "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 50, 50,
                                 nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    kwCApplication& app = kwCApplication::Instance();
    BRPCStartup second;
    second.subsystems.screens = &screens;
    second.makeGame = [] { return SmallGame(); };
    EXPECT_FALSE(second.Start(app));
    EXPECT_EQ(second.mainWindow, nullptr);
    EXPECT_EQ(app.GetMainWindow(), nullptr);
    EXPECT_EQ(GetForegroundWindow(), firstWindow);
    EXPECT_TRUE(boxes.empty());
    DestroyWindow(other);
    DestroyWindow(firstWindow);
    // Closes the handle that kept the lock alive, so that later tests can start.
    CloseHandle(firstLock);
    app.SetGame(nullptr);
}

TEST_F(StartupTest, AMissingMasterFileIsWarnedAboutAndNothingIsWritten) {
    // The test program's own folder holds no master data.
    EXPECT_EQ(MakeProgramGame(), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "地形データ land.dat が見つかりません");
    EXPECT_EQ(boxes[0].caption, "警告");
    EXPECT_TRUE(boxes[0].type & MB_ICONERROR);
    EXPECT_FALSE(std::filesystem::exists(folder + "/brakmoor.ini"));
}

// Run only as the child of the test below: takes the program's lock and waits to be killed.
TEST(StartupChild, HoldTheLock) {
    // The variable is also the switch: in a normal run it is not set, and the test is skipped
    // instead of sleeping.
    const char* dir = std::getenv("BRK_LOCK_CHILD_DIR");
    if (!dir) GTEST_SKIP() << "only as a child process";
    // Has to come before the mutex is made, so that the lock is placed in the directory the parent
    // passed.
    sys::SetLockFileDirectory(dir);
    HANDLE lock = CreateMutexA(nullptr, FALSE, kMainWindowClass);
    ASSERT_NE(lock, nullptr);
    std::this_thread::sleep_for(std::chrono::seconds(30));  // bounded: the parent kills it first
}

TEST_F(StartupTest, AKilledRunLeavesNoLockBehind) {
    // readlink writes no terminating zero; the cleared buffer and the length one short of its size
    // provide it.
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(n, 0);
    // env holds a pointer into this string, so the string must live until the child has been
    // spawned.
    const std::string envDir = "BRK_LOCK_CHILD_DIR=" + folder;
    std::string filter = "--gtest_filter=StartupChild.HoldTheLock";
    char* argv[] = {self, filter.data(), nullptr};
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(const_cast<char*>(envDir.c_str()));
    env.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self, nullptr, nullptr, argv, env.data()), 0);
    bool held = false;
    // The child needs time to start and take the lock; the wait ends after about 200 times 25 ms,
    // or 5 seconds.
    for (int i = 0; i < 200 && !held; ++i) {
        held = LockHeld();
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(held);
    // While the other copy runs, a start is refused.
    BRPCStartup refused;
    refused.subsystems.screens = &screens;
    refused.makeGame = [] { return SmallGame(); };
    EXPECT_FALSE(refused.Start(kwCApplication::Instance()));
    kwCApplication::Instance().SetGame(nullptr);
    // SIGKILL cannot be caught, so the child gets no chance to release anything itself.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child has really ended; asking for the lock before that could still find it
    // held.
    waitpid(child, &status, 0);
    EXPECT_FALSE(LockHeld());
    HANDLE mine = CreateMutexA(nullptr, FALSE, kMainWindowClass);
    EXPECT_NE(mine, nullptr);
    CloseHandle(mine);
}

}  // namespace
}  // namespace mwtest
