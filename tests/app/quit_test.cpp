// The program's end at the moments a player may leave it: during the title, at the briefing,
// with a question open, in the computer's turn. A quit from outside (a WM_QUIT while the main
// window still stands) and the player's own 終了 in the computer's turn both end the run with
// every window gone and, under the address checker, nothing freed used or left unfreed.
#include <filesystem>
#include <memory>

#include "mainwindow/mainwindow.h"
#include "rules/flow_thread.h"
#include "tests/app/program_run.h"

namespace apptest {
namespace {

using namespace w32;

using QuitRun = ProgramRun;

// A new game on the first map of the list, up to its briefing.
std::vector<Step> ToBriefing() {
    return {
        LeaveTitle(),
        {"open ファイル", [] { return MainWindow() != nullptr; }, [] { PressKey('F', true); }},
        {"choose 新規ゲーム", [] { return true; }, [] { PressKey('N'); }},
        {"choose a map in the new-game list", [] { return !ControlsTopDown(Dialog(), "Button").empty(); },
         [] { ClickWindow(ControlsTopDown(Dialog(), "Button").front()); }},
        {"the briefing shows",
         [] {
             BRPCGame* g = Game();
             return Dialog() && g && g->MapWidth() > 0 && !ControlsTopDown(Dialog(), "Button").empty();
         },
         nullptr},
    };
}

// On to turn 1's action phase: the briefing's buttons pressed until the game waits.
std::vector<Step> ToFirstTurn() {
    std::vector<Step> steps = ToBriefing();
    auto pokes = std::make_shared<int>(0);
    steps.push_back({"read the briefing to its end",
                     [pokes] {
                         BRPCGame* g = Game();
                         if (!Dialog())
                             return g && g->Requests().waitingForPlayer && g->TurnState().turn == 1;
                         auto buttons = ControlsTopDown(Dialog(), "Button");
                         if (++*pokes % 5 == 0 && !buttons.empty()) ClickWindow(buttons.back());
                         return false;
                     },
                     nullptr});
    return steps;
}

// The player's turn waits in this phase with no dialog open.
bool WaitsInPhase(int phase) {
    BRPCGame* g = Game();
    return !Dialog() && g && g->Requests().waitingForPlayer && g->TurnState().phase == phase;
}

// F12 ends the action phase with no question (the duel produces), F12 in the production phase:
// the end-of-turn question shows.
std::vector<Step> ToTurnQuestion() {
    std::vector<Step> steps = ToFirstTurn();
    steps.push_back(
        {"F12 in the action phase", [] { return WaitsInPhase(kPhaseAction); }, [] { PressKey(VK_F12); }});
    steps.push_back({"F12 in the production phase", [] { return WaitsInPhase(kPhaseProduction); },
                     [] { PressKey(VK_F12); }});
    steps.push_back(
        {"the end-of-turn question shows", [] { return FindControl(Dialog(), "はい") != nullptr; }, nullptr});
    return steps;
}

// はい to the question: the computer's turn runs.
std::vector<Step> ToComputersTurn() {
    std::vector<Step> steps = ToTurnQuestion();
    steps.back().act = [] { ClickWindow(FindControl(Dialog(), "はい")); };
    // The player's wait is over and the game-flow thread plays on (the computer's turn): both read
    // without touching what the flow thread writes.
    steps.push_back({"the turn is over and the computer's turn runs",
                     [] {
                         BRPCGame* g = Game();
                         return g && !Dialog() && !g->Requests().waitingForPlayer && !g->IsFlowFinished();
                     },
                     nullptr});
    return steps;
}

// Turn 1 with information windows open: the land list, the country and the condition
// information (F7, F9, F10).
std::vector<Step> ToInformationWindows() {
    std::vector<Step> steps = ToFirstTurn();
    steps.push_back({"F7, F9 and F10 open information windows", [] { return !Dialog(); },
                     [] {
                         for (int vk : {VK_F7, VK_F9, VK_F10}) PressKey(vk);
                     }});
    steps.push_back({"the information windows show",
                     [] {
                         return FindShown("", "BRPC_LANDLISTWINDOW_CNAME") &&
                                FindShown("", "BRPC_COUNTRYINFOWINDOW_CNAME") &&
                                FindShown("", "BRPC_CONDITIONINFOWINDOW_CNAME");
                     },
                     nullptr});
    return steps;
}

std::vector<Step> ToTitle() {
    return {{"the title shows",
             [] {
                 HWND main = FindShown("", kMainWindowClass);
                 return main && !MainWindow() && GetTickCount() > 2000;
             },
             nullptr}};
}

struct QuitMoment {
    const char* where;
    std::vector<Step> (*steps)();
};

void PrintTo(const QuitMoment& moment, std::ostream* out) { *out << moment.where; }

class QuitFromOutside : public QuitRun, public ::testing::WithParamInterface<QuitMoment> {};

// The last step's act posts the quit: the message loops end with the main window still there.
TEST_P(QuitFromOutside, EndsTheRunWithEveryWindowGone) {
    std::vector<Step> steps = GetParam().steps();
    steps.back().act = [] { PostQuitMessage(7); };
    Script script(steps, 120);
    EXPECT_EQ(RunProgram(script), 7) << script.Failure();
    EXPECT_TRUE(script.Finished()) << "the program ended while the script waited at '" << script.Waiting()
                                   << "'\n"
                                   << script.Failure();
    EXPECT_EQ(kwCApplication::Instance().GetGame(), nullptr);
    EXPECT_EQ(kwCApplication::Instance().GetMainWindow(), nullptr);
    EXPECT_EQ(FindShown("", ""), nullptr) << "left open:\n" << DescribeScreen();
}

INSTANTIATE_TEST_SUITE_P(Moments, QuitFromOutside,
                         ::testing::Values(QuitMoment{"Title", &ToTitle}, QuitMoment{"Briefing", &ToBriefing},
                                           QuitMoment{"TurnQuestion", &ToTurnQuestion},
                                           QuitMoment{"ComputersTurn", &ToComputersTurn},
                                           QuitMoment{"InformationWindows", &ToInformationWindows}),
                         [](const ::testing::TestParamInfo<QuitMoment>& info) { return info.param.where; });

// The player's 終了 from the menu while the computer plays or with the information windows
// open: いいえ to the save question when it comes (a game just saved by the turn's autosave is
// not asked about), and the program ends, a computer's turn stopped first.
class QuitThroughTheMenu : public QuitRun, public ::testing::WithParamInterface<QuitMoment> {};

TEST_P(QuitThroughTheMenu, EndsTheProgram) {
    std::vector<Step> steps = GetParam().steps();
    steps.back().act = [] {
        // The main window brought to the front by its caption (an information window may be the
        // active one), then its menu.
        RECT r{};
        GetWindowRect(MainWindow(), &r);
        ClickAt(r.right - 150, r.top + 8);
        PressKey('F', true);
    };
    steps.push_back({"choose 終了", [] { return true; }, [] { PressKey('X'); }});
    steps.push_back({"いいえ to saving the game", [] { return FindControl(Dialog(), "いいえ") != nullptr; },
                     [] { ClickWindow(FindControl(Dialog(), "いいえ")); }, true});
    Script script(steps, 120);
    EXPECT_EQ(RunProgram(script), 0) << script.Failure();
    EXPECT_TRUE(script.Finished()) << "the program ended while the script waited at '" << script.Waiting()
                                   << "'\n"
                                   << script.Failure();
    EXPECT_EQ(FindShown("", ""), nullptr) << "left open:\n" << DescribeScreen();
}

INSTANTIATE_TEST_SUITE_P(Moments, QuitThroughTheMenu,
                         ::testing::Values(QuitMoment{"ComputersTurn", &ToComputersTurn},
                                           QuitMoment{"InformationWindows", &ToInformationWindows}),
                         [](const ::testing::TestParamInfo<QuitMoment>& info) { return info.param.where; });

}  // namespace
}  // namespace apptest
