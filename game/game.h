#pragma once
// The game object: the master data, the scenario being played with all its records, the map
// layers, the random pool and repaint grid, the statistics and the user's settings. One exists
// while the program runs. Later parts of the model add their members in their own groups below.

#include <array>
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
#include "game/rules.h"
#include "game/trooplists.h"
#include "rules/visibility_mask.h"
#include "rules/zoc_mask.h"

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

private:
    static uint16_t SightAllianceMask(const void* game, int side);
    void AddSightPasses(int side, int col, int row, const int (&radius)[kVisibilityLayers]);
    BRPCVisibilityMask visibility_;
    BRPCZocMask zoc_;
    BRPCJammingMask jamming_;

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
