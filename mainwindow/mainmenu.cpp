// The main window's menu commands, the menu rebuild before each popup opens, the turn
// commands, the display toggles and the settings.
#include <cstring>

#include "framework/profile.h"
#include "framework/sound.h"
#include "game/game.h"
#include "game/textreader.h"
#include "mainwindow/layermenu.h"
#include "mainwindow/main_messages.h"
#include "mainwindow/mainwindow.h"
#include "rules/flow_thread.h"
#include "w32/sys/shell.h"
#include "w32/ui/menu.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {

constexpr const char* kTurnEndQuestion = "ターンを終了します。よろしいですか？";

// The buffer starts zeroed, so a read that stores nothing gives an empty text. OpenWebPage and
// IsWebPageReachable take an empty text as "not configured".
std::string ReadEnvironmentText(const char* key) {
    kwCProfile profile(kEnvironmentSection, key);
    char buffer[256] = {};
    profile.ReadText("", buffer, sizeof(buffer));
    return buffer;
}

// Writes the enabled state as well as the grey one, so an item greyed at the last opening comes
// back when its condition has passed. An id the menu does not hold changes nothing.
void SetGrey(HMENU menu, int id, bool grey) {
    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED));
}

void SetCheck(HMENU menu, int id, bool on) {
    if (on)
        BRPCMainWindow::CheckMenuItem(menu, id);
    else
        BRPCMainWindow::UncheckMenuItem(menu, id);
}

void Append(HMENU menu, int id, const char* text, bool grey) {
    AppendMenuA(menu, MF_STRING | (grey ? MF_GRAYED : MF_ENABLED), static_cast<UINT_PTR>(id), text);
}

void AppendSeparator(HMENU menu) { AppendMenuA(menu, MF_SEPARATOR, 0, nullptr); }

}  // namespace

// The addresses of the maker's pages: settings that ship empty, so nothing is contacted unless
// the user configured them.
constexpr const char* kMakerTopPageKey = "MakerTopPage";
constexpr const char* kMakerProbePageKey = "MakerProbePage";

bool BRPCMainWindow::IsDeveloperMode() { return BRPCGame::IsDeveloperMode(); }

bool BRPCMainWindow::IsWebPageReachable() {
    // Without a probe address there is nothing to ask, and nothing leaves the machine.
    return !ReadEnvironmentText(kMakerProbePageKey).empty();
}

// Reads the item's state, adds the check bit and writes the state back. An id the menu does not
// hold fails the read and is left alone.
void BRPCMainWindow::CheckMenuItem(HMENU menu, int id) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(id), FALSE, &info)) return;
    // MIIM_STATE writes the whole state word, so the bits just read have to go back with it.
    // Writing MFS_CHECKED alone would enable an item that SetGrey or Append has greyed.
    info.fState |= MFS_CHECKED;
    SetMenuItemInfoA(menu, static_cast<UINT>(id), FALSE, &info);
}

void BRPCMainWindow::UncheckMenuItem(HMENU menu, int id) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(id), FALSE, &info)) return;
    info.fState &= ~MFS_CHECKED;
    SetMenuItemInfoA(menu, static_cast<UINT>(id), FALSE, &info);
}

// ---- Commands --------------------------------------------------------------------------------

int BRPCMainWindow::OnCommand(kwCMessage* msg, int id, int code) {
    // F10 is also the key that opens the menu bar; as an accelerator it only runs its command.
    if (code == 1 && id == BRPCCmd::ConditionInfo) f10Translated_ = true;
    // An id RunCommand refuses leaves msg->result untouched and returns 0. A known command counts
    // as handled even when it did nothing, as with the key of a greyed item.
    if (!RunCommand(id)) return 0;
    msg->result = 0;
    return 1;
}

// Returns whether the id is a command, not whether it had an effect. The id passes the range test,
// the list of numbers without a command and the greyed-key test before the switch acts on it.
bool BRPCMainWindow::RunCommand(int id) {
    using namespace BRPCCmd;
    if (id < First || id > Last) return false;
    switch (id) {
        case 40006:
        case 40016:
        case 40017:
        case 40022:
        case 40023:
        case 40024:
        case 40025:
        case 40037:
        case 40038:
        case 40039:
        case 40040:
        case 40041:
        case 40046:
        case 40047:
        case 40057:
        case 40058:
            return false;
        default:
            break;
    }
    if (IsKeyOfGreyedItem(id)) return true;
    // The zoom toggle, the label cycle and EndPhase test this themselves and do nothing without a
    // running game.
    const bool active = game_.Requests().notificationsActive;
    switch (id) {
        case TroopList:
            ToggleInfoWindow(Kind::TroopList);
            break;
        case WeaponList:
            ToggleInfoWindow(Kind::WeaponList);
            break;
        case LandList:
            ToggleInfoWindow(Kind::LandList);
            break;
        case CountryInfo:
            ToggleInfoWindow(Kind::CountryInfo);
            break;
        case ConditionInfo:
            ToggleInfoWindow(Kind::ConditionInfo);
            break;
        case BRPCCmd::NewGame:
            NewGameFromMap();
            break;
        case Exit:
            RequestClose();
            break;
        case ZoomLarge:
            // The two zoom items name a state, but ToggleZoom only flips. Without the test,
            // choosing the size already shown would switch away from it.
            if (game_.smallMap != 0) ToggleZoom();
            break;
        case HexFrame:
            ToggleHexFrame();
            break;
        case ZoomWide:
            if (game_.smallMap != 1) ToggleZoom();
            break;
        case BRPCCmd::LoadGame:
            LoadGame();
            break;
        case BRPCCmd::SaveGame:
            SaveGame();
            break;
        case BRPCCmd::SaveGameAs:
            SaveGameAs();
            break;
        case Environment:
            RunEnvironmentSettings();
            break;
        case BRPCCmd::EndActionPhase:
            // Must be posted before EndActionPhase. When that refuses or the player answers No, it
            // posts ToolEnableEndButton, which has to arrive second or the button would stay
            // disabled.
            PostTo(kTool, BRPCMsg::ToolDisableEndButton);
            EndActionPhase();
            break;
        case BRPCCmd::EndTurn:
            EndTurn();
            break;
        case RuleInfo:
            ShowRuleInfo();
            break;
        case ToolWindow:
            if (toolWindow_)
                CloseToolWindow();
            else
                OpenToolWindow();
            break;
        case BRPCCmd::SupplyAll:
            SupplyAll();
            break;
        case BRPCCmd::NextTroop:
            game_.SelectNextReadyTroop();
            break;
        case BRPCCmd::NextBuilding:
            game_.SelectNextOwnBuilding();
            break;
        case ProductEdit:
        case ProductRead:
        case ProductWrite:
            // The three ids are consecutive and give the mode: ProductEdit 0, ProductRead 1,
            // ProductWrite 2 (40036 - 40034). The screen reports no result, so the weapon list is
            // refreshed whatever happened in it.
            subsystems_.screens->RunProductList(*this, id - ProductEdit);
            PostTo(InfoTarget(Kind::WeaponList), BRPCMsg::ListRefresh);
            break;
        case BRPCCmd::Resume:
            // The pause asked for may not yet be one the flow waits in: the resume reads the
            // acting country once it waits.
            WhenGameReadable(hwnd, [this] { ResumeComputer(true); });
            break;
        case BRPCCmd::ChangePlayer:
            WhenGameReadable(
                hwnd, [this] { ChangePlayer(); }, true);
            break;
        case Nothing:
            break;
        case Version:
            subsystems_.screens->RunVersionDialog(*this);
            break;
        case RuleEditor:
            subsystems_.screens->RunRuleList(*this);
            break;
        case BRPCCmd::EndGame:
            EndGame();
            break;
        case LandMoveTable:
            ToggleInfoWindow(Kind::LandMoveTable);
            break;
        case Stop:
            StopComputer();
            break;
        case Help:
            OpenHelp();
            break;
        case TransportTable:
            ToggleInfoWindow(Kind::TransportTable);
            break;
        case Briefing:
            subsystems_.screens->RunBriefing(*this, 1);
            break;
        case BRPCCmd::NewCampaign:
            NewCampaign();
            break;
        case Delegate:
            DelegateTurn();
            break;
        case BRPCCmd::CancelDelegation:
            if (!game_.battleInProgress) CancelDelegation();
            break;
        case WebPage:
            OpenWebPage();
            break;
        case LandAvoidTable:
            ToggleInfoWindow(Kind::LandAvoidTable);
            break;
        case ZoomToggle:
            if (active) ToggleZoom();
            break;
        case BRPCCmd::CycleLabels:
            if (active) CycleLabels();
            break;
        case EndPhase:
            // One command ends whichever phase is running. The action phase goes back through
            // RunCommand, not straight to EndActionPhase, so that the tool window's end button is
            // disabled first here too.
            if (active && game_.Requests().waitingForPlayer && !game_.Requests().playerBusy) {
                if (game_.TurnState().phase == kPhaseAction)
                    RunCommand(BRPCCmd::EndActionPhase);
                else
                    EndTurn();
            }
            break;
        case TerrainLabels: {
            BRPCEnvironment& env = game_.Settings();
            env.mapOnLabel = !env.mapOnLabel;
            Repaint();
            PostTo(kTool, BRPCMsg::ToolLabelState);
            break;
        }
        case VictoryLabels: {
            BRPCEnvironment& env = game_.Settings();
            env.mapOnWinLabel = !env.mapOnWinLabel;
            Repaint();
            PostTo(kTool, BRPCMsg::ToolLabelState);
            break;
        }
        default:
            // Each group is five consecutive ids, and the offset is the layer's bit: 40052 - 40050
            // toggles unit layer 2. Ids outside both groups are reported as unknown.
            if (id >= ReconLayer0 && id < ReconLayer0 + 5)
                ToggleReconLayer(id - ReconLayer0);
            else if (id >= TroopLayer0 && id < TroopLayer0 + 5)
                ToggleTroopLayer(id - TroopLayer0);
            else
                return false;
    }
    return true;
}

// The dirty-hex grid is the game's: while the game-flow thread runs, the repaint is owed.
void BRPCMainWindow::Repaint() {
    // Only the window thread puts the repaint off; a call from another thread goes straight on to
    // the grid.
    if (OnWindowThread() && !CanReadGame()) {
        owedRepaint_ = true;
        OweDisplay();
        return;
    }
    // The hexes are marked before the message is posted, so the map window finds them dirty when
    // it handles it. Without a grid only the message goes out.
    if (game_.DirtyHexes()) game_.DirtyHexes()->MarkAll();
    PostTo(kMap, BRPCMsg::MapRedraw);
}

void BRPCMainWindow::ToggleZoom() {
    // Any value other than 0 goes back to 0, so the field holds 0 or 1 afterwards whatever it held
    // before.
    game_.smallMap = game_.smallMap == 0 ? 1 : 0;
    Repaint();
    PostTo(kTool, BRPCMsg::ToolRefreshZoom);
}

void BRPCMainWindow::ToggleHexFrame() {
    game_.hexFrame = game_.hexFrame != 1 ? 1 : 0;
    Repaint();
    PostTo(kTool, BRPCMsg::ToolFlipHexFrame);
}

// The bit is the layer's position, 0 to 4, and the exclusive-or flips that layer alone: with 00101
// shown, bit 2 gives 00001. The range test keeps the five-layer mask free of stray bits. The
// message to the panel lets its layer buttons follow a change made from the menu.
void BRPCMainWindow::ToggleReconLayer(int bit) {
    if (bit < 0 || bit > 4) return;
    game_.reconLayersShown ^= static_cast<uint8_t>(1u << bit);
    Repaint();
    PostTo(kPanel, BRPCMsg::PanelReconLayers);
}

void BRPCMainWindow::ToggleTroopLayer(int bit) {
    if (bit < 0 || bit > 4) return;
    game_.troopLayersShown ^= static_cast<uint8_t>(1u << bit);
    Repaint();
    PostTo(kPanel, BRPCMsg::PanelTroopLayers);
}

// Works like the layer toggles but with three marks, so the bit runs from 0 to 2, matching the
// three buttons the panel has for them.
void BRPCMainWindow::ToggleJammingMarks(int bit) {
    if (bit < 0 || bit > 2) return;
    game_.jammingShown ^= static_cast<uint8_t>(1u << bit);
    Repaint();
    PostTo(kPanel, BRPCMsg::PanelJammingMarks);
}

void BRPCMainWindow::ToggleZocMarks(int bit) {
    if (bit < 0 || bit > 2) return;
    game_.zocShown ^= static_cast<uint8_t>(1u << bit);
    Repaint();
    PostTo(kPanel, BRPCMsg::PanelZocMarks);
}

void BRPCMainWindow::CycleLabels() {
    BRPCEnvironment& env = game_.Settings();
    // Both flags are copied before either is written, so the choice of branch rests on the old
    // pair. The pairs below are (mapOnLabel, mapOnWinLabel).
    const bool label = env.mapOnLabel, win = env.mapOnWinLabel;
    // (1,1) -> (1,0) -> (0,1) -> (0,0) -> (1,1)
    if (label && win) {
        env.mapOnWinLabel = false;
    } else if (label) {
        env.mapOnLabel = false;
        env.mapOnWinLabel = true;
    } else if (win) {
        env.mapOnWinLabel = false;
    } else {
        env.mapOnLabel = true;
        env.mapOnWinLabel = true;
    }
    Repaint();
    PostTo(kTool, BRPCMsg::ToolLabelState);
}

void BRPCMainWindow::ToggleLabels() {
    BRPCEnvironment& env = game_.Settings();
    // One label kind showing is enough to switch both off, and only with both off do both come on:
    // (1,0) becomes (0,0), and the next call gives (1,1).
    const bool on = !(env.mapOnLabel || env.mapOnWinLabel);
    env.mapOnLabel = on;
    env.mapOnWinLabel = on;
    Repaint();
}

void BRPCMainWindow::ShowRuleInfo() {
    // The high bit of GetAsyncKeyState says the key is down at this moment, so Shift has to be
    // held while the command runs. Otherwise the command opens or closes the rule window.
    if (IsDeveloperMode() && (GetAsyncKeyState(VK_SHIFT) & 0x8000)) {
        // Developer mode: the running rules are edited and taken back only on OK.
        uint8_t block[BRPCRules::kSize];
        game_.RulesInForce().ToBytes(block);
        if (subsystems_.screens->RunRuleSet(*this, block) == 1)
            game_.RulesInForce().FromBytes(block, sizeof(block));
        return;
    }
    if (ruleWindow_)
        CloseRuleWindow();
    else
        OpenRuleWindow();
}

// ---- Turn commands ---------------------------------------------------------------------------

// The tool window stays usable while a modal dialog of the main window is open (the dialog
// disables only the main window), and that dialog reads the game: the turn goes on only after it.
void BRPCMainWindow::EndActionPhase() {
    // RunCommand has already disabled the tool window's end button, so each way out that does not
    // end the phase has to post ToolEnableEndButton.
    if (!IsWindowEnabled(hwnd)) {
        PostTo(kTool, BRPCMsg::ToolEnableEndButton);
        return;
    }
    // With rule 33 set the game menu calls this command 行動ﾌｪｲｽﾞ終了 and not ﾀｰﾝ終了, so the question
    // about ending the turn is left out.
    if (!game_.GetRule(33) && game_.Settings().showTurnEnd) {
        if (MessageBoxA(hwnd, kTurnEndQuestion, "確認", MB_YESNO) != IDYES) {
            PostTo(kTool, BRPCMsg::ToolEnableEndButton);
            return;
        }
    }
    game_.gameSaved = false;
    // Passes 1 because the player ends the phase himself; DelegateTurn and ChangePlayer pass 0
    // when they hand the turn to the computer.
    game_.ReleasePlayerAction(1);
}

void BRPCMainWindow::EndTurn() {
    // The command can arrive while the flow is not waiting for the player, or while a modal dialog
    // has the main window disabled. Both are ignored without a message.
    if (!game_.Requests().waitingForPlayer || !IsWindowEnabled(hwnd)) return;
    game_.gameSaved = false;
    if (game_.Settings().showTurnEnd && MessageBoxA(hwnd, kTurnEndQuestion, "確認", MB_YESNO) != IDYES)
        return;
    game_.ReleasePlayerProduction(1);
}

void BRPCMainWindow::StopComputer() {
    // During a battle no pause is requested; the wish is only noted in the flags. Clearing
    // closeRequestedInBattle makes the stop replace a close asked for earlier in the same battle.
    if (game_.battleInProgress) {
        game_.stopRequestedInBattle = 1;
        game_.closeRequestedInBattle = 0;
        return;
    }
    // Without a think window there is no computer turn to stop, and a second request during a
    // pause is dropped.
    if (thinkWindow_ && !game_.IsPaused()) {
        PostTo(kThink, BRPCMsg::ThinkShowPaused);
        game_.RequestPause();
    }
}

// Resumes with code 0 when the computer still plays the acting country, and with code 4 when a
// human now does. In that case the view first moves to the acting country: if country 2 is acting
// and human, the viewer becomes 2 and the troop list shows country 2.
void BRPCMainWindow::ResumeComputer(bool redraw) {
    game_.gameSaved = false;
    int code = 0;
    const int acting = game_.GetCurrentCountry();
    // The acting country can lie outside the table, so the range is tested before GetCountry is
    // asked.
    if (acting >= 0 && acting < kCountryCount && game_.GetCountry(acting).player == 1) {
        game_.TurnState().viewer = static_cast<uint8_t>(acting);
        Repaint();
        PostTo(InfoTarget(Kind::TroopList), BRPCMsg::TroopListShowCountry, static_cast<uintptr_t>(acting));
        PostTo(InfoTarget(Kind::CountryInfo), BRPCMsg::ListRefresh);
        code = 4;
    }
    // The call may have been put off until the game was readable, so the pause is tested here
    // again and not taken for granted.
    if (game_.IsPaused()) {
        game_.Resume(code);
        if (redraw) PostTo(kThink, BRPCMsg::ThinkShowRunning);
    }
}

void BRPCMainWindow::DelegateTurn() {
    // Set before the release, because the flow goes on from there and must find the flag. It also
    // makes the game menu offer 委任解除 in place of 停止 while the think window is open.
    game_.Requests().delegation = true;
    game_.ReleasePlayerAction(0);
}

void BRPCMainWindow::CancelDelegation() {
    game_.Requests().delegation = false;
    CloseThinkWindow();
}

void BRPCMainWindow::EndGame() {
    if (!game_.Requests().notificationsActive) return;
    // Any answer but 1 leaves the game running. Play is stopped before the game windows are
    // closed, and the title is updated last, when the game is gone.
    if (AskSaveChanges() != 1) return;
    game_.StopGamePlay();
    CloseGameWindows(true);
    UpdateTitle();
}

void BRPCMainWindow::SupplyAll() {
    game_.gameSaved = false;
    // Supplying changes the figures that the panel's unit section, the troop list and the country
    // status show, so all three are refreshed after it.
    game_.SupplyAllTroops();
    RefreshInfoPanelTroop();
    RefreshTroopList();
    RefreshCountryStatus();
}

namespace {
// Takes any number: one outside the country table counts as not human, so callers need no range
// test of their own.
bool IsHumanPlayed(const BRPCGame& game, int country) {
    return country >= 0 && country < kCountryCount && game.GetCountry(country).player == 1;
}

// The first country from first on (up to eight steps, wrapping after the last) that a human
// plays and that takes part; -1 when there is none.
int NextHumanInPlay(const BRPCGame& game, int first) {
    for (int step = 0; step < kCountryCount; ++step) {
        // The inner modulo allows the viewer + 1 that ChangePlayer passes: with viewer 7 the start
        // is 8 % 8, country 0.
        const int c = ((first % kCountryCount) + step) % kCountryCount;
        if (IsHumanPlayed(game, c) && game.GetCountry(c).participation == 1) return c;
    }
    return -1;
}
}  // namespace

// Runs the dialog, then sorts out three cases: the human had the turn, the computer is paused but
// its country is now human, or it is paused and stays the computer's. The viewer is moved when its
// country is no longer a human's to look through.
void BRPCMainWindow::ChangePlayer() {
    game_.gameSaved = false;
    subsystems_.infoWindows->RunChangePlayerDialog(*this);
    // Read after the dialog, so that the choice just made in it counts.
    const bool actingHuman = IsHumanPlayed(game_, game_.GetCurrentCountry());
    // A reference into the turn state, so each assignment below changes the game itself.
    // refreshViews reads it too, so the viewer has to be set before that is called.
    uint8_t& viewer = game_.TurnState().viewer;
    auto refreshViews = [this, &viewer](bool condition) {
        Repaint();
        ShowTroopListCountry(viewer);
        PostTo(InfoTarget(Kind::CountryInfo), BRPCMsg::ListRefresh);
        if (condition) RefreshConditionInfo();
        RefreshInfoPanelMap();
    };
    if (!game_.IsPaused()) {
        // The human had the turn: hand it to the computer when its country is no longer human.
        if (actingHuman) return;
        // A viewer that is still human is kept. Otherwise the search starts at the country after
        // it; if no human takes part, the viewer stays as it was.
        if (!IsHumanPlayed(game_, viewer)) {
            const int next = NextHumanInPlay(game_, viewer + 1);
            if (next >= 0) viewer = static_cast<uint8_t>(next);
        }
        // The flow waits in one of two places depending on the phase, and the release has to match
        // it.
        if (game_.TurnState().phase == kPhaseAction)
            game_.ReleasePlayerAction(0);
        else
            game_.ReleasePlayerProduction(0);
        refreshViews(false);
        return;
    }
    // The computer had the turn and is paused.
    if (actingHuman) {
        viewer = static_cast<uint8_t>(game_.GetCurrentCountry());
        // The views are refreshed while the flow is still paused and the game can be read. After
        // Resume, Repaint would have to owe its work.
        refreshViews(false);
        game_.Resume(4);
        return;
    }
    // The search starts at the viewer itself, so a viewer that is human and in play does not
    // change. There is no Resume in this case: the computer stays paused until 再開 is chosen.
    const int next = NextHumanInPlay(game_, viewer);
    if (next < 0) return;
    viewer = static_cast<uint8_t>(next);
    refreshViews(true);
}

// ---- Settings, help and the web page ---------------------------------------------------------

void BRPCMainWindow::RunEnvironmentSettings() {
    BRPCEnvironment& env = game_.Settings();
    // A full copy, because env refers to the live settings: the changes are found by comparing the
    // two afterwards, and the volumes are restored from it.
    const BRPCEnvironment before = env;
    if (subsystems_.screens->RunEnvironmentDialog(*this) == 1) {
        const bool mapChanged =
            before.mapOnTroopNum != env.mapOnTroopNum || before.mapOnLabel != env.mapOnLabel ||
            before.mapOnLabelSize != env.mapOnLabelSize || before.mapOnWinLabel != env.mapOnWinLabel ||
            before.mapOnWinLabelSize != env.mapOnWinLabelSize;
        if (game_.Requests().notificationsActive && mapChanged) {
            if (mapWindow_) Repaint();
            PostTo(kTool, BRPCMsg::ToolLabelState);
        }
        // The music is touched only when its switch changed, so pressing OK with it still on does
        // not start the tune again.
        if (before.playBgm != env.playBgm) {
            if (env.playBgm)
                RestartBgm();
            else
                StopBgm();
        }
        return;
    }
    // When the dialog is not confirmed, the two volumes go back both into the settings and into
    // the sound object, where number 0 takes waveVolume and 2 to 16 take seVolume.
    env.waveVolume = before.waveVolume;
    env.seVolume = before.seVolume;
    // Taken before sound_ is tested, so that the object cannot change between the test and its
    // use.
    std::lock_guard<std::recursive_mutex> lock(soundMutex_);
    if (sound_) {
        sound_->SetVolume(0, env.waveVolume);
        for (int id = 2; id <= 16; ++id) sound_->SetVolume(id, env.seVolume);
    }
}

void BRPCMainWindow::OpenHelp() {
    std::string path;
    MakeDataPath(path, game_.GetProgramFolder(), "help\\index.html", 0);
    // The opener is started with the path as its one argument, never through a shell.
    ShellExecuteA(nullptr, nullptr, path.c_str(), nullptr, nullptr, SW_SHOW);
}

void BRPCMainWindow::OpenWebPage() {
    const std::string top = ReadEnvironmentText(kMakerTopPageKey);
    if (!top.empty() && IsWebPageReachable()) {
        ShellExecuteA(nullptr, nullptr, top.c_str(), nullptr, nullptr, SW_SHOW);
        return;
    }
    MessageBoxA(hwnd, "インターネットに接続されていません。", "注意", MB_OK);
}

// ---- The menu rebuild ------------------------------------------------------------------------

// The items the rebuild greys while the game-flow thread runs: the 情報 items while the computer
// thinks, the 検索 items while the player may not act. A greyed item sends nothing, but its
// function key still brings the command, which then does nothing as well.
bool BRPCMainWindow::IsKeyOfGreyedItem(int id) const {
    using namespace BRPCCmd;
    const BRPCFlowRequests& r = game_.Requests();
    switch (id) {
        case WeaponList:
        case LandList:
        case LandMoveTable:
        case LandAvoidTable:
        case TransportTable:
        case TroopList:
        case CountryInfo:
        case ConditionInfo:
        case RuleInfo:
        case Briefing:
            // The same test as thinkBusy in OnInitMenuPopup. The two have to be changed together,
            // or a function key would run a command whose menu item is grey.
            return thinkWindow_ && !game_.IsPaused();
        case BRPCCmd::NextTroop:
        case BRPCCmd::NextBuilding:
            // Mirrors the greying of the 検索 popup (position 2) in OnInitMenuPopup.
            return !(r.notificationsActive && r.waitingForPlayer);
        default:
            return false;
    }
}

// Call it only once the popups have been taken out of the 表示 menu, which would otherwise keep dead
// handles. The pointers are cleared because RebuildViewMenu tests them at the next opening.
void BRPCMainWindow::DestroyLayerMenus() {
    delete reconPopup_;
    reconPopup_ = nullptr;
    delete troopPopup_;
    troopPopup_ = nullptr;
}

void BRPCMainWindow::OnInitMenuPopup(HMENU menu, int position) {
    using namespace BRPCCmd;
    // The layer sub-menus are known by the id of their first item, as they have no place in the
    // menu bar. Only their check marks are renewed: bits 00010 on the unit layers checks 40051
    // alone.
    const UINT first = GetMenuItemID(menu, 0);
    if (first == static_cast<UINT>(TroopLayer0) || first == static_cast<UINT>(ReconLayer0)) {
        const uint8_t bits =
            first == static_cast<UINT>(TroopLayer0) ? game_.troopLayersShown : game_.reconLayersShown;
        for (int i = 0; i < 5; ++i) SetCheck(menu, static_cast<int>(first) + i, (bits >> i) & 1);
        return;
    }
    // Only the popups of the menu bar itself are rebuilt, by their position there.
    HMENU bar = GetMenu(hwnd);
    // A nested popup or the system menu can report the same position, so the handle is compared as
    // well.
    if (!bar || position < 0 || GetSubMenu(bar, position) != menu) return;
    const bool canAccept = game_.CanAcceptCommands();
    const bool active = game_.Requests().notificationsActive;
    const bool battle = game_.battleInProgress != 0;
    const bool thinkBusy = thinkWindow_ && !game_.IsPaused();
    const bool mayAct = game_.Requests().waitingForPlayer;
    switch (position) {
        case 0:
            for (int id : {BRPCCmd::NewGame, BRPCCmd::NewCampaign, BRPCCmd::LoadGame})
                SetGrey(menu, id, battle || !canAccept);
            for (int id : {BRPCCmd::EndGame, BRPCCmd::SaveGameAs})
                SetGrey(menu, id, !active || battle || !canAccept);
            // Saving without asking for a name needs a path from an earlier save or load; until
            // there is one, only SaveGameAs is open.
            SetGrey(menu, BRPCCmd::SaveGame, !active || game_.GetSavePath().empty() || battle || !canAccept);
            // This item is addressed by position and is grey while a game runs, the reverse of its
            // neighbours. Adding or removing an item above it in the menu resource would make the
            // line hit another one.
            EnableMenuItem(menu, 10, MF_BYPOSITION | (active ? MF_GRAYED : MF_ENABLED));
            SetGrey(menu, RuleEditor, thinkWindow_ != nullptr);
            SetGrey(menu, Exit, battle);
            break;
        case 1: {
            const struct {
                int id;
                Kind kind;
            } lists[] = {{WeaponList, Kind::WeaponList},
                         {LandList, Kind::LandList},
                         {LandMoveTable, Kind::LandMoveTable},
                         {LandAvoidTable, Kind::LandAvoidTable},
                         {TransportTable, Kind::TransportTable}};
            for (const auto& l : lists) {
                SetGrey(menu, l.id, thinkBusy);
                SetCheck(menu, l.id, GetInfoWindow(l.kind) != nullptr);
            }
            // These need a running game for their content, while the five tables above can be
            // opened without one.
            for (int id : {TroopList, CountryInfo, ConditionInfo, RuleInfo, Briefing})
                SetGrey(menu, id, !active || thinkBusy);
            SetCheck(menu, TroopList, GetInfoWindow(Kind::TroopList) != nullptr);
            SetCheck(menu, CountryInfo, GetInfoWindow(Kind::CountryInfo) != nullptr);
            SetCheck(menu, ConditionInfo, GetInfoWindow(Kind::ConditionInfo) != nullptr);
            SetCheck(menu, RuleInfo, ruleWindow_ != nullptr);
            break;
        }
        case 2:
            SetGrey(menu, BRPCCmd::NextTroop, !(active && mayAct));
            SetGrey(menu, BRPCCmd::NextBuilding, !(active && mayAct));
            break;
        case 3:
            SetGrey(menu, ToolWindow, !active);
            SetCheck(menu, ToolWindow, active && toolWindow_ != nullptr);
            break;
        case 4:
            RebuildViewMenu(menu);
            break;
        case 5:
            RebuildGameMenu(menu);
            break;
        default:
            break;
    }
}

// Keeps the first three items and builds the rest anew at each opening, because the layer
// sub-menus depend on the rules and on whether a game is running.
void BRPCMainWindow::RebuildViewMenu(HMENU menu) {
    using namespace BRPCCmd;
    const bool active = game_.Requests().notificationsActive;
    SetGrey(menu, ZoomLarge, !active);
    SetGrey(menu, ZoomWide, !active);
    // Items from position 3 on are taken out; sub-menus other than the layer holders' are
    // destroyed here, the holders' by the holders.
    while (GetMenuItemCount(menu) > 3) {
        // The handle is fetched first because RemoveMenu only detaches a sub-menu. DeleteMenu
        // would destroy it as well, and the layer holder would then destroy the same handle again.
        HMENU sub = GetSubMenu(menu, 3);
        RemoveMenu(menu, 3, MF_BYPOSITION);
        const bool held = (reconPopup_ && sub == reconPopup_->GetHandle()) ||
                          (troopPopup_ && sub == troopPopup_->GetHandle());
        if (sub && !held && IsMenu(sub)) DestroyMenu(sub);
    }
    DestroyLayerMenus();
    if (!active) {
        Append(menu, GreyLayerItem, "索敵(&V)", true);
        Append(menu, GreyLayerItem, "部隊(&T)", true);
    } else {
        // The recon entry appears only with rules 3 and 4 both on; otherwise reconPopup_ stays
        // null, which the removal loop allows for.
        if (game_.GetRule(3) && game_.GetRule(4)) {
            reconPopup_ = new BRPCLayerMenu;
            reconPopup_->CreateReconMenu();
            AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(reconPopup_->GetHandle()), "索敵(&V)");
        }
        troopPopup_ = new BRPCLayerMenu;
        troopPopup_->CreateTroopMenu();
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(troopPopup_->GetHandle()), "部隊(&T)");
    }
    AppendSeparator(menu);
    Append(menu, HexFrame, "ﾍｯｸｽ枠(&F)\tF4", !active);
    AppendSeparator(menu);
    Append(menu, TerrainLabels, "地形ﾗﾍﾞﾙ(&P)", !active);
    Append(menu, VictoryLabels, "勝敗条件ﾗﾍﾞﾙ(&W)", !active);
    const BRPCEnvironment& env = game_.Settings();
    // The checks come last because they are set by id, and the items appended above must exist by
    // then.
    SetCheck(menu, ZoomLarge, active && game_.smallMap == 0);
    SetCheck(menu, ZoomWide, active && game_.smallMap == 1);
    SetCheck(menu, HexFrame, active && game_.hexFrame == 1);
    SetCheck(menu, TerrainLabels, active && env.mapOnLabel);
    SetCheck(menu, VictoryLabels, active && env.mapOnWinLabel);
}

// Empties the popup and fills it for the first state that fits: no game, the player's turn, the
// computer paused, the computer thinking, or none of these. The order matters, since the later
// tests rely on the earlier ones having failed.
void BRPCMainWindow::RebuildGameMenu(HMENU menu) {
    using namespace BRPCCmd;
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    const BRPCFlowRequests& r = game_.Requests();
    const bool busy = r.playerBusy;
    // A pause asked for is not yet one the flow waits in: the phase is the one last shown then.
    const int phase = CanReadGame() ? game_.TurnState().phase : statusPhase_.load();
    const bool dev = IsDeveloperMode();
    if (!r.notificationsActive) {
        Append(menu, BRPCCmd::EndTurn, "ﾀｰﾝ終了(&E)\tF12", true);
        return;
    }
    if (r.waitingForPlayer) {
        const bool supply = !game_.GetRule(7);
        if (supply) Append(menu, BRPCCmd::SupplyAll, "全補給(&A)", busy || phase != kPhaseAction);
        if (phase == kPhaseAction) {
            Append(menu, Delegate, "ﾀｰﾝ委任(&P)", busy);
            AppendSeparator(menu);
            // The command is the same in both cases; rule 33 only decides whether its label speaks
            // of the action phase or of the turn.
            Append(menu, BRPCCmd::EndActionPhase,
                   game_.GetRule(33) ? "行動ﾌｪｲｽﾞ終了(&E)\tF12" : "ﾀｰﾝ終了(&E)\tF12", busy);
        } else {
            // Without the supply item the separator would stand at the top of the menu with
            // nothing above it.
            if (supply) AppendSeparator(menu);
            Append(menu, BRPCCmd::EndTurn, "ﾀｰﾝ終了(&E)\tF12", busy);
        }
        if (dev) {
            AppendSeparator(menu);
            Append(menu, BRPCCmd::ChangePlayer, "ﾌﾟﾚｲﾔｰ変更(&C)", busy);
        }
        return;
    }
    if (game_.IsPaused()) {
        // During a pause the turn commands are listed but grey; only 再開 and, in developer mode,
        // the player change can be chosen.
        if (!game_.GetRule(7)) Append(menu, BRPCCmd::SupplyAll, "全補給(&A)", true);
        if (phase == kPhaseAction)
            Append(menu, BRPCCmd::EndActionPhase, "行動ﾌｪｲｽﾞ終了(&E)\tF12", true);
        else
            Append(menu, BRPCCmd::EndTurn, "ﾀｰﾝ終了(&E)\tF12", true);
        AppendSeparator(menu);
        Append(menu, BRPCCmd::Resume, "再開(&R)", false);
        if (dev) Append(menu, BRPCCmd::ChangePlayer, "ﾌﾟﾚｲﾔｰ変更(&C)", false);
        return;
    }
    if (thinkWindow_) {
        if (r.delegation)
            Append(menu, BRPCCmd::CancelDelegation, "委任解除(&P)", false);
        else
            Append(menu, Stop, "停止(&P)", false);
        return;
    }
    // The flow is neither waiting, paused nor shown as thinking: a grey item keeps the popup from
    // being empty.
    Append(menu, BRPCCmd::EndTurn, "ﾀｰﾝ終了(&E)\tF12", true);
}
