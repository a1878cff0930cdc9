/*
 * Turns the rules' notices into popup dialogs built on the stack: a method makes its dialog over
 * the main window, runs it with Create and drops it on return. The Show...Notice methods ask
 * Suppressed first and open nothing while the game is stopping; AskFillTroop and ShowIncome open
 * without that test. The owner is looked up afresh for each popup.
 */
#include "windows/notices.h"

#include "game/game.h"
#include "w32/wm/wm.h"
#include "windows/eventnotice.h"
#include "windows/gaugenotice.h"
#include "windows/main_services.h"
#include "windows/turndialogs.h"

using namespace w32;

kwCWindow* BRPCNoticeWindows::Owner() const {
    HWND main = main_.MainWindowHandle();
    // IsWindow comes before FromHandle because a stored handle can outlive the window it named.
    return main && IsWindow(main) ? kwCWindow::FromHandle(main) : nullptr;
}

bool BRPCNoticeWindows::Suppressed() const { return game_.Requests().IsStopping(); }

bool BRPCNoticeWindows::IsMainWindowShown() {
    HWND main = main_.MainWindowHandle();
    // A minimised window keeps its visible style, so IsWindowVisible alone would count it as
    // shown.
    return main && IsWindow(main) && IsWindowVisible(main) && !IsIconic(main);
}

void BRPCNoticeWindows::ShowGameEndNotice(int country, int reason) {
    if (Suppressed()) return;
    BRPCGameEndNotice notice(Owner(), game_, &main_, country, reason);
    notice.Create();
}

void BRPCNoticeWindows::ShowEventNotice(int code, int list, int index) {
    if (Suppressed()) return;
    BRPCEventNotice notice(Owner(), game_, code, list, index);
    notice.Create();
}

void BRPCNoticeWindows::ShowOccupationNotice(const BRPCBuilding& now, const BRPCBuilding& before) {
    if (Suppressed()) return;
    BRPCOccupationNotice notice(Owner(), game_, now, before);
    notice.Create();
}

void BRPCNoticeWindows::ShowBuildingDamageNotice(const BRPCBuilding& now, const BRPCBuilding& before,
                                                 int repair) {
    if (Suppressed()) return;
    BRPCBuildingDamageNotice notice(Owner(), game_, now, before, repair);
    notice.Create();
}

void BRPCNoticeWindows::ShowPillboxDamageNotice(const BRPCPillbox& now, const BRPCPillbox& before) {
    if (Suppressed()) return;
    BRPCPillboxDamageNotice notice(Owner(), game_, now, before);
    notice.Create();
}

void BRPCNoticeWindows::ShowRepairNotice(const BRPCBuilding& now, const BRPCBuilding& before) {
    if (Suppressed()) return;
    BRPCRepairNotice notice(Owner(), game_, now, before);
    notice.Create();
}

int BRPCNoticeWindows::AskFillTroop(int index, int add) {
    BRPCFillTroopDialog dialog(Owner(), game_, index, add);
    dialog.Create();
    // The result is read while the dialog object still exists; only 1 counts as yes, any other way
    // of closing gives 0.
    return dialog.GetResult() == 1 ? 1 : 0;
}

void BRPCNoticeWindows::ShowIncome() {
    BRPCIncomeDialog dialog(Owner(), game_);
    dialog.Create();
}
