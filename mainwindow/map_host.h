#pragma once
// What the map window asks of the main window. The main window implements it; the defaults do
// nothing, so the map window also runs under a bare parent (tests, tools).

class kwCWindow;
class BRPCMainServices;
struct BRPCTroopCommandSetup;

class BRPCMapHost {
public:
    virtual ~BRPCMapHost() = default;
    // The info panel redraws the view frame on its mini-map (the view origin or zoom changed).
    virtual void RefreshInfoPanelView() {}
    // The main window is visible and not minimised; presenting happens only then.
    virtual bool IsMainWindowShown() { return true; }
    // Plays sound effect id of the main window's sound manager once from the start.
    virtual void PlaySoundEffect(int /*id*/) {}
    // Hides the quick-troop hover window (posted on every scroll).
    virtual void HideQuickTroop() {}

    // The map interaction's side of the main window.
    // Opens the troop command palette (null: none is shown).
    virtual kwCWindow* OpenTroopCommand(const BRPCTroopCommandSetup& /*setup*/) { return nullptr; }
    virtual void ShowTroopInInfoPanel(int /*list*/, int /*index*/) {}
    virtual void ShowHexInInfoPanel(int /*col*/, int /*row*/) {}
    // The panel's move cost line for its hex (fromClick 1: a plain click, 0: a waypoint laid).
    virtual void RefreshInfoPanelMoveCost(int /*fromClick*/) {}
    // The unit the info panel shows; false when none.
    virtual bool GetInfoPanelTroop(int& /*list*/, int& /*index*/) { return false; }
    // The tool window's phase buttons while a command is active (off) and after it (on).
    virtual void EnableEndPhase(bool /*on*/) {}
    // The panels and lists after a command or a production changed the game.
    virtual void RefreshAfterCommand() {}
    // The services the production dialog reports through (null: none).
    virtual BRPCMainServices* ProductionServices() { return nullptr; }
};
