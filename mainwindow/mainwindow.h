#pragma once
// The program's one top-level window: the opening, then the frame of the game with the map
// window, the info panel, the tool window and the information windows; the music and sound
// effects; the answers to the game-flow thread's messages; the menus and commands; the game-file
// commands and the save question; the game end and the close.

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/window.h"
#include "game/request_window.h"
#include "mainwindow/map_host.h"
#include "mainwindow/subsystems.h"
#include "windows/main_services.h"

class BRPCGame;
class BRPCLayerMenu;
class BRPCRuleServices;
class kwCSound;

class BRPCMainWindow : public kwCFrameWindow,
                       public BRPCFlowWindow,
                       public BRPCMainServices,
                       public BRPCMapHost {
public:
    using Kind = BRPCInfoWindows::Kind;
    static constexpr int kInfoKinds = 8;

    // Installs itself as the game's flow window and the rules' window services.
    BRPCMainWindow(BRPCGame& game, const BRPCSubsystems& subsystems);
    ~BRPCMainWindow() override;

    // Creates the window (a captioned popup at the work area's centre) and the opening.
    bool Create() override;
    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    BRPCGame& Game() { return game_; }
    const BRPCSubsystems& Subsystems() const { return subsystems_; }

    // ---- Opening and game windows -------------------------------------------------------
    void ShowOpening();
    void CreateGameWindows();
    void OnSize(int width, int height);
    kwCWindow* GetMapWindow() const { return mapWindow_; }
    kwCWindow* GetInfoPanel() const { return infoPanel_; }
    kwCWindow* GetToolWindow() const { return toolWindow_; }
    kwCWindow* GetThinkWindow() const { return thinkWindow_; }
    kwCWindow* GetOpening() const { return opening_; }

    // ---- Sound ----------------------------------------------------------------------------
    void LoadSounds() override;
    void PlayBgm(int track, bool loop);
    void RequestBgm(int track, bool loop) override;
    void StopBgm() override;
    void RestartBgm() override;
    void RefreshBgmVolume();
    kwCSound* Sound() override { return sound_.get(); }
    bool IsBgmRequestPending() const { return bgmPending_.load(); }
    const std::string& GetBgmFile() const { return bgmFile_; }
    bool IsVolumeRefreshRunning() const { return activationCount_ > 0; }

    // ---- Title ----------------------------------------------------------------------------
    void UpdateTitle() override;
    // The caption UpdateTitle sets for the game's state.
    std::string MakeTitle() const;

    // ---- Owned information windows --------------------------------------------------------
    void OpenInfoWindow(Kind kind);
    void CloseInfoWindow(Kind kind, bool writeKey = true);
    void ToggleInfoWindow(Kind kind);
    kwCWindow* GetInfoWindow(Kind kind) const { return infoWindows_[static_cast<int>(kind)]; }
    void OpenRuleWindow();
    void CloseRuleWindow(bool writeKey = true);
    kwCWindow* GetRuleWindow() const { return ruleWindow_; }
    void OpenToolWindow();
    void CloseToolWindow(bool writeKey = true);
    void OpenThinkWindow();
    void CloseThinkWindow();
    void ReopenRememberedWindows();
    void OpenWeaponDetail(int weapon);
    void CloseWeaponDetail(int slot);
    void SetWeaponInfoWeapon(int slot, int weapon) override;
    struct WeaponDetail {
        kwCWindow* window;
        int slot;
        int weapon;
    };
    const std::vector<WeaponDetail>& GetWeaponDetails() const { return weaponDetails_; }

    // ---- Reading the game on the window thread ------------------------------------------
    // The game-flow thread has finished or waits in a request, which only the window thread
    // answers: until then it changes nothing, so the window thread may read the game, as long
    // as it pumps no messages meanwhile (a pumped message may answer the wait).
    bool CanReadGame() const;
    // The flow stays parked even while the window thread pumps: it has finished, waits for the
    // player's action, production or resume, or waits for the display answer being made.
    bool IsFlowHeld() const;
    // The info panel's troop detail sheet reads the game for as long as it is open: it opens
    // now while the flow is held, otherwise once the flow next waits for the display answer.
    void RunPanelTroopDetail();
    // Something is owed to the display: done once the game-flow thread parks.
    bool HasOwedDisplay() const;

    // ---- Game end and close ---------------------------------------------------------------
    void RequestClose();
    void RunGameEnd();
    void CloseGameWindows(bool restartMusic);
    void FinishGame();
    void ShowIncomeReport();
    // The battle scene's host while it is shown, and the done flag the battle polls. The flag
    // is registered and forgotten by the game-flow thread and written by the window thread,
    // all under one lock, so the window never writes through a flag whose wait has ended.
    void SetBattleHost(kwCWindow* host) { battleHost_ = host; }
    void SetBattleDoneFlag(std::atomic<int>* flag);
    // Forgets the flag if it is still the registered one.
    void ForgetBattleDoneFlag(std::atomic<int>* flag);
    std::atomic<int>* GetBattleDoneFlag() const;

    // ---- Menu and commands ----------------------------------------------------------------
    void OnInitMenuPopup(w32::HMENU menu, int position);
    static void CheckMenuItem(w32::HMENU menu, int id);
    static void UncheckMenuItem(w32::HMENU menu, int id);
    // True when the command is one of the menu's and was carried out.
    bool RunCommand(int id);
    void ToggleZoom();
    void ToggleHexFrame();
    void ToggleReconLayer(int bit);
    void ToggleTroopLayer(int bit);
    void ToggleJammingMarks(int bit);
    void ToggleZocMarks(int bit);
    void CycleLabels();
    void ToggleLabels();
    void EndActionPhase();
    void EndTurn();
    void StopComputer();
    void ResumeComputer(bool redraw);
    void DelegateTurn();
    void CancelDelegation();
    void EndGame();
    void SupplyAll();
    void RunEnvironmentSettings();
    void OpenHelp();
    void OpenWebPage();
    void ChangePlayer();
    void ShowRuleInfo();
    // Repaint: every hex marked dirty and a full map redraw.
    void Repaint();
    // Developer mode: the INI switch NIGHTS_FALL reads exactly "TRUE" (read at every use).
    static bool IsDeveloperMode();
    // The web probe: false without a configured probe address (nothing is contacted then).
    static bool IsWebPageReachable();

    // ---- Game files -----------------------------------------------------------------------
    // 1 go on, 0 cancel.
    int AskSaveChanges();
    int NewGameFromMap() { return NewGame(0); }
    int NewCampaign() { return NewGame(1); }
    int SaveGame();
    int SaveGameAs();
    int LoadGame();

    // ---- What the game-flow thread and the windows call (any thread) ----------------------
    bool PostToMain(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
    bool PostToMap(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
    bool PostToPanel(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
        return PostTo(kPanel, msg, wParam, lParam);
    }
    bool PostQuestion(const char* text, const char* caption) override;
    void BeginGameDisplay() override;
    void RefreshPhaseControls() override;
    void DisableToolPhaseButtons() override;
    void RefreshCountryStatus() override;
    void RefreshConditionInfo() override;
    void RefreshInfoPanelMap() override;
    void RefreshTroopList() override;
    void ShowTroopListCountry(int country) override;
    void RefreshInfoPanelTroop() override;
    void RefreshInfoPanelHex() override;
    void ForwardThinkProgress(int percent) override;
    bool IsMainWindowShown() override;
    void PlayChime() override;
    bool IsChimePlaying() override;
    bool IsSlotPlaying(int slot);
    w32::HWND MainWindowHandle() override { return hwnd; }
    void SelectAndCentreTroop(int list, int index) override;
    void WhenGameReadable(w32::HWND window, std::function<void()> read, bool held = false) override;
    void ShowThinkButtonHeld();
    void PostTroopCommand(int code);
    void PostEndTroopCommand();
    // Plays an effect slot when the PlaySE setting allows it.
    void PlayEffect(int slot);

    // ---- What the map window asks of its host (window thread) ----------------------------
    void RefreshInfoPanelView() override;
    void PlaySoundEffect(int id) override;
    void HideQuickTroop() override;
    kwCWindow* OpenTroopCommand(const BRPCTroopCommandSetup& setup) override;
    void ShowTroopInInfoPanel(int list, int index) override;
    void ShowHexInInfoPanel(int col, int row) override;
    void RefreshInfoPanelMoveCost(int fromClick) override;
    bool GetInfoPanelTroop(int& list, int& index) override;
    void EnableEndPhase(bool on) override;
    void RefreshAfterCommand() override;
    BRPCMainServices* ProductionServices() override { return this; }

private:
    enum Target { kMap, kPanel, kTool, kThink, kRule, kFirstInfo, kTargetCount = kFirstInfo + kInfoKinds };
    bool PostTo(Target target, uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
    void PostTurnStatus();
    void SyncDisplay();
    void AnswerDisplaySync();
    void SetTarget(Target target, kwCWindow* window);
    static Target InfoTarget(Kind kind) { return static_cast<Target>(kFirstInfo + static_cast<int>(kind)); }
    int HandleWindowMessage(kwCMessage* msg);
    int HandlePrivate(kwCMessage* msg);
    void OnDisplayChange();
    void StartVolumeRefresh();
    void VolumeRefreshTick();
    void NotifyTool(Kind kind);
    void AnswerFlowQuestion();
    void RebuildViewMenu(w32::HMENU menu);
    void RebuildGameMenu(w32::HMENU menu);
    void DestroyLayerMenus();
    int NewGame(int mode);
    void SetThinkClickable(bool on, bool& saved, bool& had);
    bool OnWindowThread() const;
    // Requests of the window thread that read the game, made while the game-flow thread runs:
    // done in order (the posts as sends) once it parks, with held true when it stays parked
    // through a modal loop.
    void OweDisplay();
    void SettleOwedDisplay(bool held);
    void ForgetOwedDisplay();
    // A command key whose menu item is greyed now does nothing, as the item does.
    bool IsKeyOfGreyedItem(int id) const;

    BRPCGame& game_;
    BRPCSubsystems subsystems_;
    std::unique_ptr<BRPCRuleServices> ruleServices_;

    int savedScreenSaver_ = 0;
    std::recursive_mutex soundMutex_;  // the flow thread stops the music too
    std::unique_ptr<kwCSound> sound_;
    std::atomic<bool> soundLoaded_{false};
    std::atomic<bool> bgmPending_{false};
    std::string bgmFile_;
    bool bgmLoops_ = false;
    std::array<kwCWindow*, kInfoKinds> infoWindows_{};
    kwCWindow* ruleWindow_ = nullptr;
    kwCWindow* toolWindow_ = nullptr;
    kwCWindow* thinkWindow_ = nullptr;
    std::vector<WeaponDetail> weaponDetails_;
    kwCWindow* infoPanel_ = nullptr;
    kwCWindow* mapWindow_ = nullptr;
    kwCWindow* battleHost_ = nullptr;
    std::atomic<int>* battleDone_ = nullptr;
    mutable std::recursive_mutex battleDoneMutex_;
    // Writes 1 through the registered done flag, if any, and forgets it.
    void ReleaseBattleDone();
    BRPCLayerMenu* reconPopup_ = nullptr;
    BRPCLayerMenu* troopPopup_ = nullptr;
    kwCWindow* opening_ = nullptr;
    int activationCount_ = 0;
    // F10 reached its command: the key's release must not open the menu bar.
    bool f10Translated_ = false;

    // Window handles the other threads post to; set and cleared on the window thread.
    std::atomic<w32::HWND> mainHandle_{nullptr};
    std::array<std::atomic<w32::HWND>, kTargetCount> targets_{};
    std::atomic<kwCWindow*> thinkWindowObject_{nullptr};
    struct OwedPost {
        Target target;
        uint32_t msg;
        uintptr_t wParam;
        intptr_t lParam;
        bool operator==(const OwedPost&) const = default;
    };
    std::vector<OwedPost> owedPosts_;
    struct OwedRead {
        w32::HWND window;
        std::function<void()> read;
        bool held;
    };
    std::vector<OwedRead> owedReads_;
    std::array<bool, kInfoKinds> owedOpen_{};
    bool owedRepaint_ = false;
    bool owedTroopDetail_ = false;
    bool answeringDisplay_ = false;  // inside the display answer: the flow waits for it
    // The phase the last status refresh read, for the menus while the flow runs.
    std::atomic<int> statusPhase_{0};
    // The flow thread's pending Yes/No question.
    std::mutex questionMutex_;
    std::string questionText_, questionCaption_;
};

// The Environment section's key of an information window that remembers being open; null for
// the others.
const char* InfoWindowKey(BRPCInfoWindows::Kind kind);
