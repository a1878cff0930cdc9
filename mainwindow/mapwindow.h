#pragma once
// The hex map view: a child of the main window holding the map's surface set, the scroll state,
// the hex renderer (maprenderer.cpp), the map animations (mapanim.cpp) and the handshake with the
// game-flow thread through the map messages of game/request_window.h.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/dc.h"
#include "framework/display.h"
#include "framework/window.h"
#include "mainwindow/hextiles.h"
#include "mainwindow/main_messages.h"
#include "mainwindow/map_host.h"
#include "game/hexgeometry.h"
#include "mainwindow/mapgeometry.h"

class BRPCGame;
struct BRPCTroop;
struct BRPCEngagement;
class BRPCUnitMenu;
class BRPCTargetMenu;

// What the next left click on the map means while a command is active.
enum class BRPCMapCommandMode : int32_t {
    None = 0,
    FightTarget = 1,
    MergePartner = 2,
    SplitHex = 3,
    FireTarget = 4,
    BaseFireTarget = 5,
    DestroyTarget = 6,
    BridgeHex = 7,
    SupplierHex = 8,
    RepairTarget = 9,
    MoveDestination = 10,
    MoveConfirm = 11,
    TakeInHex = 12,
    ReleaseHex = 13,
    DropHex = 14,
    DropConfirm = 15,
};

// The questions the map asks the player during a command: the real message boxes and dialogs by
// default; tests answer them from a script.
class BRPCMapQuestions {
public:
    virtual ~BRPCMapQuestions() = default;
    // MessageBoxA's answer (IDOK, IDYES, IDNO).
    virtual int Ask(kwCWindow* owner, const char* text, const char* caption, unsigned type);
    // The attack preview; true when the player attacks (the attacker's arm is in the record).
    virtual bool PreviewAttack(kwCWindow* owner, BRPCGame& game, BRPCEngagement& engagement, int mode);
    // The production dialog at the hex; true when it ended with OK.
    virtual bool Produce(kwCWindow* owner, BRPCGame& game, BRPCMapHost& host, int col, int row);
    // The merge dialog for the acting unit and its partner (same list); true with the partner's
    // strength chosen.
    virtual bool Merge(kwCWindow* owner, BRPCGame& game, int list, int index, int partner, int col, int row,
                       int& strength);
    // The split dialog from the stop hex to the target hex; true with the split-off strength.
    virtual bool Split(kwCWindow* owner, BRPCGame& game, int list, int index, int col, int row, int targetCol,
                       int targetRow, int& strength);
    // The arm change dialog; true with a set other than the unit's own.
    virtual bool ChangeArms(kwCWindow* owner, BRPCGame& game, int list, int index, int& armSet);
    // Opens a popup menu at a screen point; the choice comes back to the owner as WM_COMMAND.
    virtual void TrackMenu(kwCWindow* owner, w32::HMENU menu, int x, int y);
};

namespace BRPCMsg {
constexpr uint32_t MapScrollTo = 1133;
constexpr uint32_t MapBlinkTroop = 1134;
constexpr uint32_t MapEndDisplay = 1140;
}  // namespace BRPCMsg

// Image slots of the map's surface set.
namespace BRPCMapSlot {
constexpr int LandBase = 0;   // + (c == 32): 0, 1
constexpr int LandBuild = 2;  // 2, 3
constexpr int Bridge = 4;     // 4, 5
constexpr int Fogged = 6;     // added to the three pairs above: 6-11
constexpr int Road = 12;      // 12, 13
constexpr int Beach = 14;     // 14, 15; fogged 16, 17
constexpr int Numbers = 18;
constexpr int Effect = 19;  // 19, 20
constexpr int Unit16 = 21, Unit16Acted = 22, Unit32 = 23;
constexpr int Civ16 = 24, Civ16Acted = 25, Civ32 = 26;
constexpr int Bomb = 27, MegaBomb16 = 28, MegaBomb32 = 29;
constexpr int Save1 = 30, Save2 = 31, Save7 = 32;
constexpr int Layers = 33, Outline32 = 34, Outline16 = 35;
constexpr int ScrollShift = 36;  // the scroll shift's work image, kept at the view's size
constexpr int Count = 37;
}  // namespace BRPCMapSlot

// The sheet files of slots 0-29 and 33-35, in slot order (null for the work images).
extern const char* const kMapSheetFiles[BRPCMapSlot::Count];

struct BRPCMapWindowSetup {
    kwCWindow* owner = nullptr;  // the parent window
    BRPCGame* game = nullptr;
    BRPCMapHost* host = nullptr;                 // null: a host that does nothing
    std::string sheetFolder;                     // empty: the program folder's bmp folder
    int x = -1, y = 0, width = -1, height = -1;  // -1: beside the info panel over the owner
    int screenWidth = 0, screenHeight = 0;       // 0: the screen's size (the back buffer)
};

struct BRPCTerrainCell;
struct BRPCHexCell;
struct BRPCLand;

class BRPCMapWindow : public kwCWindow {
public:
    explicit BRPCMapWindow(const BRPCMapWindowSetup& setup);
    ~BRPCMapWindow() override;

    int OnMessage(kwCMessage* msg) override;

    // Surface set and window.
    void BuildSurfaces(int screenWidth, int screenHeight);
    void OnOwnerMoved();
    void OnOwnerResized(int width, int height);
    void Present();
    void DrawBackground();
    kwCDisplay* GetDisplay() const { return display_.get(); }

    // Geometry and scrolling.
    int CellSize() const;
    BRPCMapGeometry Geometry() const { return {CellSize(), scrollCol_, scrollRow_}; }
    BRPCViewPoint HexToPixel(int col, int row) const { return Geometry().HexToPixel(col, row); }
    BRPCHexPoint PixelToHex(int x, int y) const { return Geometry().PixelToHex(x, y); }
    void GetViewSize(int& cols, int& rows) const;
    void GetViewArea(int topLeft[2], int size[2]) const;
    bool IsHexInView(int col, int row) const;
    const w32::RECT& ViewRect() const { return view_; }
    int ScrollColumn() const { return scrollCol_; }
    int ScrollRow() const { return scrollRow_; }
    void CentreOnHex(int col, int row);
    void ScrollTo(uintptr_t packedHex);
    void Redraw();
    void UpdateScrollBars();
    void StartDisplay();
    void EndDisplay();
    bool IsDisplayActive() const { return displayActive_; }
    bool IsPresentingAllowed() const { return presentingAllowed_; }

    // Renderer.
    void DrawView();
    void RepaintHex(int col, int row);
    void DrawHexWithRowLabels(int col, int row);
    void DrawHex(int x, int y, int col, int row);
    bool IsHexFogged(int col, int row) const;
    void DrawSprite(int x, int y, int slot, const w32::RECT& src);
    void SaveToScratch(int x, int y, int slot, const w32::RECT& viewRect);
    void BeginBackDC();
    void EndBackDC();

    // Animations.
    void BlinkHex(int col, int row);
    void AnimateHexEffect(int col, int row, int list, int index);
    void AnimateExplosion(int col, int row, bool withSound, bool secondVariant);
    void AnimateDuelEffect(int col1, int row1, int col2, int row2);
    void AnimateAreaBlast(int col, int row);

    // Map interaction (mapinteract.cpp).
    void SetQuestions(BRPCMapQuestions* questions) {
        questions_ = questions ? questions : &defaultQuestions_;
    }
    void OnLeftClick(int x, int y);
    void OnProductionClick(int col, int row);
    void OnActionClick(int col, int row);
    bool ChooseUnitAtHex(int col, int row, int& kind, int& index);
    bool ChooseAttackTarget(int col, int row, int& list, int& index);
    bool ChooseFireTarget(int col, int row, int& kind, int& target);
    void RunTroopCommand(int command);
    void ConfirmFight(int list, int index);
    void ConfirmFire(int kind, int target);
    void ConfirmDestroy(int col, int row);
    void FinishCommand(int command, int a, int b);
    void FinishMoveOnly() { FinishCommand(0, 0, 0); }
    bool BeginMissileTargeting(int building);
    void FinishMissileLaunch(int kind, int target);
    void MarkDropHexes();
    void CancelCommand();
    // A choice of a popup menu (WM_COMMAND); the answer is the message's result.
    int OnCommand(int id);
    int OnCommand(kwCMessage* msg, int id, int code) override;
    // The hover over a hex: after two seconds the quick-troop window shows its units.
    void OnHover(int x, int y);
    // Copies the quick-troop window's area of the back buffer at view position (x, y) into dc.
    void CopyViewPixels(w32::HDC dc, int x, int y);
    bool IsUnitMenuOpen() const { return unitMenu_ != nullptr; }
    bool IsTargetMenuOpen() const { return targetMenu_ != nullptr; }
    bool IsCommandActive() const { return commandActive_; }
    BRPCMapCommandMode CommandMode() const { return commandMode_; }
    int CommandColumn() const { return commandCol_; }
    int CommandRow() const { return commandRow_; }
    // The troop command window while it exists (hidden during a target mode), else null.
    w32::HWND TroopCommandWindow() const;

    // Developer mode (devmode.cpp): the popup opened by a Shift + right click at client point
    // (x, y) over hex (col, row), and its commands on the hex under that point.
    void OnDevPopup(int col, int row, int x, int y);
    // Runs a developer command (40100-40131); false for any other id.
    bool OnDevCommand(int id);
    void DevPlaceTroop(int country);
    void DevSetStrength(int tenths);
    void DevSetFuel(int tenths);
    void DevWreckBuilding();

private:
    const BRPCTroop* ActingTroop() const;
    int HandleMapMessage(kwCMessage* msg);
    void OnScrollBar(bool vertical, w32::WPARAM wParam);
    void EndDrag();
    void ScrollChanged();

    // Renderer steps (maprenderer.cpp; those marked inline are made part of a hex's drawing there).
    void DrawOffMapHex(int x, int y);
    void DrawCell(int x, int y, int slot, int col, int row);
    // What every hex of one draw reads alike, looked up once a view or hex.
    struct HexRules {
        bool fog;    // the recon rule: hexes and units outside the viewer's sight are hidden
        bool stack;  // the stacking rule: a hex holds a unit in each layer
        bool zones;  // the viewer's zones (jamming, control) may be outlined
        int viewer;
    };
    HexRules CurrentHexRules() const;
    void DrawHexWith(const HexRules& rules, int x, int y, int col, int row);
    void DrawMarkedHex(const HexRules& rules, int x, int y, int col, int row);
    inline bool IsHexFoggedWith(const HexRules& rules, int col, int row) const;
    struct TroopDraw;
    inline TroopDraw TroopDrawOf(int list, int index) const;
    inline bool MaySeeWith(const HexRules& rules, const TroopDraw& unit) const;
    static inline bool IsPlainHex(const HexRules& rules, const BRPCTerrainCell& terrain,
                                  const BRPCHexCell& cell, uint16_t marks, const BRPCLand& land);
    struct PlainCells;
    PlainCells PreparePlainCells();
    bool DrawPlainCell(const PlainCells& p, bool fogged, int x, int y, int picture);
    const PlainCells* plain_ = nullptr;  // while a view is drawn
    struct HexDraw;                      // what one hex's layers read, looked up once
    struct DirectSheet;
    const DirectSheet* DirectFor(int slot);
    inline void DrawHexCell(int x, int y, int c, int slot, int left, int top);
    void DrawCellNow(int x, int y, int slot, const w32::RECT& src);
    void EmitSprite(int x, int y, int slot, const w32::RECT& src);
    void CopyToView(const w32::dd::CellBatch::Direct& d, int x, int y, const uint32_t* src,
                    ptrdiff_t srcStride, int w, int h, const uint32_t* key);
    void CopyWholeCell(const PlainCells& p, const w32::dd::CellBatch::Direct& k, int x, int y,
                       const uint32_t* src, ptrdiff_t srcStride, const uint32_t* key);
    void EndHexTile();
    void UnpackCodes(int count);
    bool QuickHexTile(int count);
    bool DrawHexTile(int count);
    inline void DrawTerrainLayer(const HexDraw& h);
    void DrawRiverLayer(const HexDraw& h);
    inline void DrawRoadLayer(const HexDraw& h);
    void DrawBuildingLayer(const HexDraw& h);
    void DrawBridge(const HexDraw& h);
    void DrawZoneLayer(const HexDraw& h);
    inline void DrawTroopLayer(const HexDraw& h);
    inline void DrawTroop(const HexDraw& h, const TroopDraw& t);
    void DrawNumber(int x, int y, int n);
    void DrawSmallMark(int x, int y, int which);
    void DrawMarkLayer(const HexDraw& h);
    bool LabelsShown() const;
    void DrawHexLabels(int x, int y, int col, int row, int pass);
    void DrawLabel(int x, int y, int col, const char* name, size_t nameBytes, bool stars, int size,
                   int colourIndex, int bytePixels, w32::COLORREF textColour);
    bool MaySee(int list, int index) const;
    // The unit of a list (0-8, 100-107) and slot; null for any other reference.
    const BRPCTroop* TroopAt(int list, int index) const;
    void MarkRowDirtyOutside(int row, int cols);
    bool ShiftView(int dx, int dy, int w, int h);

    // Animation steps (mapanim.cpp).
    void RedrawHex(int col, int row);
    void FramePause();
    void EnsureInView(int col, int row);
    w32::RECT HexRect(int col, int row) const;
    void PlayEffect(int id);

    // Interaction steps (mapinteract.cpp).
    void StartTroopMove(int list, int index);
    void OpenTroopCommand(int col, int row, bool afterMove, bool continued);
    void ShowTroopCommandAgain();
    void CloseTroopCommand();
    void EndCommandState();
    bool AfterMove() const;
    void MarkAndShow(const std::vector<BRPCHexPoint>& hexes);
    void MarkAndShowPairs(const std::vector<int32_t>& pairs);
    void ShowAtHex(int col, int row);
    void StartUnitOrBase(int kind, int index);
    void OpenUnitMenu(int col, int row, const std::vector<uint32_t>& units,
                      const std::vector<uint32_t>& carried);
    void OpenTargetMenu(int col, int row, const std::vector<uint32_t>& entries);
    void OpenLoadMenu(const std::vector<uint32_t>& units, const std::vector<uint32_t>& stowed);
    void CloseMenus();
    void PrepareCommand(int command);
    void KillHoverTimer();
    void OnHoverTimer();
    // The game-flow thread changes the game between its waits, so a view the player scrolls
    // while the computer moves is drawn at the flow's next wait (looked for on a timer).
    bool CanReadGame() const;
    void DrawScrolledView();
    void DrawOwedView();
    void SettleOwedView();
    void RefreshMoveCost(bool fromClick);

    BRPCGame& game_;
    BRPCMapHost* host_;
    BRPCMapHost noHost_;
    std::string sheetFolder_;
    std::unique_ptr<kwCDisplay> display_;
    std::array<std::array<int, 2>, BRPCMapSlot::Count> sheetSize_{};  // width, height of each slot
    // A sheet's pixels as the open run of cell draws gives them, asked for once per batch.
    struct DirectSheet {
        uint64_t generation = ~uint64_t{0};
        bool ok = false;
        w32::dd::CellBatch::Direct cells;
    };
    std::array<DirectSheet, BRPCMapSlot::Count> direct_{};
    // The cells of the hex being drawn, gathered to be drawn as one tile.
    struct PendingCell {
        int x, y, slot;
        w32::RECT src;
    };
    std::array<PendingCell, BRPCHexTileCache::kMaxCells> pending_{};
    int pendingCount_ = 0;
    bool gathering_ = false;
    // Within a view a hex's cells are kept as their codes while every cell so far can be part
    // of a tile (quickTile_).
    std::array<uint64_t, BRPCHexTileCache::kMaxCells> codes_{};
    bool quickTile_ = false;
    // The number of the tile each map hex was last drawn from: found again without the search.
    std::vector<int32_t> hexTiles_;
    int tileHex_ = -1;  // the map hex being gathered
    int tileX_ = 0, tileY_ = 0, tileSize_ = 0;
    BRPCHexTileCache tiles_;
    w32::RECT view_{0, 0, 0, 0};
    bool displayActive_ = false;
    int scrollCol_ = 0, scrollRow_ = 0;
    int lastCol_ = -1, lastRow_ = -1, lastCell_ = -1;
    int dragX_ = 0, dragY_ = 0, dragCol_ = 0, dragRow_ = 0;
    bool dragging_ = false;
    w32::HCURSOR savedCursor_ = nullptr;
    int frameWidth_ = 0, frameHeight_ = 0;
    w32::UINT wheelMessage_ = 0;
    bool presentingAllowed_ = true;
    bool viewOwed_ = false, owedFullView_ = false;
    w32::HDC backDC_ = nullptr;
    w32::HGDIOBJ savedFont_ = nullptr;
    int savedBkMode_ = 0;
    int backDCNesting_ = 0;

    // Command state of the map interaction.
    BRPCMapQuestions defaultQuestions_;
    BRPCMapQuestions* questions_ = &defaultQuestions_;
    bool commandActive_ = false;
    BRPCMapCommandMode commandMode_ = BRPCMapCommandMode::None;
    int commandCol_ = -1, commandRow_ = -1;
    bool dropChosen_ = false;
    int savedCommandCol_ = -1, savedCommandRow_ = -1;
    kwCWindow* troopCommand_ = nullptr;
    w32::HWND troopCommandHandle_ = nullptr;
    // The popup menu while it is open (deleted on WM_EXITMENULOOP) and what its choice means.
    std::unique_ptr<BRPCUnitMenu> unitMenu_;
    std::unique_ptr<BRPCTargetMenu> targetMenu_;
    bool loadMenuOpen_ = false, targetMenuOpen_ = false;
    // The hover timer and the hex it waits on.
    bool hoverArmed_ = false;
    int hoverCol_ = -1, hoverRow_ = -1;

    // The client point where the developer popup was opened.
    int devMenuX_ = 0, devMenuY_ = 0;
    bool DevPopupHex(int& col, int& row) const;
};
