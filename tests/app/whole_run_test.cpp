// The whole program from its own entry, played by scripted input only: the opening, the title,
// a new game on the duel map or a new campaign from the menu, the briefing, units moved and an
// attack made with the mouse on the map, turns against the computer ended with F12, a save and
// a load through the file dialogs, the game won, the ending news and the results report, and
// the end of the program through the menu. The game is only read, for the checks and to aim.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/winmain.h"
#include "framework/application.h"
#include "game/game.h"
#include "mainwindow/main_messages.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/mapwindow.h"
#include "mainwindow/startup.h"
#include "rules/flow_thread.h"
#include "screens/results_dialog.h"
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
        if (IsSkipped()) return;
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

// Reads the briefing to its end (次へ on every page, the last one begins) until turn 1 waits.
Step ReadBriefing(const std::string& what = "the briefing") {
    auto pokes = std::make_shared<int>(0);
    return {"read " + what + " to its end (次へ on every page, the last one begins)",
            [pokes] {
                if (!Dialog()) return HumansTurn(1);
                auto buttons = ControlsTopDown(Dialog(), "Button");
                if (++*pokes % 5 == 0 && !buttons.empty()) ClickWindow(buttons.back());
                return false;
            },
            nullptr};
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
        ReadBriefing(),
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

// The map view as the player sees it: its window and geometry (read only, to aim the clicks).
BRPCMapWindow* MapView() {
    auto* main = dynamic_cast<BRPCMainWindow*>(kwCWindow::FromHandle(MainWindow()));
    return main ? dynamic_cast<BRPCMapWindow*>(main->GetMapWindow()) : nullptr;
}

// The screen point at the centre of a hex's picture, or false when the hex is not in the view.
bool HexOnScreen(int col, int row, POINT& p) {
    BRPCMapWindow* map = MapView();
    if (!map) return false;
    const BRPCMapGeometry g = map->Geometry();
    const BRPCViewPoint v = g.HexToPixel(col, row);
    RECT client{};
    GetClientRect(map->GetHandle(), &client);
    p = POINT{v.x + g.cell / 2, v.y + g.cell / 2};
    if (p.x < 0 || p.y < 0 || p.x >= client.right || p.y >= client.bottom) return false;
    ClientToScreen(map->GetHandle(), &p);
    return true;
}

void ClickHex(int col, int row) {
    POINT p{};
    if (!HexOnScreen(col, row, p)) {
        ADD_FAILURE() << "hex (" << col << "," << row << ") is not in the map window's view";
        return;
    }
    ClickAt(p.x, p.y);
}

// Whether the player's action or production phase waits with no command under way.
bool HumansPhase(int turn, int phase) {
    BRPCMapWindow* map = MapView();
    return HumansTurn(turn) && Game()->TurnState().phase == phase && map && !map->IsCommandActive();
}

// A button of the troop command window (a tool window over the map), by its command: its
// picture buttons have no text, only tool tips.
constexpr int kFightButton = 1000, kOccupyButton = 1002, kEndActionButton = 1020;
HWND TroopCommandButton(int id) {
    HWND w = FindShown("", "BRPC_TROOPCOMMANDWINDOW_CNAME");
    HWND b = w ? GetDlgItem(w, id) : nullptr;
    return b && IsWindowVisible(b) ? b : nullptr;
}

// The human's unit standing on a hex: its index in list 0, -1 when none.
int UnitAt(int col, int row) {
    std::vector<BRPCHexTroop> troops;
    Game()->CollectTroopsAtHex(col, row, troops);
    for (const BRPCHexTroop& t : troops)
        if (t.list == 0) return t.index;
    return -1;
}

BRPCHexPoint UnitHex(int index) {
    const BRPCTroop* t = Game()->GetTroop(0, index);
    return t ? BRPCHexPoint{t->col, t->row} : BRPCHexPoint{-1, -1};
}

int HexDistance(int c1, int r1, int c2, int r2) {
    // Offset rows with odd rows shifted right, as cube coordinates.
    auto cube = [](int c, int r, int& x, int& z) {
        x = c - (r - (r & 1)) / 2;
        z = r;
    };
    int x1, z1, x2, z2;
    cube(c1, r1, x1, z1);
    cube(c2, r2, x2, z2);
    const int y1 = -x1 - z1, y2 = -x2 - z2;
    return std::max({std::abs(x1 - x2), std::abs(y1 - y2), std::abs(z1 - z2)});
}

// Moves the unit on a hex with the mouse as far toward a goal as its range reaches: a click on
// the unit, on the chosen hex, on it again for the troop command window, then the command
// (占領 where it is offered, else 行動終了). The hex reached is kept in *reached.
std::vector<Step> MoveToward(int turn, std::shared_ptr<BRPCHexPoint> from, BRPCHexPoint goal,
                             std::shared_ptr<BRPCHexPoint> reached) {
    const std::string what = " (turn " + std::to_string(turn) + ")";
    return {
        {"click the unit to move" + what, [turn] { return HumansPhase(turn, kPhaseAction); },
         [from] { ClickHex(from->col, from->row); }},
        {"click the hex of its range nearest the goal" + what,
         [] {
             BRPCMapWindow* map = MapView();
             return map && map->IsCommandActive();
         },
         [from, goal, reached] {
             BRPCGame* g = Game();
             BRPCHexPoint best = *from;
             for (int r = 0; r < g->MapHeight(); ++r)
                 for (int c = 0; c < g->MapWidth(); ++c) {
                     POINT p{};
                     if (!g->IsRangeMarked(c, r) || !HexOnScreen(c, r, p)) continue;
                     if (HexDistance(c, r, goal.col, goal.row) <
                         HexDistance(best.col, best.row, goal.col, goal.row))
                         best = {c, r};
                 }
             *reached = best;
             ClickHex(best.col, best.row);
         }},
        {"click the chosen hex again" + what, [] { return true; },
         [from, reached] {
             // On its own hex the first click already opened the troop command window.
             if (!(*reached == *from)) ClickHex(reached->col, reached->row);
         }},
        {"占領 or 行動終了 in the troop command window" + what,
         [] { return TroopCommandButton(kEndActionButton) != nullptr; },
         [from, reached] {
             HWND take = TroopCommandButton(kOccupyButton);
             ClickWindow(take && IsWindowEnabled(take) ? take : TroopCommandButton(kEndActionButton));
             *from = *reached;
         }},
    };
}

// Moves the unit on a hex toward an enemy and attacks it through the attack preview: 戦闘 in
// the troop command window, a click on the enemy's hex, the preview's attack button (the left of
// its two buttons). *strengthBefore records the enemy's strength before the attack.
std::vector<Step> AttackFrom(int turn, std::shared_ptr<BRPCHexPoint> from, BRPCHexPoint enemy,
                             std::shared_ptr<BRPCHexPoint> reached, std::shared_ptr<int> strengthBefore) {
    std::vector<Step> steps = MoveToward(turn, from, enemy, reached);
    steps.back() = {"戦闘 in the troop command window",
                    [] { return TroopCommandButton(kFightButton) != nullptr; },
                    [enemy, strengthBefore] {
                        std::vector<BRPCHexTroop> troops;
                        Game()->CollectTroopsAtHex(enemy.col, enemy.row, troops);
                        *strengthBefore =
                            troops.empty() ? -1 : Game()->GetTroop(troops[0].list, troops[0].index)->strength;
                        ClickWindow(TroopCommandButton(kFightButton));
                    }};
    steps.push_back({"click the enemy's hex",
                     [enemy] { return Game()->IsTargetMarked(enemy.col, enemy.row); },
                     [enemy] { ClickHex(enemy.col, enemy.row); }});
    steps.push_back({"the attack button of the attack preview",
                     [] {
                         HWND d = Dialog();
                         return d && GetDlgItem(d, 1000) && GetDlgItem(d, 1001) &&
                                IsWindowVisible(GetDlgItem(d, 1000));
                     },
                     [] { ClickWindow(GetDlgItem(Dialog(), 1000)); }});
    return steps;
}

// Clicks the last (lowest, rightmost) control of a window: the forward button of the report
// and news pages.
void ClickForward(HWND dialog) {
    auto controls = ControlsTopDown(dialog);
    if (!controls.empty()) ClickWindow(controls.back());
}

// The save or load dialog: the name typed into its edit box, then its button.
std::vector<Step> FileDialog(const std::string& caption, const std::string& button, const std::string& path) {
    return {
        {"type the name in '" + caption + "'",
         [caption] {
             // A question whether to save the running game first is answered いいえ.
             if (HWND no = FindControl(Dialog(), "いいえ")) ClickWindow(no);
             return !ControlsTopDown(FindShown(caption), "Edit").empty();
         },
         [caption, path] {
             HWND edit = ControlsTopDown(FindShown(caption), "Edit").front();
             ClickWindow(edit);
             PressKey(VK_END);
             for (int i = 0; i < 64; ++i) PressKey(VK_BACK);
             test::Type(path.c_str());
         }},
        {"'" + button + "' in '" + caption + "'",
         [caption, button] { return FindControl(FindShown(caption), button); },
         [caption, button] { ClickWindow(FindControl(FindShown(caption), button)); }},
    };
}

TEST_F(WholeRun, ADuelFromTheOpeningThroughATurnAgainstTheComputerToTheEnd) {
    Script script(Join({StartDuel(), EndTurn(1), {NextTurn(2)}, Quit()}));
    EXPECT_EQ(RunProgram(script), 0);
    EXPECT_TRUE(script.Finished()) << "the program ended while the script waited at '" << script.Waiting()
                                   << "'\n"
                                   << script.Failure();
    EXPECT_EQ(FindShown("", ""), nullptr) << "left open:\n" << DescribeScreen();
}

// The game's end: phases ended with F12 (はい to the question) until the results report shows;
// the ending news on the way is paged through with its forward button.
Step PlayToTheEnd(std::shared_ptr<bool> newsSeen, std::shared_ptr<int> bridgeOwner) {
    auto polls = std::make_shared<int>(0);
    return {"play on until the game ends and the results report (戦果報告) shows",
            [polls, newsSeen, bridgeOwner] {
                // The bridge's owner as last seen while the game runs.
                if (const BRPCBuilding* b = Game() ? Game()->BuildingOnHex(5, 4) : nullptr)
                    *bridgeOwner = b->owner - 1;  // owners are kept plus one
                if (FindShown("戦果報告")) {
                    return true;
                }
                if (++*polls % 5 != 0) return false;
                if (HWND d = Dialog()) {
                    if (HWND yes = FindControl(d, "はい")) {
                        ClickWindow(yes);
                    } else {
                        if (GetDlgItem(d, 1002)) *newsSeen = true;  // the news' close button
                        ClickForward(d);
                    }
                    return false;
                }
                BRPCGame* g = Game();
                if (g && HumansPhase(g->TurnState().turn, g->TurnState().phase)) PressKey(VK_F12);
                return false;
            },
            nullptr};
}

// Pages the results report (戦果報告) with its forward button until its end page closes it;
// *defeat records whether it reports the player's defeat.
Step PageResults(std::shared_ptr<int> defeat) {
    auto polls = std::make_shared<int>(0);
    return {"page 戦果報告 through to its end",
            [polls, defeat] {
                HWND report = FindShown("戦果報告");
                if (!report) return true;
                if (auto* d = dynamic_cast<BRPCResultDialog*>(kwCWindow::FromHandle(report)))
                    *defeat = d->IsDefeat() ? 1 : 0;
                if (++*polls % 5 == 0) ClickForward(report);
                return false;
            },
            nullptr};
}

std::string SavePath() { return "\\tmp\\brk_app_" + std::to_string(::getpid()) + "\\wholerun.hxd"; }

TEST_F(WholeRun, ADuelPlayedWithTheMouseSavedLoadedAndWonToTheResults) {
    auto tank = std::make_shared<BRPCHexPoint>(BRPCHexPoint{3, 1});
    auto infantry = std::make_shared<BRPCHexPoint>(BRPCHexPoint{10, 1});
    auto reached = std::make_shared<BRPCHexPoint>();
    auto moved = std::make_shared<BRPCHexPoint>();
    auto tankIndex = std::make_shared<int>(-1), infantryIndex = std::make_shared<int>(-1);
    auto newsSeen = std::make_shared<bool>(false);
    auto bridgeOwner = std::make_shared<int>(-1);
    auto defeat = std::make_shared<int>(-1);
    const BRPCHexPoint bridge{5, 4};

    // Turn 1: the tank to the bridge (it bars the computer's way), the infantry toward it, the
    // fighter at (4,3) attacks the computer's helicopter at (2,6).
    std::vector<Step> turn1 = MoveToward(1, tank, bridge, reached);
    turn1.front().act = [tank, tankIndex, infantryIndex] {
        *tankIndex = UnitAt(3, 1);
        *infantryIndex = UnitAt(10, 1);
        ClickHex(tank->col, tank->row);
    };
    std::vector<Step> infantry1 = MoveToward(1, infantry, bridge, reached);
    infantry1.front().act = [tank, tankIndex, infantry] {
        EXPECT_EQ(UnitHex(*tankIndex), *tank) << "the tank did not move where it was sent";
        ClickHex(infantry->col, infantry->row);
    };
    auto fighter = std::make_shared<BRPCHexPoint>(BRPCHexPoint{4, 3});
    auto strengthBefore = std::make_shared<int>(-1);
    const BRPCHexPoint heli{2, 6};
    std::vector<Step> attack = AttackFrom(1, fighter, heli, reached, strengthBefore);
    std::vector<Step> afterAttack = {
        {"F12 to end turn 1 after the attack", [] { return HumansPhase(1, kPhaseAction); },
         [heli, strengthBefore] {
             std::vector<BRPCHexTroop> troops;
             Game()->CollectTroopsAtHex(heli.col, heli.row, troops);
             const int after =
                 troops.empty() ? 0 : Game()->GetTroop(troops[0].list, troops[0].index)->strength;
             EXPECT_GT(*strengthBefore, 0) << "no enemy stood on the attacked hex";
             EXPECT_LT(after, *strengthBefore) << "the attack did no harm";
             PressKey(VK_F12);
         }},
        {"はい to the end-of-turn question", [] { return FindControl(Dialog(), "はい") != nullptr; },
         [] { ClickWindow(FindControl(Dialog(), "はい")); }},
    };
    // Turn 2: saved, the infantry sent off elsewhere, the save loaded back (the infantry stands
    // where it stood when saved), then the infantry on toward the bridge.
    std::vector<Step> save = {
        {"open ファイル to save", [] { return HumansPhase(2, kPhaseAction); }, [] { PressKey('F', true); }},
        {"choose 名前を付けてｹﾞｰﾑ保存", [] { return true; }, [] { PressKey('A'); }},
    };
    std::vector<Step> saveDialog = FileDialog("名前を付けてｹﾞｰﾑを保存", "保存", SavePath());
    auto detourFrom = std::make_shared<BRPCHexPoint>();
    std::vector<Step> detour = MoveToward(2, detourFrom, BRPCHexPoint{11, 0}, moved);
    detour.front().ready = [this] {
        const bool saved = std::filesystem::exists(lockDir / "wholerun.hxd");
        return saved && HumansPhase(2, kPhaseAction);
    };
    detour.front().act = [detourFrom, infantry] {
        *detourFrom = *infantry;
        ClickHex(infantry->col, infantry->row);
    };
    std::vector<Step> load = {
        {"open ファイル to load", [] { return HumansPhase(2, kPhaseAction); },
         [infantryIndex, moved] {
             EXPECT_EQ(UnitHex(*infantryIndex), *moved) << "the infantry did not move";
             PressKey('F', true);
         }},
        {"choose ｹﾞｰﾑ再開", [] { return true; }, [] { PressKey('O'); }},
    };
    // The load dialog opens in the folder last saved to: the name alone is typed.
    std::vector<Step> loadDialog = FileDialog("ｹﾞｰﾑを再開する", "開く", "wholerun.hxd");
    std::vector<Step> turn2 = MoveToward(2, infantry, bridge, reached);
    turn2.front().act = [tank, infantry, tankIndex, infantryIndex] {
        EXPECT_EQ(UnitHex(*infantryIndex), *infantry) << "the loaded game is not the saved one";
        EXPECT_EQ(UnitHex(*tankIndex), *tank) << "the loaded game is not the saved one";
        ClickHex(infantry->col, infantry->row);
    };
    // Turn 3: the tank leaves the bridge southward and the infantry takes it (占領).
    std::vector<Step> turn3 =
        Join({MoveToward(3, tank, BRPCHexPoint{5, 8}, reached), MoveToward(3, infantry, bridge, reached)});
    std::vector<Step> end = {
        PlayToTheEnd(newsSeen, bridgeOwner),
        PageResults(defeat),
    };
    Script script(Join({StartDuel(),
                        turn1,
                        infantry1,
                        attack,
                        afterAttack,
                        {NextTurn(2)},
                        save,
                        saveDialog,
                        detour,
                        load,
                        loadDialog,
                        turn2,
                        EndTurn(2),
                        {NextTurn(3)},
                        turn3,
                        end,
                        Quit()}),
                  60);
    EXPECT_EQ(RunProgram(script), 0);
    EXPECT_TRUE(script.Finished()) << "the program ended while the script waited at '" << script.Waiting()
                                   << "'\n"
                                   << script.Failure();
    EXPECT_TRUE(*newsSeen) << "the ending news did not show";
    EXPECT_EQ(*bridgeOwner, 0) << "the human's side does not hold the border bridge at the end";
    EXPECT_EQ(*defeat, 0) << "the results report did not report the player's victory";
    EXPECT_EQ(FindShown("", ""), nullptr) << "left open:\n" << DescribeScreen();
}

TEST_F(WholeRun, ACampaignsFirstStageWonCarriesOverIntoTheSecondStagesBriefingAndFirstTurn) {
    auto tank = std::make_shared<BRPCHexPoint>(BRPCHexPoint{3, 1});
    auto reached = std::make_shared<BRPCHexPoint>();
    auto newsSeen = std::make_shared<bool>(false);
    auto bridgeOwner = std::make_shared<int>(-1);
    auto defeat = std::make_shared<int>(-1);
    auto firstMap = std::make_shared<std::string>();
    const BRPCHexPoint bridge{5, 4};

    std::vector<Step> start = {
        {"skip the opening and leave the title", StartDuel().front().ready, nullptr},
        {"open ファイル", [] { return MainWindow() != nullptr; }, [] { PressKey('F', true); }},
        {"choose 新規ｷｬﾝﾍﾟｰﾝ", [] { return true; }, [] { PressKey('M'); }},
        {"choose the campaign in the new-campaign list",
         [] { return !ControlsTopDown(Dialog(), "Button").empty(); },
         [] { ClickWindow(ControlsTopDown(Dialog(), "Button").front()); }},
        ReadBriefing("the first stage's briefing"),
    };
    auto tankName = std::make_shared<std::string>();
    std::vector<Step> turn1 = MoveToward(1, tank, bridge, reached);
    turn1.front().act = [tank, firstMap, tankName] {
        *tankName = Game()->GetTroop(0, UnitAt(3, 1))->name;
        *firstMap = std::to_string(Game()->MapWidth()) + "x" + std::to_string(Game()->MapHeight());
        ClickHex(tank->col, tank->row);
    };
    auto infantry = std::make_shared<BRPCHexPoint>(BRPCHexPoint{10, 1});
    std::vector<Step> infantry1 = MoveToward(1, infantry, bridge, reached);
    std::vector<Step> turn2 = MoveToward(2, infantry, bridge, reached);
    std::vector<Step> turn3 =
        Join({MoveToward(3, tank, BRPCHexPoint{5, 8}, reached), MoveToward(3, infantry, bridge, reached)});
    std::vector<Step> end = {
        PlayToTheEnd(newsSeen, bridgeOwner),
        PageResults(defeat),
        ReadBriefing("the second stage's briefing"),
        {"the second stage's first turn waits for the player", [] { return HumansPhase(1, kPhaseAction); },
         [firstMap, tankName] {
             const std::string map =
                 std::to_string(Game()->MapWidth()) + "x" + std::to_string(Game()->MapHeight());
             EXPECT_NE(map, *firstMap) << "the second stage plays on the first stage's map";
             bool carried = false;
             for (int list = 0; list < 8 && !carried; ++list)
                 for (int slot = 0; slot < 1000 && !carried; ++slot)  // the slots of a list
                     if (const BRPCTroop* t = Game()->GetTroop(list, slot))
                         carried = t->state != 0 && *tankName == t->name;
             EXPECT_TRUE(carried) << "the first stage's tank was not carried into the second stage";
         }},
    };
    Script script(Join({start,
                        turn1,
                        infantry1,
                        EndTurn(1),
                        {NextTurn(2)},
                        turn2,
                        EndTurn(2),
                        {NextTurn(3)},
                        turn3,
                        end,
                        Quit()}),
                  60);
    EXPECT_EQ(RunProgram(script), 0);
    EXPECT_TRUE(script.Finished()) << "the program ended while the script waited at '" << script.Waiting()
                                   << "'\n"
                                   << script.Failure();
    EXPECT_EQ(*bridgeOwner, 0) << "the human's side does not hold the border bridge at the first stage's end";
    EXPECT_EQ(*defeat, 0) << "the first stage's results report did not report the player's victory";
    EXPECT_FALSE(*newsSeen) << "the ending news showed though the campaign goes on";
    EXPECT_EQ(FindShown("", ""), nullptr) << "left open:\n" << DescribeScreen();
}

}  // namespace
}  // namespace apptest
