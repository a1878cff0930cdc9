// The tool palette: its phase buttons by the game's state, the zoom pair, the state messages of
// the main window and what its clicks post.
#include "framework/bitmapbutton.h"
#include "mainwindow/toolwindow.h"
#include "rules/flow_thread.h"
#include "tests/mainwindow/main_fixture.h"

namespace mwtest {
namespace {

using namespace BRPCToolId;

// Drives the tool palette inside a real main window. Each test writes state straight into the game
// object, sends the palette the message that makes it read that state again, and then looks at its
// buttons. Clicks are WM_COMMAND messages sent to the palette, and their effect is read as a
// message posted to the main window. A sent message is finished when the call returns, while a
// posted one waits in the queue, so a test must look for the post before it pumps messages.
class ToolTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        MakeMain();
        main->OpenToolWindow();
        test::PumpUntilIdle();
        tool = dynamic_cast<BRPCToolWindow*>(main->GetToolWindow());
        ASSERT_NE(tool, nullptr);
    }
    HWND Button(int id) const { return tool->Button(id)->GetHandle(); }
    // IsWindowVisible also looks at the parent windows, so a button counts as shown only while the
    // palette itself is visible.
    bool Shown(int id) const { return IsWindowVisible(Button(id)) != 0; }
    bool Enabled(int id) const { return IsWindowEnabled(Button(id)) != 0; }
    bool Latched(int id) const { return tool->Button(id)->IsLatched(); }
    void Send(UINT msg) { SendMessageA(tool->GetHandle(), msg, 0, 0); }
    // No mouse message reaches the button, so a click made this way leaves no recorded press
    // behind.
    void Click(int id) { SendMessageA(tool->GetHandle(), WM_COMMAND, static_cast<WPARAM>(id), 0); }
    // Takes the first posted message of that number from the main window's queue.
    bool TakePosted(UINT msg) {
        MSG m{};
        // The filter leaves other messages in the queue, and PM_REMOVE keeps one post from
        // satisfying two checks.
        return PeekMessageA(&m, Main(), msg, msg, PM_REMOVE) != 0;
    }
    // Changes the game's data only; a test sends ToolRefresh afterwards to bring the buttons in
    // line.
    void SetState(bool mayAct, int phase, bool production) {
        game->Requests().waitingForPlayer = mayAct;
        game->TurnState().phase = static_cast<uint16_t>(phase);
        game->RulesInForce().SetRule(33, production ? 1 : 0);
    }

    // Belongs to the main window; fetch it again whenever the palette has been closed and
    // reopened.
    BRPCToolWindow* tool = nullptr;
};

TEST_F(ToolTest, ThePhaseButtonsFollowThePhaseAndTheProductionRule) {
    struct Case {
        bool mayAct;
        int phase;
        bool production;
        bool phaseEndShown, phaseEndEnabled, turnEndShown, turnEndEnabled, nextEnabled;
    };
    // The phase button takes the turn button's place only in the first row: the player may act, it
    // is the action phase and production is on. In the other rows the turn button shows and is
    // enabled exactly when mayAct is set.
    const Case cases[] = {
        {true, kPhaseAction, true, true, true, false, false, true},
        {true, kPhaseAction, false, false, false, true, true, true},
        {true, 6, true, false, false, true, true, true},
        {false, kPhaseAction, true, false, false, true, false, false},
        {false, 6, false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.mayAct << " phase " << c.phase << " production " << c.production);
        SetState(c.mayAct, c.phase, c.production);
        Send(BRPCMsg::ToolRefresh);
        EXPECT_EQ(Shown(EndActionPhase), c.phaseEndShown);
        // A hidden phase button may be in either state; the turn button, by contrast, must be
        // disabled even while hidden, as the first row checks.
        if (c.phaseEndShown) {
            EXPECT_EQ(Enabled(EndActionPhase), c.phaseEndEnabled);
        }
        EXPECT_EQ(Shown(EndTurn), c.turnEndShown);
        EXPECT_EQ(Enabled(EndTurn), c.turnEndEnabled);
        EXPECT_EQ(Enabled(NextTroop), c.nextEnabled);
        EXPECT_EQ(Enabled(NextBuilding), c.nextEnabled);
    }
    SetState(true, kPhaseAction, true);
    Send(BRPCMsg::ToolRefresh);
    Send(BRPCMsg::ToolLock);
    for (int id : {EndActionPhase, EndTurn, NextTroop, NextBuilding}) EXPECT_FALSE(Enabled(id)) << id;
}

// A game won by the player's own move ends the player's wait with the end button still lit; the
// results report finds it out.
TEST_F(ToolTest, TheEndButtonIsOutWhileTheResultsReportIsOpen) {
    game->SetAutosaveWriter([](const std::string&) { return true; });
    for (bool production : {false, true}) {
        SCOPED_TRACE(production);
        SetState(true, kPhaseAction, production);
        Send(BRPCMsg::ToolRefresh);
        const int end = production ? EndActionPhase : EndTurn;
        ASSERT_TRUE(Enabled(end));
        // No ToolRefresh follows, so the button is still lit when RunGameEnd starts and has to be
        // put out by that call.
        game->Requests().waitingForPlayer = false;
        // Starts as true so that the test also fails if the results callback never runs.
        bool enabledDuringReport = true;
        screens.onResults = [&] { enabledDuringReport = Enabled(end) || Enabled(NextTroop); };
        main->RunGameEnd();
        EXPECT_FALSE(enabledDuringReport);
        // The callback holds references to locals of this round, so it is removed before they go
        // out of scope.
        screens.onResults = nullptr;
        // The game's end may have closed the palette; the second round then needs a new one and a
        // new pointer.
        if (!main->GetToolWindow()) {
            main->OpenToolWindow();
            test::PumpUntilIdle();
            tool = dynamic_cast<BRPCToolWindow*>(main->GetToolWindow());
            ASSERT_NE(tool, nullptr);
        }
    }
}

TEST_F(ToolTest, TheZoomPairLatchesTheCurrentZoomAndSwaps) {
    game->smallMap = 0;
    Send(BRPCMsg::ToolRefreshZoom);
    EXPECT_TRUE(Latched(EnlargedView));
    EXPECT_FALSE(Enabled(EnlargedView));
    EXPECT_FALSE(Latched(WideView));
    EXPECT_TRUE(Enabled(WideView));
    Click(WideView);
    EXPECT_TRUE(TakePosted(BRPCMsg::MainToggleZoom));
    // The test took the toggle message out of the queue, so the main window never handled it and
    // the zoom is changed by hand.
    game->smallMap = 1;
    Send(BRPCMsg::ToolRefreshZoom);
    EXPECT_TRUE(Latched(WideView));
    EXPECT_FALSE(Enabled(WideView));
    EXPECT_FALSE(Latched(EnlargedView));
    EXPECT_TRUE(Enabled(EnlargedView));
}

TEST_F(ToolTest, StateMessagesSetTheTogglesToTheTruth) {
    // The two settings differ on purpose: the latch must follow mapOnWinLabel, on and then off,
    // while mapOnLabel stays false.
    game->Settings().mapOnLabel = false;
    game->Settings().mapOnWinLabel = true;
    Send(BRPCMsg::ToolLabelState);
    EXPECT_TRUE(Latched(Labels));
    game->Settings().mapOnWinLabel = false;
    Send(BRPCMsg::ToolLabelState);
    EXPECT_FALSE(Latched(Labels));

    // A click flips the button at once; the main window's answer sets the final state.
    Click(TroopList);
    EXPECT_TRUE(TakePosted(BRPCMsg::MainToggleTroopList));
    EXPECT_TRUE(Latched(TroopList));
    Send(BRPCMsg::ToolTroopListState);
    // The toggle request was removed unhandled, so the latch set by the click must now give way to
    // whether the list window really exists.
    EXPECT_EQ(Latched(TroopList), main->GetInfoWindow(BRPCInfoWindows::Kind::TroopList) != nullptr);

    const bool frame = Latched(HexFrame);
    Send(BRPCMsg::ToolFlipHexFrame);
    EXPECT_NE(Latched(HexFrame), frame);
}

TEST_F(ToolTest, NextUnitActsOnlyOnARecordedPress) {
    // This state enables the button, so the missing post below comes from the missing press and
    // not from a disabled button.
    SetState(true, kPhaseAction, true);
    Send(BRPCMsg::ToolRefresh);
    Click(NextTroop);
    EXPECT_FALSE(TakePosted(BRPCMsg::MainNextTroop));
    auto* next = static_cast<kwCToolBtn80x24*>(tool->Button(NextTroop));
    next->pressedSeen = true;
    Click(NextTroop);
    EXPECT_TRUE(TakePosted(BRPCMsg::MainNextTroop));
    // The click uses up the recorded press, so one press gives one step.
    EXPECT_FALSE(next->pressedSeen);
}

TEST_F(ToolTest, TheEndButtonsPostTheirCommandUnlessThePlayerIsBusy) {
    // Without production the turn button ends the action phase and waits disabled for the answer.
    SetState(true, kPhaseAction, false);
    Send(BRPCMsg::ToolRefresh);
    Click(EndTurn);
    EXPECT_TRUE(TakePosted(BRPCMsg::MainEndActionPhase));
    EXPECT_FALSE(Enabled(EndTurn));
    Send(BRPCMsg::ToolEnableEndButton);
    EXPECT_TRUE(Enabled(EndTurn));

    SetState(true, 6, true);
    Send(BRPCMsg::ToolRefresh);
    Click(EndTurn);
    EXPECT_TRUE(TakePosted(BRPCMsg::MainEndTurn));

    SetState(true, kPhaseAction, true);
    Send(BRPCMsg::ToolRefresh);
    // Set after the refresh, so the palette has to look at it when the click arrives; once it is
    // cleared, the next click posts without another refresh.
    game->Requests().playerBusy = true;
    Click(EndActionPhase);
    EXPECT_FALSE(TakePosted(BRPCMsg::MainEndActionPhase));
    game->Requests().playerBusy = false;
    Click(EndActionPhase);
    EXPECT_TRUE(TakePosted(BRPCMsg::MainEndActionPhase));

    Send(BRPCMsg::ToolDisableEndButtons);
    EXPECT_FALSE(Enabled(EndActionPhase));
    EXPECT_FALSE(Enabled(EndTurn));
    Send(BRPCMsg::ToolEnableEndButtons);
    EXPECT_TRUE(Enabled(EndActionPhase));
}

TEST_F(ToolTest, TheCloseBoxAsksTheMainWindowAndThePlaceIsRemembered) {
    Send(WM_CLOSE);
    EXPECT_TRUE(IsWindow(tool->GetHandle()));
    EXPECT_TRUE(TakePosted(BRPCMsg::MainCloseToolWindow));
    SetWindowPos(tool->GetHandle(), nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    main->CloseToolWindow();
    test::PumpUntilIdle();
    EXPECT_EQ(main->GetToolWindow(), nullptr);
    main->OpenToolWindow();
    test::PumpUntilIdle();
    RECT r{};
    // GetWindowRect answers screen coordinates, so the corner is converted to the main window's
    // client area, where 40, 30 was set.
    GetWindowRect(main->GetToolWindow()->GetHandle(), &r);
    POINT p{r.left, r.top};
    ScreenToClient(Main(), &p);
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 30);
}

}  // namespace
}  // namespace mwtest
