#pragma once
// What the map window asks of the main window. The main window implements it; the defaults do
// nothing, so the map window also runs under a bare parent (tests, tools).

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
};
