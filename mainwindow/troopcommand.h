#pragma once
// The "行動" palette beside a unit: one picture button for each troop command, enabled exactly
// when the unit's command mask allows it. A click posts the command to the map window, which
// enters its mode or runs it and then closes or replaces this window.

#include <memory>
#include <vector>

#include "framework/bitmap.h"
#include "framework/window.h"

class BRPCMainWindow;
class kwCBitmapButton;
class kwCToolTip;

// One command button: its id, glyph, tooltip, the command code it posts (0: the end of the
// unit's action) and its mask bit.
struct BRPCTroopCommandButton {
    int id;
    int glyph;
    const char* tip;
    int code;
    int bit;
};

struct BRPCTroopCommandSetup {
    kwCWindow* map = nullptr;  // the owner
    int x = 0, y = 0;          // the wanted place in the map window's client area
    int list = 0, index = 0;
    int col = 0, row = 0;
    bool restricted = false;     // the clicked hex is not the unit's own
    bool continuedMove = false;  // the mask after a move
};

class BRPCTroopCommandWindow : public kwCWindow {
public:
    BRPCTroopCommandWindow(BRPCMainWindow& main, const BRPCTroopCommandSetup& setup);
    ~BRPCTroopCommandWindow() override;

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    // The command buttons the rules in force offer, in slot order (without the bottom row).
    static std::vector<BRPCTroopCommandButton> PresentButtons(bool merging, bool splitting, bool supplyPhase);
    kwCBitmapButton* Button(int id) const;
    int CommandMask() const { return mask_; }

    static constexpr int kCancelId = 1015, kEndId = 1020;
    static constexpr int kClientWidth = 54;

private:
    void CreateControls();
    void Cancel();

    BRPCMainWindow& main_;
    BRPCTroopCommandSetup setup_;
    std::unique_ptr<kwCBitmap> background_;
    kwCToolTip* tip_ = nullptr;
    int mask_ = 0;
    std::vector<std::pair<int, kwCBitmapButton*>> buttons_;
};
