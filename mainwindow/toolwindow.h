#pragma once
// The "ツール" palette over the map: fourteen picture buttons for the most used commands. Each
// button posts its command to the main window, which answers with a state message so that the
// toggle buttons show the truth.

#include <array>
#include <memory>

#include "framework/bitmap.h"
#include "framework/window.h"

class BRPCMainWindow;
class kwCBitmapButton;

namespace BRPCToolId {
constexpr int NextTroop = 1000, NextBuilding = 1001;
constexpr int TroopList = 1002, CountryInfo = 1003, ConditionInfo = 1004, RuleInfo = 1005;
constexpr int WideView = 1006, EnlargedView = 1007, WeaponList = 1008, LandList = 1009;
constexpr int HexFrame = 1010, Labels = 1011;
constexpr int EndActionPhase = 1012, EndTurn = 1013;
constexpr int First = 1000, Last = 1013;
}  // namespace BRPCToolId

class BRPCToolWindow : public kwCWindow {
public:
    // Builds and shows the palette (a child of the main window) at its remembered place.
    explicit BRPCToolWindow(BRPCMainWindow& owner);
    ~BRPCToolWindow() override;

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    // The phase buttons from the game's state: the end buttons and next unit and building.
    void RefreshPhaseButtons();
    // Disables the end buttons and next unit and building (the production phase was ended).
    void LockPhaseButtons();
    // The current zoom's button latched and disabled, the other free.
    void RefreshZoomButtons();
    void SetButtonLatched(int id, bool latched);
    void FlipButton(int id);

    // The button of an id 1000-1013; null for any other.
    kwCBitmapButton* Button(int id) const;
    bool HasBackground() const { return background_ != nullptr; }

    static constexpr int kClientWidth = 168, kClientHeight = 192;

private:
    void CreateControls();
    bool IsLatchedNow(int id) const;
    void PlayClick();
    void Post(uint32_t msg);
    int EndButton() const;

    BRPCMainWindow& owner_;
    std::unique_ptr<kwCBitmap> background_;
    std::array<kwCBitmapButton*, BRPCToolId::Last - BRPCToolId::First + 1> buttons_{};
};
