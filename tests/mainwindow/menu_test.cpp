// The menu rebuild against the game state, and the commands of the menu and the function keys.
#include <fstream>

#include "framework/application.h"
#include "framework/profile.h"
#include "rules/flow_thread.h"
#include "tests/mainwindow/main_fixture.h"
#include "w32/ui/msgbox.h"

namespace mwtest {
namespace {

using MenuTest = MainWindowTest;

// The flags that the rebuild reads, set directly (no flow thread runs in these cases).
struct State {
    // Most of these are copied as they stand, but think opens the think window and dev decides
    // what is written to the ini file.
    bool active = false, mayAct = false, busy = false, paused = false, think = false, delegated = false,
         battle = false, dev = false;
    int phase = 0;
    // Rule numbers to switch on. Apply switches off each rule from 0 to 34 that is not listed, so
    // an empty list means no rule in force, not the defaults.
    std::vector<int> rulesOn;
};

// One expected popup. position is its index in the menu bar. dump has a line for each item,
// id|text|flags, where g is greyed, c checked and p a nested popup, which has no id; a separator
// is a lone dash. So "|部隊(&T)|p" is an enabled nested popup.
struct MenuCase {
    const char* name;
    State state;
    int position;
    const char* dump;
};

// The request flags, the phase and the rules are overwritten whether on or off, so an earlier
// state does not linger. The think window is only opened here, not closed: a caller that keeps the
// same main window has to close it before the next case.
void Apply(BRPCMainWindow& main, BRPCGame& g, const State& s, const std::string& ini) {
    BRPCFlowRequests& r = g.Requests();
    r.notificationsActive = s.active;
    r.waitingForPlayer = s.mayAct;
    r.playerBusy = s.busy;
    r.pauseRequested = s.paused;
    r.delegation = s.delegated;
    g.battleInProgress = s.battle ? 1 : 0;
    g.TurnState().phase = static_cast<uint16_t>(s.phase);
    // The rules are cleared before the listed ones are set; in the other order the clearing would
    // undo them.
    for (int i = 0; i < 35; ++i) g.RulesInForce().SetRule(i, 0);
    for (int rule : s.rulesOn) g.RulesInForce().SetRule(rule, 1);
    if (s.think) main.OpenThinkWindow();
    // Lower-case "true" is written for developer mode off, and the cases without dev expect no
    // 40043 item, so the match on TRUE has to respect case. The stream is a temporary that closes
    // at the end of this statement, so the file is complete before a menu is built from it.
    std::ofstream(ini) << "[Environment]\r\nNIGHTS_FALL=" << (s.dev ? "TRUE" : "true") << "\r\n";
}

// Compares whole dumps, so an extra item, a wrong order or a wrong flag fails just as a missing
// item does. Each case gets its own window and game, because Apply may leave a think window open
// and the rebuild changes the menu.
TEST_F(MenuTest, TheRebuildFollowsTheGameState) {
    // The popup at position 5 depends on several inputs at once. In the player's action phase
    // 40018 is labelled as the end of the phase with rule 33 on and as the end of the turn with it
    // off. While the computer thinks, a single item replaces the rest: 40056, or 40064 when the
    // turn is delegated. A pause brings the longer popup back.
    const MenuCase cases[] = {
        {"no game: game menu", {}, 5, "40019|ﾀｰﾝ終了(&E)\tF12|g\n"},
        {"no game: view menu",
         {},
         4,
         "40009|拡大表示(&L)|g\n40011|広域表示(&S)|g\n-\n40200|索敵(&V)|g\n40200|部隊(&T)|g\n-\n"
         "40010|ﾍｯｸｽ枠(&F)\tF4|g\n-\n40070|地形ﾗﾍﾞﾙ(&P)|g\n40071|勝敗条件ﾗﾍﾞﾙ(&W)|g\n"},
        {"action phase, production rule on",
         {.active = true, .mayAct = true, .phase = 5, .rulesOn = {33}},
         5,
         "40031|全補給(&A)|\n40063|ﾀｰﾝ委任(&P)|\n-\n40018|行動ﾌｪｲｽﾞ終了(&E)\tF12|\n"},
        {"action phase, busy, supply rule on, production rule off",
         {.active = true, .mayAct = true, .busy = true, .phase = 5, .rulesOn = {7}},
         5,
         "40063|ﾀｰﾝ委任(&P)|g\n-\n40018|ﾀｰﾝ終了(&E)\tF12|g\n"},
        {"production phase in developer mode",
         {.active = true, .mayAct = true, .dev = true, .phase = 6, .rulesOn = {}},
         5,
         "40031|全補給(&A)|g\n-\n40019|ﾀｰﾝ終了(&E)\tF12|\n-\n40043|ﾌﾟﾚｲﾔｰ変更(&C)|\n"},
        {"paused in the action phase, developer mode",
         {.active = true, .paused = true, .think = true, .dev = true, .phase = 5, .rulesOn = {}},
         5,
         "40031|全補給(&A)|g\n40018|行動ﾌｪｲｽﾞ終了(&E)\tF12|g\n-\n40042|再開(&R)|\n40043|ﾌﾟﾚｲﾔｰ変更(&C)|\n"},
        {"paused in the production phase",
         {.active = true, .paused = true, .phase = 6, .rulesOn = {7}},
         5,
         "40019|ﾀｰﾝ終了(&E)\tF12|g\n-\n40042|再開(&R)|\n"},
        {"computer thinking",
         {.active = true, .think = true, .phase = 5, .rulesOn = {}},
         5,
         "40056|停止(&P)|\n"},
        {"delegated turn",
         {.active = true, .think = true, .delegated = true, .phase = 5, .rulesOn = {}},
         5,
         "40064|委任解除(&P)|\n"},
        {"waiting for nothing", {.active = true, .phase = 3, .rulesOn = {}}, 5, "40019|ﾀｰﾝ終了(&E)\tF12|g\n"},
        {"view menu with layered recon",
         {.active = true, .mayAct = true, .phase = 5, .rulesOn = {3, 4}},
         4,
         "40009|拡大表示(&L)|c\n40011|広域表示(&S)|\n-\n|索敵(&V)|p\n|部隊(&T)|p\n-\n40010|ﾍｯｸｽ枠(&F)\tF4|\n-"
         "\n"
         "40070|地形ﾗﾍﾞﾙ(&P)|c\n40071|勝敗条件ﾗﾍﾞﾙ(&W)|c\n"},
        {"view menu without layered recon",
         {.active = true, .mayAct = true, .phase = 5, .rulesOn = {3}},
         4,
         "40009|拡大表示(&L)|c\n40011|広域表示(&S)|\n-\n|部隊(&T)|p\n-\n40010|ﾍｯｸｽ枠(&F)\tF4|\n-\n"
         "40070|地形ﾗﾍﾞﾙ(&P)|c\n40071|勝敗条件ﾗﾍﾞﾙ(&W)|c\n"},
        {"file menu without a game",
         {},
         0,
         "40007|新規ｹﾞｰﾑ(&N)|\n40062|新規ｷｬﾝﾍﾟｰﾝ(&M)|\n40012|ｹﾞｰﾑ再開(&O)|\n40049|ｹﾞｰﾑ終了(&C)|g\n-\n"
         "40013|上書きでｹﾞｰﾑ保存(&S)|g\n40014|名前を付けてｹﾞｰﾑ保存(&A)|g\n-\n40015|環境設定(&T)|\n-\n"
         "|生産タイプ(&P)|p\n40048|ﾙｰﾙ作成(&R)|\n-\n40008|終了(&X)|\n"},
        {"file menu during a battle",
         {.active = true, .think = true, .battle = true, .phase = 5, .rulesOn = {}},
         0,
         "40007|新規ｹﾞｰﾑ(&N)|g\n40062|新規ｷｬﾝﾍﾟｰﾝ(&M)|g\n40012|ｹﾞｰﾑ再開(&O)|g\n40049|ｹﾞｰﾑ終了(&C)|g\n-\n"
         "40013|上書きでｹﾞｰﾑ保存(&S)|g\n40014|名前を付けてｹﾞｰﾑ保存(&A)|g\n-\n40015|環境設定(&T)|\n-\n"
         "|生産タイプ(&P)|gp\n40048|ﾙｰﾙ作成(&R)|g\n-\n40008|終了(&X)|g\n"},
        {"file menu while the player may act, never saved",
         {.active = true, .mayAct = true, .phase = 5, .rulesOn = {}},
         0,
         "40007|新規ｹﾞｰﾑ(&N)|\n40062|新規ｷｬﾝﾍﾟｰﾝ(&M)|\n40012|ｹﾞｰﾑ再開(&O)|\n40049|ｹﾞｰﾑ終了(&C)|\n-\n"
         "40013|上書きでｹﾞｰﾑ保存(&S)|g\n40014|名前を付けてｹﾞｰﾑ保存(&A)|\n-\n40015|環境設定(&T)|\n-\n"
         "|生産タイプ(&P)|gp\n40048|ﾙｰﾙ作成(&R)|\n-\n40008|終了(&X)|\n"},
        {"information menu while the computer thinks",
         {.active = true, .think = true, .phase = 5, .rulesOn = {}},
         1,
         "40002|兵器一覧(&W)\tF6|g\n40003|地形情報(&L)\tF7|g\n40055|地形移動表(&M)|g\n40066|地形回避表(&A)|"
         "g\n"
         "40060|輸送可能地形(&Y)|g\n40001|部隊表(&T)\tF8|g\n40004|陣営情報(&C)\tF9|g\n40005|状況表(&O)\tF10|"
         "g\n"
         "40020|ﾙｰﾙ情報(&R)\tF11|g\n-\n40061|指令書(&B)|g\n"},
        {"search menu",
         {.active = true, .mayAct = true, .phase = 5, .rulesOn = {}},
         2,
         "40032|次の部隊(&T)\tF1|\n40033|次の建物(&B)\tF2|\n"},
        {"window menu without a game", {}, 3, "40021|ﾂｰﾙ(&T)|g\n"},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeMain();
        Apply(*main, *game, c.state, folder + "/brakmoor.ini");
        HMENU popup = Popup(c.position);
        // Windows sends this message just before it shows a popup, with the popup's position in
        // lParam. Sending it directly runs the rebuild before the call returns, so the dump can
        // follow at once and no modal menu loop is entered.
        SendMessageA(Main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), c.position);
        EXPECT_EQ(DumpMenu(popup), c.dump);
        SendMessageA(Main(), WM_EXITMENULOOP, 0, 0);
        // Notifications are off before the window is destroyed, and the game is still there while
        // DestroyWindow runs its handlers; only then are main and the game let go.
        game->Requests().notificationsActive = false;
        game->Requests().waitingForPlayer = false;
        DestroyWindow(Main());
        main = nullptr;
        game.reset();
        TakeQuit();
    }
}

// Follows the nested popups through one opening and closing of the view menu and into the next
// opening.
TEST_F(MenuTest, TheLayerPopupsCheckTheirBitsAndGoWhenTheMenuCloses) {
    MakeMain();
    game->Requests().notificationsActive = true;
    game->RulesInForce().SetRule(3, 1);
    game->RulesInForce().SetRule(4, 1);
    // Bit n belongs to the item n places after the first: 0x05 has bits 0 and 2, so 40026 and
    // 40028 are checked; 0x1E has bits 1 to 4, so 40051 to 40054 are checked and 40050 is not.
    game->reconLayersShown = 0x05;
    game->troopLayersShown = 0x1E;
    HMENU view = Popup(4);
    SendMessageA(Main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 4);
    // GetSubMenu counts separators too: two zoom items and a separator take 0 to 2. The recon
    // popup is at 3 only because rules 3 and 4 are both on; with rule 3 alone the troop popup
    // would stand there.
    HMENU recon = GetSubMenu(view, 3), troops = GetSubMenu(view, 4);
    ASSERT_TRUE(recon && troops);
    // A nested popup gets its own message when it opens, with its position in the view menu and
    // not in the menu bar.
    SendMessageA(Main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(recon), 3);
    SendMessageA(Main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(troops), 4);
    EXPECT_EQ(DumpMenu(recon),
              "40026|高空(&H)|c\n40027|低空(&L)|\n40028|地上(&A)|c\n40029|海上(&S)|\n40030|海中(&U)|\n");
    EXPECT_EQ(DumpMenu(troops),
              "40050|高空(&H)|\n40051|低空(&L)|c\n40052|地上(&A)|c\n40053|海上(&S)|c\n40054|海中(&U)|c\n");
    // The old handles are kept so that IsMenu can tell that the popups were destroyed and not
    // merely taken out of the view menu.
    SendMessageA(Main(), WM_EXITMENULOOP, 0, 0);
    EXPECT_FALSE(IsMenu(recon));
    EXPECT_FALSE(IsMenu(troops));
    // The next opening builds them again.
    SendMessageA(Main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 4);
    // IsMenu is false for a null handle, so this also fails if no popup was put back.
    EXPECT_TRUE(IsMenu(GetSubMenu(view, 3)));
    game->Requests().notificationsActive = false;
}

TEST_F(MenuTest, CommandRoutingAndTheDisplayToggles) {
    MakeMain();
    // Ids outside the table or in its gaps are not handled; 40044 is and does nothing.
    for (int id : {40000, 40072, 40006, 40016, 40017, 40022, 40025, 40037, 40041, 40046, 40047, 40057, 40058})
        EXPECT_FALSE(main->RunCommand(id)) << id;
    EXPECT_TRUE(main->RunCommand(40044));

    // Zoom: 40009 and 40011 only change towards their zoom; F3 and F5 need a game.
    EXPECT_TRUE(main->RunCommand(BRPCCmd::ZoomLarge));
    // The map already has the large zoom, so the command counts as handled although it changes
    // nothing.
    EXPECT_EQ(game->smallMap, 0);
    main->RunCommand(BRPCCmd::ZoomWide);
    EXPECT_EQ(game->smallMap, 1);
    main->RunCommand(BRPCCmd::ZoomWide);
    EXPECT_EQ(game->smallMap, 1);
    main->RunCommand(BRPCCmd::ZoomToggle);
    EXPECT_EQ(game->smallMap, 1);
    // This flag is what counts as having a game: the same toggle that left smallMap at 1 just
    // above now brings it to 0.
    game->Requests().notificationsActive = true;
    main->RunCommand(BRPCCmd::ZoomToggle);
    EXPECT_EQ(game->smallMap, 0);

    // The label cycle (1,1) -> (1,0) -> (0,1) -> (0,0) -> (1,1).
    BRPCEnvironment& env = game->Settings();
    // The start equals the last entry of the cycle, so four steps go through every combination and
    // come back to where they began.
    env.mapOnLabel = env.mapOnWinLabel = true;
    const std::pair<bool, bool> cycle[] = {{true, false}, {false, true}, {false, false}, {true, true}};
    for (auto [label, win] : cycle) {
        main->RunCommand(BRPCCmd::CycleLabels);
        EXPECT_EQ(env.mapOnLabel, label);
        EXPECT_EQ(env.mapOnWinLabel, win);
    }
    // A layer command flips the bit of its own layer: with all bits set, layer 4 gives 0xFF ^ 0x10
    // = 0xEF, and troop layer 0 below gives 0xFF ^ 0x01 = 0xFE.
    main->RunCommand(BRPCCmd::ReconLayer0 + 4);
    EXPECT_EQ(game->reconLayersShown, 0xEF);
    main->RunCommand(BRPCCmd::TroopLayer0);
    EXPECT_EQ(game->troopLayersShown, 0xFE);
    main->RunCommand(BRPCCmd::HexFrame);
    EXPECT_EQ(game->hexFrame, 1);
    // Posted, not sent, so the queue has to be pumped before the result can be read.
    PostMessageA(Main(), BRPCMsg::MainToggleZocMarks, 1, 0);
    test::PumpUntilIdle();
    EXPECT_EQ(game->zocShown, 5);
    game->Requests().notificationsActive = false;
}

TEST_F(MenuTest, TheEnvironmentDialogPutsTheVolumesBackWhenCancelled) {
    MakeMain();
    game->Settings().waveVolume = -100;
    game->Settings().seVolume = -200;
    // Plays the user moving both volumes while the dialog is open. The same edit serves both
    // answers, so only the answer can make the difference.
    screens.environmentEdit = [](BRPCEnvironment& env) {
        env.waveVolume = -3000;
        env.seVolume = -4000;
    };
    screens.environmentAnswer = 0;
    main->RunCommand(BRPCCmd::Environment);
    EXPECT_EQ(game->Settings().waveVolume, -100);
    EXPECT_EQ(game->Settings().seVolume, -200);
    // Accepting keeps the edited value. It also shows that the edit really runs; without that, the
    // cancelled half would pass even if nothing had been changed.
    screens.environmentAnswer = 1;
    main->RunCommand(BRPCCmd::Environment);
    EXPECT_EQ(game->Settings().waveVolume, -3000);
}

TEST_F(MenuTest, HelpOpensItsFileWithoutAShellAndTheWebPageNeedsAnAddress) {
    MakeMain();
    main->RunCommand(BRPCCmd::Help);
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_NE(shell[0].find("help\\index.html"), std::string::npos);
    // The addresses ship empty: nothing is opened and the user is told.
    main->RunCommand(BRPCCmd::WebPage);
    // Still only the entry from the help command, so the web page command opened nothing.
    EXPECT_EQ(shell.size(), 1u);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "インターネットに接続されていません。");
    EXPECT_EQ(boxes.back().caption, "注意");
}

// Sends real key strokes through the accelerator table and the message loop, then reads from the
// message trace which commands arrived and in what order.
TEST_F(MenuTest, EveryFunctionKeyReachesItsCommandThroughTheMessageLoop) {
    MakeMain();
    kwCApplication& app = kwCApplication::Instance();
    app.SetAccelerators(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(kMainAcceleratorsId)));
    // Entry i belongs to the key VK_F1 + i. F12 arrives as 40069, although the menu prints F12
    // beside 40018 and 40019.
    const int expected[12] = {40032, 40033, 40067, 40010, 40068, 40002,
                              40003, 40001, 40004, 40005, 40020, 40069};
    // Key strokes go to the window with the focus. The pump then clears what the activation left
    // in the queue before tracing starts.
    SetForegroundWindow(Main());
    SetFocus(Main());
    test::PumpUntilIdle();
    test::TraceMessages(true);
    int step = 0, idles = 0;
    // One key for each idle call, so a stroke is worked off before the next one is made. After the
    // twelfth, step moves on to 13 and the loop is told to quit once.
    test::OnIdle([&] {
        if (++idles > 1000) PostQuitMessage(0);  // bounded, whatever happens
        if (step < 12) {
            test::KeyDown(VK_F1 + step);
            test::KeyUp(VK_F1 + step);
            ++step;
        } else if (step == 12) {
            ++step;
            PostQuitMessage(0);
        }
    });
    app.RunMessageLoop();
    // The idle function refers to step and idles on this stack frame, so it must not stay
    // registered after the test.
    test::OnIdle(nullptr);
    std::vector<int> commands;
    // A high word of 1 marks a WM_COMMAND that came from an accelerator; one from a menu has 0
    // there.
    for (const test::TracedMessage& m : test::MessageTrace())
        if (m.hwnd == Main() && m.msg == WM_COMMAND && HIWORD(m.wParam) == 1)
            commands.push_back(LOWORD(m.wParam));
    EXPECT_EQ(commands, std::vector<int>(expected, expected + 12));
    // The list keys opened their windows; F4 switched the hex frame.
    EXPECT_NE(main->GetInfoWindow(BRPCInfoWindows::Kind::WeaponList), nullptr);
    EXPECT_NE(main->GetInfoWindow(BRPCInfoWindows::Kind::LandList), nullptr);
    EXPECT_NE(main->GetInfoWindow(BRPCInfoWindows::Kind::ConditionInfo), nullptr);
    EXPECT_EQ(game->hexFrame, 1);
    // The application object is shared by the whole process, so the table is taken off again for
    // the tests that follow.
    app.SetAccelerators(nullptr);
}

// A key brings its command even when the menu shows the item greyed; the command then does
// nothing, as the item would.
TEST_F(MenuTest, TheKeyOfAGreyedItemDoesNothing) {
    MakeMain();
    struct KeyCase {
        const char* name;
        State state;
        bool opens;
    };
    // A thinking computer blocks the windows, and a pause lifts the block although the think
    // window is still open.
    const KeyCase cases[] = {
        {"the computer thinks", {.active = true, .think = true, .rulesOn = {}}, false},
        {"the computer is paused", {.active = true, .paused = true, .think = true, .rulesOn = {}}, true},
        {"the player may act", {.active = true, .mayAct = true, .rulesOn = {}}, true},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(*main, *game, c.state, folder + "/brakmoor.ini");
        const std::pair<BRPCInfoWindows::Kind, int> keys[] = {
            {BRPCInfoWindows::Kind::WeaponList, BRPCCmd::WeaponList},
            {BRPCInfoWindows::Kind::ConditionInfo, BRPCCmd::ConditionInfo}};
        for (auto [kind, command] : keys) {
            // Closed first, so that a window left from the case before cannot pass for one opened
            // now.
            main->CloseInfoWindow(kind);
            // Has the form of an accelerator's command. No popup is opened, so the refusal has to
            // come from the command itself and not from a greyed item.
            SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(command, 1), 0);
            EXPECT_EQ(main->GetInfoWindow(kind) != nullptr, c.opens) << command;
        }
        // Apply does not close the think window, and the last case needs it gone.
        main->CloseThinkWindow();
    }
    game->Requests().notificationsActive = false;
}

TEST_F(MenuTest, EndOfPhaseAsksOnlyWhenTheTurnEndsAndReleasesOnYes) {
    MakeMain();
    BRPCFlowRequests& r = game->Requests();
    r.notificationsActive = true;
    r.waitingForPlayer = true;
    game->TurnState().phase = kPhaseAction;
    game->Settings().showTurnEnd = true;
    // Rule 33 off: ending the action phase ends the turn, so it asks; "No" releases nothing.
    boxAnswer = IDNO;
    main->RunCommand(BRPCCmd::EndPhase);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ターンを終了します。よろしいですか？");
    EXPECT_EQ(boxes[0].caption, "確認");
    // Busy: F12 does nothing.
    r.playerBusy = true;
    main->RunCommand(BRPCCmd::EndPhase);
    EXPECT_EQ(boxes.size(), 1u);
    r.playerBusy = false;
    // Rule 33 on: no question in the action phase.
    game->RulesInForce().SetRule(33, 1);
    // Set so that its change can be seen: ending the phase clears it, which shows that the phase
    // was released without a question.
    game->gameSaved = true;
    main->RunCommand(BRPCCmd::EndPhase);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(game->gameSaved);
    r.notificationsActive = false;
    r.waitingForPlayer = false;
}

// A modal dialog of the main window disables it but not the tool window, whose end buttons
// then end neither the phase nor the turn: the dialog reads the game the turn would change.
TEST_F(MenuTest, TheEndButtonsWaitForAModalDialogOfTheMainWindow) {
    MakeMain();
    BRPCFlowRequests& r = game->Requests();
    r.notificationsActive = true;
    r.waitingForPlayer = true;
    game->Settings().showTurnEnd = true;
    game->RulesInForce().SetRule(33, 1);
    // A modal dialog disables its owner in this way. That stops only mouse and keyboard input;
    // sent messages still arrive, so the handlers must look at the window's state themselves.
    EnableWindow(main->GetHandle(), FALSE);
    // With rule 33 on the action phase would end without a question, so an empty box list proves
    // nothing for it; gameSaved staying true does.
    for (int phase : {kPhaseAction, kPhaseProduction}) {
        game->TurnState().phase = static_cast<uint8_t>(phase);
        game->gameSaved = true;
        SendMessageA(main->GetHandle(),
                     phase == kPhaseAction ? BRPCMsg::MainEndActionPhase : BRPCMsg::MainEndTurn, 0, 0);
        EXPECT_TRUE(game->gameSaved) << phase;  // nothing released
        EXPECT_TRUE(boxes.empty()) << phase;
    }
    EnableWindow(main->GetHandle(), TRUE);
    // The phase is still production from the last pass of the loop, so this ends the turn and
    // brings the question.
    SendMessageA(main->GetHandle(), BRPCMsg::MainEndTurn, 0, 0);
    EXPECT_EQ(boxes.size(), 1u);  // asked once the dialog is gone
    r.notificationsActive = false;
    r.waitingForPlayer = false;
}

}  // namespace
}  // namespace mwtest
