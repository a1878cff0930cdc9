// The game object's side of the requests: the long waits of the game-flow thread, their
// answers, the pause, the command gate and the map and progress notifications.
#include "game/game.h"

namespace {
constexpr int kStopCode = 3;  // a wait ended because the game was stopped
}

// The player's waits set waitingForPlayer only once their request is installed: a command
// (the end of the phase) accepted in between would answer an empty slot and be lost.
bool BRPCGame::WaitPlayerAction() {
    const int r = requests_.Await(BRPCRequestSlot::PlayerAction, [this] {
        requests_.waitingForPlayer = true;
        requests_.Window().RefreshPhaseControls();
        return true;  // answered by the player's commands
    });
    requests_.waitingForPlayer = false;
    return r == 1;
}

// The flag drops before the answer: once the flow thread wakes it changes the game, and
// nothing may then take the player as still waited for.
void BRPCGame::ReleasePlayerAction(int ok) {
    if (requests_.IsWaiting(BRPCRequestSlot::PlayerAction)) requests_.waitingForPlayer = false;
    requests_.Release(BRPCRequestSlot::PlayerAction, ok == 1 ? 1 : 0);
}

bool BRPCGame::WaitPlayerProduction() {
    const int r = requests_.Await(BRPCRequestSlot::Production, [this] {
        requests_.waitingForPlayer = true;
        requests_.Window().RefreshPhaseControls();
        return true;
    });
    requests_.waitingForPlayer = false;
    return r == 1;
}

void BRPCGame::ReleasePlayerProduction(int ok) {
    if (requests_.IsWaiting(BRPCRequestSlot::Production)) requests_.waitingForPlayer = false;
    requests_.Release(BRPCRequestSlot::Production, ok == 1 ? 1 : 0);
}

int BRPCGame::WaitWhilePaused() {
    return requests_.Await(
        BRPCRequestSlot::Pause, [] { return true; }, 1);
}

void BRPCGame::Resume(int code) {
    requests_.pauseRequested = false;
    requests_.Release(BRPCRequestSlot::Pause, code);
}

bool BRPCGame::CanAcceptCommands() const {
    if (!requests_.notificationsActive) return true;
    if (requests_.waitingForPlayer) return !requests_.playerBusy;
    // Only once the computer player really waits in its pause, so the two never both change
    // the game.
    return IsPaused() && requests_.IsWaiting(BRPCRequestSlot::Pause);
}

bool BRPCGame::NotifyThinkProgress(int percent, bool wait) {
    if (!requests_.notificationsActive) return false;
    BRPCFlowWindow& w = requests_.Window();
    if (!wait) {
        w.ForwardThinkProgress(percent);
        return true;
    }
    requests_.Await(BRPCRequestSlot::ThinkProgress, [&w, percent] {
        return w.PostToMain(BRPCMsg::MainThinkProgress, static_cast<uintptr_t>(percent), 0);
    });
    return requests_.notificationsActive;
}

namespace {
bool NotifyMap(BRPCFlowRequests& r, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    r.Await(BRPCRequestSlot::Map,
            [&r, msg, wParam, lParam] { return r.Window().PostToMap(msg, wParam, lParam); });
    return r.notificationsActive;
}
intptr_t PackHexLParam(int col, int row) { return static_cast<intptr_t>(PackHexParam(col, row)); }
}  // namespace

bool BRPCGame::NotifyBlinkHex(int col, int row) {
    return NotifyMap(requests_, BRPCMsg::MapBlinkHex, PackHexParam(col, row), 0);
}

bool BRPCGame::NotifyHexEffect(int col1, int row1, int col2, int row2) {
    return NotifyMap(requests_, BRPCMsg::MapHexEffect, PackHexParam(col1, row1), PackHexLParam(col2, row2));
}

bool BRPCGame::NotifyExplosion(int col, int row, int kind, int sound) {
    // The map window reads the low word as "with sound" and the high word as the strip variant.
    const intptr_t l = ((kind & 0xFF) << 16) | (sound & 0xFF);
    return NotifyMap(requests_, BRPCMsg::MapExplosion, PackHexParam(col, row), l);
}

bool BRPCGame::NotifyDuelEffect(int col1, int row1, int col2, int row2) {
    return NotifyMap(requests_, BRPCMsg::MapDuelEffect, PackHexParam(col1, row1), PackHexLParam(col2, row2));
}

bool BRPCGame::NotifyAreaBlast(int col, int row) {
    return NotifyMap(requests_, BRPCMsg::MapAreaBlast, PackHexParam(col, row), 0);
}

bool BRPCGame::NotifyCentreHex(int col, int row) {
    return NotifyMap(requests_, BRPCMsg::MapCentreHex, static_cast<uintptr_t>(col), row);
}

bool BRPCGame::NotifyRepaintHex(int col, int row) {
    return NotifyMap(requests_, BRPCMsg::MapRepaintHex, static_cast<uintptr_t>(col), row);
}

void BRPCGame::ThrowIfNotificationsEnded() const {
    if (!requests_.notificationsActive) throw BRPCThinkProcActionExp{kStopCode};
}
