/*
 * Loads the game's master tables from data files, keeps them in memory and serves them by index.
 * LoadMasterData drives the start: lands, weapon types and weapons must load, while production
 * types, think routines, rule classes and anthems may lack their files. Each Load method reads a
 * file into bytes and gives them to a parser. The setters change memory only, and the Save methods
 * write a table or rule class back. The list of producible weapons is derived from the weapon and
 * production tables, so it must be rebuilt when they change.
 */
#include "game/masterdata.h"

#include <algorithm>
#include <cstring>

#include "game/datafile.h"
#include "game/selectionsort.h"
#include "game/textreader.h"
#include "w32/ui/msgbox.h"

namespace {

// Getters return references to these records for an index out of range, so callers need no null
// test. They live as long as the program, which keeps such references valid.
const BRPCProductType kEmptyProductType{};
const BRPCLand kEmptyLand{};
const BRPCWeaponType kEmptyWeaponType{};
const BRPCWeapon kEmptyWeapon{};
const BRPCRuleClass kEmptyRuleClass{};

}  // namespace

BRPCMasterData::BRPCMasterData() : dataFolder_(GetProgramFolder()) {
    // SaveRuleClass takes the file name from this number, so each slot must know its own number
    // even before a file is loaded.
    for (int i = 0; i < kRuleClassCount; ++i) ruleClasses_[i].rules.classNumber = static_cast<uint8_t>(i);
}

std::string BRPCMasterData::DataPath(const char* name, int kind) const {
    std::string out;
    MakeDataPath(out, dataFolder_, name, kind);
    return out;
}

int BRPCMasterData::ShowMessage(const char* text, const char* caption, unsigned type) {
    return w32::MessageBoxA(nullptr, text, caption, type);
}

// ---- Terrain and weapons ----------------------------------------------------------------------

bool BRPCMasterData::ReadEssential(const char* name, const char* missingMessage,
                                   std::vector<uint8_t>& bytes) {
    const std::string path = DataPath(name, 1);
    // A missing file and an unreadable one give the same message. It is only stored here, and the
    // caller learns of the failure from the result.
    if (!DataFileExists(path) || !ReadDataFile(path, bytes)) {
        lastLoadError_ = missingMessage;
        return false;
    }
    return true;
}

bool BRPCMasterData::LoadLands() {
    std::vector<uint8_t> bytes;
    // The old table is cleared only inside ReadLands, so a failed read leaves the lands as they
    // were.
    if (!ReadEssential("land.dat", "地形データ land.dat が見つかりません", bytes)) return false;
    ReadLands(bytes);
    return true;
}

bool BRPCMasterData::LoadWeaponTypes() {
    std::vector<uint8_t> bytes;
    if (!ReadEssential("wtype.dat", "兵器タイプデータ wtype.dat が見つかりません", bytes)) return false;
    ReadWeaponTypes(bytes);
    return true;
}

bool BRPCMasterData::LoadWeapons() {
    std::vector<uint8_t> bytes;
    if (!ReadEssential("weapon.dat", "兵器データ weapon.dat が見つかりません", bytes)) return false;
    ReadWeapons(bytes);
    return true;
}

void BRPCMasterData::ReadLands(const std::vector<uint8_t>& bytes) {
    lands_.clear();
    ForEachCsvRecord(bytes, [&](const std::vector<char*>& f) {
        // Records beyond the limit are dropped. The position among the records read becomes the
        // land index used everywhere else.
        if (lands_.size() < kMaxLands) lands_.push_back(ParseLandLine(f));
    });
    // The special indexes point into the table just replaced, so they must be found again at once.
    FindSpecialLands();
}

// Notes the index of lands that other code needs by role. The scan runs to the end, so when two
// rows share a kind the later one wins: roads at rows 4 and 9 give 9.
void BRPCMasterData::FindSpecialLands() {
    // Here -1 tells a missing large city from one in row 0. The indexes in the next two lines fall
    // back to 0 instead.
    largeCityLand_ = -1;
    riverLand_ = deepRiverLand_ = frozenRiverLand_ = snowfieldLand_ = seaLand_ = pillboxLand_ = 0;
    wastelandLand_ = roadLand_ = bridgeLand_ = mountainLand_ = snowMountainLand_ = 0;
    for (int i = 0; i < GetLandCount(); ++i) {
        const BRPCLand& l = lands_[i];
        switch (l.kind) {
            case kLandRiver:
                riverLand_ = i;
                break;
            case kLandDeepRiver:
                deepRiverLand_ = i;
                break;
            case kLandFrozenRiver:
                frozenRiverLand_ = i;
                break;
            case kLandSnowfield:
                snowfieldLand_ = i;
                break;
            case kLandShallows:
                shallowsLand_ = i;
                break;
            case kLandSea:
                seaLand_ = i;
                break;
            case kLandPillbox:
                pillboxLand_ = i;
                break;
            case kLandWasteland:
                wastelandLand_ = i;
                break;
            case kLandRoad:
                roadLand_ = i;
                break;
            case kLandLargeCity:
                largeCityLand_ = i;
                break;
            case kLandBridge:
                bridgeLand_ = i;
                break;
            case kLandMissileBase:
                missileBaseLand_ = i;
                break;
            default:
                // Mountains have no kind of their own and are known by how their name begins. The
                // counts 4 and 6 are two and three double-byte Shift-JIS characters, so a name
                // with a suffix matches too. A land whose kind has a case above never gets here.
                if (std::strncmp(l.name, "山岳", 4) == 0)
                    mountainLand_ = i;
                else if (std::strncmp(l.name, "雪山岳", 6) == 0)
                    snowMountainLand_ = i;
                break;
        }
    }
    // This needs the final bridge index, so it must follow the scan.
    bridgePicture_ = GetLand(bridgeLand_).picture;
}

void BRPCMasterData::ReadWeaponTypes(const std::vector<uint8_t>& bytes) {
    // Weapons are parsed with this table, and those already read are not parsed again. After a
    // change here ReadWeapons must run as well.
    weaponTypes_.clear();
    ForEachCsvRecord(bytes, [&](const std::vector<char*>& f) {
        if (weaponTypes_.size() < kMaxWeaponTypes) weaponTypes_.push_back(ParseWeaponTypeLine(f));
    });
}

void BRPCMasterData::ReadWeapons(const std::vector<uint8_t>& bytes) {
    weapons_.clear();
    ForEachCsvRecord(bytes, [&](const std::vector<char*>& f) {
        if (weapons_.size() < kMaxWeapons) weapons_.push_back(ParseWeaponLine(f, weaponTypes_));
    });
    // The check waits for the whole list, because a weapon may refer to one that comes later in
    // the file.
    CheckWeaponReferences();
}

// Values that other records are sized or indexed by are brought into range: a machine of no
// strength would divide by zero, a full troop must fit its strength byte, and weapon
// references must name weapons of the list.
void BRPCMasterData::CheckWeaponReferences() {
    const size_t count = weapons_.size();
    for (BRPCWeapon& w : weapons_) {
        // This must come before the next line, which divides by the strength.
        if (w.machineStrength == 0) w.machineStrength = 1;
        // With 10 machines of strength 30 the product is 300, so the machines drop to 255 / 30 =
        // 8, a total of 240.
        if (w.machines * w.machineStrength > 255) w.machines = static_cast<uint8_t>(255 / w.machineStrength);
        // References are index + 1, with 0 for none, so a value equal to the count still names the
        // last weapon. The arm set below counts from 0 and is therefore tested with >=.
        if (w.transformTo > count) w.transformTo = 0;
        if (w.missileWeapon > count) w.missileWeapon = 0;
        if (w.fixedArmSet >= kArmSetCount) w.fixedArmSet = 0;
    }
}

const BRPCLand& BRPCMasterData::EmptyLand() { return kEmptyLand; }

const BRPCWeaponType& BRPCMasterData::GetWeaponType(int i) const {
    return i >= 0 && i < GetWeaponTypeCount() ? weaponTypes_[i] : kEmptyWeaponType;
}

const BRPCWeapon& BRPCMasterData::EmptyWeapon() { return kEmptyWeapon; }

const BRPCWeapon* BRPCMasterData::GetTransformWeapon(const BRPCWeapon& w) const {
    // The range is tested again because the caller may pass a record that is not from the checked
    // list. The - 1 turns the stored number into an index: 1 gives weapons_[0]. The pointer holds
    // until the weapons are read again.
    return w.transformTo != 0 && w.transformTo <= weapons_.size() ? &weapons_[w.transformTo - 1] : nullptr;
}

// Gives the cost of entering a land, where 0 means impassable; an unknown move type also gets 0.
int BRPCMasterData::GetLandMoveCost(int land, bool road, int moveType) const {
    if (moveType < 0 || moveType >= kMoveTypeCount) return 0;
    const BRPCLand& l = GetLand(land);
    int cost = l.moveCost[moveType];
    // Kinds from 10 up are buildings, where a road changes nothing.
    if (road && l.kind < 10) {
        const int d = GetLand(roadLand_).moveCost[moveType];
        // A road can only help. Land cost 4 with road cost 1 gives 1, and impassable land with
        // road cost 1 also gives 1. A road cost of 0 leaves the land's own cost.
        if (d != 0 && (cost == 0 || d < cost)) cost = d;
    }
    return cost;
}

// ---- Production types -------------------------------------------------------------------------

void BRPCMasterData::LoadProductTypes() {
    // Clearing first means that a missing or unreadable file leaves an empty list, which is not
    // treated as an error.
    productTypes_.clear();
    std::vector<uint8_t> bytes;
    const std::string path = DataPath("producttype.dat", 0);
    if (DataFileExists(path) && ReadDataFile(path, bytes))
        productTypes_ = ParseProductTypeFile(bytes, kMasterProductTypeLimit);
}

void BRPCMasterData::LoadUserProductTypes() {
    userProductTypes_.clear();
    std::vector<uint8_t> bytes;
    const std::string path = DataPath("productutype.dat", 0);
    if (DataFileExists(path) && ReadDataFile(path, bytes))
        userProductTypes_ = ParseProductTypeFile(bytes, kUserProductTypeCount);
    // Always exactly the 20 slots that the numbers 200-219 address.
    userProductTypes_.resize(kUserProductTypeCount);
}

bool BRPCMasterData::SaveProductTypes() {
    return ReplaceDataFile(DataPath("producttype.dat", 0), WriteProductTypeFile(productTypes_), true);
}

bool BRPCMasterData::SaveUserProductTypes() {
    // The file gets all the user slots even if the list was never loaded.
    userProductTypes_.resize(kUserProductTypeCount);
    return ReplaceDataFile(DataPath("productutype.dat", 0), WriteProductTypeFile(userProductTypes_), true);
}

// Master and user types share one range of numbers, split at kUserProductTypeBase: 203 is user
// slot 3. A negative number fails both tests and gives the empty record.
const BRPCProductType& BRPCMasterData::GetProductType(int n) const {
    if (n >= 0 && n < kUserProductTypeBase)
        return n < GetMasterProductTypeCount() ? productTypes_[n] : kEmptyProductType;
    const int u = n - kUserProductTypeBase;
    return u >= 0 && u < static_cast<int>(userProductTypes_.size()) ? userProductTypes_[u]
                                                                    : kEmptyProductType;
}

void BRPCMasterData::SetProductType(int i, const BRPCProductType& t) {
    if (i < 0 || i >= kMasterProductTypeLimit) return;
    // The list grows just far enough. With 3 types, setting number 5 makes it 6 long and leaves 3
    // and 4 as empty records.
    if (i >= GetMasterProductTypeCount()) productTypes_.resize(i + 1);
    productTypes_[i] = t;
}

void BRPCMasterData::SetUserProductType(int i, const BRPCProductType& t) {
    if (i >= 0 && i < kUserProductTypeCount) {
        userProductTypes_.resize(kUserProductTypeCount);
        userProductTypes_[i] = t;
    }
}

// The record is emptied in place instead of being erased, so the numbers of the types after it do
// not shift. The file is rewritten at once.
void BRPCMasterData::DeleteProductType(int n) {
    if (n >= 0 && n < kUserProductTypeBase) {
        if (n < GetMasterProductTypeCount()) {
            productTypes_[n].Clear();
            SaveProductTypes();
        }
        return;
    }
    const int u = n - kUserProductTypeBase;
    if (u >= 0 && u < static_cast<int>(userProductTypes_.size())) {
        userProductTypes_[u].Clear();
        SaveUserProductTypes();
    }
}

bool BRPCMasterData::ExportProductType(const std::string& path, int n) {
    const BRPCProductType* record = nullptr;
    if (n >= 0 && n < kUserProductTypeBase) {
        if (n < GetMasterProductTypeCount()) record = &productTypes_[n];
    } else if (n - kUserProductTypeBase >= 0 && n - kUserProductTypeBase < kUserProductTypeCount) {
        // GetProductType supplies the empty record when the user list is not loaded, so the
        // pointer is never null for a user number.
        record = &GetProductType(n);
    }
    // Written beside the chosen file and renamed over it, so a failed write leaves the old file.
    return ReplaceDataFile(path, WriteProductTypeExport(record), true);
}

// Gives 0 when the file or the number cannot be used, and -1, after a message, when the type
// allows a weapon this game lacks. All checks come before the store, so a refused file leaves the
// slot unchanged. Only memory changes; writing the table is a separate call.
int BRPCMasterData::ImportProductType(const std::string& path, int n) {
    std::vector<uint8_t> bytes;
    if (!DataFileExists(path) || !ReadDataFile(path, bytes)) return 0;
    BRPCProductType t;
    if (!ParseProductTypeExport(bytes, t)) return 0;
    // A damaged file (a cut or missing record, or one without a name) is not taken either.
    if (!IsCompleteProductTypeExport(bytes) || t.name[0] == '\0') return 0;
    for (int w = 0; w < kProductTypeWeapons; ++w) {
        // The index test must come first, since the type has room for more weapons than the list
        // may hold.
        if (t.Allows(w) && (w >= GetWeaponCount() || weapons_[w].available == 0)) {
            ShowMessage("本製品に含まれていない兵器データが使用されています。", "注意", w32::MB_OK);
            return -1;
        }
    }
    if (n >= 0 && n < kUserProductTypeBase)
        SetProductType(n, t);
    else if (n >= kUserProductTypeBase && n < kUserProductTypeBase + kUserProductTypeCount)
        SetUserProductType(n - kUserProductTypeBase, t);
    else
        return 0;  // the number addresses no slot: nothing stored
    return 1;
}

const BRPCProductType& BRPCMasterData::GetCountryProductType(int i) const {
    return i >= 0 && i < kCountrySlots ? countryProductTypes_[i] : kEmptyProductType;
}

void BRPCMasterData::SetCountryProductType(int i, const BRPCProductType& t) {
    if (i >= 0 && i < kCountrySlots) countryProductTypes_[i] = t;
}

// Lists the weapons that can be built under production type n. Here 0 means no type, 1 up to below
// the user base means master type n - 1, and user types keep their own number. So 1 reads master
// type 0, while 200 reads user slot 0.
void BRPCMasterData::BuildProducibleWeapons(int n) {
    producible_.clear();
    producibleType_ = n;
    const BRPCProductType* type = nullptr;
    if (n != 0) type = &GetProductType(n < kUserProductTypeBase ? n - 1 : n);
    for (int i = 0; i < GetWeaponCount(); ++i) {
        const BRPCWeapon& w = weapons_[i];
        if (w.available != 1) continue;
        // This rule serves only weapons without the product type flag. A flagged weapon ignores it
        // and depends on the type alone, or passes freely when n is 0.
        const bool open = w.weaponType != 34 && w.transformTo == 0;
        const bool byType = (w.flags & kWeaponByProductType) != 0;
        const bool ok = byType ? (type == nullptr || type->Allows(i)) : open;
        if (ok) producible_.push_back(i);
    }
}

void BRPCMasterData::SortProducibleWeapons(int key, int reverse) {
    producibleSortKey_ = key;
    // Reversing turns round the present order and does not sort by the key, so the list must
    // already have been sorted by it.
    if (reverse == 1) {
        std::reverse(producible_.begin(), producible_.end());
        return;
    }
    auto byValue = [&](auto value) {
        SelectionSortIndexes(producible_, [&](int32_t a, int32_t b) {
            const long va = value(GetWeapon(a));
            const long vb = value(GetWeapon(b));
            // Equal values are ordered by weapon index, which makes the result definite: weapons 7
            // and 3 at the same price come out as 3, 7.
            return va < vb || (va == vb && a < b);
        });
    };
    switch (key) {
        case 0:
            byValue([](const BRPCWeapon& w) { return static_cast<long>(w.weaponType); });
            break;
        case 1:
            // Byte order of the Shift-JIS names.
            SelectionSortIndexes(producible_, [&](int32_t a, int32_t b) {
                return std::strcmp(GetWeapon(a).name, GetWeapon(b).name) < 0;
            });
            break;
        case 2:
            byValue([](const BRPCWeapon& w) { return static_cast<long>(w.machines); });
            break;
        case 3:
            byValue([](const BRPCWeapon& w) { return static_cast<long>(w.price); });
            break;
        // An unknown key leaves the order alone, though it has been noted as the sort key.
        default:
            break;
    }
}

// ---- Rule classes, think routines, anthems ----------------------------------------------------

void BRPCMasterData::LoadRuleClasses() {
    for (int i = 0; i < kRuleClassCount; ++i) {
        std::vector<uint8_t> bytes;
        const std::string path = DataPath(RuleClassFileName(i).c_str(), 0);
        // Clearing drops whatever a failed read may have left. The parser then gets no bytes but
        // still the slot number, so every slot is assigned anew.
        if (!DataFileExists(path) || !ReadDataFile(path, bytes)) bytes.clear();
        ruleClasses_[i] = ParseRuleClass(bytes, i);
    }
}

const BRPCRuleClass& BRPCMasterData::GetRuleClass(int slot) const {
    return slot >= 0 && slot < kRuleClassCount ? ruleClasses_[slot] : kEmptyRuleClass;
}

void BRPCMasterData::SetRuleClass(int slot, const BRPCRuleClass& c) {
    if (slot >= 0 && slot < kRuleClassCount) ruleClasses_[slot] = c;
}

bool BRPCMasterData::SaveRuleClass(int slot) {
    if (slot < 0 || slot >= kRuleClassCount) return false;
    const BRPCRuleClass& c = ruleClasses_[slot];
    // The file is chosen by the number in the record, not by the slot. The two must agree for
    // LoadRuleClasses to bring the class back to the same slot.
    return ReplaceDataFile(DataPath(RuleClassFileName(c.rules.classNumber).c_str(), 0), WriteRuleClass(c),
                           true);
}

void BRPCMasterData::LoadThinkEntries() {
    thinkEntries_.clear();
    std::vector<uint8_t> bytes;
    const std::string path = DataPath("think.dat", 0);
    if (DataFileExists(path) && ReadDataFile(path, bytes)) thinkEntries_ = ParseThinkEntries(bytes);
}

const BRPCThinkEntry* BRPCMasterData::GetThinkEntry(int i) const {
    // An index out of range gives null here, not an empty record, so callers must test it. The
    // pointer ends with the next load.
    return i >= 0 && i < GetThinkEntryCount() ? &thinkEntries_[i] : nullptr;
}

void BRPCMasterData::LoadAnthems() {
    // Starting from a fresh list keeps anthems of an earlier load from surviving a missing file.
    anthems_ = BRPCAnthemList();
    std::vector<uint8_t> bytes;
    const std::string path = DataPath("anthem.lst", 0);
    if (DataFileExists(path) && ReadDataFile(path, bytes)) anthems_ = ParseAnthemList(bytes);
}

void BRPCMasterData::GetAnthemWave(int i, std::string& out) const {
    if (anthems_.waves.empty()) {
        out = "Japan1.wav";
        return;
    }
    const size_t n = anthems_.waves.size();
    // Numbers out of range give the last wave. With 5 waves, 7 gives waves[4], and so does -1,
    // which becomes a huge value as unsigned.
    out = anthems_.waves[static_cast<unsigned>(i) >= n ? n - 1 : static_cast<size_t>(i)];
}

bool BRPCMasterData::LoadMasterData() {
    // The order matters, since weapons are parsed with the weapon types. The chain stops at the
    // first failure, so lastLoadError_ tells of that file and the optional tables are not touched.
    if (!LoadLands() || !LoadWeaponTypes() || !LoadWeapons()) return false;
    LoadProductTypes();
    LoadUserProductTypes();
    LoadThinkEntries();
    LoadRuleClasses();
    LoadAnthems();
    return true;
}
