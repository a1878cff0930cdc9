#pragma once
// Stand-ins for the windows that other parts of the program will provide, and the one place
// that chooses what the main window uses (MakeInstalledSubsystems). Each stand-in answers as
// the least its window must: a notice closes at once, a question says no, the opening hands
// over at once, the map window answers every request; the save and load choosers are the
// platform's file dialog.

#include <cstdint>
#include <deque>
#include <string>

#include "framework/window.h"
#include "mainwindow/subsystems.h"

class BRPCGame;

// A child or owned window that records the private messages posted to it (the last 256).
class BRPCRecordingWindow : public kwCWindow {
public:
    BRPCRecordingWindow(const char* className, kwCWindow* parent);
    int OnMessage(kwCMessage* msg) override;
    const std::deque<uint32_t>& Received() const { return received_; }

protected:
    // Called for every private message (1129 and above) after it was recorded.
    virtual void OnPrivate(uint32_t /*msg*/, uintptr_t /*wParam*/, intptr_t /*lParam*/) {}
    std::deque<uint32_t> received_;
};

// The map view's stand-in: a child right of the info panel that answers the game-flow thread's
// display start and every map animation at once.
class BRPCMapWindowStandIn : public BRPCRecordingWindow {
public:
    BRPCMapWindowStandIn(BRPCMainWindow& owner, BRPCGame& game);

protected:
    void OnPrivate(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;

private:
    BRPCGame& game_;
};

// The info panel's stand-in: a child 208 pixels wide on the left.
class BRPCInfoPanelStandIn : public BRPCRecordingWindow {
public:
    explicit BRPCInfoPanelStandIn(BRPCMainWindow& owner);
};

// The tool window's stand-in: the captioned "ツール" palette inside the main window.
class BRPCToolWindowStandIn : public BRPCRecordingWindow {
public:
    explicit BRPCToolWindowStandIn(BRPCMainWindow& owner);
    int OnMessage(kwCMessage* msg) override;
};

// An information window's stand-in: an owned captioned window whose close box and right click
// post closeMessage (with closeParam) to the main window.
class BRPCInfoWindowStandIn : public BRPCRecordingWindow {
public:
    BRPCInfoWindowStandIn(BRPCMainWindow& owner, const char* className, const char* caption,
                          uint32_t closeMessage, uintptr_t closeParam = 0);
    int OnMessage(kwCMessage* msg) override;
    bool reportOnClose = true;
    bool buttonActive = true;

private:
    w32::HWND ownerHandle_;
    uint32_t closeMessage_;
    uintptr_t closeParam_;
};

// The opening's stand-in: loads the sounds and hands over to the game windows at once.
class BRPCTitleStandIn : public kwCWindow {
public:
    explicit BRPCTitleStandIn(BRPCMainWindow& owner);
    bool Create() override;

private:
    BRPCMainWindow& owner_;
};

class BRPCGameWindowsStandIn : public BRPCGameWindows {
public:
    kwCWindow* CreateInfoPanel(BRPCMainWindow& owner) override;
    kwCWindow* CreateMapWindow(BRPCMainWindow& owner) override;
    kwCWindow* CreateToolWindow(BRPCMainWindow& owner) override;
    void ResizeMap(kwCWindow* map, int width, int height) override;
    void SetPanelHeight(kwCWindow* panel, int height) override;
    void ReloadMapPictures(kwCWindow*) override {}
    void OnOwnerMoved(kwCWindow*) override {}
};

class BRPCInfoWindowsStandIn : public BRPCInfoWindows {
public:
    kwCWindow* CreateInfoWindow(Kind kind, BRPCMainWindow& owner) override;
    kwCWindow* CreateThinkWindow(BRPCMainWindow& owner) override;
    void PostThinkProgress(kwCWindow* think, int percent) override;
    bool IsThinkButtonActive(kwCWindow* think) override;
    void SetThinkButtonActive(kwCWindow* think, bool active) override;
    kwCWindow* MakeWeaponInfo(BRPCMainWindow& owner, int weapon, int slot) override;
    void SetReportOnClose(kwCWindow* window, bool report) override;
    void RunIncomeDialog(BRPCMainWindow&) override {}
    int RunFillTroopDialog(BRPCMainWindow&, int, int) override { return 0; }
    void RunChangePlayerDialog(BRPCMainWindow&) override {}
    void ShowEventNotice(w32::HWND, int, int, int) override {}
    void ShowGameEndNotice(w32::HWND, int, int) override {}
    void ShowOccupationNotice(w32::HWND, const BRPCBuilding&, const BRPCBuilding&) override {}
    void ShowBuildingDamageNotice(w32::HWND, const BRPCBuilding&, const BRPCBuilding&, bool) override {}
    void ShowPillboxDamageNotice(w32::HWND, const BRPCPillbox&, const BRPCPillbox&) override {}
};

class BRPCScreensStandIn : public BRPCScreens {
public:
    kwCWindow* CreateTitle(BRPCMainWindow& owner) override;
    bool RunNewGameDialog(BRPCMainWindow& owner, int mode, std::string& path) override;
    int RunBriefing(BRPCMainWindow&, int) override { return 1; }
    void RunEndingNews(BRPCMainWindow&) override {}
    void RunResults(BRPCMainWindow&) override {}
    int RunEnvironmentDialog(BRPCMainWindow&) override { return 0; }
    bool RunSaveChooser(BRPCMainWindow& owner, const std::string& folder, std::string& path,
                        std::string& chosenFolder) override;
    bool RunLoadChooser(BRPCMainWindow& owner, const std::string& folder, std::string& path,
                        std::string& chosenFolder) override;
    void RunProductList(BRPCMainWindow&, int) override {}
    void RunRuleList(BRPCMainWindow&) override {}
    int RunRuleSet(BRPCMainWindow&, uint8_t*) override { return 0; }
    kwCWindow* CreateRuleWindow(BRPCMainWindow& owner) override;
    void RunVersionDialog(BRPCMainWindow&) override {}
};

class BRPCBattleSceneStandIn : public BRPCBattleScene {
public:
    void Init(w32::HINSTANCE, w32::HWND) override {}
    void Shutdown() override {}
    bool StartFight(const BRCVFightRecord&, bool) override { return false; }
    bool HasSceneWindows() override { return false; }
    void HideSceneWindows() override {}
    void PostSceneDestroy() override {}
    void RunFightDisplay(w32::HWND, const BRCVFightRecord&, bool) override {}
    void RunFightEasyWindow(w32::HWND) override {}
};

// The windows the program uses: the real ones that exist (mainwindow/installed.h), the
// stand-ins for the rest.
BRPCSubsystems MakeInstalledSubsystems();

// The folder part of a path, with its trailing separator ("" without one).
std::string FolderOfPath(const std::string& path);
// The platform's file dialog for saved games (*.hxd) starting in folder; true with the chosen
// path. Saving asks before overwriting a file that exists.
bool RunGameFileChooser(w32::HWND owner, bool save, const std::string& folder, std::string& path);
