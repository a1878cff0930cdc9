/*
 * Steps a game from phase to phase on its own thread, keeping turn, phase, current country and
 * viewer in the game's turn state. A step runs the handler of the stored phase, and the handler
 * stores the next one, so a loaded game goes on in the phase it was saved in. Handlers leave the
 * rules to the game object and reach windows through its request object, where Await holds this
 * thread. Rule work can end the game, so handlers test for that afterwards and call EndGame, which
 * reports the end and sets the stop flag that breaks the loop.
 */
#include "rules/flow_thread.h"

#include <algorithm>

#include "game/game.h"
#include "rules/flow_computer.h"
#include "w32/sys/kernel.h"

namespace {
constexpr int kChimeWaitMs = 10;
constexpr int kTurnLimitOffset = 566;  // map header: u16 turn limit
constexpr int kTimeLimitOffset = 529;  // map header: 1 = the lead side wins at the turn limit
constexpr int kResultWonAtLimit = 4;
constexpr int kResultLostAtLimit = 104;
}  // namespace

// Moves the rate a quarter of the way towards 100 times d, where d is 1.7 times spending over
// income, cut to a whole number. Spending 1000, income 850 and rate 100 give d = 2 and (200 + 300)
// / 4 = 125. Spending 500 with income 1000 gives d = 0 and a rate of 75.
int ComputePriceRate(uint32_t spending, int income, int priceRate) {
    // 64-bit: a turn's spending times 170 passes 32 bits long before funds run out.
    int64_t d = static_cast<int64_t>(spending) * 17 / 10;
    // Without income the division is left out, so even spending 10 at rate 100 gives d = 17 and
    // 500, which the clamp cuts to 200.
    if (income > 0) d /= income;
    const int64_t e = (d * 100 + priceRate * 3) / 4;
    return static_cast<int>(std::clamp<int64_t>(e, 70, 200));
}

// Stops the thread while this object is still whole, since Run is an override that works through
// g_.
BRPCFlowThread::~BRPCFlowThread() { Stop(); }

void BRPCFlowThread::Run() {
    BRPCFlowRequests::MarkFlowThread();
    // A won campaign stage with a successor begins the loop again on this same thread.
    do {
        // EndGame leaves stopRequested set, so a further run gets past its first check only if the
        // restart has cleared the flag.
        RunOnce();
    } while (g_.restartFlag && g_.RestartCampaignInPlace(stopRequested));
}

void BRPCFlowThread::RunOnce() {
    BRPCFlowRequests& r = g_.Requests();
    BRPCFlowWindow& w = r.Window();
    r.Await(BRPCRequestSlot::MapStart, [&w] {
        w.PostToMain(BRPCMsg::MainReopenWindows, 0, 0);
        w.BeginGameDisplay();
        return w.PostToMap(BRPCMsg::MapStartDisplay, 0, 0);
    });
    // The wait can also end because a stop released it, so its return alone does not mean that the
    // display has started.
    if (stopRequested) return;
    BRPCTurnState& t = g_.TurnState();
    // A game loaded in mid-phase does not pass through RunStartPhase for this country again, so
    // its music is requested here.
    if (t.turn > 0 && t.phase > 0) w.RequestBgm(t.current + 1, true);
    // A game saved after its end goes straight to the closing report and plays no further step.
    if (IsOver()) {
        EndGame();
        return;
    }
    while (!stopRequested) {
        try {
            Step();
        } catch (const BRPCThinkProcActionExp&) {
            // A rule the flow runs itself (the missile flight, the interception pass) was cut
            // short by a stop: the step ends and so does the loop.
            RequestStop();
            break;
        }
        if (stopRequested) break;
        w32::Sleep(1);
    }
}

// Runs one phase. A handler that returns without setting a new phase is run again by the next
// step, unless a stop was requested.
void BRPCFlowThread::Step() {
    BRPCTurnState& t = g_.TurnState();
    // Turn 0 marks a game not played yet. The next step finds the start phase with no country,
    // which makes RunStartPhase call BeginTurn.
    if (t.turn == 0) {
        RecordInitialHistory();
        t.turn = 1;
        t.phase = kPhaseStart;
        t.current = kNoCountry;
        return;
    }
    if (t.current != kNoCountry && t.current > kCivilianList) {
        RequestStop();  // no such side: nothing can run
        return;
    }
    // At the start of a turn no country is chosen yet. RunStartPhase reports that phase itself
    // once BeginTurn has picked one.
    if (!(t.phase == kPhaseStart && t.current > 7)) Observe(t.current, t.phase);
    switch (t.phase) {
        case kPhaseStart:
            RunStartPhase();
            break;
        case kPhaseMissile:
            RunMissilePhase();
            break;
        case kPhaseIncome:
            RunIncomePhase();
            break;
        case kPhaseRecovery:
            RunRecoveryPhase();
            break;
        case kPhaseSupply:
            RunSupplyPhase();
            break;
        case kPhaseAction:
            RunActionPhase();
            break;
        case kPhaseProduction:
            RunProductionPhase();
            break;
        case kPhaseEnd:
            RunEndPhase();
            break;
        default:
            RequestStop();
            break;  // no handler: stop rather than spin
    }
}

void BRPCFlowThread::SetPhase(int phase) { g_.TurnState().phase = static_cast<uint16_t>(phase); }

void BRPCFlowThread::Observe(int country, int phase) {
    if (g_.flowPhaseObserver) g_.flowPhaseObserver(country, phase);
}

// Civilians count as taking part though they have no country record; the range check keeps other
// numbers away from GetCountry.
bool BRPCFlowThread::Takes(int country) const {
    if (country == kCivilianList) return true;
    if (country < 0 || country >= kCountryCount) return false;
    const BRPCCountry& c = g_.GetCountry(country);
    return c.player != 0 && c.participation == 1;
}

bool BRPCFlowThread::IsHuman(int country) const {
    return country >= 0 && country < kCountryCount && g_.GetCountry(country).player == 1;
}

bool BRPCFlowThread::IsOver() const { return g_.TurnState().gameOver != 0; }

// The lowest number wins; -1 means that no country fits.
int BRPCFlowThread::FirstTakingPart(bool humanOnly) const {
    for (int c = 0; c < kCountryCount; ++c)
        if (Takes(c) && (!humanOnly || IsHuman(c))) return c;
    return -1;
}

// Entered with no country at the start of a turn, or with the country RunEndPhase has just chosen.
void BRPCFlowThread::RunStartPhase() {
    BRPCTurnState& t = g_.TurnState();
    BRPCFlowWindow& w = g_.Requests().Window();
    if (t.current > 7) {
        BeginTurn();
        if (t.current > 7) {
            RequestStop();  // no country takes part
            return;
        }
        Observe(t.current, kPhaseStart);
    }
    const int c = t.current;
    const bool human = IsHuman(c);
    if (g_.Settings().playChime && human) w.PlayChime();
    g_.FlowStartPhaseRules(c);
    if (human) w.ShowTroopListCountry(c);
    if (g_.DirtyHexes()) g_.DirtyHexes()->MarkAll();
    // No battle runs between phases, so the battle flag it clears is already 0 here.
    g_.RefreshCommandViews();
    // Read after FlowStartPhaseRules, which updates the home hex. A country without one on the map
    // leaves the view where it is.
    const BRPCHexPoint home = g_.GetHomeHex(c);
    if (g_.IsOnMap(home.col, home.row)) g_.NotifyCentreHex(home.col, home.row);
    while (w.IsChimePlaying() && !stopRequested) w32::Sleep(kChimeWaitMs);
    // Comes after the chime wait so that the music does not start over the chime.
    w.RequestBgm(c + 1, true);
    SetPhase(kPhaseMissile);
}

// Sets the first country and the viewer before the autosave is written. With no country taking
// part it changes nothing, which the caller detects by current still being above 7.
void BRPCFlowThread::BeginTurn() {
    BRPCTurnState& t = g_.TurnState();
    const int first = FirstTakingPart(false);
    if (first < 0) return;
    t.current = static_cast<uint16_t>(first);
    const int human = FirstTakingPart(true);
    t.viewer = static_cast<uint8_t>(human >= 0 ? human : first);
    if (g_.Settings().autoSave) g_.WriteAutosave(GetTurnAutosavePath(g_.GetProgramFolder(), t.turn));
    RecordInitialHistory();
}

void BRPCFlowThread::RecordInitialHistory() { g_.PushHistoryRecord(g_.MakeInitialHistory()); }

void BRPCFlowThread::RunMissilePhase() {
    g_.Requests().Window().RefreshPhaseControls();
    g_.FlowMissilePhase(g_.GetCurrentCountry());
    if (IsOver()) {
        // The closing troop count has to be in the history before EndGame reports the end.
        g_.HistoryCountTroops();
        EndGame();
        return;
    }
    SetPhase(kPhaseIncome);
}

void BRPCFlowThread::RunIncomePhase() {
    BRPCFlowRequests& r = g_.Requests();
    BRPCFlowWindow& w = r.Window();
    const int c = g_.GetCurrentCountry();
    // Turn 1 pays nothing and leaves spending uncleared, so what is spent in turn 1 counts in the
    // price rate of turn 2.
    if (g_.TurnState().turn >= 2) {
        w.RefreshPhaseControls();
        g_.FlowIncomePhase(c);
        w.RefreshCountryStatus();
        // The flow halts here until the report is answered, so it is posted only for a human and
        // only while the main window is shown.
        if (w.IsMainWindowShown() && g_.Settings().showIncome && IsHuman(c))
            r.Await(BRPCRequestSlot::Report, [&w] { return w.PostToMain(BRPCMsg::MainIncomeReport, 0, 0); });
    }
    SetPhase(kPhaseRecovery);
}

void BRPCFlowThread::RunRecoveryPhase() {
    BRPCFlowWindow& w = g_.Requests().Window();
    w.RefreshPhaseControls();
    g_.FlowRecoveryPhase(g_.GetCurrentCountry());
    // Only under this rule does the recovery phase supply troops and mark the hexes dirty, so only
    // then is a redraw needed.
    if (g_.GetRule(7)) w.PostToMap(BRPCMsg::MapRedraw, 0, 0);
    SetPhase(kPhaseSupply);
}

void BRPCFlowThread::RunSupplyPhase() {
    BRPCFlowWindow& w = g_.Requests().Window();
    w.RefreshPhaseControls();
    g_.FlowSupplyPhase(g_.GetCurrentCountry());
    {
        // The inner braces end the batch before the phase moves on.
        BRPCDisplayBatch batch(g_.Requests());
        w.PostToMap(BRPCMsg::MapRedraw, 0, 0);
        w.RefreshInfoPanelTroop();
        w.RefreshTroopList();
        w.RefreshCountryStatus();
    }
    SetPhase(kPhaseAction);
}

void BRPCFlowThread::RunActionPhase() {
    const int c = g_.GetCurrentCountry();
    // On success the next step is RunEndPhase with the civilians current, which uses their fuel
    // and advances the turn.
    if (c == kCivilianList) {
        // A game saved during the civilians' turn goes on there.
        if (g_.ComputerPlayer().RunNeutralThinker(g_, stopRequested) == 0) SetPhase(kPhaseEnd);
        return;
    }
    bool goOn = true;
    if (Takes(c)) {
        // A human who has delegated is played by the computer; RunEndPhase clears the delegation,
        // so it does not reach the next country.
        if (IsHuman(c) && !g_.Requests().delegation) {
            goOn = g_.WaitPlayerAction();
        } else {
            g_.gameSaved = false;
            g_.Requests().Window().RefreshPhaseControls();
            goOn = g_.ComputerPlayer().RunThinker(g_, c, stopRequested) == 0;
        }
        // The pass can itself end the game, which is why the end is tested again below. An action
        // phase that was cut short skips it and keeps its phase.
        if (goOn && !IsOver()) g_.FlowInterceptionPass(c);
    }
    if (IsOver()) {
        g_.HistoryCountTroops();
        EndGame();
    } else if (goOn) {
        SetPhase(kPhaseProduction);
    }
}

void BRPCFlowThread::RunProductionPhase() {
    BRPCFlowRequests& r = g_.Requests();
    BRPCFlowWindow& w = r.Window();
    const int c = g_.GetCurrentCountry();
    const bool human = IsHuman(c);
    if (g_.GetRule(33) && Takes(c)) {
        bool planner = !human;
        if (human) {
            w.RefreshTroopList();
            if (r.delegation) {
                // The question asks whether the player wants to give the production orders. Answer
                // 1 takes control back from the computer; any other answer leaves production to
                // the planner.
                const int yes = r.Await(BRPCRequestSlot::Question, [&w] {
                    return w.PostQuestion("部隊の生産指示を行いますか？", "確認");
                });
                if (yes == 1)
                    r.delegation = false;
                else
                    planner = true;
            }
            if (!planner) {
                // The phase stays at production when the wait fails, and the autosave below is not
                // written.
                if (!g_.WaitPlayerProduction()) return;
                w.DisableToolPhaseButtons();
            }
        }
        if (planner) {
            g_.gameSaved = false;
            w.RefreshPhaseControls();
            g_.ComputerPlayer().RunProductionPlanner(g_, c);
        }
    }
    if (stopRequested) return;
    if (g_.Settings().autoSave && human) g_.WriteAutosave(GetUserEndAutosavePath(g_.GetProgramFolder()));
    SetPhase(kPhaseEnd);
}

// Picks who comes next. With countries 0, 2 and 5 taking part, the end of 2 skips 3 and 4 and
// starts 5; after 5 come the civilians, if they have troops, and then the next turn.
void BRPCFlowThread::RunEndPhase() {
    BRPCTurnState& t = g_.TurnState();
    BRPCFlowWindow& w = g_.Requests().Window();
    const int c = t.current;
    g_.Requests().delegation = false;
    g_.FlowEndOfTurnFuel(c);
    w.StopBgm();
    if (IsOver()) {
        g_.HistoryCountTroops();
        EndGame();
        return;
    }
    if (c == kCivilianList) {
        AdvanceTurn();
        return;
    }
    for (int n = c + 1; n < kCountryCount; ++n) {
        if (!Takes(n)) continue;
        t.current = static_cast<uint16_t>(n);
        // The view moves only to humans and stays with the last one while computer countries play.
        // With no human taking part it follows each country in turn.
        if (IsHuman(n) || FirstTakingPart(true) < 0) t.viewer = static_cast<uint8_t>(n);
        SetPhase(kPhaseStart);
        return;
    }
    if (g_.CountTroops(kCivilianList) == 0) {
        AdvanceTurn();
    } else if (!RunNeutralTurn()) {
        if (IsOver()) EndGame();
        RequestStop();
    } else {
        g_.FlowEndOfTurnFuel(kCivilianList);
        if (IsOver()) {
            g_.HistoryCountTroops();
            EndGame();
        } else {
            AdvanceTurn();
        }
    }
}

bool BRPCFlowThread::RunNeutralTurn() {
    BRPCTurnState& t = g_.TurnState();
    BRPCFlowWindow& w = g_.Requests().Window();
    // The lowest-numbered ally of the civilians lends its music. With no ally it stays silent, as
    // RunEndPhase has already stopped the previous music.
    for (int c = 0; c < kCountryCount; ++c) {
        if (g_.GetCountry(c).player != 0 && g_.IsAllied(c, kCivilianList)) {
            w.RequestBgm(c + 1, true);
            break;
        }
    }
    t.current = kCivilianList;
    SetPhase(kPhaseAction);
    // This turn runs inside the end step of the last country, so Step does not report it.
    Observe(kCivilianList, kPhaseAction);
    w.RefreshPhaseControls();
    const int result = g_.ComputerPlayer().RunNeutralThinker(g_, stopRequested);
    // An aborted turn stays in the action phase, where RunActionPhase can take it up again.
    if (result == 0) t.phase = kPhaseEnd;
    w.StopBgm();
    return result == 0;
}

void BRPCFlowThread::AdvanceTurn() {
    BRPCTurnState& t = g_.TurnState();
    g_.HistoryCountTroops();
    const uint8_t* header = g_.GetMapHeader();
    // Low byte first: bytes 44 and 1 give 44 + 256 = 300.
    const int limit = header[kTurnLimitOffset] | (header[kTurnLimitOffset + 1] << 8);
    // The limit is itself played: with limit 30, turn 29 leads to turn 30, and the end of turn 30
    // ends the game.
    if (t.turn < limit) {
        t.current = kNoCountry;
        ++t.turn;
        SetPhase(kPhaseStart);
        return;
    }
    // Value 1 lets the lead side win and the others lose, 0 does the reverse, and any other value
    // makes both lose.
    const bool leadWins = header[kTimeLimitOffset] == 1;
    const bool othersLose = header[kTimeLimitOffset] != 0;
    for (int c = 0; c < kCountryCount; ++c) {
        if (!Takes(c)) continue;
        const bool won = g_.IsOnLeadSide(c) ? leadWins : !othersLose;
        g_.GetCountry(c).result = static_cast<uint16_t>(won ? kResultWonAtLimit : kResultLostAtLimit);
    }
    t.gameOver = kGameOverTurnLimit;  // stays ended when it is saved and loaded
    EndGame();
}

// Waits for the end report before requesting the stop; Run then looks at restartFlag to see
// whether another stage follows.
void BRPCFlowThread::EndGame() {
    BRPCFlowRequests& r = g_.Requests();
    g_.PrepareCampaignRestart();
    r.Await(BRPCRequestSlot::Report, [&r] { return r.Window().PostToMain(BRPCMsg::MainGameEnd, 0, 0); });
    RequestStop();
}
