#pragma once
// The windows that exist so far, installed in place of their stand-ins: the map window, the info
// panel, the tool window and the setup, results and production-type screens. What does not
// exist yet comes from the stand-in base classes.

#include "mainwindow/standins.h"

class BRPCInstalledGameWindows : public BRPCGameWindowsStandIn {
public:
    // The map window over the owner right of the info panel; the game asks it for its view area.
    kwCWindow* CreateInfoPanel(BRPCMainWindow& owner) override;
    kwCWindow* CreateMapWindow(BRPCMainWindow& owner) override;
    kwCWindow* CreateToolWindow(BRPCMainWindow& owner) override;
    void ResizeMap(kwCWindow* map, int width, int height) override;
    void SetPanelHeight(kwCWindow* panel, int height) override;
    void ReloadMapPictures(kwCWindow* map) override;
    void OnOwnerMoved(kwCWindow* map) override;
};

class BRPCInstalledScreens : public BRPCScreensStandIn {
public:
    kwCWindow* CreateTitle(BRPCMainWindow& owner) override;
    bool RunNewGameDialog(BRPCMainWindow& owner, int mode, std::string& path) override;
    int RunRuleSet(BRPCMainWindow& owner, uint8_t* rules36) override;
    void RunVersionDialog(BRPCMainWindow& owner) override;
    int RunBriefing(BRPCMainWindow& owner, int mode) override;
    void RunEndingNews(BRPCMainWindow& owner) override;
    int RunEnvironmentDialog(BRPCMainWindow& owner) override;
    bool RunSaveChooser(BRPCMainWindow& owner, const std::string& folder, std::string& path,
                        std::string& chosenFolder) override;
    bool RunLoadChooser(BRPCMainWindow& owner, const std::string& folder, std::string& path,
                        std::string& chosenFolder) override;
    void RunRuleList(BRPCMainWindow& owner) override;
    kwCWindow* CreateRuleWindow(BRPCMainWindow& owner) override;
    void RunResults(BRPCMainWindow& owner) override;
    void RunProductList(BRPCMainWindow& owner, int mode) override;
};
