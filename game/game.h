#pragma once
// The game object: the master data, the scenario being played with all its records, the map
// layers, the random pool and repaint grid, the statistics and the user's settings. One exists
// while the program runs. Later parts of the model add their members in their own groups below.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/environment.h"
#include "game/gameresources.h"
#include "game/hexgeometry.h"
#include "game/history.h"
#include "game/mapcells.h"
#include "game/masterdata.h"
#include "game/randompool.h"
#include "game/records.h"
#include "game/requests.h"  // game flow and requests
#include "game/rules.h"
#include "game/savegame.h"
#include "game/trooplists.h"
#include "rules/visibility_mask.h"
#include "rules/zoc_mask.h"
#include "rules/range_grids.h"      // movement ranges
#include "rules/battle_display.h"   // battles
#include "rules/engagement.h"       // battles
#include "rules/supply_services.h"  // production, reinforcements and resupply
#include "rules/movemode.h"         // move modes and next-troop selection
#include "rules/buildings.h"        // buildings, merge, split, engineering and jamming
#include "rules/pathmove.h"         // moving along a path
#include "rules/victory.h"          // victory, elimination and game end

struct BRPCScenarioData;   // game/scenario.h
class BRPCMoveRange;       // rules/move_range.h
class BRPCComputerPlayer;  // rules/flow_computer.h

class BRPCGameBase {
public:
    virtual ~BRPCGameBase() = default;
};

constexpr int kBriefingBytes = 8129;
constexpr int kMapHeaderBytes = 610;
constexpr int kMapHeaderWidth = 562;
constexpr int kMapHeaderHeight = 563;
constexpr int kNoCountry = 9;

// How a game object is brought up.
struct BRPCGameSetup {
    std::string programFolder;                  // master data, pictures, INI and save folders
    BRPCResourceProvider* resources = nullptr;  // null: no fonts or pictures
    bool loadMasterData = true;                 // false: empty master lists (fixtures fill them)
    bool useEnvironment = true;                 // false: defaults, nothing read or written
    bool createSaveFolders = true;
};

class BRPCGame : public BRPCGameBase, public BRPCMasterData {
public:
    explicit BRPCGame(const BRPCGameSetup& setup);
    ~BRPCGame() override;
    BRPCGame(const BRPCGame&) = delete;
    BRPCGame& operator=(const BRPCGame&) = delete;

    // Construction loads the master data (a missing essential file throws a new kwCError of
    // code 0 after its message), the shared pictures and the Environment settings, and creates
    // the save folders. Destruction writes the settings back.

    // ---- Lifetime hooks -------------------------------------------------------------------
    // Called first by the destructor while a game-flow thread may still exist: it must release
    // every wait and join the thread, so nothing it uses is freed under it.
    void SetFlowShutdownHook(std::function<void()> hook) { flowShutdown_ = std::move(hook); }
    const std::string& GetProgramFolder() const { return programFolder_; }

    // ---- Resources (fonts and shared pictures) --------------------------------------------
    kwCFont* GetFont(int i) const;
    kwCBitmap* GetSharedBitmap(int i) const;

    // Shared pictures and fonts
    // The scenario and ending pictures as new bitmaps owned by the caller: null when the
    // scenario has none, an empty bitmap when the stored image cannot be read.
    std::unique_ptr<kwCBitmap> CreateScenarioPicture() const;
    std::unique_ptr<kwCBitmap> CreateEndingPicture() const;

    // ---- Settings -------------------------------------------------------------------------
    BRPCEnvironment& Settings() { return settings_; }
    const BRPCEnvironment& Settings() const { return settings_; }
    void ReadEnvironment();
    void WriteEnvironment() const;

    // ---- Scenario header and texts --------------------------------------------------------
    uint8_t* GetBriefing() { return briefing_.data(); }
    uint8_t* GetMapHeader() { return mapHeader_.data(); }
    int MapWidth() const { return mapHeader_[kMapHeaderWidth]; }
    int MapHeight() const { return mapHeader_[kMapHeaderHeight]; }
    // Sets the map size in the header; false (nothing changed) beyond 16384 hexes.
    bool SetMapSize(int width, int height);
    bool IsOnMap(int col, int row) const {
        return col >= 0 && row >= 0 && col < MapWidth() && row < MapHeight();
    }
    int HexIndex(int col, int row) const { return col + row * MapWidth(); }
    // Copies the 8129-byte briefing and terminates each text field.
    void CopyBriefing(uint8_t* buffer) const;

    // ---- Campaign state -------------------------------------------------------------------
    bool IsCampaign() const { return campaign_ == 1; }
    void SetCampaign(int flag, int scenarioCount) {
        campaign_ = flag;
        campaignScenarios_ = scenarioCount;
    }
    int GetCampaignScenarioCount() const { return campaignScenarios_; }

    // ---- Countries and troops -------------------------------------------------------------
    BRPCTroop* GetTroop(int list, int slot) { return troops_.Get(list, slot); }
    const BRPCTroop* GetTroop(int list, int slot) const { return troops_.Get(list, slot); }
    BRPCTroopLists& Troops() { return troops_; }
    const BRPCTroopLists& Troops() const { return troops_; }
    BRPCCountry& GetCountry(int i) { return countries_[i]; }
    const BRPCCountry& GetCountry(int i) const { return countries_[i]; }
    BRPCCivilianSettings& Civilians() { return civilians_; }
    int CountTroops(int list) const;
    int CountTroopsOnMap(int list) const;
    int GetTroopLimit(int side) const;
    const BRPCWeapon& TroopWeapon(const BRPCTroop& t) const { return GetWeapon(t.weapon); }
    bool AreTroopWeaponsAvailable() const;
    void RefillAllTroops();
    void ClampTroopsToWeapons();
    // Full strength of a troop: machines x machine strength of its weapon.
    int FullStrength(const BRPCTroop& t) const;

    // ---- Rules in force -------------------------------------------------------------------
    BRPCRules& RulesInForce() { return rules_; }
    int GetRule(int i) const;
    int GetRuleRaw(int i) const { return rules_.GetRule(i); }

    // ---- Alliances ------------------------------------------------------------------------
    bool IsAllied(int a, int b) const;
    bool IsUserCountry(int i) const;
    bool IsOnHumanSide(int a) const;
    int GetAllianceMask(int a) const;

    // ---- Places and objectives ------------------------------------------------------------
    BRPCPlace& GetPlace(int i) { return places_[i]; }
    void ClearPlaces();
    bool IsPlaceUsed(int i) const { return places_[i].IsUsed(); }
    int CountPlaces() const;
    int AddPlace(const BRPCPlace& place);
    void CollectObjectiveHexes(std::vector<BRPCHexPoint>& points) const;
    void CollectEvacuationGoals(std::vector<BRPCHexPoint>& points) const;

    // ---- Buildings and pillboxes ----------------------------------------------------------
    std::vector<BRPCBuilding>& Buildings() { return buildings_; }
    std::vector<BRPCPillbox>& Pillboxes() { return pillboxes_; }
    BRPCBuilding& GetBuilding(int i) { return buildings_[i]; }
    const BRPCBuilding& GetBuilding(int i) const { return buildings_[i]; }
    // The building standing on a hex: its index, -1 when none (also off the map or for a cell
    // naming no building of the list).
    int BuildingIndexAt(int col, int row) const;
    BRPCBuilding* BuildingOnHex(int col, int row) {
        const int b = BuildingIndexAt(col, row);
        return b < 0 ? nullptr : &buildings_[b];
    }
    const BRPCBuilding* BuildingOnHex(int col, int row) const {
        const int b = BuildingIndexAt(col, row);
        return b < 0 ? nullptr : &buildings_[b];
    }
    BRPCPillbox& GetPillbox(int i) { return pillboxes_[i]; }
    const BRPCLand& BuildingLand(const BRPCBuilding& b) const { return GetLand(b.terrain); }

    // ---- Turn state -----------------------------------------------------------------------
    BRPCTurnState& TurnState() { return turn_; }
    const BRPCTurnState& TurnState() const { return turn_; }
    int GetCurrentCountry() const { return turn_.current; }
    int GetLeadCountry() const { return turn_.leadCountry; }

    // ---- Map layers and occupancy ---------------------------------------------------------
    BRPCTerrainCell& TerrainAt(int col, int row) { return map_.terrain[HexIndex(col, row)]; }
    const BRPCTerrainCell& TerrainAt(int col, int row) const { return map_.terrain[HexIndex(col, row)]; }
    BRPCHexCell& CellAt(int col, int row) { return map_.cells[HexIndex(col, row)]; }
    const BRPCHexCell& CellAt(int col, int row) const { return map_.cells[HexIndex(col, row)]; }
    uint16_t& MarkAt(int col, int row) { return map_.marks[HexIndex(col, row)]; }
    BRPCMapLayers& MapLayers() { return map_; }

    bool GetTroopAtHex(int col, int row, int layer, BRPCHexTroop& out) const;
    void SetHexTroop(int col, int row, int layer, int listWord, int index);
    int CollectTroopsAtHex(int col, int row, std::vector<BRPCHexTroop>& out) const;
    int CollectStowedTroops(int col, int row, std::vector<BRPCHexTroop>& out) const;
    bool IsTroopAtHex(int col, int row, int layer) const;
    bool IsTroopStandingAt(int col, int row, int layer, int list, int index) const;
    // Empties the hex's slot on the layer only when that troop holds it: a troop that stopped on
    // a hex another holds (a carrier, a building it stows in) never takes the holder's slot away.
    void ClearHexTroopOf(int col, int row, int layer, int list, int index);
    bool IsOtherTroopAtHex(int col, int row, int layer, int list, int index) const;
    // The two below ask the recon grids (defined with the recon rules).
    bool IsVisibleOtherTroopAtHex(int col, int row, int layer, int list, int index) const;
    bool IsVisibleTroopAtHex(int col, int row, int country) const;
    bool IsEnemyTroopAtHexLayer(int col, int row, int layer, int country) const;
    bool IsEnemyTroopAtHex(int col, int row, int country) const;
    bool IsFriendlyTroopAtHex(int col, int row, int layer, int country) const;
    bool IsFriendlyTroopOnLayer(int col, int row, int layer, int country) const;
    bool IsFriendlyTroopAdjacent(int col, int row, int layer, int country) const;
    bool IsEnemyTroopAdjacent(int col, int row, int country) const;
    int GetPlaceIndexAtHex(int col, int row) const;
    int FindPillbox(int col, int row) const;
    bool HexHasLandBit2(int col, int row) const { return HexHasLandBit(col, row, kLandVtol); }
    bool HexHasLandBit3(int col, int row) const { return HexHasLandBit(col, row, kLandTransportHelicopter); }
    bool HexHasLandBit4(int col, int row) const { return HexHasLandBit(col, row, kLandParatroops); }
    bool HexHasLandBit(int col, int row, uint8_t mask) const;
    // The neighbour of a hex on this map, (-1, -1) off the map.
    BRPCHexPoint Neighbor(int col, int row, int dir) const {
        BRPCHexPoint p;
        return GetHexNeighbor(p, col, row, dir, MapWidth(), MapHeight());
    }
    // The facts of a hex that decide whether a transport of a country may load there.
    BRPCLoadHexFacts GetLoadHexFacts(int col, int row, int country) const;

    // ---- Buildings and forces of a country ------------------------------------------------
    int CountOwnedBuildings(int country) const;
    int GetBuildingIncome(int country) const;
    int GetForceValue(int country) const;

    // ---- Country tests --------------------------------------------------------------------
    bool IsLeadCountry(int country) const { return country == turn_.leadCountry; }
    bool IsOnLeadSide(int country) const;
    bool IsComputerTurn() const { return !IsUserCountry(turn_.current); }
    void ResetCountryThinkState(int country);

    // ---- Game-wide unit queries and the popup hex list ------------------------------------
    bool HasNoPlacedTroops() const;
    bool HasNoStowedTroops() const;
    bool CanMergeWith(int list, int index, int list2, int index2) const;
    void ClearPopupHexes() { popupHexes_.clear(); }
    int AddPopupHex(int col, int row);
    bool GetPopupHex(int index, int& col, int& row) const;

    // ---- Troop order ----------------------------------------------------------------------
    void BuildTroopOrder(int side, int key, int reverse);
    const std::vector<int32_t>& GetTroopOrder(int side) const { return troopOrder_[side]; }

    // ---- Random ---------------------------------------------------------------------------
    int Random(int a, int b) { return random_.Draw(a, b); }
    BRPCRandomPool& RandomPool() { return random_; }

    // ---- Repaint --------------------------------------------------------------------------
    // A new grid of the current map size, all marked.
    void CreateDirtyHexGrid();
    BRPCDirtyHexGrid* DirtyHexes() { return dirty_.get(); }
    void MarkHexDirty(int col, int row) {
        if (dirty_) dirty_->Mark(col, row);
    }

    // ---- Statistics history ---------------------------------------------------------------
    void PushHistoryRecord(const BRPCHistory& record) { history_.push_back(record); }
    BRPCHistory* GetHistory(int turn) { return &history_[turn]; }
    int GetHistoryCount() const { return static_cast<int>(history_.size()); }
    void ClearHistory() { history_.clear(); }
    void HistoryMoveBuilding(int newOwner1, int terrain, int oldOwner1, int withIncome, int oldTerrain);
    void HistoryLoseIncome(int owner1, int terrain);
    void HistoryAddIncome(int owner1, int terrain);
    void HistoryAddKills(int country, int machines);
    void HistoryAddLosses(int country, int weapon, int machines);
    void HistoryCountTroops();
    // The record a turn starts with: buildings, income, units and force of each country in play.
    BRPCHistory MakeInitialHistory() const;
    bool statsChanged = false;

    // ---- Objectives of the rules ----------------------------------------------------------
    uint8_t objectiveEvents = 0;  // bit 1 capital, 2 target lost, 4 troop destroyed, 8 delivered
    uint8_t causeCountry = 0xFF;  // side written by the battle, 0xFF none

    // ---- Map display toggles --------------------------------------------------------------
    int smallMap = 0;
    uint8_t hexFrame = 0;
    uint8_t reconLayersShown = 0xFF;
    uint8_t troopLayersShown = 0xFF;
    uint8_t jammingShown = 7;
    uint8_t zocShown = 7;

    // ---- Computer player ------------------------------------------------------------------
    int computerTroop = 0;

    // ---- Saved games ----------------------------------------------------------------------
    // Writes the game to path through a temporary file renamed over it. False on failure (the
    // file error shown, an old file left whole); only a save that succeeded, with remember = 1,
    // makes path the save path (the default of the next save). gameSaved is left alone: the
    // player's save commands set it, an autosave must not.
    bool SaveToFile(const std::string& path, int remember);
    // The version-8 file image; the view position is fetched from the view-area source first.
    void WriteSave(std::vector<uint8_t>& out);
    // False when the file is missing, unreadable or refused, with the reason shown naming the
    // file; the game is then unchanged.
    bool LoadFromFile(const std::string& path);
    // Reads a saved game's file and checks it whole without touching the game, so that a caller
    // can keep the running game when the file is refused. False with the reason shown, as above.
    bool ReadSaveFile(const std::string& path, std::vector<uint8_t>& bytes);
    // Shows why the file at path could not be loaded: the not-found message when it is missing,
    // else the file read error captioned with the path (unreadable or damaged contents).
    void ShowLoadFailure(const std::string& path);
    // Takes a whole saved-game image of versions 0-8; false, and the game unchanged, when the
    // image is refused.
    bool ReadSave(const uint8_t* data, size_t size);
    // The load dialog's preview of a file; does not touch the running game.
    bool ReadSavePreview(const std::string& path, const BRPCSavePreviewBuffers& buffers) const;
    static int GetSaveVersion(const uint8_t* magic) { return GetSaveVersionOfMagic(magic, kSaveMagicBytes); }
    const std::string& GetSavePath() const { return savePath_; }
    // The default of the next save (empty: none); a new game clears it.
    void SetSavePath(std::string path) { savePath_ = std::move(path); }
    // A new game has no file yet: the next save asks for one.
    void ClearSavePath() { savePath_.clear(); }
    // Answers the map window's view position (unset: 0, 0).
    void SetViewAreaSource(std::function<void(int& col, int& row)> source) {
        viewSource_ = std::move(source);
    }
    // The campaign state's fields kept besides the flag, stage and scenario count.
    BRPCCampaignState& CampaignState() { return campaignState_; }
    int GetCampaignStage() const { return campaignStage_; }
    void SetCampaignStage(int stage) { campaignStage_ = stage; }
    std::vector<uint8_t>& CampaignFileImage() { return campaignFile_; }
    bool gameSaved = false;

private:
    void CommitSave(BRPCSavedGame& s);
    void CommitSaveFog(const BRPCSavedGame& s);
    void UpgradeSave(int version);
    void WriteSaveFog(LeWriter& w) const;
    std::string savePath_;
    std::function<void(int&, int&)> viewSource_;
    BRPCCampaignState campaignState_{};

public:
    // ---- Scenario file and reset ----------------------------------------------------------
    // Loads a map file or a scenario image (a campaign stage). A file that is refused leaves
    // the game unchanged; false then, true when the scenario is in place at turn 0.
    bool LoadScenarioFile(const std::string& path);
    bool LoadScenarioImage(const uint8_t* image, size_t size);
    // Resets the game and takes a checked scenario, then FinishScenarioLoad.
    bool CommitScenario(BRPCScenarioData& data);
    // Whether every cell and unit of a parsed scenario names master records that exist: 0 yes,
    // 1 a terrain index, 2 a weapon missing or not available.
    int CheckScenarioMasterData(const BRPCScenarioData& data) const;
    void ResetScenario();
    bool FinishScenarioLoad();
    void BuildBuildingList();
    void MarkCoastHexes();
    void IndexPlaces();
    void RebuildHexIndex(int keepStowSlots);
    void CountObjectiveUnits();
    void CountSideObjectives(int side, int& important, int& machines) const;
    void ComputeCapitalAndHqMasks();
    // The scenario and ending pictures as whole BMP file images (empty when absent).
    const std::vector<uint8_t>& GetScenarioPictureBytes() const { return scenarioPicture_; }
    const std::vector<uint8_t>& GetEndingPictureBytes() const { return endingPicture_; }
    int savedViewCol = 0;  // map view position kept with the scenario
    int savedViewRow = 0;

private:
    // shown (when given) is set when the refusal has shown its own message.
    bool AcceptScenario(BRPCScenarioData& data, bool* shown = nullptr);
    bool LoadScenarioData(BRPCScenarioData& data, bool* shown);
    void ConvertScenarioCountries(const BRPCScenarioData& data);
    void ConvertScenarioCells(const BRPCScenarioData& data);
    std::vector<uint8_t> scenarioPicture_;
    std::vector<uint8_t> endingPicture_;

public:
    // ---- Recon, zones of control, jamming and hex marks -----------------------------------
    // The grids, built for the current map by CreateSpatialGrids after every load.
    void CreateSpatialGrids();
    BRPCVisibilityMask& Visibility() { return visibility_; }
    const BRPCVisibilityMask& Visibility() const { return visibility_; }
    BRPCZocMask& Zoc() { return zoc_; }
    const BRPCZocMask& Zoc() const { return zoc_; }
    BRPCJammingMask& Jamming() { return jamming_; }
    const BRPCJammingMask& Jamming() const { return jamming_; }
    void RecomputeVisibility();
    void RefreshVisibilityForActing();
    void RefreshVisibilityOfEnemies();
    void AddAllBuildingSight();
    void AddBuildingSight(int building);
    void AddListSight(int list);
    void AddTroopSight(int col, int row, int list, int index);
    bool IsTroopSeenBy(int viewer, int list, int index) const;
    bool IsTroopSeenAt(int viewer, int list, int index, int col, int row) const;
    void RecomputeZocAndJamming();
    void MarkTroopZoc(int list, int index);
    void ClearJammedByCountry(int country);
    void SetHexMark(int col, int row, uint16_t bits);
    void ClearHexMark(int col, int row, uint16_t bits);
    void ClearMarksEverywhere(uint16_t bits);
    void MarkBattleHex(int col, int row, int attacker, int defender);
    int battleHexAttacker = 0;  // packed sides of the battle in progress, for the map's effect
    int battleHexDefender = 0;
    // The per-side grids of the movement ranges; every change the ranges read invalidates them.
    BRPCRangeGrids& RangeGrids() const { return rangeGrids_; }
    void InvalidateRangeGrids() const { rangeGrids_.Invalidate(); }

private:
    static uint16_t SightAllianceMask(const void* game, int side);
    void AddSightPasses(int side, int col, int row, const int (&radius)[kVisibilityLayers]);
    BRPCVisibilityMask visibility_;
    BRPCZocMask zoc_;
    BRPCJammingMask jamming_;
    mutable BRPCRangeGrids rangeGrids_;

public:
    // ---- Battles and command availability -------------------------------------------------
    // The current engagement and each side's critical-hit byte of the battle being resolved.
    BRPCEngagement engagement{};
    uint8_t criticalHit[2] = {0, 0};
    // Resolves the current engagement (every exit clears the battle-in-progress flag).
    void ExecuteFight();
    void ExecuteFightThunk() { ExecuteFight(); }
    // The windows' side of a battle; null: a stand-in that shows nothing.
    void SetBattleServices(BRPCBattleServices* services) { battleServices_ = services; }
    BRPCBattleServices& BattleServices();
    BRCVFightRecord fightRecord{};  // rewritten by every battle shown with the animated scene
    // Read and set by both threads (a battle of the computer player, the window's stop and close).
    std::atomic<uint8_t> battleInProgress{0};
    std::atomic<uint8_t> stopRequestedInBattle{0};
    std::atomic<uint8_t> closeRequestedInBattle{0};
    uint8_t computerActing = 0;     // the command runs on the game-flow thread
    uint16_t friendlyFireMask = 0;  // one bit per country hit by its own side's misfire
    // Attack permissions and command availability.
    bool CanAttackTroop(int list, int index, int col, int row, int targetList, int targetIndex, int mode,
                        bool ballisticOnly) const;
    bool CanDestroyBuildingAt(int country, int col, int row) const;
    bool CanBuildingMissileAttack(int building, int targetList, int targetIndex) const;
    // Bit n set for each troop command n (0-20) the troop may give acting at (col, row).
    int GetCommandMask(int list, int index, int col, int row, bool afterMove) const;
    int GetCommandMaskAfterMove(int list, int index, int col, int row) const;
    bool CanRunCommand(int list, int index, int col, int row, int command, bool afterMove) const;
    bool CanFight(int list, int index, int col, int row, bool afterMove) const;
    bool CanFireMissile(int list, int index, int col, int row, bool afterMove) const;
    bool CanOccupy(int list, int index, int col, int row) const;
    bool CanTransform(int list, int index, bool afterMove) const;
    bool CanDestroy(int list, int index, int col, int row, bool afterMove) const;
    bool CanJam(int list, int index) const;
    bool CanRepair(int list, int index, int col, int row) const;
    bool CanMerge(int list, int index, int col, int row) const;
    bool CanSplit(int list, int index, int col, int row) const;
    bool CanStow(int list, int index, int col, int row) const;
    bool CanBoardAt(int list, int index, int col, int row) const;
    bool CanAirborneDrop(int list, int index) const;
    bool CanChangeArms(int list, int index, int col, int row, bool afterMove) const;
    bool CanBuildBridge(int list, int index, int col, int row) const;
    bool CanBuildPillbox(int list, int index, int col, int row) const;
    bool CanSupplyCommand(int list, int index, int col, int row) const;
    bool CanDisband(int list, int index, bool afterMove) const;
    bool CanTakeInCivilians(int list, int index, int col, int row) const;
    bool CanReleaseCivilians(int list, int index, int col, int row) const;
    bool CanEndAction(int list, int index, int col, int row) const;
    bool CanTroopAct(int list, int index, bool ignoreActed) const;
    bool IsInterceptableAt(int col, int row, int list, int index) const;
    // Target collectors: hexes as (column, row) pairs; carriers as index x 65536 + list.
    void CollectDestroyTargets(std::vector<int32_t>& out, int list, int index, int col, int row) const;
    void CollectRepairTargets(std::vector<int32_t>& out, int list, int index, int col, int row) const;
    bool CollectMergeTargets(std::vector<int32_t>& out, int list, int index, int col, int row) const;
    bool CollectSplitHexes(std::vector<int32_t>& out, int list, int index, int col, int row) const;
    int CollectDropHexes(int list, int index, int col, int row, std::vector<int32_t>& out) const;
    void CollectCarriersAt(std::vector<int32_t>& out, int list, int index, int col, int row) const;
    bool CanBuildingResupply(int list, int index, int col, int row) const;
    bool HasSupplierAt(int list, int index, int col, int row) const;
    int GetMoveCost(int col, int row, int moveType) const;
    int BuildingCount() const { return static_cast<int>(buildings_.size()); }
    const BRPCPillbox& PillboxAt(int i) const { return pillboxes_[i]; }
    // The range of the command being prepared (merge and split reach), null none.
    const BRPCMoveRange* currentMoveRange = nullptr;

private:
    BRPCBattleServices* battleServices_ = nullptr;
    std::unique_ptr<BRPCBattleServices> battleStandIn_;

public:
    // ---- Production, reinforcements and resupply ------------------------------------------
    // The windows' side of production, reinforcements and replenishment; null: a stand-in.
    void SetSupplyServices(BRPCSupplyServices* services) { supplyServices_ = services; }
    BRPCSupplyServices& SupplyServices();
    // Production categories allowed at a hex for a country (bits of GetWeaponCategory), 0 none.
    uint16_t GetProductionMask(int col, int row, int country) const;
    // The new troop's slot, or -1 (nothing charged) when it cannot be produced or placed.
    int ProduceTroop(int col, int row, int country, int weapon, bool intoBuilding);
    // The first free slot below the list's count, -1 none.
    int FindFreeTroopSlot(int list) const;
    // A free slot of the list, or the one past its count (the count grows); -1 when it is full.
    int TakeTroopSlot(int list);
    // A fresh troop of the weapon on (col, row) in a slot taken from the country's list: the
    // weapon's name, full strength, its fixed arm set. Its slot, or -1 when the list is full.
    int StartNewTroop(int country, int weapon, int col, int row);

    // ---- Developer mode (rules/devmode.cpp) -----------------------------------------------
    // The INI switch NIGHTS_FALL of "Environment" reads exactly "TRUE"; read at every call.
    static bool IsDeveloperMode();
    // A new unit of the weapon for the country on the hex, free of cost, not marked as having
    // acted. False when the country is at its unit limit or its list is full, the terrain is
    // impassable for the weapon, or the hex's slot for the weapon's layer is taken.
    bool PlaceNewTroop(int col, int row, int country, int weapon);
    // Every unit on the hex (all layers with rule 17, else the ground slot): strength to tenths
    // of full (at least 1), fuel to tenths of the loadout's full fuel (0 allowed).
    void SetHexTroopsStrength(int col, int row, int tenths);
    void SetHexTroopsFuel(int col, int row, int tenths);
    // The building on the hex loses its durability (a capital keeps 1), its stowed units are
    // destroyed, and under rule 24 it becomes neutral. False when the hex has no building.
    bool WreckBuildingAt(int col, int row);
    void UpdateHomeHex(int country);
    BRPCHexPoint FindHomeHex(int country);
    BRPCHexPoint FindHeadquartersHex(int country) const;
    BRPCHexPoint GetHomeHex(int country) const;
    // Movement cost from the country's home hex, -1 unreachable (maps built on demand).
    int GetHomeDistance(int country, int moveType, int col, int row);
    void RefreshDistanceMaps() { FlushStaleDistanceMaps(); }
    void FlushStaleDistanceMaps();
    // Marks every country's distance maps stale (a game starts).
    void InvalidateDistanceMaps();
    int CollectHeadquarters(int country, std::vector<BRPCHexPoint>& out) const;
    void ArriveReinforcements(int country);
    void PlaceArrivedCargo(int list, int index, bool shown);
    // Resupply from a building, a carrier or a supply troop, paid under rule 8.
    void ServiceAtBuilding(int building, int list, int index);
    void ResupplyFromCarrier(int list, int index);
    void PaidRefuel(int list, int index);
    void PaidRearm(int list, int index, bool skipEngineering);
    void SupplyFromUnit(int list, int index, int supplier);
    int GetArmSetRefillCost(int list, int index, int armSet) const;
    void SupplyAllTroops();
    void ReplenishTroop(int list, int index);
    // From (col, row) troop (list, index) could supply a neighbouring troop of its list; or a
    // troop of its list on a neighbour could supply it there.
    bool CanSupplyAdjacent(int col, int row, int list, int index) const;
    bool HasAdjacentSupplier(int col, int row, int list, int index) const;

private:
    struct DistanceMaps {
        uint8_t valid = 0;
        std::array<std::vector<int>, kMoveTypeCount> maps;  // empty: not built
    };
    BRPCSupplyServices* supplyServices_ = nullptr;
    std::unique_ptr<BRPCSupplyServices> supplyStandIn_;
    std::array<DistanceMaps, kCountryCount> distanceMaps_;

public:
    // ---- Game flow and requests -----------------------------------------------------------
    // The requests and flow flags shared with the window thread.
    BRPCFlowRequests& Requests() { return requests_; }
    const BRPCFlowRequests& Requests() const { return requests_; }
    // The window side of the game-flow thread; null: no windows (every request answered at once).
    void SetFlowWindow(BRPCFlowWindow* window) { requests_.SetWindow(window); }
    // The computer player the flow runs; null: the stand-in that ends each phase at once.
    void SetComputerPlayer(BRPCComputerPlayer* player) { computerPlayer_ = player; }
    BRPCComputerPlayer& ComputerPlayer();
    // Writes an autosave; unset: SaveToFile without remembering the path.
    void SetAutosaveWriter(std::function<bool(const std::string&)> writer) {
        autosaveWriter_ = std::move(writer);
    }
    bool WriteAutosave(const std::string& path);
    // Start and stop of play, on the window thread.
    void StartGamePlay();
    // What the start does before the game-flow thread runs: the derived tables, the viewer and
    // the troop orders of the loaded game (a new one drops its sides that do not take part).
    void PrepareGamePlay();
    // The first start of a scenario (turn 0): the sides that do not take part leave the game.
    void PrepareNewGame();
    void StopGamePlay();
    bool RequestFlowStop();
    bool IsFlowFinished() const;
    // The game-flow thread has finished or waits in a request, which only the window thread
    // answers: the window thread may read the game now (and until it pumps messages).
    bool IsFlowQuiet() const;
    // Long waits of the flow thread and their answers from the window thread.
    bool WaitPlayerAction();
    void ReleasePlayerAction(int ok);
    bool WaitPlayerProduction();
    void ReleasePlayerProduction(int ok);
    void RequestPause() { requests_.pauseRequested = true; }
    bool IsPaused() const { return requests_.notificationsActive && requests_.pauseRequested; }
    int WaitWhilePaused();
    void Resume(int code);
    bool CanAcceptCommands() const;
    // Notifications; each waits until the window thread is done and answers whether
    // notifications are still active (false: the game was stopped).
    bool NotifyThinkProgress(int percent, bool wait);
    void ReleaseThinkProgress() { requests_.Release(BRPCRequestSlot::ThinkProgress, 0); }
    bool NotifyBlinkHex(int col, int row);
    bool NotifyHexEffect(int col1, int row1, int col2, int row2);
    bool NotifyExplosion(int col, int row, int kind, int sound);
    bool NotifyDuelEffect(int col1, int row1, int col2, int row2);
    bool NotifyAreaBlast(int col, int row);
    bool NotifyCentreHex(int col, int row);
    bool NotifyRepaintHex(int col, int row);
    void ReleaseMapNotify() { requests_.Release(BRPCRequestSlot::Map, 0); }
    // Inside the computer player: a wait that ended with notifications inactive ends the step.
    void ThrowIfNotificationsEnded() const;
    // Phase work of the rules, called by the flow thread (each does what the rules offer so far).
    void FlowMissilePhase(int country);
    void FlowIncomePhase(int country);
    void FlowRecoveryPhase(int country);
    void FlowSupplyPhase(int country);
    void FlowInterceptionPass(int country);
    void FlowEndOfTurnFuel(int side);
    void FlowStartPhaseRules(int country);
    // The game ended with a won campaign stage that has a successor (set by the flow thread).
    std::atomic<uint8_t> restartFlag{0};
    // Test hook: called by the flow thread before each phase handler (country, phase).
    std::function<void(int, int)> flowPhaseObserver;

private:
    BRPCFlowRequests requests_;
    std::unique_ptr<kwCThread> flowThread_;
    BRPCComputerPlayer* computerPlayer_ = nullptr;
    std::function<bool(const std::string&)> autosaveWriter_;

public:
    // ---- Move modes and next-troop selection ----------------------------------------------
    // The windows' side of the move modes; null: a stand-in that shows nothing.
    void SetMoveModeServices(BRPCMoveModeServices* services) { moveModeServices_ = services; }
    BRPCMoveModeServices& MoveModeServices();
    // The player's troop move: the range with zones of control, the path and waypoints.
    void BeginTroopMove(int list, int slot);
    void ShowMoveRange(int spent);
    // Cost to the hex from the last waypoint plus that waypoint's cost; -1 unreachable, 0
    // without a range.
    int GetPathCostTo(int col, int row) const;
    void AddWaypoint(int col, int row);
    void AppendPathPoint(int col, int row);
    void ClearPath();
    void UndoWaypoint(int& col, int& row);
    void EndTroopCommand();
    // A command of the troop list: no range and no marks.
    void BeginTroopListCommand(int list, int slot);
    void EndTroopListCommand();
    void BeginMissileLaunch(int building);
    // A missile from the acting base at a target (200 a building, 201 a pillbox, else a troop
    // list); false, nothing changed, when the base is invalid or its missile list is full.
    bool LaunchMissile(int targetKind, int target);
    void EndMissileLaunch();
    // The computer player lends its own range (or none); it is never deleted here.
    void BeginComputerAction(int list, int slot, BRPCMoveRange* range);
    void EndComputerAction();
    // The missile in slot of list 100 + country flies with a range of its own.
    void BeginMissileFlight(int country, int slot);
    void EndMissileFlight();
    void SelectNextReadyTroop();
    void SelectNextOwnBuilding();
    BRPCMoveRange* MoveRange() const { return moveRange_; }
    const std::vector<BRPCHexPoint>& MovePath() const { return movePath_; }
    std::vector<BRPCHexPoint>& MovePath() { return movePath_; }
    const std::vector<BRPCWaypoint>& Waypoints() const { return waypoints_; }
    uint16_t commandMode = 0;
    int actingList = 0;   // acting side: a troop's list, 200 a missile base, a missile's country
    int actingIndex = 0;  // acting slot, or the building index
    uint8_t interactionActive = 0;
    // The income of the current country's last income phase, kept for the income report.
    int32_t incomeForReport = 0;
    uint8_t rangeOwnedByComputer = 0;
    int computerMoveMode = 0;  // how the computer player's move picks its stop hex
    int normalBudget = 0;
    int fastBudget = 0;
    uint8_t moveIntercepted = 0;   // the path walk's interception flag
    uint8_t splitIntercepted = 0;  // the split-off part's interception flag
    int nextTroopCursor = -1;
    int nextBuildingCursor = -1;
    // One display batch: the panel's map, troop and hex sections, the map, the troop list,
    // the country status and the condition info; clears the battle flag on the way.
    void RefreshCommandViews();

private:
    struct MoveRangeDeleter {
        void operator()(BRPCMoveRange* range) const;
    };
    void ResetCommandState();
    void SetMoveRange(BRPCMoveRange* range, bool owned);
    void DeleteMoveRange();
    void MarkOnlyOrigin(int cost);
    void FinishRangeMarks();
    int ActingCountry() const;
    void EndCommand(uint16_t marks, int release, bool alwaysCheckEnd, bool clearMarks);
    BRPCMoveModeServices* moveModeServices_ = nullptr;
    std::unique_ptr<BRPCMoveModeServices> moveModeStandIn_;
    BRPCMoveRange* moveRange_ = nullptr;
    std::unique_ptr<BRPCMoveRange, MoveRangeDeleter> ownedMoveRange_;
    std::vector<BRPCHexPoint> movePath_;
    std::vector<BRPCWaypoint> waypoints_;

public:
    // ---- Buildings, merge, split, engineering and jamming ---------------------------------
    // The commands at the stop hex, for the acting troop (a missile impact: the missile of the
    // acting country). Every changed hex is marked in the dirty-hex grid.
    void OccupyBuilding();
    void DestroyAt(int col, int row, bool byMissile);
    void RepairBuilding(int col, int row);
    void RemovePillbox(int col, int row);
    void MergeTroops(int partnerList, int partnerIndex, int partnerStrength, bool fastMove);
    // The new troop's slot, or -1 (nothing changed) when the list is full or the strength
    // leaves nothing on either side.
    int SplitTroop(int col, int row, int strength, bool fastMove);
    void BuildPillbox();
    void BuildBridge(int col, int row);
    void JamArea();
    // The windows' side of the building notices; null: a stand-in that shows nothing.
    void SetWorksServices(BRPCWorksServices* services) { worksServices_ = services; }
    BRPCWorksServices& WorksServices();
    uint8_t splitAmbushed = 0;  // the split-off part's ambush flag, with the ambusher below
    int ambusherList = -1;
    int ambusherIndex = 0;

private:
    bool IsWorksNoticeShown(int country, int buildingOwner1);
    void TakeCapitalAsLargeCity(int building);
    void NeutraliseDroppedBuildings(const std::function<bool(int)>& takes);
    void DestroyStowedTroops(BRPCBuilding& b);
    void MarkTargetPlaceTaken(int col, int row);
    void DestroyBuildingAt(int building, int list, int index, int damage, bool byMissile);
    void DestroyPillboxAt(int col, int row, int list, int index, int damage, bool byMissile);
    void RemovePillboxBy(int col, int row, int list, int index);
    BRPCWorksServices* worksServices_ = nullptr;
    std::unique_ptr<BRPCWorksServices> worksStandIn_;

public:
    // ---- Troop state commands -------------------------------------------------------------
    // The executors that change the acting troop itself, called once the command's predicate
    // allowed it; each does nothing when its conditions fail. Every changed hex is marked in the
    // dirty-hex grid.
    void ResupplySelectedTroop();
    void ResupplySelectedTroopFrom(int col, int row);
    void DisbandSelectedTroop();
    void DisbandTroop(int list, int index);
    void ChangeArmsInPlace(int armSet);
    void ChangeArms(int armSet);
    void TransformTroop();
    // Target kind 200 a building, 201 a pillbox, otherwise a troop list. Refused (nothing
    // changed) without a loaded missile arm or a missile weapon, or with the missile list full.
    void FireTroopMissile(int targetKind, int target);
    void StowTroop();
    void LoadTroop(int carrierList, int carrierIndex);
    void TakeInCivilians(int col, int row);
    void ReleaseCivilians(int col, int row);
    // Destroys a troop and its cargo, counting the objective losses; never walks a cargo cycle.
    void DestroyTroop(int list, int index);
    void RemoveTroopSilently(int list, int index);
    void BreakAlliances(int country);
    void BreakCivilianAlliance(int country);

private:
    bool IsActingTroopReady() const;
    bool PayArmSet(int list, int index, int armSet);
    void PutTroopOnMap(int list, int index, int layer);
    void TakeTroopOffMap(int list, int index, int col, int row, int layer);
    void LeaveBuildingOrCarrier(int list, int index);
    void ClearTroopTree(int list, int index, bool countLosses);
    void CountTroopLoss(int list, const BRPCTroop& t);
    int PlaceNewMissile(int list, const BRPCTroop& missile);

public:
    // ---- Moving along a path --------------------------------------------------------------
    // The player's command for the acting troop: walks the planned path (traced here unless
    // pathReady), stopping before held hexes, at zones of control and where it is intercepted,
    // then runs the arrival. 0 when no path could be traced, else the arrival's result.
    int ExecuteTroopCommand(int col, int row, int command, int arg1, int arg2, bool pathReady);
    // Paced animation of the moving mark along hexes (at least 20 ms a step).
    void AnimateTroopMove(const std::vector<BRPCHexPoint>& hexes, int animation, bool keepMark);
    // Sets moveAmbushed and the ambusher when an unseen enemy next to the hex can hit the acting
    // troop there; clears it otherwise.
    void CheckAmbushAt(int col, int row);
    // The nearest troop that intercepts the acting troop (slot index) at its hex.
    bool FindInterceptor(int index, int& outList, int& outIndex) const;
    // False when a zone of control stops the acting troop on the hex.
    bool PassesZocAt(int col, int row) const;
    // Marks the path the acting troop would take to the hex (the hex alone when straight).
    void MarkPathPreview(int col, int row, bool straight);
    // The hex carries a range mark, or the command's target mark.
    bool IsRangeMarked(int col, int row) const {
        return (map_.marks[HexIndex(col, row)] & kMarkRangeBits) != 0;
    }
    bool IsTargetMarked(int col, int row) const { return (map_.marks[HexIndex(col, row)] & 0x0004) != 0; }
    // The ambusher's or interceptor's attack on the acting troop at its stop hex (the
    // interception flag set here first when the troop stands on an interceptable hex).
    void ResolveMoveEncounter();
    void SetPathMoveServices(BRPCPathMoveServices* services) { pathMoveServices_ = services; }
    BRPCPathMoveServices& PathMoveServices();
    uint8_t moveAmbushed = 0;  // the walk's ambush flag (ambusher in ambusherList/Index)
    int interceptCol = 0;      // the interception hex of the walk or of the split-off part
    int interceptRow = 0;

private:
    struct PathWalk {
        int walked = 0;  // path hexes walked (the stop hex last when the troop moved)
        BRPCHexPoint stop{0, 0};
        BRPCHexPoint blocking{-1, -1};
    };
    bool PreparePlannedPath(int col, int row, int command);
    PathWalk WalkPlannedPath(int list, int index, int command, int arg1 = 0, int arg2 = 0);
    void AnimatePlayerWalk(const PathWalk& walk, BRPCHexPoint from, int list, int index);
    void RepaintMovedHex(int col, int row, bool viaRequest);
    void AttackMover(int list, int index, int noticeCode);
    BRPCPathMoveServices* pathMoveServices_ = nullptr;
    std::unique_ptr<BRPCPathMoveServices> pathMoveStandIn_;

public:
    // ---- Computer player's move -----------------------------------------------------------
    // The computer player's command for the acting troop with the range BeginComputerAction
    // lent: it walks the traced path within its move points, stopping only where
    // computerMoveMode allows, never on a held hex (except a held target it can stow, change arms
    // or load at), at zones of control and where it is intercepted; then the arrival runs.
    // Nothing happens without a range or a path, nor for command 1 when IsValidFightOrder fails.
    void ExecuteAiTroopCommand(int col, int row, int command, int arg1, int arg2);
    // Command 1's target (list in the low, index in the high 16 bits of arg1) is a troop in play
    // and arg2 an arm slot.
    bool IsValidFightOrder(int arg1, int arg2) const;
    // The game's engagement of a valid command 1: the acting troop fights from (col, row) in the
    // mode given, with arm arg2, against the troop arg1 names.
    void PrepareOrderedFight(int col, int row, int mode, int arg1, int arg2);
    BRPCHexPoint computerTargetHex{-1, -1};  // the hex move mode 2 stops short of; (-1, -1) unset

private:
    bool TraceComputerPath(int col, int row);
    bool RejectsComputerStop(int col, int row) const;
    bool CanComputerStopOnHeld(BRPCHexPoint p, BRPCHexPoint target, int command, int arg1, int arg2) const;
    PathWalk WalkComputerPath(BRPCHexPoint target, int command, int arg1, int arg2);
    void AnimateComputerWalk(const PathWalk& walk, BRPCHexPoint from);
    void MarkLabelRowsDirty(int row);
    // Steps the player's and the computer player's moves share.
    bool FlagInterceptionAt(int col, int row, int list, int index);
    void ExamineSplitOff(BRPCHexPoint target, BRPCHexPoint stop, int list, int index, int arg1);
    int AddSightAlongPath(int count, int list, int index);
    void LiftTroopFrom(BRPCHexPoint hex, int layer, int list, int index);

public:
    // ---- Arrival at the stop hex ----------------------------------------------------------
    // Finishes the acting troop's action at its hex (where the walk left it): it leaves its
    // building or carrier, meets the ambusher or interceptor, burns the move's fuel (cost -1:
    // from the movement range), runs the command when it reached the target (col, row)
    // undisturbed, gets the acted flag, may crash for want of fuel, and is removed or delivered.
    // The result is that of marking the whole dirty-hex grid.
    int RunCommandAtDestination(int oldCol, int oldRow, int col, int row, int command, int arg1, int arg2,
                                int cost);
    // The computer player's command where the acting troop stands. For command 1 arg1 names the
    // target (list in the low 16 bits, index in the high 16 bits) and arg2 the attacker's arm;
    // a target or arm that names nothing refuses the command (nothing changes).
    void ExecuteCommandHere(int command, int arg1, int arg2);
    // The attacker fights from its own hex in mode 0 and the defender fires no counter: an
    // ambush, an interception, or the attack on a split-off part or a missile in flight.
    void AttackWithoutCounter(int attackerList, int attackerIndex, int defenderList, int defenderIndex);
    // The nearest troop that intercepts troop (list, index) where it stands; false when none.
    bool FindInterceptorOf(int list, int index, int& outList, int& outIndex) const;

private:
    void BuildEngagement(int attackerList, int attackerIndex, int defenderList, int defenderIndex);
    void LeaveForArrival(int oldCol, int oldRow, int col, int row, int command, int arg1, int arg2);
    int ArrivalRangeCost() const;
    bool BurnArrivalFuel(int cost);
    void PlaceActingTroop();
    bool HasNoPlaceAtHeldStop(int command) const;
    int RunArrivalCommand(int command, int arg1, int arg2, bool fastMove);
    void CrashForWantOfFuel(int splitOff);
    void SettleAfterArrival(int list, int index);

public:
    // ---- Campaign -------------------------------------------------------------------------
    // A campaign file held in memory while it is played; each stage is a scenario image in it.
    // A file that is refused (or whose first stage is refused) leaves the game unchanged.
    bool LoadCampaign(const std::string& path);
    // shown (when given) is set when a refusal has shown its own message.
    bool LoadCampaignImage(std::vector<uint8_t> image, bool* shown = nullptr);
    bool CheckCampaignStages(const std::vector<uint8_t>& image, int stages, bool* shown = nullptr);
    void ClearCampaign();
    // The stage after the current one exists in the campaign image.
    bool HasNextCampaignScenario() const;
    bool IsCampaignPlayerAlive() const;
    bool IsUserCountryPlaying() const;
    bool HasEnding() const { return briefing_[kBriefingBytes - 1] != 0; }
    void FindCampaignPlayer();
    // The player's troop list at the end of a stage, placed again in the next one.
    void CopyCarryOverTroops();
    void FreeCarryOverTroops() { carryOver_.clear(); }
    int GetCarryOverCount() const { return static_cast<int>(carryOver_.size()); }
    BRPCTroop* GetCarryOverTroop(int index);
    // Loads the next stage with the carried-over troops; false (the campaign left at its
    // current stage) when there is none or it is refused.
    bool LoadNextCampaignStage();
    void SwapCountrySlots(int a, int b);
    void PlaceCarriedOverTroops();

    // The restart into the next stage. The game-flow thread asks for it at the end of its run
    // loop and waits; the window thread replaces the stage's tables while answering, so it
    // never paints from tables being replaced, and the flow thread goes on in place (no thread
    // is created or joined).
    //
    // Game end (flow thread): a won stage that has a successor sets the restart flag and keeps
    // the player's troops for the carry-over; otherwise the flag is cleared. Answers the flag.
    bool PrepareCampaignRestart();
    // Flow thread, once its loop ended with the restart flag: asks the window thread for the
    // next stage (BRPCMsg::MainCampaignStage on the report request; without a main window the
    // stage is loaded here, nobody else reading the tables) and resumes play unless a stop came
    // in; true when the loop is to begin again. stopFlag is the thread's own stop flag.
    bool RestartCampaignInPlace(std::atomic<bool>& stopFlag);
    // The flow thread waits for the window thread to load the next stage.
    bool IsCampaignStageAsked() const { return requests_.IsWaiting(BRPCRequestSlot::CampaignStage); }
    enum class StageAnswer { NotAsked, Refused, Started };
    // Window thread, on BRPCMsg::MainCampaignStage: when the flow thread still waits for it,
    // loads the next stage (showBriefing runs once it is in place, and returns when the
    // briefing has closed), prepares play and answers the flow thread. NotAsked: nothing was
    // pending (a stop came first: nothing done), or a stop came during the briefing; the stop
    // ends the game. Refused: the stage could not be loaded, the flow thread ends and the game
    // is to be finished as after any game end.
    StageAnswer AnswerCampaignStage(const std::function<void()>& showBriefing);
    // The stage change itself: empties the finished stage's play state, loads the next stage
    // with the carried-over troops, shows the briefing and prepares play (StartGamePlay, which
    // leaves the running flow thread alone). False when there is no next stage or it is refused.
    bool ResumeCampaignStage(const std::function<void()>& showBriefing = {});

private:
    // Stops from outside and the flow thread's resumption after a restart exclude each other.
    bool ResumeFlowAfterRestart(std::atomic<bool>& stopFlag);
    // What stopping a game empties, without touching the flow thread.
    void ClearPlayState();
    std::vector<BRPCTroop> carryOver_;
    std::mutex flowStopMutex_;

public:
    // ---- Victory, elimination and game end ------------------------------------------------
    // Evaluates every victory and defeat condition after an objective event: removes defeated
    // countries, sets the result statuses and the game-over byte, and shows the game-end
    // notices when showNotices is set and the main window is shown.
    void CheckGameEnd(bool showNotices);
    bool HasIntactCapital(int country) const;
    // The country's capitals become large cities and change hands.
    void CapitalFalls(int country);
    // Hands the country's buildings to its heir (a country in play or no one), removes its
    // troops and missiles and marks it eliminated.
    void EliminateCountry(int country);
    int FindWinningCountry() const;
    int FindLosingCountry() const;
    int GetTransportTarget(int side) const;
    bool IsTransportAchieved(int side) const;
    bool IsTransportPossible(int side) const;
    // A transport troop on its goal hex is delivered and leaves the game; false otherwise.
    bool TryDeliverTransport(int list, int index);
    void DeliverCargoAtGoal(int list, int index);
    // The windows' side of the game-end notices; null: a stand-in that shows nothing.
    void SetVictoryServices(BRPCVictoryServices* services) { victoryServices_ = services; }
    BRPCVictoryServices& VictoryServices();

private:
    struct GameEndCheck;
    void CheckCapitals(GameEndCheck& c);
    void CheckUnitsGone(GameEndCheck& c);
    void CheckTransportFailures(GameEndCheck& c);
    void CheckTransportsDelivered(GameEndCheck& c);
    void CheckObjectives(GameEndCheck& c);
    void CountTargetPlaces(GameEndCheck& c) const;
    void CheckImportantUnits(GameEndCheck& c);
    void DecideObjectiveWinners(GameEndCheck& c);
    void CheckLastSideStanding(GameEndCheck& c);
    void ShowDefeatNotices(GameEndCheck& c);
    void DefeatCountry(GameEndCheck& c, int country, int status);
    int TransportSum(int side, const int16_t (&values)[kSideCount]) const;
    int FindCountryWithStatus(bool winning) const;
    int CapitalHeir(int country) const;
    void RemoveCountryTroops(int country);
    BRPCVictoryServices* victoryServices_ = nullptr;
    std::unique_ptr<BRPCVictoryServices> victoryStandIn_;

public:
    // ---- End of turn, interception pass and missile flight --------------------------------
    // Run by the game-flow thread for the current side. At the end of its turn the side's
    // aircraft in the air burn fuel (crashing when it runs out) and every troop and missile
    // loses its acted flag.
    void ConsumeEndOfTurnFuel(int side);
    // With rule 31, enemy interceptors attack the country's troops standing in their zones.
    void RunInterceptionPass(int country);
    // One flight step of missile `index` of list 100 + country; it strikes when it arrives, and
    // one whose target is gone or no longer seen is removed without a hit.
    void FlyMissile(int country, int index);
    // The missile's impact on its target; its record is zeroed afterwards. Throws
    // BRPCThinkProcActionExp{3} when the game was stopped during the repaint wait.
    void MissileHit(int country, int index);
    // The acting missile's step towards (col, row) within its move points: true when it stands
    // on or next to that hex afterwards.
    bool MoveMissile(int col, int row);

private:
    void CrashForLackOfFuel(int side, int index);
    void InterceptTroop(int country, int index, int interceptorList, int interceptorIndex);
    void EndMissileFuel(int country, int index, int fuelBefore);

private:
    // ---- Computer player's support scanners -----------------------------------------------
    // Home-distance maps of the sides above 7 (target country "none"): their home is the map
    // centre. Built on demand and dropped with the countries' maps.
    DistanceMaps centreDistanceMaps_;

private:
    void LoadResources();
    void CreateSaveFolders() const;
    bool IsInPlayCountry(int country) const;
    int TroopCountry(const BRPCHexTroop& t) const { return t.country; }
    int LayerSlot(int layer) const { return GetRule(17) ? layer : 0; }
    BRPCHistory* LastHistory() { return history_.empty() ? nullptr : &history_.back(); }

    std::string programFolder_;
    bool useEnvironment_;
    BRPCResourceProvider* resources_;
    std::function<void()> flowShutdown_;
    BRPCEnvironment settings_;

    int campaign_ = 0;
    int campaignStage_ = 0;
    int campaignScenarios_ = 0;
    std::vector<uint8_t> campaignFile_;

    std::array<uint8_t, kBriefingBytes> briefing_{};
    std::array<uint8_t, kMapHeaderBytes> mapHeader_{};

    std::array<BRPCCountry, kCountryCount> countries_{};
    BRPCCivilianSettings civilians_{};
    BRPCTroopLists troops_;
    BRPCTurnState turn_{};
    BRPCMapLayers map_;
    BRPCRules rules_{};
    std::array<BRPCPlace, kPlaceSlots> places_{};
    std::vector<BRPCBuilding> buildings_;
    std::vector<BRPCPillbox> pillboxes_;
    BRPCRandomPool random_;
    std::vector<BRPCHistory> history_;
    std::unique_ptr<BRPCDirtyHexGrid> dirty_;
    std::vector<int32_t> popupHexes_;
    std::array<std::vector<int32_t>, kSideCount> troopOrder_;
};

// Small globals that read the game object.
const char* GetDifficultyStars(int level);
int ComputeProductionCost(const BRPCWeapon& weapon, const BRPCCountry& country);
inline int GetPanelWidth() { return 208; }
// The music file of a code: 1-8 the anthem of country code - 1, 9-12 the fixed tracks, any other
// code the start track.
void GetBgmPath(const BRPCGame& game, int code, std::string& out);
inline int GetSeVolume(const BRPCGame& game) { return game.Settings().seVolume; }
// Campaign scaling of experience gains: (points + n - 1) / n for n scenarios, at least 1.
int ScaleCampaignExperience(const BRPCGame& game, int points);
