#pragma once
// What the main window uses of the windows built by other parts of the program: the game
// windows beside the map (map window, info panel, tool window), the information windows and
// dialogs, the setup, results and settings screens, and the battle scene. Each group is one
// interface; the main window reaches them only through a BRPCSubsystems record, whose default
// comes from one place (MakeInstalledSubsystems in mainwindow/standins.h).

#include <cstdint>
#include <string>

#include "w32/types.h"

class kwCWindow;
class BRPCMainWindow;
struct BRCVFightRecord;
struct BRPCBuilding;
struct BRPCPillbox;

// The map window, the info panel and the tool window.
class BRPCGameWindows {
public:
    virtual ~BRPCGameWindows() = default;
    // Each creates its window (null when it could not be made); the main window keeps them.
    virtual kwCWindow* CreateInfoPanel(BRPCMainWindow& owner) = 0;
    virtual kwCWindow* CreateMapWindow(BRPCMainWindow& owner) = 0;
    virtual kwCWindow* CreateToolWindow(BRPCMainWindow& owner) = 0;
    // The owner's client area changed (may throw a kwCError*).
    virtual void ResizeMap(kwCWindow* map, int width, int height) = 0;
    virtual void SetPanelHeight(kwCWindow* panel, int height) = 0;
    // The display mode changed: the map reloads its pictures (may throw a kwCError*).
    virtual void ReloadMapPictures(kwCWindow* map) = 0;
    // The main window moved.
    virtual void OnOwnerMoved(kwCWindow* map) = 0;
};

// Information windows and dialogs.
class BRPCInfoWindows {
public:
    virtual ~BRPCInfoWindows() = default;
    enum class Kind {
        TroopList,
        CountryInfo,
        ConditionInfo,
        LandList,
        LandMoveTable,
        LandAvoidTable,
        TransportTable,
        WeaponList
    };
    // Creates (and, for the list windows, shows) the window; null when it could not be made.
    virtual kwCWindow* CreateInfoWindow(Kind kind, BRPCMainWindow& owner) = 0;
    // The think-progress window with its stop button.
    virtual kwCWindow* CreateThinkWindow(BRPCMainWindow& owner) = 0;
    virtual void PostThinkProgress(kwCWindow* think, int percent) = 0;
    virtual bool IsThinkButtonActive(kwCWindow* think) = 0;
    virtual void SetThinkButtonActive(kwCWindow* think, bool active) = 0;
    // A weapon-detail window (not yet created); the main window then calls its Create.
    virtual kwCWindow* MakeWeaponInfo(BRPCMainWindow& owner, int weapon, int slot) = 0;
    // Tells a weapon-detail window not to report its closing again.
    virtual void SetReportOnClose(kwCWindow* window, bool report) = 0;
    // Modal dialogs owned by the main window; each returns when it has closed.
    virtual void RunIncomeDialog(BRPCMainWindow& owner) = 0;
    // 1 yes, 0 no.
    virtual int RunFillTroopDialog(BRPCMainWindow& owner, int index, int amount) = 0;
    virtual void RunChangePlayerDialog(BRPCMainWindow& owner) = 0;
    // The modal troop detail sheet of a unit of lists 0-8 over parent (a window of owner's);
    // returns when it has closed.
    virtual void RunTroopDetail(BRPCMainWindow& /*owner*/, kwCWindow* /*parent*/, int /*list*/,
                                int /*index*/) {}
    // Modal notices of the rules.
    virtual void ShowEventNotice(w32::HWND owner, int code, int list, int index) = 0;
    virtual void ShowGameEndNotice(w32::HWND owner, int country, int reason) = 0;
    virtual void ShowOccupationNotice(w32::HWND owner, const BRPCBuilding& now,
                                      const BRPCBuilding& before) = 0;
    virtual void ShowBuildingDamageNotice(w32::HWND owner, const BRPCBuilding& now,
                                          const BRPCBuilding& before, bool repair) = 0;
    virtual void ShowPillboxDamageNotice(w32::HWND owner, const BRPCPillbox& now,
                                         const BRPCPillbox& before) = 0;
    virtual void ShowRepairNotice(w32::HWND owner, const BRPCBuilding& now, const BRPCBuilding& before) {
        ShowBuildingDamageNotice(owner, now, before, true);
    }
};

// Setup, results and settings screens.
class BRPCScreens {
public:
    virtual ~BRPCScreens() = default;
    // The opening: a modeless window that calls owner.LoadSounds when it starts and posts
    // BRPCMsg::MainCreateGameWindows when the player leaves it.
    virtual kwCWindow* CreateTitle(BRPCMainWindow& owner) = 0;
    // Mode 0 maps, 1 campaigns; true with the chosen file's path.
    virtual bool RunNewGameDialog(BRPCMainWindow& owner, int mode, std::string& path) = 0;
    // Mode 0 at the start of a game (1 = start), 1 during play.
    virtual int RunBriefing(BRPCMainWindow& owner, int mode) = 0;
    virtual void RunEndingNews(BRPCMainWindow& owner) = 0;
    virtual void RunResults(BRPCMainWindow& owner) = 0;
    // Edits the game's settings in place; 1 for OK.
    virtual int RunEnvironmentDialog(BRPCMainWindow& owner) = 0;
    // The save and load chooser: true with the chosen full path and its folder (with the
    // trailing separator). The save chooser asks its own overwrite question.
    virtual bool RunSaveChooser(BRPCMainWindow& owner, const std::string& folder, std::string& path,
                                std::string& chosenFolder) = 0;
    virtual bool RunLoadChooser(BRPCMainWindow& owner, const std::string& folder, std::string& path,
                                std::string& chosenFolder) = 0;
    // Production types: mode 0 edit, 1 read a file, 2 write a file.
    virtual void RunProductList(BRPCMainWindow& owner, int mode) = 0;
    virtual void RunRuleList(BRPCMainWindow& owner) = 0;
    // Edits a 36-byte rule block; 1 for OK (the block then holds the edit).
    virtual int RunRuleSet(BRPCMainWindow& owner, uint8_t* rules36) = 0;
    // The modeless rule viewer, created.
    virtual kwCWindow* CreateRuleWindow(BRPCMainWindow& owner) = 0;
    virtual void RunVersionDialog(BRPCMainWindow& owner) = 0;
};

// The animated battle scene.
class BRPCBattleScene {
public:
    virtual ~BRPCBattleScene() = default;
    virtual void Init(w32::HINSTANCE instance, w32::HWND owner) = 0;
    virtual void Shutdown() = 0;
    // True when the scene started; it posts BRPCMsg::SceneEnded to the main window at its end.
    virtual bool StartFight(const BRCVFightRecord& record, bool withSound) = 0;
    // The scene's two windows exist; hiding and showing them.
    virtual bool HasSceneWindows() = 0;
    virtual void HideSceneWindows() = 0;
    virtual void PostSceneDestroy() = 0;
    // The modal host of the animated scene, and the simple battle result window.
    virtual void RunFightDisplay(w32::HWND owner, const BRCVFightRecord& record, bool playSe) = 0;
    virtual void RunFightEasyWindow(w32::HWND owner) = 0;
};

// The windows the main window uses; none may be null.
struct BRPCSubsystems {
    BRPCGameWindows* gameWindows = nullptr;
    BRPCInfoWindows* infoWindows = nullptr;
    BRPCScreens* screens = nullptr;
    BRPCBattleScene* battleScene = nullptr;
};
