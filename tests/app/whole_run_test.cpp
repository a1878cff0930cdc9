// The whole program from its own entry, played by scripted input only: the opening, the title,
// a new game on the duel map from the menu, its briefing, turns against the computer ended with
// F12, and the end of the program through the menu.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "app/winmain.h"
#include "framework/application.h"
#include "game/game.h"
#include "mainwindow/main_messages.h"
#include "mainwindow/startup.h"
#include "tests/app/player_support.h"
#include "w32/sys/hooks.h"
#include "w32/wm/test.h"

namespace apptest {
namespace {

using namespace w32;

class WholeRun : public ::testing::Test {
protected:
    void SetUp() override {
        test::Init();
        test::SetSleepAdvancesClock(true);  // the program's pauses run on the virtual clock
        lockDir = std::filesystem::temp_directory_path() / ("brk_app_" + std::to_string(::getpid()));
        std::filesystem::create_directories(lockDir);
        sys::SetLockFileDirectory(lockDir.string());
        // A fresh settings file: the program's own, named after this executable.
        std::filesystem::remove(std::filesystem::path(BRK_PROGRAM_DIR) / "test_app.ini");
    }
    void TearDown() override {
        test::OnIdle(nullptr);
        test::SetSleepAdvancesClock(false);
        sys::SetLockFileDirectory("");
        test::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(lockDir, ec);
    }
    int RunProgram(Script& script) {
        script.Install();
        return WinMain(nullptr, nullptr, const_cast<char*>(""), SW_SHOWNORMAL);
    }
    std::filesystem::path lockDir;
};

// What the checks read of the game (never to drive it).
BRPCGame* Game() {
    auto* object = static_cast<BRPCGameObject*>(kwCApplication::Instance().GetGame());
    return object ? &object->Game() : nullptr;
}

// The main window once it fills the screen (at start it waits small behind the opening).
HWND MainWindow() {
    HWND main = FindShown("", kMainWindowClass);
    RECT r{};
    if (!main || !GetWindowRect(main, &r) || r.right - r.left < 800) return nullptr;
    return main;
}

// The dialog in front (the program's dialogs and message boxes share the dialog class).
HWND Dialog() { return FindShown("", "#32770"); }

// The new-game list shows the maps' titles in the order of their file names.
int MapIndex(const char* file) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(BRK_PROGRAM_DIR) / "map"))
        if (e.path().extension() == ".hxm") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return static_cast<int>(std::find(names.begin(), names.end(), file) - names.begin());
}

// Whether the human's action phase waits for the player.
bool HumansTurn(int turn) {
    BRPCGame* g = Game();
    return g && g->TurnState().turn == turn && g->TurnState().current == 0 &&
           g->Requests().waitingForPlayer && !Dialog();
}

// Steps that every run takes from the start to the duel map's first turn.
std::vector<Step> StartDuel() {
    auto pokes = std::make_shared<int>(0);
    return {
        {"skip the opening and leave the title",
         [pokes] {
             if (MainWindow()) return true;
             if (++*pokes % 25 == 0) {
                 if (*pokes % 50 == 0)
                     PressKey(VK_RETURN);
                 else
                     ClickAt(512, 384);
             }
             return false;
         },
         nullptr},
        {"open ファイル", [] { return MainWindow() != nullptr; }, [] { PressKey('F', true); }},
        {"choose 新規ゲーム", [] { return true; }, [] { PressKey('N'); }},
        {"choose 峠の決戦 in the new-game list",
         [] { return ControlsTopDown(Dialog(), "Button").size() == 3; },
         [] { ClickWindow(ControlsTopDown(Dialog(), "Button")[static_cast<size_t>(MapIndex("duel.hxm"))]); }},
        {"read the briefing to its end (次へ on every page, the last one begins)",
         [pokes] {
             if (!Dialog()) return HumansTurn(1);
             auto buttons = ControlsTopDown(Dialog(), "Button");
             if (++*pokes % 5 == 0 && !buttons.empty()) ClickWindow(buttons.back());
             return false;
         },
         nullptr},
    };
}

// Ends the human's turn with F12 and says yes to the question.
std::vector<Step> EndTurn(int turn) {
    return {
        {"F12 in turn " + std::to_string(turn), [turn] { return HumansTurn(turn); },
         [] { PressKey(VK_F12); }},
        {"はい to the end-of-turn question", [] { return FindControl(Dialog(), "はい") != nullptr; },
         [] { ClickWindow(FindControl(Dialog(), "はい")); }},
    };
}

// Waits for the human's next turn; a notice of the turn start (a dialog with one button) is
// closed with its button.
Step NextTurn(int turn) {
    return {"the computer's turn and the start of turn " + std::to_string(turn),
            [turn] {
                if (HumansTurn(turn)) return true;
                auto buttons = ControlsTopDown(Dialog(), "Button");
                if (buttons.size() == 1) ClickWindow(buttons.front());
                return false;
            },
            nullptr};
}

std::vector<Step> Quit() {
    return {
        {"open ファイル to quit", [] { return MainWindow() != nullptr && !Dialog(); },
         [] { PressKey('F', true); }},
        {"choose 終了", [] { return true; }, [] { PressKey('X'); }},
        {"いいえ to saving the game", [] { return FindControl(Dialog(), "いいえ") != nullptr; },
         [] { ClickWindow(FindControl(Dialog(), "いいえ")); }, true},
    };
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(WholeRun, ADuelFromTheOpeningThroughATurnAgainstTheComputerToTheEnd) {
    Script script(Join({StartDuel(), EndTurn(1), {NextTurn(2)}, Quit()}));
    EXPECT_EQ(RunProgram(script), 0);
    EXPECT_TRUE(script.Finished()) << "the program ended while the script waited at '" << script.Waiting()
                                   << "'\n"
                                   << script.Failure();
    EXPECT_EQ(FindShown("", ""), nullptr) << "left open:\n" << DescribeScreen();
}

}  // namespace
}  // namespace apptest
