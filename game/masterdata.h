#pragma once
// The game's master data: terrain, weapon types, weapons, production types, rule classes,
// think routines and anthems, with their loaders and the questions asked of them. The game
// object derives from this class.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/anthem.h"
#include "game/land.h"
#include "game/producttype.h"
#include "game/ruleclass.h"
#include "game/think.h"
#include "game/weapon.h"

constexpr int kCountrySlots = 8;
constexpr int kMaxLands = 256;        // map cells hold terrain indexes as bytes
constexpr int kMaxWeaponTypes = 256;  // weapons hold weapon-type indexes as bytes

class BRPCMasterData {
public:
    BRPCMasterData();
    virtual ~BRPCMasterData() = default;

    // The folder the master files are read from and written to (the program folder unless
    // set otherwise).
    void SetDataFolder(const std::string& folder) { dataFolder_ = folder; }
    const std::string& GetDataFolder() const { return dataFolder_; }
    // folder + kind's sub-folder + name (see MakeDataPath).
    std::string DataPath(const char* name, int kind) const;

    // ---- Loading --------------------------------------------------------------------------
    // The three essential files: false when the file is missing or unreadable, with the
    // start-up message in LastLoadError().
    bool LoadLands();
    bool LoadWeaponTypes();
    bool LoadWeapons();  // after LoadWeaponTypes: weapons name their types
    void LoadProductTypes();
    void LoadUserProductTypes();
    void LoadThinkEntries();
    void LoadRuleClasses();
    void LoadAnthems();
    // All of them in the construction order; false at the first missing essential file.
    bool LoadMasterData();
    const std::string& LastLoadError() const { return lastLoadError_; }

    // The same from file bytes already in memory.
    void ReadLands(const std::vector<uint8_t>& bytes);
    void ReadWeaponTypes(const std::vector<uint8_t>& bytes);
    void ReadWeapons(const std::vector<uint8_t>& bytes);

    // ---- Terrain and weapons --------------------------------------------------------------
    int GetLandCount() const { return static_cast<int>(lands_.size()); }
    // An empty record outside the list; inline, as the map asks for a hex's terrain by the thousand.
    const BRPCLand& GetLand(int i) const {
        return i >= 0 && i < GetLandCount() ? lands_[size_t(i)] : EmptyLand();
    }
    int GetWeaponTypeCount() const { return static_cast<int>(weaponTypes_.size()); }
    const BRPCWeaponType& GetWeaponType(int i) const;
    int GetWeaponCount() const { return static_cast<int>(weapons_.size()); }
    const BRPCWeapon& GetWeapon(int i) const {
        return i >= 0 && i < GetWeaponCount() ? weapons_[size_t(i)] : EmptyWeapon();
    }
    // The weapon a weapon transforms into, or null.
    const BRPCWeapon* GetTransformWeapon(const BRPCWeapon& w) const;
    // Movement cost of a terrain for a movement type, with a road on the hex: the road's cost
    // replaces the terrain's when it is non-zero and the terrain is impassable or dearer
    // (open terrain, kinds below 10, only). 0 impassable.
    int GetLandMoveCost(int land, bool road, int moveType) const;

    // Special terrain indexes.
    int GetRiverLand() const { return riverLand_; }
    int GetDeepRiverLand() const { return deepRiverLand_; }
    int GetFrozenRiverLand() const { return frozenRiverLand_; }
    int GetSnowfieldLand() const { return snowfieldLand_; }
    int GetShallowsLand() const { return shallowsLand_; }
    int GetSeaLand() const { return seaLand_; }
    int GetPillboxLand() const { return pillboxLand_; }
    int GetWastelandLand() const { return wastelandLand_; }
    int GetRoadLand() const { return roadLand_; }
    int GetLargeCityLand() const { return largeCityLand_; }  // -1 when there is none
    int GetBridgeLand() const { return bridgeLand_; }
    int GetMissileBaseLand() const { return missileBaseLand_; }
    int GetMountainLand() const { return mountainLand_; }
    int GetSnowMountainLand() const { return snowMountainLand_; }
    int GetBridgePicture() const { return bridgePicture_; }

    // ---- Production types -----------------------------------------------------------------
    bool SaveProductTypes();
    bool SaveUserProductTypes();
    int GetMasterProductTypeCount() const { return static_cast<int>(productTypes_.size()); }
    // Number n: master record below 200, user slot n - 200 from 200 on; an empty record for a
    // number that addresses no record.
    const BRPCProductType& GetProductType(int n) const;
    void SetProductType(int i, const BRPCProductType& t);
    void SetUserProductType(int i, const BRPCProductType& t);
    void DeleteProductType(int n);
    // Writes the export file of number n (size word 0 when n addresses no record); false when
    // the file could not be written (the file error has been shown).
    bool ExportProductType(const std::string& path, int n);
    // 1 stored, 0 missing or unreadable file, wrong magic or a number that addresses no slot,
    // -1 a weapon absent or not available (after the message). Does not save.
    int ImportProductType(const std::string& path, int n);
    const BRPCProductType& GetCountryProductType(int i) const;
    void SetCountryProductType(int i, const BRPCProductType& t);

    // The weapons that production type n lets a country build, in list order until sorted.
    void BuildProducibleWeapons(int n);
    // Key 0 weapon type, 1 name, 2 machines, 3 price (ties by index), 4 none; reverse flips.
    void SortProducibleWeapons(int key, int reverse);
    const std::vector<int32_t>& GetProducibleWeapons() const { return producible_; }
    int GetProducibleSortKey() const { return producibleSortKey_; }
    int GetProducibleProductType() const { return producibleType_; }

    // ---- Rule classes ---------------------------------------------------------------------
    const BRPCRuleClass& GetRuleClass(int slot) const;
    void SetRuleClass(int slot, const BRPCRuleClass& c);
    bool SaveRuleClass(int slot);

    // ---- Think routines and anthems -------------------------------------------------------
    int GetThinkEntryCount() const { return static_cast<int>(thinkEntries_.size()); }
    const BRPCThinkEntry* GetThinkEntry(int i) const;
    // Replaces the think routines (a game built without data files).
    void SetThinkEntries(std::vector<BRPCThinkEntry> entries) { thinkEntries_ = std::move(entries); }
    int GetAnthemCount() const { return static_cast<int>(anthems_.names.size()); }
    const BRPCAnthemList& GetAnthems() const { return anthems_; }
    void GetAnthemWave(int i, std::string& out) const;

protected:
    // Shows a message box (owned by the main window in the game); answers its result.
    virtual int ShowMessage(const char* text, const char* caption, unsigned type);

private:
    bool ReadEssential(const char* name, const char* missingMessage, std::vector<uint8_t>& bytes);
    void FindSpecialLands();
    void CheckWeaponReferences();

    std::string dataFolder_;
    std::string lastLoadError_;
    static const BRPCLand& EmptyLand();
    static const BRPCWeapon& EmptyWeapon();
    std::vector<BRPCLand> lands_;
    std::vector<BRPCWeaponType> weaponTypes_;
    std::vector<BRPCWeapon> weapons_;
    int riverLand_ = 0, deepRiverLand_ = 0, frozenRiverLand_ = 0, snowfieldLand_ = 0, shallowsLand_ = 0;
    int seaLand_ = 0, pillboxLand_ = 0, wastelandLand_ = 0, roadLand_ = 0, largeCityLand_ = -1;
    int bridgeLand_ = 0, missileBaseLand_ = 0, mountainLand_ = 0, snowMountainLand_ = 0;
    int bridgePicture_ = 0;

    std::vector<BRPCProductType> productTypes_;
    std::vector<BRPCProductType> userProductTypes_;
    std::array<BRPCProductType, kCountrySlots> countryProductTypes_{};
    std::vector<int32_t> producible_;
    int producibleSortKey_ = 0;
    int producibleType_ = 0;

    std::array<BRPCRuleClass, kRuleClassCount> ruleClasses_{};
    std::vector<BRPCThinkEntry> thinkEntries_;
    BRPCAnthemList anthems_;
};
