#pragma once
// The info panel: the 208-pixel strip left of the map with the mini-map (and its view frame the
// player drags to scroll), the mini-map tabs, the layer and mark toggles, and the status, unit
// and hex sections. Everything is drawn into one panel bitmap that painting copies out. The
// panel changes no game state: its buttons post requests to the main window.

#include <array>
#include <cstdint>
#include <memory>

#include "framework/bitmap.h"
#include "framework/window.h"

class BRPCMainWindow;
class BRPCGame;
class kwCImageButton;

namespace BRPCPanelId {
constexpr int TabFirst = 1000;                            // 1000-1002: mini-map modes 0-2
constexpr int ReconFirst = 1004, TroopLayerFirst = 1009;  // five each
constexpr int JammingFirst = 1014, ZocFirst = 1017;       // three each
constexpr int First = 1000, Last = 1019;
}  // namespace BRPCPanelId

// What the status section shows, read from the game by the thread that owns it at the time:
// the game-flow thread reads it when it asks for a refresh, so the panel draws it later without
// touching the turn state the flow goes on writing.
struct BRPCPanelStatus {
    int turn = 0, phase = 0, current = 9, viewer = 8;
    int32_t funds = 0;
    int priceRate = 0;
    uint8_t sides = 0;  // the countries taking part, one bit each
};

class BRPCInfoPanelWindow : public kwCWindow {
public:
    explicit BRPCInfoPanelWindow(BRPCMainWindow& owner);
    ~BRPCInfoPanelWindow() override;

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    void SetHeight(int height);
    void BuildBackground(bool keep);
    void BeginGame();
    void EndGame();
    void BuildMiniMap();
    void DrawMiniMapCells();
    void DrawViewFrame();
    void SyncReconButtons();
    void SyncTroopLayerButtons();
    void SyncJammingButtons();
    void SyncZocButtons();
    // The view's top-left for a mini-map point, kept inside the map.
    void PointToViewOrigin(int x, int y, int& col, int& row) const;

    // Sections. DrawStatus() reads the game now; the refresh message carries a packed status.
    void DrawStatus();
    void DrawStatus(const BRPCPanelStatus& status);
    static BRPCPanelStatus ReadStatus(const BRPCGame& game);
    static void PackStatus(const BRPCPanelStatus& status, uintptr_t& wParam, intptr_t& lParam);
    static BRPCPanelStatus UnpackStatus(uintptr_t wParam, intptr_t lParam);
    static constexpr uintptr_t kPackedStatus = uintptr_t{1} << 63;  // set in a packed wParam
    void ShowTroop(int list, int index);
    void ShowHex(int col, int row);
    void ShowMoveType(bool onlyOnHex);
    // The modal detail sheet of the unit shown, when it is a present unit of lists 0-8.
    void OpenShownTroopDetail();

    // State, for tests and the main window.
    kwCBitmap* PanelBitmap() const { return panel_.get(); }
    kwCImageButton* Button(int id) const;
    int MiniMapMode() const { return mode_; }
    int Scale() const { return scale_; }
    int MiniMapX() const { return miniX_; }
    int MiniMapY() const { return miniY_; }
    int MiniMapWidth() const { return miniWidth_; }
    int MiniMapHeight() const { return miniHeight_; }
    bool IsDragging() const { return dragging_; }
    int ShownList() const { return shownList_; }
    int ShownIndex() const { return shownIndex_; }
    int ShownColumn() const { return shownCol_; }
    int ShownRow() const { return shownRow_; }
    // The rectangle of the last view frame in mini-map pixels (empty when none was drawn).
    const w32::RECT& ViewFrame() const { return frame_; }

    static constexpr int kWidth = 208;

private:
    void Open();
    void CreateButtons();
    void ViewArea(int topLeft[2], int size[2]) const;
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonUp();
    void Latch(int id, bool on);
    void Enable(int id, bool on);
    void SyncMask(int first, int count, unsigned mask);
    void InvalidatePanelRect(const w32::RECT& r);
    // The troop whose figures the unit section may show; null for none.
    const struct BRPCTroop* VisibleTroop(int list, int index) const;

    BRPCMainWindow& owner_;
    BRPCGame& game_;
    std::unique_ptr<kwCBitmap> panel_, strip_, cells_, view_;
    std::unique_ptr<kwCBitmap> statusBack_, unitBack_, hexBack_;
    int backHeight_ = 0;
    int mode_ = 0;
    int scale_ = 1;
    int miniX_ = 4, miniY_ = 4, miniWidth_ = 0, miniHeight_ = 0;
    bool dragging_ = false;
    int dragCol_ = 0, dragRow_ = 0;
    int shownList_ = -1, shownIndex_ = -1;
    int shownCol_ = -1, shownRow_ = -1;
    w32::RECT frame_{0, 0, 0, 0};
    std::array<kwCImageButton*, BRPCPanelId::Last - BRPCPanelId::First + 1> buttons_{};
};
