/*
 * Builds a fresh thinker or planner for each call, so nothing carries over between phases but
 * services_, which both thinkers share.
 */
#include "ai/computer_player.h"

#include "ai/neutral_thinker.h"
#include "ai/production_planner.h"
#include "game/records.h"

int BRPCThinkComputerPlayer::RunThinker(BRPCGame& game, int country, const std::atomic<bool>& cancel) {
    BRPCThinker thinker(game, country, cancel, services_);
    return thinker.Run();
}

int BRPCThinkComputerPlayer::RunNeutralThinker(BRPCGame& game, const std::atomic<bool>& cancel) {
    BRPCNeutralThinker thinker(game, cancel, services_);
    return thinker.Run();
}

void BRPCThinkComputerPlayer::RunProductionPlanner(BRPCGame& game, int country) {
    // The planner's constructor reads this country's record at once, so the number is checked
    // first.
    if (country < 0 || country >= kCountryCount) return;
    BRPCProductionPlanner planner(game, country);
    planner.Run();
}
