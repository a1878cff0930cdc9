#pragma once
// The civilian side's run after the last country: civilians walk toward the cheaper of the
// side's two target points, and those that did not move step in a random direction.

#include "ai/thinker.h"

class BRPCNeutralThinker : public BRPCThinker {
public:
    BRPCNeutralThinker(BRPCGame& game, const std::atomic<bool>& stop, const BRPCThinkServices& services);
    int Run();
    bool MoveToTargetPoint(int unit);
    bool StepRandomly(int unit);
};
