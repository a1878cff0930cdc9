#pragma once
// What the information windows, dialogs and screens ask of the main window. The main window
// implements it and hands it to the windows it opens; the defaults do nothing, so a test needs
// to override only what it watches.

#include <functional>

#include "w32/types.h"

class kwCSound;

class BRPCMainServices {
public:
    virtual ~BRPCMainServices() = default;

    // The main window: owner of dialogs and target of the windows' private messages.
    virtual w32::HWND MainWindowHandle() { return nullptr; }
    // The main window's sound object; null when there is none.
    virtual kwCSound* Sound() { return nullptr; }
    // Creates the main window's sound object once and registers its effects (slots 2-16).
    virtual void LoadSounds() {}

    // Music: 9 victory, 10 defeat, 12 ending.
    virtual void RequestBgm(int /*track*/, bool /*loop*/) {}
    virtual void StopBgm() {}
    virtual void RestartBgm() {}
    // Sets the main window's caption from the running game.
    virtual void UpdateTitle() {}

    virtual void ForwardThinkProgress(int /*percent*/) {}
    virtual void RefreshTroopList() {}
    virtual void RefreshCountryStatus() {}
    virtual void RefreshConditionInfo() {}
    virtual void RefreshInfoPanelTroop() {}
    // Shows the unit in the info panel and centres the map on it.
    virtual void SelectAndCentreTroop(int /*list*/, int /*index*/) {}
    // Records the weapon the weapon detail window of slot now shows.
    virtual void SetWeaponInfoWeapon(int /*slot*/, int /*weapon*/) {}
    // A player's input to window that reads the game: read runs now when the game-flow thread
    // is parked, otherwise once it parks (with held, once it stays parked through a modal
    // loop), and not at all when window is gone by then.
    virtual void WhenGameReadable(w32::HWND /*window*/, std::function<void()> read, bool /*held*/ = false) {
        read();
    }
};
