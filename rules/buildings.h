#pragma once
// What the building commands show: the gauge notices of a building or pillbox, the explosions
// and the destruction sound. The window side decides whether to call directly (window thread)
// or post and wait (game-flow thread); a wait that ends while the game is being stopped throws
// BRPCThinkProcActionExp{3}.

#include <string>
#include <vector>

#include "game/records.h"

class BRPCGame;

// Sound slot of a building or pillbox that is destroyed.
constexpr int kSoundBuildingDestroyed = 13;

class BRPCWorksServices {
public:
    virtual ~BRPCWorksServices() = default;
    // Modal gauge notices owned by the main window; each returns when it has closed.
    virtual void ShowOccupationNotice(const BRPCBuilding& now, const BRPCBuilding& before) = 0;
    virtual void ShowBuildingDamageNotice(const BRPCBuilding& now, const BRPCBuilding& before,
                                          int repair) = 0;
    virtual void ShowPillboxDamageNotice(const BRPCPillbox& now, const BRPCPillbox& before) = 0;
    virtual void ShowRepairNotice(const BRPCBuilding& now, const BRPCBuilding& before) = 0;
    // Explosion on a hex: variant 0 a hit, 1 the destruction.
    virtual void AnimateExplosion(int col, int row, int variant) = 0;
    virtual void PlaySound(int slot) = 0;
};

// Stand-in for the windows: records every call as one line of text and shows nothing.
class BRPCRecordingWorksServices : public BRPCWorksServices {
public:
    void ShowOccupationNotice(const BRPCBuilding& now, const BRPCBuilding& before) override;
    void ShowBuildingDamageNotice(const BRPCBuilding& now, const BRPCBuilding& before, int repair) override;
    void ShowPillboxDamageNotice(const BRPCPillbox& now, const BRPCPillbox& before) override;
    void ShowRepairNotice(const BRPCBuilding& now, const BRPCBuilding& before) override;
    void AnimateExplosion(int col, int row, int variant) override;
    void PlaySound(int slot) override;

    std::vector<std::string> log;
};
