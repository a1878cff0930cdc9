#pragma once
// What production, reinforcements and replenishment show and ask of the windows. The rules
// talk to the windows only through BRPCSupplyServices; the window side decides how to reach
// the window thread (posted messages, or a request the game-flow thread waits on).

#include <string>
#include <vector>

// Event notice code of arriving reinforcements.
constexpr int kEventReinforcements = 1;

class BRPCSupplyServices {
public:
    virtual ~BRPCSupplyServices() = default;
    // Blinks a hex on the map and returns when the blink is over.
    virtual void BlinkHexAndWait(int col, int row) = 0;
    // A modal event notice over the main window; returns when it has closed.
    virtual void ShowEventNotice(int code, int list, int index) = 0;
    // Posted to the map window and the main window; they return at once.
    virtual void PostMapRedraw() = 0;
    virtual void RefreshTroopList() = 0;
    virtual void RefreshCountryStatus() = 0;
    // Asks the player whether troop index of the current country gets n machines back (the main
    // window's question, wParam = (n << 16) | (index & 0xFFFF)); true to replenish.
    virtual bool AskReplenish(int index, int n) = 0;
};

// Stand-in for the windows: records every call as one line of text, shows nothing, and answers
// the replenishment question with replenishAnswer (no, unless a test says otherwise: nothing is
// spent without the player's consent).
class BRPCRecordingSupplyServices : public BRPCSupplyServices {
public:
    void BlinkHexAndWait(int col, int row) override;
    void ShowEventNotice(int code, int list, int index) override;
    void PostMapRedraw() override;
    void RefreshTroopList() override;
    void RefreshCountryStatus() override;
    bool AskReplenish(int index, int n) override;

    bool replenishAnswer = false;
    std::vector<std::string> log;
};
