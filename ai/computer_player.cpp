#include "ai/computer_player.h"

#include "ai/neutral_thinker.h"

int BRPCThinkComputerPlayer::RunThinker(BRPCGame& game, int country, const std::atomic<bool>& cancel) {
    BRPCThinker thinker(game, country, cancel, services_);
    return thinker.Run();
}

int BRPCThinkComputerPlayer::RunNeutralThinker(BRPCGame& game, const std::atomic<bool>& cancel) {
    BRPCNeutralThinker thinker(game, cancel, services_);
    return thinker.Run();
}
