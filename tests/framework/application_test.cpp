#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "framework/dialog.h"
#include "framework/error.h"
#include "w32/ui/msgbox.h"
#include "tests/framework/window_fixture.h"
#include "w32/sys/crt.h"

namespace fwtest {
namespace {

using ApplicationTest = FrameworkTest;

// Stands for the game object; tells when it is deleted.
class FakeGame : public kwCGameObject {
public:
    explicit FakeGame(bool* deleted) : deleted(deleted) {}
    ~FakeGame() override { *deleted = true; }
    bool* deleted;
};

// A start-up that only sets up what the test asks.
class ScriptedStartup : public kwCStartup {
public:
    bool Start(kwCApplication& app) override {
        if (game) app.SetGame(std::unique_ptr<kwCGameObject>(game));
        if (quitCode >= 0) PostQuitMessage(quitCode);
        return proceed;
    }
    kwCGameObject* game = nullptr;
    int quitCode = -1;
    bool proceed = true;
};

TEST_F(ApplicationTest, TheRunOpensThePlainWindowAndEndsWhenItIsClosed) {
    kwCApplication& app = kwCApplication::Instance();
    HWND seen = nullptr;
    RECT rect{};
    char title[32] = {};
    int closes = 0;
    test::OnIdle([&] {
        if (closes++ > 0) return;
        seen = FindWindowA("BRWXQ5_MAINWINDOW_CNAME", nullptr);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(app.GetMainWindow() ? app.GetMainWindow()->GetHandle() : nullptr, seen);
        GetWindowRect(seen, &rect);
        GetWindowTextA(seen, title, sizeof(title));
        EXPECT_TRUE(IsWindowVisible(seen));
        PostMessageA(seen, WM_CLOSE, 0, 0);
    });
    char commandLine[] = "";
    int rc = app.Main(nullptr, nullptr, commandLine, SW_SHOWNORMAL);
    crt::_set_new_handler(nullptr);
    EXPECT_EQ(rc, 0);
    EXPECT_STREQ(title, "Brakmoor");
    EXPECT_EQ(rect.right - rect.left, 800);
    EXPECT_EQ(rect.bottom - rect.top, 600);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ(app.GetMainWindow(), nullptr);
    // The test folder has no palette file: its error was shown once and the run went on.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ApplicationTest, TheQuitCodeBecomesTheExitCodeAndTheGameIsDeletedAfterTheLoop) {
    kwCApplication& app = kwCApplication::Instance();
    bool deleted = false;
    ScriptedStartup startup;
    startup.game = new FakeGame(&deleted);
    startup.quitCode = 3;
    app.SetStartup(&startup);
    app.RunProgram();
    EXPECT_EQ(app.GetExitCode(), 3);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(app.GetGame(), nullptr);

    // A start-up that ends early leaves the game to Release.
    deleted = false;
    startup.game = new FakeGame(&deleted);
    startup.quitCode = -1;
    startup.proceed = false;
    app.RunProgram();
    EXPECT_FALSE(deleted);
    app.Release();
    EXPECT_TRUE(deleted);
}

// The game as the main window hooks into it.
class HookedGame : public kwCGameObject {
public:
    explicit HookedGame(std::vector<std::string>& log) : log(log) {}
    ~HookedGame() override { log.push_back(hooked ? "game deleted while hooked" : "game deleted"); }
    std::vector<std::string>& log;
    bool hooked = true;
};

// A main window that unhooks itself from the game as it goes (as the program's own takes its
// services out of the game): a game deleted before it is written to after it was freed. A
// message of WM_USER throws a framework error out of the message loop.
class GameHoldingFrame : public kwCFrameWindow {
public:
    GameHoldingFrame(HookedGame* game, std::vector<std::string>& log)
        : kwCFrameWindow("FwGameHolder"), game(game), log(log) {}
    ~GameHoldingFrame() override {
        game->hooked = false;
        log.push_back("main window unhooked");
    }
    int OnMessage(kwCMessage* msg) override {
        if (msg->msg == WM_USER) throw new kwCError(0, nullptr);
        return 0;
    }
    HookedGame* game;
    std::vector<std::string>& log;
};

// The loop left with the main window and a window it owns open: by a quit from elsewhere (the
// game goes in the loop) or by an error (the game goes in Release, as the program entry does).
TEST_F(ApplicationTest, TheMainWindowStillOpenAndWhatItOwnsAreDestroyedBeforeTheGame) {
    kwCApplication& app = kwCApplication::Instance();
    for (bool byError : {false, true}) {
        SCOPED_TRACE(byError ? "an error left the loop" : "a quit from elsewhere");
        std::vector<std::string> log;
        class Startup : public kwCStartup {
        public:
            Startup(std::vector<std::string>& log, bool byError) : log(log), byError(byError) {}
            bool Start(kwCApplication& app) override {
                auto game = std::make_unique<HookedGame>(log);
                auto* main = new GameHoldingFrame(game.get(), log);
                app.SetGame(std::move(game));
                if (!main->Create()) return false;
                app.SetMainWindow(main);
                owned = CreateWindowExA(0, kRecordingClass, "", WS_OVERLAPPED, 0, 0, 50, 50,
                                        main->GetHandle(), nullptr, nullptr, nullptr);
                if (byError)
                    PostMessageA(main->GetHandle(), WM_USER, 0, 0);
                else
                    PostQuitMessage(5);
                return true;
            }
            std::vector<std::string>& log;
            bool byError;
            HWND owned = nullptr;
        } startup(log, byError);
        app.SetStartup(&startup);
        app.RunProgram();
        app.Release();
        if (!byError) {
            EXPECT_EQ(app.GetExitCode(), 5);
        }
        EXPECT_EQ(log, (std::vector<std::string>{"main window unhooked", "game deleted"}));
        EXPECT_EQ(app.GetMainWindow(), nullptr);
        EXPECT_FALSE(IsWindow(startup.owned));
        EXPECT_EQ(app.GetGame(), nullptr);
        // The quit the main window's end posted, taken (bounded) before the next run.
        MSG m;
        for (int i = 0; i < 1000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) && m.message != WM_QUIT; ++i) {
        }
    }
    EXPECT_EQ(boxes.size(), 1u);  // the error's box
}

TEST_F(ApplicationTest, AFrameworkErrorEscapingTheStartUpIsShownAndTheRunEnds) {
    class Throwing : public kwCStartup {
    public:
        bool Start(kwCApplication&) override { throw new kwCError(0, nullptr); }
    } throwing;
    kwCApplication::Instance().SetStartup(&throwing);
    kwCApplication::Instance().RunProgram();
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ApplicationTest, TheMainWindowPointerIsClearedWhenTheWindowGoes) {
    kwCApplication& app = kwCApplication::Instance();
    auto* frame = new kwCFrameWindow("FwMain");
    ASSERT_TRUE(frame->Create());
    app.SetMainWindow(frame);
    HWND hwnd = frame->GetHandle();
    EXPECT_EQ(app.GetMainWindow(), frame);
    DestroyWindow(hwnd);
    EXPECT_EQ(app.GetMainWindow(), nullptr);
    EXPECT_TRUE(TakeQuit());
    // A message that arrives afterwards meets no freed window.
    app.SetAccelerators(reinterpret_cast<HACCEL>(1));
    PostMessageA(nullptr, WM_USER + 1, 0, 0);
    PostQuitMessage(0);
    EXPECT_EQ(app.RunMessageLoop(), 0);
}

TEST_F(ApplicationTest, ModelessListAddsAtTheHeadAndRemovesAnywhereOnce) {
    kwCApplication& app = kwCApplication::Instance();
    kwCModelessDialog a(nullptr, nullptr), b(nullptr, nullptr), c(nullptr, nullptr);
    auto list = [&] {
        std::string names;
        for (kwCModelessDialog* d = app.GetModelessDialogs(); d; d = d->nextModeless)
            names += d == &a ? 'A' : d == &b ? 'B' : d == &c ? 'C' : '?';
        return names;
    };
    app.AddModelessDialog(&a);
    app.AddModelessDialog(&b);
    app.AddModelessDialog(&c);
    EXPECT_EQ(list(), "CBA");
    app.RemoveModelessDialog(&b);
    EXPECT_EQ(list(), "CA");
    app.RemoveModelessDialog(&b);
    EXPECT_EQ(list(), "CA");
    app.AddModelessDialog(&b);
    app.RemoveModelessDialog(&b);  // head
    app.RemoveModelessDialog(&a);  // tail
    EXPECT_EQ(list(), "C");
    // c's destructor unlinks it once more at the end of the scope.
}

TEST_F(ApplicationTest, OutOfMemoryRetriesOnRetryAndEndsTheProcessOnCancel) {
    std::vector<UINT> exits;
    sys::SetExitProcessHandler([&](UINT code) { exits.push_back(code); });
    boxAnswer = IDRETRY;
    EXPECT_EQ(OutOfMemoryHandler(64), 1);
    EXPECT_TRUE(exits.empty());
    boxAnswer = IDCANCEL;
    EXPECT_EQ(OutOfMemoryHandler(64), 0);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(static_cast<int>(exits[0]), -1);
    boxAnswer = 0;  // the box could not be shown
    OutOfMemoryHandler(64);
    EXPECT_EQ(exits.size(), 2u);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].type, MB_TASKMODAL | MB_RETRYCANCEL);
    EXPECT_EQ(boxes[0].text,
              "メモリが足りません。\nいくつかのアプリケーションを終了するか、\nこのプログラムの実行をキャンセ"
              "ルしてください。");
}

TEST(RandomRange, BoundsTable) {
    crt::srand(7);
    EXPECT_EQ(RandomInRange(5, 5), 5);
    EXPECT_EQ(RandomInRange(9, 2), 9);  // reversed bounds stay at the first
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        int v = RandomInRange(0, 99);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 99);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 100u);
    int negative = RandomInRange(-3, -1);
    EXPECT_GE(negative, -3);
    EXPECT_LE(negative, -1);
}

TEST(RandomRange, AWorkerThreadsSequenceLeavesThisThreadsAlone) {
    crt::srand(11);
    int first[4];
    for (int& v : first) v = RandomInRange(0, 1000);
    crt::srand(11);
    std::thread worker([] {
        SeedRandom();
        for (int i = 0; i < 100; ++i) RandomInRange(0, 1000);
    });
    worker.join();
    for (int v : first) EXPECT_EQ(RandomInRange(0, 1000), v);
}

TEST_F(ApplicationTest, ProgramFolderEndsWithTheSeparator) {
    std::string file, folder;
    DWORD length = kwCApplication::Instance().GetModuleFileName(file);
    EXPECT_GT(length, 0u);
    EXPECT_LE(file.size(), 259u);
    kwCApplication::Instance().GetProgramFolder(folder);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_EQ(file.compare(0, folder.size(), folder), 0);
}

// Writes an 8-bit BMP of 1 x 1 whose colour table entry i is (red i, green 255 - i, blue 7).
std::string WritePaletteFile() {
    std::string path = ::testing::TempDir() + "fw_pal.bmp";
    std::ofstream out(path, std::ios::binary);
    std::string header(14 + 40, '\0');
    header[0] = 'B';
    header[1] = 'M';
    header[14] = 40;
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    for (int i = 0; i < 256; ++i) {
        char quad[4] = {7, static_cast<char>(255 - i), static_cast<char>(i), 0};
        out.write(quad, 4);
    }
    out.put(0);
    return path;
}

TEST_F(ApplicationTest, OnATrueColourDisplayThePaletteIsStillReadAndBuilt) {
    kwCApplication& app = kwCApplication::Instance();
    std::string host = WritePaletteFile();
    std::string program = "Z:" + host;  // program form: the drive is dropped
    for (char& ch : program)
        if (ch == '/') ch = '\\';
    app.CreatePalette(program.c_str());
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(app.IsPaletteMode());
    EXPECT_NE(app.GetPalette(), nullptr);
    HDC screen = GetDC(nullptr);
    int reserved = GetDeviceCaps(screen, NUMRESERVED);
    PALETTEENTRY system[256] = {};
    GetSystemPaletteEntries(screen, 0, 256, system);
    ReleaseDC(nullptr, screen);
    int half = reserved / 2;
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = app.GetPaletteEntries()[i];
        bool fromSystem = i < half || i >= 256 - half;
        int r = fromSystem ? system[i].peRed : i, g = fromSystem ? system[i].peGreen : 255 - i,
            b = fromSystem ? system[i].peBlue : 7;
        ASSERT_EQ(e.peRed, r) << i;
        ASSERT_EQ(e.peGreen, g) << i;
        ASSERT_EQ(e.peBlue, b) << i;
        ASSERT_EQ(e.peFlags, 0) << i;
    }
    std::remove(host.c_str());

    // A missing file shows its error once; the palette is built all the same.
    app.CreatePalette("Z:\\no\\such\\pal.bmp");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_NE(app.GetPalette(), nullptr);
    app.Release();
}

}  // namespace
}  // namespace fwtest
