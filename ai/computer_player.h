#pragma once
// The computer player the program installs in the game (BRPCGame::SetComputerPlayer): each
// computer action phase runs the think engine, the civilians' phase its civilian run.
// Each computer production phase runs the production planner.

#include "ai/thinker.h"
#include "rules/flow_computer.h"

class BRPCThinkComputerPlayer : public BRPCComputerPlayer {
public:
    BRPCThinkComputerPlayer() = default;
    explicit BRPCThinkComputerPlayer(BRPCThinkServices services) : services_(std::move(services)) {}

    int RunThinker(BRPCGame& game, int country, const std::atomic<bool>& cancel) override;
    int RunNeutralThinker(BRPCGame& game, const std::atomic<bool>& cancel) override;
    void RunProductionPlanner(BRPCGame& game, int country) override;

    // Set before the game starts (the flow thread reads them).
    BRPCThinkServices& Services() { return services_; }

private:
    BRPCThinkServices services_;
};
