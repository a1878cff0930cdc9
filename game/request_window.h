#pragma once
// What the game-flow thread asks of the window thread: the private messages it posts and the
// main window's posting operations. The main window implements BRPCFlowWindow; this base class
// is the stand-in for "no windows": nothing is posted, so every request is answered at once.

#include <cstdint>

// Private window messages the game-flow thread posts, numbered per receiver from 1129.
namespace BRPCMsg {
// Main window.
constexpr uint32_t MainIncomeReport = 1137;
constexpr uint32_t MainReopenWindows = 1140;
constexpr uint32_t MainOpenThinkWindow = 1143;
constexpr uint32_t MainCloseThinkWindow = 1144;
constexpr uint32_t MainThinkProgress = 1145;
constexpr uint32_t MainFillTroopAsk = 1164;
constexpr uint32_t MainGameEnd = 1168;
constexpr uint32_t MainFightScene = 1186;
// Map window.
constexpr uint32_t MapStartDisplay = 1129;
constexpr uint32_t MapRedraw = 1130;
constexpr uint32_t MapBlinkHex = 1132;
constexpr uint32_t MapHexEffect = 1135;
constexpr uint32_t MapExplosion = 1136;
constexpr uint32_t MapDuelEffect = 1137;
constexpr uint32_t MapAreaBlast = 1138;
constexpr uint32_t MapRepaintHex = 1139;
constexpr uint32_t MapCentreHex = 1142;
}  // namespace BRPCMsg

// Every operation may be called from any thread. On the game-flow thread the posting ones return
// once the window thread has handled what they posted (BRPCFlowRequests::AwaitDisplay), since the
// windows read the game then; a stop of the game ends that wait. Elsewhere none blocks.
class BRPCFlowWindow {
public:
    virtual ~BRPCFlowWindow() = default;

    // Posts a private message; false when the target window does not exist (nothing posted).
    virtual bool PostToMain(uint32_t /*msg*/, uintptr_t /*wParam*/, intptr_t /*lParam*/) { return false; }
    virtual bool PostToMap(uint32_t /*msg*/, uintptr_t /*wParam*/, intptr_t /*lParam*/) { return false; }
    // Asks a Yes/No question over the main window; the window thread answers through
    // BRPCFlowRequests::Release(BRPCRequestSlot::Question, 1 yes / 0 no). False: not asked.
    virtual bool PostQuestion(const char* /*text*/, const char* /*caption*/) { return false; }

    // The main window's posting operations.
    virtual void BeginGameDisplay() {}
    virtual void RequestBgm(int /*track*/, bool /*loop*/) {}
    virtual void StopBgm() {}
    virtual void RefreshPhaseControls() {}
    virtual void DisableToolPhaseButtons() {}
    virtual void RefreshCountryStatus() {}
    virtual void RefreshConditionInfo() {}
    virtual void RefreshInfoPanelMap() {}
    virtual void RefreshTroopList() {}
    virtual void ShowTroopListCountry(int /*country*/) {}
    virtual void RefreshInfoPanelTroop() {}
    virtual void RefreshInfoPanelHex() {}
    // Hands a progress value to the think-progress window without a request.
    virtual void ForwardThinkProgress(int /*percent*/) {}

    // The main window is visible and not minimised.
    virtual bool IsMainWindowShown() { return false; }
    // The turn chime (sound 16).
    virtual void PlayChime() {}
    virtual bool IsChimePlaying() { return false; }
};
