// The program's fonts and shared pictures read from a program folder, a missing picture ending
// the start-up, the scenario pictures made from the kept image bytes, and bringing the main
// window to the front.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "framework/bitmap.h"
#include "framework/file.h"
#include "framework/font.h"
#include "game/game.h"
#include "tests/support/shipped_game.h"
#include "tests/framework/draw_fixture.h"
#include "tools/mapwriter/mapwriter.h"
#include "w32/sys/clock.h"
#include "w32/ui/msgbox_policy.h"
#include "w32/wm/test.h"
#include "w32/wm/wm.h"

namespace {

namespace fs = std::filesystem;
using drawtest::PixelOf;

// Runs the file-backed resource provider through the game's constructor and destructor, turns
// pictures stored in maps into bitmaps, and raises the main window from its own thread and from
// another. SharedPictures installs a message box policy that records each box and answers it, so
// no test waits for a dialog. ScenarioPictures writes a small map in memory, loads it and asks the
// game for its pictures. MainWindowActivation makes two top-level windows on the test's thread and
// checks which one ends up in front.
struct Box {
    std::string text, caption;
};

// A program folder holding only the generated shared pictures; message boxes are recorded.
class SharedPictures : public ::testing::Test {
protected:
    void SetUp() override {
        // The pictures are copied rather than read where they are, because a test deletes and
        // shortens them.
        fs::create_directories(fs::path(temp.dir) / "bmp");
        for (const char* name : kSharedBitmapNames)
            fs::copy_file(fs::path(BRK_PROGRAM_DIR) / "bmp" / name, fs::path(temp.dir) / "bmp" / name);
        setup.programFolder = temp.dir + "/";
        setup.resources = &provider;
        // With these three switched off, the folder needs nothing but bmp: no data files, no
        // settings and no save folders.
        setup.loadMasterData = false;
        setup.useEnvironment = false;
        setup.createSaveFolders = false;
        w32::SetMessageBoxPolicy([this](w32::HWND, const char* text, const char* caption, w32::UINT) {
            // A null text or caption is stored as an empty string, since a std::string can't be
            // built from null.
            boxes.push_back({text ? text : "", caption ? caption : ""});
            return 1;
        });
    }
    // The policy captures this fixture, so it has to be taken out before the fixture goes.
    void TearDown() override { w32::SetMessageBoxPolicy(nullptr); }

    drawtest::TempDir temp;
    BRPCFileResourceProvider provider;
    BRPCGameSetup setup;
    std::vector<Box> boxes;
};

TEST_F(SharedPictures, LoadsEveryPictureAndTheSevenFonts) {
    {
        BRPCGame game(setup);
        for (int i = 0; i < kSharedBitmapCount; ++i) {
            kwCBitmap* b = game.GetSharedBitmap(i);
            ASSERT_NE(b, nullptr) << kSharedBitmapNames[i];
            // Each picture is the file of its slot: same size as the file read on its own.
            kwCBitmap own;
            own.LoadFile((temp.dir + "/bmp/" + kSharedBitmapNames[i]).c_str());
            int size[2], expected[2];
            b->GetSize(size);
            own.GetSize(expected);
            EXPECT_GT(size[0], 0) << kSharedBitmapNames[i];
            EXPECT_EQ(size[0], expected[0]) << kSharedBitmapNames[i];
            EXPECT_EQ(size[1], expected[1]) << kSharedBitmapNames[i];
        }
        // The slots pair weights 400 and 700 at heights 16, 14 and 12; the seventh, height 10,
        // comes in 400 only.
        const int heights[] = {16, 16, 14, 14, 12, 12, 10};
        const int weights[] = {400, 700, 400, 700, 400, 700, 400};
        for (int i = 0; i < kGameFontCount; ++i) {
            ASSERT_NE(game.GetFont(i), nullptr);
            // GetObjectA returns the number of bytes it filled in, so equality with the
            // structure's size shows that all of it was read.
            w32::LOGFONTA lf{};
            ASSERT_EQ(w32::GetObjectA(game.GetFont(i)->GetHandle(), sizeof lf, &lf),
                      static_cast<int>(sizeof lf));
            EXPECT_EQ(lf.lfHeight, heights[i]);
            EXPECT_EQ(lf.lfWeight, weights[i]);
            EXPECT_STREQ(lf.lfFaceName, "ＭＳ ゴシック");
            EXPECT_EQ(lf.lfCharSet, w32::SHIFTJIS_CHARSET);
        }
        // An index one past the end or below zero gives null.
        EXPECT_EQ(game.GetFont(kGameFontCount), nullptr);
        EXPECT_EQ(game.GetSharedBitmap(-1), nullptr);
    }
    EXPECT_TRUE(boxes.empty());
    // The game gave everything back as it went.
    EXPECT_EQ(provider.GetFont(0), nullptr);
    // The provider belongs to the fixture and outlives the game, so it can still be asked here.
    EXPECT_EQ(provider.GetSharedBitmap(0), nullptr);
}

TEST_F(SharedPictures, MissingOrBrokenPictureShowsTheErrorAndEndsConstruction) {
    struct Case {
        const char* name;
        bool remove;  // else cut to 10 bytes
        int code;
        const char* text;
    };
    // The two cases fail at different steps: a deleted file can't be opened, while a shortened one
    // opens but makes no bitmap. They differ in code and text, and the caption is checked for the
    // file's name only in the first.
    const Case cases[] = {
        {"exnum.bmp", true, kwCFileError::kOpen, "ファイルのオープンに失敗しました"},
        {"land32_base.bmp", false, 0, "ビットマップの作成に失敗しました"},
    };
    for (const Case& c : cases) {
        TearDown();
        // Undoes the damage of the case before. The folder has to be emptied first, because
        // copy_file in SetUp reports an error when its target exists.
        fs::remove_all(fs::path(temp.dir) / "bmp");
        SetUp();
        const fs::path file = fs::path(temp.dir) / "bmp" / c.name;
        if (c.remove) {
            fs::remove(file);
        } else {
            // Ten bytes end inside the 14-byte file header of a BMP.
            fs::resize_file(file, 10);
        }
        boxes.clear();
        int code = -1;
        try {
            BRPCGame game(setup);
        } catch (kwCError* e) {
            code = e->GetCode();
            delete e;
        }
        EXPECT_EQ(code, c.code) << c.name;
        // Exactly one box: the failure is reported, and not a second time further up. The
        // assertion also guards boxes[0] below.
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].text, c.text);
        if (c.remove) {
            EXPECT_NE(boxes[0].caption.find(c.name), std::string::npos) << boxes[0].caption;
        }
        // Nothing of the failed start-up stays held.
        EXPECT_EQ(provider.GetSharedBitmap(0), nullptr) << c.name;
        // The game never finished its construction, so this checks the release on the failure
        // path, not the normal shutdown.
        EXPECT_EQ(provider.GetFont(0), nullptr) << c.name;
    }
}

using fixture::QuietGame;
using fixture::ShippedSetup;

// A 2 x 2 24-bit picture: top row red, green; bottom row blue, white.
drawtest::Bytes TinyPicture() {
    drawtest::Bmp b;
    // BMP rows are stored bottom first, each pixel as blue, green, red, and each row filled up to
    // a multiple of four bytes. Two pixels take 6 bytes plus 2 of filling, so the first 8 bytes
    // are blue and white, the next 8 red and green.
    b.pixels = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    return b.Build();
}

// A test changes map and then calls Load, which writes the whole map out again; a change made
// after Load has no effect on the game until the next one.
class ScenarioPictures : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<QuietGame>(ShippedSetup());
        map.SetSize(3, 2);
    }
    bool Load() {
        // This buffer ends with the call, while the tests make their bitmaps later, so those can't
        // depend on it.
        const std::vector<uint8_t> bytes = mapwriter::WriteScenario(map);
        return game->LoadScenarioImage(bytes.data(), bytes.size());
    }
    std::unique_ptr<QuietGame> game;
    mapwriter::Map map;
};

TEST_F(ScenarioPictures, StoredImagesBecomeBitmaps) {
    map.scenarioPicture = TinyPicture();
    map.endingPicture = TinyPicture();
    // The last 16 bytes are the pixels, and byte 3 of them is the blue of the second pixel in the
    // bottom row. Making the ending picture differ shows up a mix-up of the two.
    map.endingPicture[map.endingPicture.size() - 16 + 3] = 0;  // bottom-right: yellow, not white
    ASSERT_TRUE(Load());
    std::unique_ptr<kwCBitmap> picture = game->CreateScenarioPicture();
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->GetHandle(), nullptr);
    int size[2];
    picture->GetSize(size);
    EXPECT_EQ(size[0], 2);
    EXPECT_EQ(size[1], 2);
    // PixelOf counts rows from the top, so (0, 0) is the red pixel although its row is stored
    // last.
    EXPECT_EQ(PixelOf(picture->GetHandle(), 0, 0), w32::RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(picture->GetHandle(), 1, 0), w32::RGB(0, 255, 0));
    EXPECT_EQ(PixelOf(picture->GetHandle(), 0, 1), w32::RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(picture->GetHandle(), 1, 1), w32::RGB(255, 255, 255));
    std::unique_ptr<kwCBitmap> ending = game->CreateEndingPicture();
    ASSERT_NE(ending, nullptr);
    ASSERT_NE(ending->GetHandle(), nullptr);
    EXPECT_EQ(PixelOf(ending->GetHandle(), 1, 1), w32::RGB(255, 255, 0));
    // Each call makes a new bitmap.
    EXPECT_NE(game->CreateScenarioPicture()->GetHandle(), picture->GetHandle());
}

TEST_F(ScenarioPictures, AbsentOrUnreadableImages) {
    ASSERT_TRUE(Load());
    // An absent picture gives a null pointer, while an unreadable one, further down, gives an
    // object with a null handle. A caller has to tell the two apart.
    EXPECT_EQ(game->CreateScenarioPicture(), nullptr);
    EXPECT_EQ(game->CreateEndingPicture(), nullptr);

    // Unreadable images give empty bitmaps: the info header cut off, only a file header, a
    // header claiming a huge picture, another header form, bytes that are no picture.
    drawtest::Bytes cut = TinyPicture();
    // 14 bytes of file header and 40 of info header make 54, so 30 ends in the middle of the
    // second.
    cut.resize(30);
    drawtest::Bytes fileHeaderOnly = TinyPicture();
    fileHeaderOnly.resize(14);
    drawtest::Bmp huge;
    huge.width = 30000;
    huge.height = 30000;
    // The header claims 30000 rows of 90000 bytes, 2700000000 in all, which is beyond a signed
    // 32-bit number, and four bytes follow.
    huge.pixels = {1, 2, 3, 4};
    drawtest::Bmp v5;
    // 124 announces a longer info header than the usual 40 bytes.
    v5.headerSize = 124;
    v5.pixels.assign(16, 0);
    const drawtest::Bytes images[] = {
        cut, fileHeaderOnly, huge.Build(), v5.Build(), {'B', 'M', 1, 2, 3},
    };
    for (const drawtest::Bytes& image : images) {
        map.scenarioPicture = image;
        map.endingPicture = image;
        // A bad picture doesn't make the map unreadable: the load still succeeds.
        ASSERT_TRUE(Load());
        // The list holds const unique_ptrs, which can't be copied, so they are bound by reference.
        for (const auto& b : {game->CreateScenarioPicture(), game->CreateEndingPicture()}) {
            ASSERT_NE(b, nullptr) << image.size();
            EXPECT_EQ(b->GetHandle(), nullptr) << image.size();
        }
    }
}

TEST_F(ScenarioPictures, ShippedMaps) {
    int maps = 0;
    for (const auto& e : fs::directory_iterator(fs::path(BRK_PROGRAM_DIR) / "map")) {
        if (e.path().extension() != ".hxm") continue;
        ++maps;
        ASSERT_TRUE(game->LoadScenarioFile(e.path().string())) << e.path();
        const bool stored[2] = {!game->GetScenarioPictureBytes().empty(),
                                !game->GetEndingPictureBytes().empty()};
        const std::unique_ptr<kwCBitmap> made[2] = {game->CreateScenarioPicture(),
                                                    game->CreateEndingPicture()};
        for (int i = 0; i < 2; ++i) {
            // A map with a picture gives a readable one; a map without gives none.
            EXPECT_EQ(made[i] != nullptr, stored[i]) << e.path();
            if (made[i]) {
                EXPECT_NE(made[i]->GetHandle(), nullptr) << e.path();
            }
        }
    }
    // Without this, a folder with no maps would pass with nothing checked.
    EXPECT_GT(maps, 0);
}

// A main window of the program's class and another top-level window, on this thread.
class MainWindowActivation : public ::testing::Test {
protected:
    void SetUp() override {
        w32::test::Init();
        w32::WNDCLASSA wc{};
        wc.lpfnWndProc = &w32::DefWindowProcA;
        wc.lpszClassName = "BRWXQ5_MAINWINDOW_CNAME";
        w32::RegisterClassA(&wc);
        wc.lpszClassName = "OtherTop";
        w32::RegisterClassA(&wc);
    }
    void TearDown() override { w32::test::Shutdown(); }
    void MakeWindows() {
        main =
            w32::CreateWindowExA(0, "BRWXQ5_MAINWINDOW_CNAME", "", w32::WS_OVERLAPPEDWINDOW | w32::WS_VISIBLE,
                                 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        other = w32::CreateWindowExA(0, "OtherTop", "", w32::WS_OVERLAPPEDWINDOW | w32::WS_VISIBLE, 10, 10,
                                     100, 50, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        ASSERT_NE(other, nullptr);
        // The other window is put in front first, so that a raised main window is a real change.
        w32::SetForegroundWindow(other);
        w32::SetFocus(other);
        w32::test::PumpUntilIdle();
        ASSERT_EQ(w32::GetForegroundWindow(), other);
    }
    w32::HWND main = nullptr;
    w32::HWND other = nullptr;
};

TEST_F(MainWindowActivation, WithoutMainWindowNothingHappens) {
    const uint64_t before = w32::clk::Now();
    ActivateMainWindow();
    // An unchanged clock shows that the call returned without waiting.
    EXPECT_EQ(w32::clk::Now(), before);
}

TEST_F(MainWindowActivation, OnTheWindowThreadRaisesAndFocusesAtOnce) {
    MakeWindows();
    ActivateMainWindow();
    EXPECT_EQ(w32::GetForegroundWindow(), main);
    EXPECT_EQ(w32::GetFocus(), main);
}

TEST_F(MainWindowActivation, BusyWindowThreadDoesNotHoldTheCallerForEver) {
    MakeWindows();
    // Set by the flow thread and read by the loop below, hence atomic.
    std::atomic<bool> done{false};
    std::thread flow([&] {
        ActivateMainWindow();
        done = true;
    });
    // The window thread answers sent messages but never waits for input, so it is never idle.
    const uint64_t start = w32::clk::Now();
    for (int step = 0; step < 20000 && !done; ++step) {
        w32::MSG m;
        // Looking for messages lets the window thread answer what other threads send it;
        // PM_NOREMOVE leaves posted ones in the queue.
        w32::PeekMessageA(&m, nullptr, 0, 0, w32::PM_NOREMOVE);
        // The clock moves only 50 per step, so the 5000 expected below takes about 100 steps, far
        // under the limit of 20000.
        w32::test::AdvanceTime(50);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    flow.join();
    EXPECT_TRUE(done);
    // The call waited at least 5000 on the clock before it gave up, and it still brought the
    // window to the front.
    EXPECT_GE(w32::clk::Now() - start, 5000u);
    EXPECT_EQ(w32::GetForegroundWindow(), main);
}

}  // namespace
