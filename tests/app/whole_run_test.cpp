// The whole program from its own entry, played by scripted input only: the opening, the title,
// a new game on the duel map or a new campaign from the menu, the briefing, units moved and an
// attack made with the mouse on the map, a unit bought at a factory through the production
// dialog, turns against the computer ended with F12, a save and a load through the file dialogs,
// the game won, the ending news and the results report, and the end of the program through the
// menu. The game is only read, for the checks and to aim.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "mainwindow/mainwindow.h"
#include "mainwindow/mapwindow.h"
#include "rules/flow_thread.h"
#include "screens/results_dialog.h"
#include "tests/app/program_run.h"
#include "windows/production_dialog.h"

namespace apptest {
namespace {

using namespace w32;

using WholeRun = ProgramRun;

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
    // The turn is read only once the game-flow thread waits for the player (it writes it).
    return g && g->Requests().waitingForPlayer && g->TurnState().turn == turn &&
           g->TurnState().current == 0 && !Dialog();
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

// The tool window's button that ends the phase is shown and enabled: the window has taken the
// phase in. Showing a picture button drops the mouse input that waits in the queue, so a click on
// the map made before that would be lost.
bool PhaseButtonReady(int phase) {
    const std::vector<HWND> tools = ControlsTopDown(MainWindow(), "BRPC_TOOLWINDOW_CNAME");
    if (tools.empty()) return true;  // the player closed it
    constexpr int kEndActionPhase = 1012, kEndTurn = 1013;
    HWND button =
        GetDlgItem(tools.front(), phase == kPhaseAction && Game()->GetRule(33) ? kEndActionPhase : kEndTurn);
    return button && IsWindowVisible(button) && IsWindowEnabled(button);
}

// Whether the player's action or production phase waits with no command under way.
bool HumansPhase(int turn, int phase) {
    BRPCMapWindow* map = MapView();
    return HumansTurn(turn) && Game()->TurnState().phase == phase && map && !map->IsCommandActive() &&
           PhaseButtonReady(phase);
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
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
    return {
        LeaveTitle(),
        {"open ファイル", [] { return MainWindow() != nullptr; }, [] { PressKey('F', true); }},
        {"choose 新規ゲーム", [] { return true; }, [] { PressKey('N'); }},
        {"choose 峠の決戦 in the new-game list",
         [] { return ControlsTopDown(Dialog(), "Button").size() == 3; },
         [] { ClickWindow(ControlsTopDown(Dialog(), "Button")[static_cast<size_t>(MapIndex("duel.hxm"))]); }},
        ReadBriefing(),
    };
}

// Ends the human's turn. With production (rule 33) F12 in the action phase ends that phase
// without a question and the production phase follows, where F12 asks whether to end the turn;
// without it (a campaign) the action phase's F12 asks. The question is answered はい.
std::vector<Step> EndTurnQuestion() {
    return {{"はい to 'ターンを終了します。よろしいですか？'",
             [] {
                 return FindControl(Dialog(), "ターンを終了します。よろしいですか？") &&
                        FindControl(Dialog(), "はい");
             },
             [] { ClickWindow(FindControl(Dialog(), "はい")); }}};
}

std::vector<Step> EndProduction(int turn) {
    return Join({{{"F12 in the production phase of turn " + std::to_string(turn),
                   [turn] { return HumansPhase(turn, kPhaseProduction); }, [] { PressKey(VK_F12); }}},
                 EndTurnQuestion()});
}

// F12 in the action phase; with production the phase then changes with no question asked.
std::vector<Step> EndAction(int turn, bool production) {
    std::vector<Step> steps = {{"F12 in the action phase of turn " + std::to_string(turn),
                                [turn] { return HumansPhase(turn, kPhaseAction); },
                                [] { PressKey(VK_F12); }}};
    if (!production) return Join({steps, EndTurnQuestion()});
    steps.push_back(
        {"the production phase of turn " + std::to_string(turn) + " with no question asked",
         [turn] { return Dialog() || HumansPhase(turn, kPhaseProduction); },
         [] { EXPECT_EQ(Dialog(), nullptr) << "a question ended the action phase:\n"
                                           << DescribeScreen(); }});
    return steps;
}

std::vector<Step> EndTurn(int turn, bool production) {
    return production ? Join({EndAction(turn, true), EndProduction(turn)}) : EndAction(turn, false);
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

// A unit by its list and slot; list -1 for none.
struct UnitRef {
    int list = -1, index = -1;
};

// The computer's unit standing on a hex (with stacking the hex may hold the attacker too).
UnitRef EnemyAt(BRPCHexPoint hex) {
    std::vector<BRPCHexTroop> troops;
    Game()->CollectTroopsAtHex(hex.col, hex.row, troops);
    for (const BRPCHexTroop& t : troops)
        if (t.list != 0) return UnitRef{t.list, t.index};
    return UnitRef{};
}

// The strength of a unit, 0 once it is destroyed.
int StrengthOf(const UnitRef& unit) {
    const BRPCTroop* t = unit.list >= 0 ? Game()->GetTroop(unit.list, unit.index) : nullptr;
    return t && t->state != 0 ? t->strength : 0;
}

// Moves the unit on a hex toward an enemy and attacks it through the attack preview: 戦闘 in
// the troop command window, a click on the enemy's hex, the preview's attack button (the left of
// its two buttons). *enemyUnit and *strengthBefore record the enemy and its strength before.
std::vector<Step> AttackFrom(int turn, std::shared_ptr<BRPCHexPoint> from, BRPCHexPoint enemy,
                             std::shared_ptr<BRPCHexPoint> reached, std::shared_ptr<UnitRef> enemyUnit,
                             std::shared_ptr<int> strengthBefore) {
    std::vector<Step> steps = MoveToward(turn, from, enemy, reached);
    steps.back() = {"戦闘 in the troop command window",
                    [] { return TroopCommandButton(kFightButton) != nullptr; },
                    [enemy, enemyUnit, strengthBefore] {
                        *enemyUnit = EnemyAt(enemy);
                        *strengthBefore = StrengthOf(*enemyUnit);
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
    Script script(Join({StartDuel(), EndTurn(1, true), {NextTurn(2)}, Quit()}));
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
    return {
        "play on until the game ends and the results report (戦果報告) shows",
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
            if (g && g->Requests().waitingForPlayer && HumansPhase(g->TurnState().turn, g->TurnState().phase))
                PressKey(VK_F12);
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

// In the production phase: a click on an own factory opens the production dialog, the list is
// sorted by price with a click on its header, the row of the named weapon is clicked and then
// 生産. The new unit must stand on the factory, be of that
// weapon, and the funds must have fallen by its price. *unit receives the new unit's hex.
std::vector<Step> ProduceAtFactory(int turn, BRPCHexPoint factory, const std::string& weaponName,
                                   std::shared_ptr<BRPCHexPoint> unit) {
    struct Purchase {
        int units = 0, funds = 0, weapon = -1, row = -1, price = 0;
    };
    auto p = std::make_shared<Purchase>();
    auto dialog = [] { return dynamic_cast<BRPCProductionDialog*>(kwCWindow::FromHandle(Dialog())); };
    constexpr int kList = 1000, kProduce = 1011, kPriceHeader = 1016;
    return {
        {"click the own factory in the production phase",
         [turn] { return HumansPhase(turn, kPhaseProduction); },
         [p, factory] {
             p->units = Game()->CountTroops(0);
             p->funds = Game()->GetCountry(0).funds;
             ClickHex(factory.col, factory.row);
         }},
        {"click the price header of the production dialog (cheapest first)",
         [dialog] {
             BRPCProductionDialog* d = dialog();
             return d && SendMessageA(GetDlgItem(d->GetHandle(), kList), LB_GETCOUNT, 0, 0) > 0 &&
                    GetDlgItem(d->GetHandle(), kPriceHeader);
         },
         [dialog] { ClickWindow(GetDlgItem(dialog()->GetHandle(), kPriceHeader)); }},
        {"click the row of " + weaponName + " in the production dialog (the list in price order)",
         [dialog] {
             BRPCProductionDialog* d = dialog();
             if (!d) return false;
             HWND list = GetDlgItem(d->GetHandle(), kList);
             const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
             int last = 0;
             for (int i = 0; i < n; ++i) {
                 const auto pos = static_cast<size_t>(SendMessageA(list, LB_GETITEMDATA, i, 0));
                 if (pos >= d->Weapons().size()) return false;
                 const int price = Game()->GetWeapon(d->Weapons()[pos]).price;
                 if (price < last) return false;
                 last = price;
             }
             return n > 0;
         },
         [p, dialog, weaponName] {
             BRPCProductionDialog* d = dialog();
             HWND list = GetDlgItem(d->GetHandle(), kList);
             const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
             RECT client{};
             GetClientRect(list, &client);
             for (int i = 0; i < n && p->row < 0; ++i) {
                 const auto pos = static_cast<size_t>(SendMessageA(list, LB_GETITEMDATA, i, 0));
                 if (pos >= d->Weapons().size()) continue;
                 const int weapon = d->Weapons()[pos];
                 const BRPCWeapon& w = Game()->GetWeapon(weapon);
                 if (std::string(w.name, strnlen(w.name, sizeof w.name)) != weaponName) continue;
                 RECT r{};
                 SendMessageA(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
                 if (r.top < 0 || r.bottom > client.bottom) {
                     ADD_FAILURE() << "the row of " << weaponName << " is out of the list's sight";
                     return;
                 }
                 *p =
                     Purchase{p->units, p->funds, weapon, i, ComputeProductionCost(w, Game()->GetCountry(0))};
                 POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                 ClientToScreen(list, &at);
                 ClickAt(at.x, at.y);
             }
             EXPECT_GE(p->row, 0) << "the production dialog offers no " << weaponName;
         }},
        {"生産 in the production dialog (the row of the weapon chosen)",
         [p, dialog] {
             return dialog() &&
                    SendMessageA(GetDlgItem(dialog()->GetHandle(), kList), LB_GETCURSEL, 0, 0) == p->row;
         },
         [dialog] { ClickWindow(GetDlgItem(dialog()->GetHandle(), kProduce)); }},
        {"the production dialog closed with the unit produced",
         [turn] { return HumansPhase(turn, kPhaseProduction); },
         [p, factory, unit] {
             EXPECT_EQ(Game()->CountTroops(0), p->units + 1) << "no unit was produced";
             const int at = UnitAt(factory.col, factory.row);
             ASSERT_GE(at, 0) << "no unit stands on the factory";
             EXPECT_EQ(Game()->GetTroop(0, at)->weapon, p->weapon) << "the unit is not of the weapon chosen";
             EXPECT_GT(p->price, 0);
             EXPECT_EQ(Game()->GetCountry(0).funds, p->funds - p->price)
                 << "the funds did not fall by the price";
             *unit = factory;
         }},
    };
}

std::string SavePath() { return "\\tmp\\brk_app_" + std::to_string(::getpid()) + "\\wholerun.hxd"; }

TEST_F(WholeRun, ADuelPlayedWithTheMouseSavedLoadedAndWonToTheResults) {
    auto tank = std::make_shared<BRPCHexPoint>(BRPCHexPoint{3, 1});
    auto infantry = std::make_shared<BRPCHexPoint>(BRPCHexPoint{10, 1});
    auto recruit = std::make_shared<BRPCHexPoint>();
    auto reached = std::make_shared<BRPCHexPoint>();
    auto moved = std::make_shared<BRPCHexPoint>();
    auto tankIndex = std::make_shared<int>(-1), infantryIndex = std::make_shared<int>(-1);
    auto newsSeen = std::make_shared<bool>(false);
    auto bridgeOwner = std::make_shared<int>(-1);
    auto defeat = std::make_shared<int>(-1);
    const BRPCHexPoint bridge{5, 4}, factory{3, 2};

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
    auto heliUnit = std::make_shared<UnitRef>();
    auto strengthBefore = std::make_shared<int>(-1);
    const BRPCHexPoint heli{2, 6};
    std::vector<Step> attack = AttackFrom(1, fighter, heli, reached, heliUnit, strengthBefore);
    std::vector<Step> afterAttack = EndAction(1, true);
    afterAttack.front().act = [heliUnit, strengthBefore] {
        EXPECT_GT(*strengthBefore, 0) << "no enemy stood on the attacked hex";
        EXPECT_LT(StrengthOf(*heliUnit), *strengthBefore) << "the attack did no harm";
        PressKey(VK_F12);
    };
    // The production phase: an infantry company bought at the factory, to take the bridge.
    std::vector<Step> production1 = Join({ProduceAtFactory(1, factory, "歩兵", recruit), EndProduction(1)});
    // Turn 2: saved, the infantry sent off elsewhere, the save loaded back (the infantry stands
    // where it stood when saved); then the tank leaves the bridge southward and the new infantry
    // takes it (占領), which wins the game.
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
    std::vector<Step> turn2 = MoveToward(2, tank, BRPCHexPoint{5, 8}, reached);
    turn2.front().act = [tank, infantry, tankIndex, infantryIndex] {
        EXPECT_EQ(UnitHex(*infantryIndex), *infantry) << "the loaded game is not the saved one";
        EXPECT_EQ(UnitHex(*tankIndex), *tank) << "the loaded game is not the saved one";
        ClickHex(tank->col, tank->row);
    };
    std::vector<Step> take = MoveToward(2, recruit, bridge, reached);
    take.front().act = [tank, bridge, recruit] {
        EXPECT_NE(*tank, bridge) << "the tank did not leave the bridge";
        ClickHex(recruit->col, recruit->row);
    };
    std::vector<Step> end = {
        PlayToTheEnd(newsSeen, bridgeOwner),
        PageResults(defeat),
    };
    Script script(Join({StartDuel(),
                        turn1,
                        infantry1,
                        attack,
                        afterAttack,
                        production1,
                        {NextTurn(2)},
                        save,
                        saveDialog,
                        detour,
                        load,
                        loadDialog,
                        turn2,
                        take,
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
        LeaveTitle(),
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
        // The first stage plays under the duel's own rule options; production (rule 33) reads
        // off while a campaign is played, so F12 ends the turn with no production phase.
        const std::string duelRules = "00000000000000100110000000001100110";
        for (int i = 0; i < kRuleCount; ++i)
            EXPECT_EQ(Game()->GetRuleRaw(i), duelRules[static_cast<size_t>(i)] - '0') << "rule " << i;
        EXPECT_EQ(Game()->GetRule(33), 0);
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
                        EndTurn(1, false),
                        {NextTurn(2)},
                        turn2,
                        EndTurn(2, false),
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
