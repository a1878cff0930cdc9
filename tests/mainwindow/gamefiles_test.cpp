// The save question, saving that counts only when the write succeeded, new game, load and close
// with the game-flow thread answering through the stand-in windows.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/profile.h"
#include "game/textreader.h"
#include "mainwindow/filehook.h"
#include "mainwindow/savequestion.h"
#include "rules/flow_thread.h"
#include "tests/mainwindow/main_fixture.h"
#include "w32/ui/commdlg.h"
#include "w32/ui/msgbox.h"

namespace mwtest {
namespace {

using GameFilesTest = MainWindowTest;

std::string WindowTitle(HWND hwnd) {
    char text[512] = {};
    GetWindowTextA(hwnd, text, sizeof(text));
    return text;
}

std::string IniValue(const char* key) {
    kwCProfile profile(kEnvironmentSection, key);
    std::string value;
    profile.ReadString(value);
    return value;
}

void SetMapName(BRPCGame& g, const char* second, const char* first) {
    uint8_t* header = g.GetMapHeader();
    std::memset(header + 530, 0, 32);
    std::memset(header + 568, 0, 42);
    std::memcpy(header + 530, first, std::strlen(first));
    std::memcpy(header + 568, second, std::strlen(second));
}

TEST_F(GameFilesTest, TheSaveQuestionHasThreeAnswersAndNoCloseBox) {
    MakeMain();
    main->OpenThinkWindow();
    BRPCInfoWindows& info = *subsystems.infoWindows;
    info.SetThinkButtonActive(main->GetThinkWindow(), true);
    struct Case {
        int button;
        int answer;
    };
    // はい on a game never saved opens the save-as chooser, which the player cancels here.
    for (Case c : {Case{IDYES, 0}, Case{IDNO, 1}, Case{IDCANCEL, 0}}) {
        SCOPED_TRACE(c.button);
        game->gameSaved = false;
        bool seen = false;
        AtNextIdle([&] {
            HWND q = FindCaption("確認");
            ASSERT_NE(q, nullptr);
            seen = true;
            EXPECT_FALSE(info.IsThinkButtonActive(main->GetThinkWindow()));
            EXPECT_TRUE(GetMenuState(GetSystemMenu(q, FALSE), static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND) &
                        MF_GRAYED);
            // Centred on the main window's client area.
            RECT r{}, client{};
            GetWindowRect(q, &r);
            GetClientRect(Main(), &client);
            POINT origin{0, 0};
            ClientToScreen(Main(), &origin);
            EXPECT_NEAR((r.left + r.right) / 2, origin.x + client.right / 2, 1);
            EXPECT_NEAR((r.top + r.bottom) / 2, origin.y + client.bottom / 2, 1);
            // The frame cannot close it.
            SendMessageA(q, WM_CLOSE, 0, 0);
            EXPECT_TRUE(IsWindow(q));
            PostMessageA(q, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
        });
        EXPECT_EQ(main->AskSaveChanges(), c.answer);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(info.IsThinkButtonActive(main->GetThinkWindow()));
    }
    EXPECT_EQ(screens.saveFolders.size(), 1u);
    // The game flow's own autosave is no save of the player's: leaving still asks.
    game->gameSaved = false;
    ASSERT_TRUE(game->WriteAutosave(folder + "/start001turn.hxd"));
    bool asked = false;
    AtNextIdle([&] {
        HWND q = FindCaption("確認");
        ASSERT_NE(q, nullptr);
        asked = true;
        PostMessageA(q, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(main->AskSaveChanges(), 0);
    EXPECT_TRUE(asked);
    // A saved game asks nothing.
    game->gameSaved = true;
    test::OnIdle([] { ADD_FAILURE() << "no question expected"; });
    EXPECT_EQ(main->AskSaveChanges(), 1);
    test::OnIdle(nullptr);
}

TEST_F(GameFilesTest, TheQuestionIsCentredOnTheScreenWhileTheOwnerIsMinimised) {
    int x = 0, y = 0;
    CentreOnOwner(300, 100, 50, 60, 800, 500, false, 1024, 768, x, y);
    EXPECT_EQ(x, 50 + 250);
    EXPECT_EQ(y, 60 + 200);
    CentreOnOwner(300, 100, 50, 60, 800, 500, true, 1024, 768, x, y);
    EXPECT_EQ(x, 362);
    EXPECT_EQ(y, 334);
}

TEST_F(GameFilesTest, ASaveCountsOnlyWhenTheWriteSucceeded) {
    MakeMain();
    game->Requests().notificationsActive = true;
    SetMapName(*game, "", "峠  ");
    main->UpdateTitle();
    const std::string before = WindowTitle(Main());
    EXPECT_EQ(before, "Brakmoor [峠]-新規ゲーム");

    // A folder that does not exist: the write fails, the game stays unsaved, the title stays.
    game->gameSaved = false;
    screens.savePath = folder + "/missing/first.hxd";
    EXPECT_EQ(main->SaveGameAs(), 0);
    EXPECT_FALSE(game->gameSaved);
    EXPECT_EQ(WindowTitle(Main()), before);
    EXPECT_TRUE(game->GetSavePath().empty());
    EXPECT_FALSE(boxes.empty());  // the writer's error
    // So the save question's はい fails too and the player's way out is cancelled.
    AtNextIdle([] { PostMessageA(FindCaption("確認"), WM_COMMAND, IDYES, 0); });
    EXPECT_EQ(main->AskSaveChanges(), 0);

    // A good path: saved, remembered, the folder kept for the next chooser.
    const std::string good = folder + "/good.hxd";
    screens.savePath = good;
    EXPECT_EQ(main->SaveGameAs(), 1);
    EXPECT_TRUE(game->gameSaved);
    EXPECT_TRUE(std::filesystem::exists(good));
    EXPECT_EQ(game->GetSavePath(), good);
    EXPECT_EQ(WindowTitle(Main()), "Brakmoor [峠]-" + good);
    EXPECT_EQ(IniValue("SaveGamePath"), folder + "/");
    screens.savePath.clear();
    main->SaveGameAs();
    EXPECT_EQ(screens.saveFolders.back(), folder + "/");

    // The kept path cannot be written (a folder stands there now): still unsaved.
    std::filesystem::remove(good);
    std::filesystem::create_directory(good);
    game->gameSaved = false;
    EXPECT_EQ(main->SaveGame(), 0);
    EXPECT_FALSE(game->gameSaved);
    game->Requests().notificationsActive = false;
}

// Waits (bounded) until the game-flow thread waits for the player's action.
bool PumpUntilPlayerWaits(BRPCGame& g) {
    for (int i = 0; i < 500; ++i) {
        test::PumpUntilIdle();
        test::AdvanceTime(100);  // the flow thread's pauses run on the test clock
        if (g.Requests().IsWaiting(BRPCRequestSlot::PlayerAction) ||
            g.Requests().IsWaiting(BRPCRequestSlot::Production))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int s = 0; s < static_cast<int>(BRPCRequestSlot::Count); ++s)
        if (g.Requests().IsWaiting(static_cast<BRPCRequestSlot>(s))) fprintf(stderr, "waiting slot %d\n", s);
    fprintf(stderr, "turn %d phase %d current %d active %d finished %d\n", g.TurnState().turn,
            g.TurnState().phase, g.TurnState().current, (int)g.Requests().notificationsActive,
            (int)g.IsFlowFinished());
    return false;
}

TEST_F(GameFilesTest, NewGameLoadAndCloseWithTheFlowThreadAnswering) {
    MakeGame(true);
    game->SetAutosaveWriter([](const std::string&) { return true; });
    MakeMain(true);
    const std::string map = std::string(BRK_PROGRAM_DIR) + "/map/duel.hxm";

    // Going back from the briefing returns to a fresh chooser.
    screens.newGamePaths = {map, map};
    screens.briefingAnswers = {0, 1};
    EXPECT_TRUE(main->RunCommand(BRPCCmd::NewGame));
    EXPECT_EQ(screens.newGameModes, (std::vector<int>{0, 0}));
    EXPECT_EQ(screens.briefingModes, (std::vector<int>{0, 0}));
    ASSERT_TRUE(game->Requests().notificationsActive);
    ASSERT_TRUE(PumpUntilPlayerWaits(*game));
    const std::string title = WindowTitle(Main());
    EXPECT_EQ(title.rfind("Brakmoor [", 0), 0u);
    EXPECT_NE(title.find("]-新規ゲーム"), std::string::npos);
    // The flow thread asked the main window to reopen its remembered windows: the tool window.
    EXPECT_NE(main->GetToolWindow(), nullptr);

    const std::string saved = folder + "/play.hxd";
    screens.savePath = saved;
    ASSERT_EQ(main->SaveGameAs(), 1);

    // Loading: the saved game asks nothing; it runs again under its own path.
    screens.loadPath = saved;
    EXPECT_EQ(main->LoadGame(), 1);
    EXPECT_EQ(screens.loadFolders.back(), folder + "/");
    EXPECT_TRUE(game->gameSaved);
    EXPECT_NE(WindowTitle(Main()).find(saved), std::string::npos);
    ASSERT_TRUE(PumpUntilPlayerWaits(*game));

    // A file that is no saved game, or none at all: it says why once, naming the file, and the
    // running game plays on under its title.
    const std::string bad = folder + "/bad.hxd";
    std::ofstream(bad) << "not a saved game";
    const std::string loadedTitle = WindowTitle(Main());
    for (const std::string& path : {bad, folder + "/gone.hxd"}) {
        SCOPED_TRACE(path);
        screens.loadPath = path;
        boxes.clear();
        EXPECT_EQ(main->LoadGame(), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE((boxes[0].text + boxes[0].caption).find(path), std::string::npos);
        EXPECT_TRUE(game->Requests().notificationsActive);
        EXPECT_EQ(WindowTitle(Main()), loadedTitle);
        EXPECT_EQ(game->GetSavePath(), saved);
    }
    ASSERT_TRUE(PumpUntilPlayerWaits(*game));

    // A new game from a damaged map says so once and starts nothing.
    const std::string badMap = folder + "/bad.hxm";
    std::ofstream(badMap) << "HXKV";
    screens.newGamePaths = {badMap};
    boxes.clear();
    EXPECT_EQ(main->NewGameFromMap(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, badMap);
    EXPECT_FALSE(game->Requests().notificationsActive);

    // A new game again, then close: the question is asked once, いいえ closes the program.
    screens.newGamePaths = {map};
    main->RunCommand(BRPCCmd::NewGame);
    ASSERT_TRUE(PumpUntilPlayerWaits(*game));
    game->gameSaved = false;
    int questions = 0;
    test::OnIdle([&] {
        if (HWND q = FindCaption("確認")) {
            ++questions;
            PostMessageA(q, WM_COMMAND, IDNO, 0);
        }
    });
    HWND hwnd = Main();
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    for (int i = 0; i < 500 && IsWindow(hwnd); ++i) {
        test::PumpUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    test::OnIdle(nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(game->IsFlowFinished());
    main = nullptr;
    TakeQuit();
}

// What the map window shows after a load is what a full redraw of the loaded game draws: no
// hex of the game before stays on screen. The saved game is on another map and scrolled.
TEST_F(GameFilesTest, ALoadedGameIsShownWholeOnTheMap) {
    MakeGame(true);
    game->SetAutosaveWriter([](const std::string&) { return true; });
    MakeMain(true);
    const std::string maps = std::string(BRK_PROGRAM_DIR) + "/map/";
    HWND map = main->GetMapWindow()->GetHandle();
    const auto picture = [&] {
        test::PumpUntilIdle();
        return test::WindowImage(map).pixels;
    };
    const auto redrawn = [&] {
        game->DirtyHexes()->MarkAll();
        SendMessageA(map, BRPCMsg::MapRedraw, 0, 0);
        return picture();
    };

    screens.newGamePaths = {maps + "continent.hxm"};
    ASSERT_TRUE(main->RunCommand(BRPCCmd::NewGame));
    ASSERT_TRUE(PumpUntilPlayerWaits(*game));
    SendMessageA(map, WM_VSCROLL, SB_PAGEDOWN, 0);
    SendMessageA(map, WM_HSCROLL, SB_PAGEDOWN, 0);
    const std::string saved = folder + "/far.hxd";
    screens.savePath = saved;
    ASSERT_EQ(main->SaveGameAs(), 1);

    struct Case {
        const char* name;
        const char* before;  // the map of the game running when the save is loaded
    };
    for (const Case& c : {Case{"another map", "duel.hxm"}, Case{"the same map", "continent.hxm"}}) {
        SCOPED_TRACE(c.name);
        screens.newGamePaths = {maps + c.before};
        game->gameSaved = true;  // no save question
        ASSERT_TRUE(main->RunCommand(BRPCCmd::NewGame));
        ASSERT_TRUE(PumpUntilPlayerWaits(*game));
        const std::vector<uint32_t> before = picture();
        screens.loadPath = saved;
        game->gameSaved = true;
        ASSERT_EQ(main->LoadGame(), 1);
        ASSERT_TRUE(PumpUntilPlayerWaits(*game));
        const std::vector<uint32_t> shown = picture();
        EXPECT_TRUE(shown != before);  // the picture is live
        EXPECT_TRUE(shown == redrawn());
    }
}

// The open dialog the hook sits in: it answers the chosen path.
std::string g_chosenPath;
LRESULT FakeOpenDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == CDM_GETFILEPATH) {
        std::strncpy(reinterpret_cast<char*>(lParam), g_chosenPath.c_str(), wParam);
        return static_cast<LRESULT>(g_chosenPath.size() + 1);
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(GameFilesTest, TheOpenHookRefusesANameThatDoesNotExist) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &FakeOpenDialogProc;
    wc.lpszClassName = "FakeOpenDialog";
    RegisterClassA(&wc);
    HWND dialog = CreateWindowExA(0, "FakeOpenDialog", "読込", WS_OVERLAPPED, 0, 0, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND hook = fwtest::FrameworkTest::MakePlain(dialog);
    NMHDR ok{dialog, 0, CDN_FILEOK};
    NMHDR other{dialog, 0, CDN_SELCHANGE};
    const std::string existing = folder + "/types.upd";
    std::ofstream(existing) << "x";
    g_chosenPath = existing;
    EXPECT_EQ(FileMustExistHook(hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&ok)), 0u);
    g_chosenPath = folder + "/missing.upd";
    EXPECT_EQ(FileMustExistHook(hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&other)), 0u);
    EXPECT_EQ(FileMustExistHook(hook, WM_COMMAND, 0, 0), 0u);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(FileMustExistHook(hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&ok)), 1u);
    EXPECT_EQ(GetWindowLongPtrA(hook, DWL_MSGRESULT), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, hook);
    EXPECT_EQ(boxes[0].caption, "読込");
    EXPECT_EQ(
        boxes[0].text,
        g_chosenPath + "\nファイルが見つかりません。\n指定したファイル名が正しいかどうか確認してください。");
    EXPECT_TRUE(boxes[0].type & MB_ICONWARNING);
    DestroyWindow(dialog);
}

TEST_F(GameFilesTest, TheStandInChoosersUseThePlatformFileDialog) {
    MakeMain();
    BRPCScreensStandIn standIn;
    std::string initialDir;
    const std::string existing = folder + "/old.hxd";
    std::ofstream(existing) << "x";
    SetFileDialogPolicy([&](bool, OPENFILENAMEA* ofn) {
        initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
        std::strcpy(ofn->lpstrFile, existing.c_str());
        return TRUE;
    });
    std::string path, chosen;
    // No folder remembered: the save chooser starts in the program's save folder; it asks
    // before it overwrites (the answer here: no, then yes).
    int asked = 0;
    SetMessageBoxPolicy([&](HWND, const char* text, const char*, UINT) {
        ++asked;
        EXPECT_STREQ(text, "同じ名前のファイルが存在しています。\n上書きしますか？");
        return asked == 1 ? IDNO : IDYES;
    });
    EXPECT_TRUE(standIn.RunSaveChooser(*main, "", path, chosen));
    EXPECT_EQ(asked, 2);
    std::string saveFolder;
    MakeDataPath(saveFolder, game->GetProgramFolder(), "save\\", 0);
    EXPECT_EQ(initialDir + "\\", saveFolder);
    EXPECT_EQ(path, existing);
    EXPECT_EQ(chosen, folder + "/");
    EXPECT_TRUE(standIn.RunLoadChooser(*main, folder + "/", path, chosen));
    EXPECT_EQ(initialDir, folder);
    SetFileDialogPolicy(nullptr);
}

}  // namespace
}  // namespace mwtest
