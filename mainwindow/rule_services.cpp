/*
 * Carries out what the game rules ask of the user interface, from either of two threads. Most
 * calls forward to the main window, its subsystems or the game. Where the thread matters, the
 * current thread id is compared with the one stored at construction. The window thread acts
 * directly, posts a message or skips the effect, while the other thread goes through the game's
 * notify calls or posts a request and waits for its answer.
 */
#include "mainwindow/rule_services.h"

#include "framework/sound.h"
#include "game/game.h"
#include "game/gameresources.h"
#include "mainwindow/main_messages.h"
#include "mainwindow/mainwindow.h"
#include "w32/sys/kernel.h"
#include "w32/sys/mmtimer.h"

using namespace w32;

// Must be constructed on the window thread, because the thread id taken here decides every later
// OnWindowThread test.
BRPCRuleServices::BRPCRuleServices(BRPCMainWindow& main)
    : main_(main), game_(main.Game()), windowThread_(GetCurrentThreadId()) {}

// The game receives a plain pointer to this object in six roles, so Uninstall has to run before
// the object is destroyed. A new service interface needs a line in both methods.
void BRPCRuleServices::Install(BRPCGame& game) {
    game.SetBattleServices(this);
    game.SetWorksServices(this);
    game.SetVictoryServices(this);
    game.SetSupplyServices(this);
    game.SetPathMoveServices(this);
    game.SetMoveModeServices(this);
}

void BRPCRuleServices::Uninstall(BRPCGame& game) {
    game.SetBattleServices(nullptr);
    game.SetWorksServices(nullptr);
    game.SetVictoryServices(nullptr);
    game.SetSupplyServices(nullptr);
    game.SetPathMoveServices(nullptr);
    game.SetMoveModeServices(nullptr);
}

bool BRPCRuleServices::OnWindowThread() const { return GetCurrentThreadId() == windowThread_; }
HWND BRPCRuleServices::Owner() const { return main_.GetHandle(); }

bool BRPCRuleServices::IsMainWindowShown() { return main_.IsMainWindowShown(); }

// The window thread must not wait for a repaint that it has to do itself, so it only posts one.
void BRPCRuleServices::RepaintHex(int col, int row) {
    if (OnWindowThread())
        main_.PostToMap(BRPCMsg::MapRepaintHex, PackHexParam(col, row), 0);
    else
        game_.NotifyRepaintHex(col, row);
}

void BRPCRuleServices::ShowEventNotice(int code, int list, int index) {
    main_.Subsystems().infoWindows->ShowEventNotice(Owner(), code, list, index);
}

void BRPCRuleServices::PlaySound(int slot) { main_.PlayEffect(slot); }

// Skipped on the window thread, as are the blast, hex and explosion effects below: waiting there
// would block the thread that draws them.
void BRPCRuleServices::AnimateDuelEffect(int col1, int row1, int col2, int row2) {
    if (!OnWindowThread()) game_.NotifyDuelEffect(col1, row1, col2, row2);
}
void BRPCRuleServices::AnimateAreaBlast(int col, int row) {
    if (!OnWindowThread()) game_.NotifyAreaBlast(col, row);
}
// The effect takes a start and an end hex; passing the same one twice keeps it in place. The unit
// is not used.
void BRPCRuleServices::AnimateHexEffect(int col, int row, int /*list*/, int /*index*/) {
    if (!OnWindowThread()) game_.NotifyHexEffect(col, row, col, row);
}
void BRPCRuleServices::AnimateExplosion(int col, int row) {
    if (!OnWindowThread()) game_.NotifyExplosion(col, row, 1, 1);  // second strip, with sound
}
// The caller picks the strip here, and the final 0 leaves out the sound that the overload above
// asks for.
void BRPCRuleServices::AnimateExplosion(int col, int row, int variant) {
    if (!OnWindowThread()) game_.NotifyExplosion(col, row, variant, 0);
}

void BRPCRuleServices::RunFightDisplay(const BRCVFightRecord& record, bool playSe) {
    if (OnWindowThread()) {
        // A battle of the window thread runs in the modal host; no done flag is involved.
        main_.SetBattleDoneFlag(nullptr);
        main_.Subsystems().battleScene->RunFightDisplay(Owner(), record, playSe);
        return;
    }
    // The game-flow thread asks the window thread to start the scene and polls the done flag
    // that the scene's end (or a minimise, or the window's end) sets. The record stays
    // untouched meanwhile: this thread waits until the flag is set or forgotten.
    std::atomic<int> done{0};
    // The flag is registered before the message is posted, so a scene that ends at once still
    // finds it.
    main_.SetBattleDoneFlag(&done);
    // The message carries only the address of the record, which is why this method must not return
    // while the scene may still read it.
    const bool posted =
        main_.PostToMain(BRPCMsg::MainFightScene, reinterpret_cast<uintptr_t>(&record), playSe ? 1 : 0);
    const bool ended = posted && game_.Requests().PollDoneFlag(done);
    // The flag lives on this stack frame, so the main window must drop its pointer before the
    // method returns or throws.
    main_.ForgetBattleDoneFlag(&done);
    // A wait that ended without the flag being set unwinds the caller's action by exception. If
    // the message could not be posted, the display is simply left out and the method returns
    // normally.
    if (posted && !ended) throw BRPCThinkProcActionExp{3};
}
void BRPCRuleServices::RunFightEasyWindow() { main_.Subsystems().battleScene->RunFightEasyWindow(Owner()); }
// The leading :: selects the free function; without it the method would call itself without end.
void BRPCRuleServices::ActivateMainWindow() { ::ActivateMainWindow(); }
void BRPCRuleServices::PostCloseThinkWindow() { main_.PostToMain(BRPCMsg::MainCloseThinkWindow, 0, 0); }
void BRPCRuleServices::ShowThinkButtonHeld() { main_.ShowThinkButtonHeld(); }
void BRPCRuleServices::PostCloseRequest() { main_.PostToMain(BRPCMsg::MainCloseRequest, 0, 0); }
void BRPCRuleServices::DestroyTroop(int list, int index) { game_.DestroyTroop(list, index); }
void BRPCRuleServices::BreakAlliances(int country) { game_.BreakAlliances(country); }
void BRPCRuleServices::BreakCivilianAlliance(int country) { game_.BreakCivilianAlliance(country); }

void BRPCRuleServices::ShowOccupationNotice(const BRPCBuilding& now, const BRPCBuilding& before) {
    main_.Subsystems().infoWindows->ShowOccupationNotice(Owner(), now, before);
}
void BRPCRuleServices::ShowBuildingDamageNotice(const BRPCBuilding& now, const BRPCBuilding& before,
                                                int repair) {
    main_.Subsystems().infoWindows->ShowBuildingDamageNotice(Owner(), now, before, repair != 0);
}
void BRPCRuleServices::ShowPillboxDamageNotice(const BRPCPillbox& now, const BRPCPillbox& before) {
    main_.Subsystems().infoWindows->ShowPillboxDamageNotice(Owner(), now, before);
}
void BRPCRuleServices::ShowRepairNotice(const BRPCBuilding& now, const BRPCBuilding& before) {
    main_.Subsystems().infoWindows->ShowRepairNotice(Owner(), now, before);
}

void BRPCRuleServices::ShowGameEndNotice(int country, int reason) {
    main_.Subsystems().infoWindows->ShowGameEndNotice(Owner(), country, reason);
}

// Does nothing on the window thread, unlike BlinkHex, which posts the blink there.
void BRPCRuleServices::BlinkHexAndWait(int col, int row) {
    if (!OnWindowThread()) game_.NotifyBlinkHex(col, row);
}
void BRPCRuleServices::PostMapRedraw() { main_.PostToMap(BRPCMsg::MapRedraw, 0, 0); }
void BRPCRuleServices::RefreshTroopList() { main_.RefreshTroopList(); }
void BRPCRuleServices::RefreshCountryStatus() { main_.RefreshCountryStatus(); }

// True only for the answer 1; any other result counts as a refusal.
bool BRPCRuleServices::AskReplenish(int index, int n) {
    // Packs both numbers into one message parameter, n in the high half: index 5 with n 3 gives 3
    // * 65536 + 5 = 196613. Only the low 16 bits of each survive, so larger values would be cut.
    const uintptr_t wParam =
        (static_cast<uintptr_t>(n & 0xFFFF) << 16) | static_cast<uintptr_t>(index & 0xFFFF);
    if (OnWindowThread()) return main_.Subsystems().infoWindows->RunFillTroopDialog(main_, index, n) == 1;
    // The lambda posts the question, and its result tells Await whether the post worked.
    return game_.Requests().Await(BRPCRequestSlot::FillTroop, [this, wParam] {
        return main_.PostToMain(BRPCMsg::MainFillTroopAsk, wParam, 0);
    }) == 1;
}

bool BRPCRuleServices::IsSoundPlaying(int slot) { return main_.IsSlotPlaying(slot); }
// The counter wraps to 0 after about 49.7 days, so compare times by unsigned subtraction.
uint32_t BRPCRuleServices::NowMs() { return timeGetTime(); }
// A negative delay becomes 0. Cast directly, -1 would turn into INFINITE and the thread would
// never wake.
void BRPCRuleServices::SleepMs(int ms) { Sleep(static_cast<DWORD>(ms > 0 ? ms : 0)); }

// The panel calls are posted to the panel with the numbers in the message itself, so no pointer
// has to outlive the call.
void BRPCRuleServices::ShowTroopInInfoPanel(int list, int slot) {
    main_.PostToPanel(BRPCMsg::PanelShowTroop, static_cast<uintptr_t>(list), slot);
}
void BRPCRuleServices::ShowHexInInfoPanel(int col, int row) {
    main_.PostToPanel(BRPCMsg::PanelShowHex, static_cast<uintptr_t>(col), row);
}
void BRPCRuleServices::RefreshInfoPanelMoveCost() { main_.PostToPanel(BRPCMsg::PanelMoveCost, 0, 0); }
// Either thread gets a blink here: posted from the window thread, requested through the game from
// the other.
void BRPCRuleServices::BlinkHex(int col, int row) {
    if (OnWindowThread())
        main_.PostToMap(BRPCMsg::MapBlinkHex, PackHexParam(col, row), 0);
    else
        game_.NotifyBlinkHex(col, row);
}
void BRPCRuleServices::CheckGameEnd() { game_.CheckGameEnd(true); }
