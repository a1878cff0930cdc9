// Checks the shipped master data of the program folder through the real readers: every file is
// there and every cross-reference between them holds.

#include <gtest/gtest.h>

#include <set>

#include "game/textreader.h"
#include "w32/sys/codepage.h"
#include "masterdata_fixture.h"

namespace {

// The weapon type table must have exactly this many entries, and the same number bounds the type
// stored in a weapon. Adding or removing a type in the data means changing it here too.
constexpr int kShippedWeaponTypes = 57;

// All tests here share one BRPCMasterData, loaded once before the first of them, so a test must
// not rely on state another can change. The production type test, for one, rebuilds the producible
// list in the shared object.
class ShippedData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data = new BRPCMasterData();
        data->SetDataFolder(BRK_PROGRAM_DIR);
        loaded = data->LoadMasterData();
    }
    static void TearDownTestSuite() { delete data; }
    // The load result is kept in a flag and asserted here because a fatal failure in SetUp skips
    // the test body. Each test then reports the load error and none of them runs on half-loaded
    // tables.
    void SetUp() override {
        ASSERT_TRUE(loaded) << "build the masterdata target first: " << data->LastLoadError();
    }

    // The raw fields of every record line of a shipped table.
    static std::vector<std::vector<std::string>> Rows(const char* name) {
        std::vector<uint8_t> bytes;
        std::ifstream in(std::string(BRK_PROGRAM_DIR) + "/" + name, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        std::vector<std::vector<std::string>> rows;
        // Fields are copied into strings so that the rows outlive the local byte buffer. The raw
        // text is needed because the readers replace some bad input quietly: ReadLands, for
        // instance, turns an unknown kind into kLandBasic.
        ForEachCsvRecord(bytes, [&](const std::vector<char*>& f) { rows.emplace_back(f.begin(), f.end()); });
        return rows;
    }
    static std::string Utf8(const char* sjis) { return w32::cp::ToUtf8(sjis); }

    static BRPCMasterData* data;
    static bool loaded;
};
BRPCMasterData* ShippedData::data = nullptr;
bool ShippedData::loaded = false;

TEST_F(ShippedData, TerrainHasEveryKindAndSensibleValues) {
    std::set<int> kinds;
    for (int i = 0; i < data->GetLandCount(); ++i) {
        const BRPCLand& l = data->GetLand(i);
        kinds.insert(l.kind);
        // A move cost of 0 means impassable, not free, so movement types 0 and 1 need a nonzero
        // cost on every terrain.
        EXPECT_NE(l.moveCost[0], 0) << Utf8(l.name) << ": aircraft fly over every terrain";
        EXPECT_NE(l.moveCost[1], 0) << Utf8(l.name);
        EXPECT_LE(l.stowCapacity, kMaxStowCapacity);
        // Bridges, dams and tunnels are exempt, so they may have durability 0 although they count
        // as buildings.
        if (l.IsBuilding() && l.kind != kLandBridge && l.kind != kLandDam && l.kind != kLandTunnel) {
            EXPECT_GT(l.durability, 0) << Utf8(l.name);
        }
    }
    // The set drops repeats, so its size equals the kind count only when each kind occurs in at
    // least one terrain.
    EXPECT_EQ(kinds.size(), static_cast<size_t>(kLandKindCount));
    EXPECT_GE(data->GetLargeCityLand(), 0);
    EXPECT_STREQ(data->GetLand(data->GetMountainLand()).name, "山岳");
    EXPECT_STREQ(data->GetLand(data->GetSnowMountainLand()).name, "雪山岳");
    // The sea must be passable for movement types 12 and 15, that is, have a nonzero cost for
    // both.
    EXPECT_NE(data->GetLand(data->GetSeaLand()).moveCost[12], 0);
    EXPECT_NE(data->GetLand(data->GetSeaLand()).moveCost[15], 0);
    // The kinds that produce, and the airports that aircraft land at.
    for (int kind : {kLandCapital, kLandAirport, kLandPort, kLandFactory}) {
        bool produces = false;
        for (int i = 0; i < data->GetLandCount(); ++i)
            produces |= data->GetLand(i).kind == kind && data->GetLand(i).fourthMask != 0;
        EXPECT_TRUE(produces) << kind;
    }
    // ReadLands accepts short lines and leaves the absent columns at zero, so a lost comma would
    // show only as odd values. Counting the raw columns catches it, and the assertion also stops
    // the test before row[2] is read from a row that is too short.
    for (const auto& row : Rows("land.dat")) {
        ASSERT_EQ(row.size(), static_cast<size_t>(kLandColumns)) << Utf8(row[0].c_str());
        // The fallback -1 lies outside the valid indexes, so an unknown name cannot be mistaken
        // for entry 0.
        EXPECT_GE(LookUpName(row[2].c_str(), kLandKindNames, kLandKindCount, -1), 0) << Utf8(row[0].c_str());
    }
}

TEST_F(ShippedData, WeaponTypesCoverEveryNumberTheRulesUse) {
    ASSERT_EQ(data->GetWeaponTypeCount(), kShippedWeaponTypes);
    std::set<std::string> names;
    for (int t = 0; t < kShippedWeaponTypes; ++t) {
        EXPECT_NE(data->GetWeaponType(t).name[0], '\0');
        names.insert(data->GetWeaponType(t).name);
    }
    // Names must be unique because weapon.dat refers to a weapon type by its name. Two types with
    // one name would make that lookup ambiguous.
    EXPECT_EQ(names.size(), static_cast<size_t>(kShippedWeaponTypes));
}

TEST_F(ShippedData, WeaponColumnsNameKnownValues) {
    // The lengths of these two lists are passed to LookUpName below as the literals 9 and 8, which
    // have to change together with the lists.
    static const char* const carried[] = {"なし", "艦載機", "VTOL", "ヘリ",          "重車両",
                                          "車両", "軽車両", "歩兵", "ホバークラフト"};
    static const char* const transport[] = {"なし",     "輸送機", "VTOL",   "輸送ヘリ",
                                            "輸送車両", "輸送艦", "揚陸艦", "ホバークラフト"};
    // The type names come from the loaded table and not from a fixed list, so renaming a type
    // there without renaming it in weapon.dat fails the check of column 6.
    std::vector<const char*> typeNames;
    for (int t = 0; t < data->GetWeaponTypeCount(); ++t) typeNames.push_back(data->GetWeaponType(t).name);
    for (const auto& row : Rows("weapon.dat")) {
        ASSERT_EQ(row.size(), static_cast<size_t>(kWeaponColumns)) << Utf8(row[0].c_str());
        const std::string name = Utf8(row[0].c_str());
        EXPECT_GE(LookUpName(row[3].c_str(), kLayerNames, kLayerCount, -1), 0) << name;
        EXPECT_GE(LookUpName(row[4].c_str(), kMoveTypeNames, kMoveTypeCount, -1), 0) << name;
        EXPECT_GE(LookUpName(row[5].c_str(), kRoleNames, kRoleCount, -1), 0) << name;
        EXPECT_GE(LookUpName(row[6].c_str(), typeNames.data(), static_cast<int>(typeNames.size()), -1), 0)
            << name;
        EXPECT_GE(LookUpName(row[31].c_str(), carried, 9, -1), 0) << name;
        EXPECT_GE(LookUpName(row[32].c_str(), transport, 8, -1), 0) << name;
        // Each arm takes 20 columns starting at column 53, and its kind is the field at offset 11.
        // That is column 64 for arm 0 and column 84 for arm 1.
        for (int a = 0; a < kArmCount; ++a)
            EXPECT_GE(LookUpName(row[53 + 20 * a + 11].c_str(), kArmKindNames, kArmKindCount, -1), 0)
                << name << a;
    }
}

TEST_F(ShippedData, WeaponsArePlayableAndConsistent) {
    const int count = data->GetWeaponCount();
    ASSERT_GE(count, 40);
    // Once an unavailable weapon has been met, any available one after it fails, so the available
    // weapons form an unbroken run at the start of the table.
    bool seenUnavailable = false;
    std::set<std::string> names;
    std::set<int> pictures;
    for (int i = 0; i < count; ++i) {
        const BRPCWeapon& w = data->GetWeapon(i);
        const std::string name = Utf8(w.name);
        // insert reports false in second when the value is already present, which makes this and
        // the next line checks for duplicate names and pictures.
        EXPECT_TRUE(names.insert(w.name).second) << name;
        EXPECT_TRUE(pictures.insert(w.picture).second) << name;
        if (!w.available)
            seenUnavailable = true;
        else
            EXPECT_FALSE(seenUnavailable) << name << ": available weapons come first";
        EXPECT_LT(w.weaponType, kShippedWeaponTypes);
        EXPECT_GE(w.machines, 1) << name;
        // The total strength of a unit has to fit in one byte: 10 machines of strength 25 make 250
        // and pass, 10 of strength 26 make 260 and fail.
        EXPECT_LE(w.machines * w.machineStrength, 255) << name;
        EXPECT_TRUE(w.IsArmSetUsable(w.fixedArmSet)) << name;
        // A null result means the weapon does not transform. Otherwise the pair must be mutual,
        // and comparing addresses checks that the way back ends at this very record and not at one
        // that merely looks alike.
        if (const BRPCWeapon* t = data->GetTransformWeapon(w)) {
            EXPECT_EQ(data->GetTransformWeapon(*t), &w) << name << ": transforms back";
        }
        // missileWeapon counts from 1 so that 0 can mean none; a value of 5 refers to weapon index
        // 4.
        if (w.missileWeapon != 0) {
            const BRPCWeapon& m = data->GetWeapon(w.missileWeapon - 1);
            EXPECT_EQ(m.weaponType, 34) << name;
            EXPECT_TRUE(m.available) << name;
            EXPECT_TRUE(w.HasBallisticArm()) << name;
        }
        // Weapons on layers 0 and 1 need fuel for at least three full moves, so a move of 8 calls
        // for 24 fuel. Type 34 is exempt; it is the type that missileWeapon has to refer to.
        if (w.layer <= 1 && w.weaponType != 34) {
            EXPECT_GE(w.armSets[0].fuel, 3 * w.armSets[0].move) << name << ": fuel for a return flight";
        }
        // rfind with start position 0 can match only at the very beginning, so this tests for a
        // prefix and not for the text somewhere in the name.
        if (w.icon >= 100) {
            EXPECT_EQ(std::string(w.name).rfind("民間", 0), 0u) << name;
        }
        for (const BRPCArm& a : w.arms) {
            bool attacks = false;
            // One nonzero attack value is enough to make the arm count as attacking. It then needs
            // at least one of the two bits in 0x18; either will do.
            for (uint8_t v : a.attack) attacks |= v != 0;
            if (attacks) {
                EXPECT_TRUE(a.flags & 0x18) << name << " " << Utf8(a.name) << ": an arm attacks or defends";
            }
        }
    }
}

TEST_F(ShippedData, EveryLayerMovementTypeAndRoleHasAWeapon) {
    std::set<int> layers, moves, types, transports;
    bool occupier = false, paratroops = false, engineer = false, bomber = false, jammer = false,
         supplier = false;
    for (int i = 0; i < data->GetWeaponCount(); ++i) {
        const BRPCWeapon& w = data->GetWeapon(i);
        // Unavailable weapons are skipped before anything is collected, so they cannot fill a gap
        // in the coverage checked below.
        if (!w.available) continue;
        layers.insert(w.layer);
        moves.insert(w.moveType);
        types.insert(w.weaponType);
        transports.insert(w.transportClass);
        occupier |= (w.flags & kWeaponMayOccupy) && w.weaponType == 37;
        paratroops |= (w.flags & kWeaponParatroops) != 0;
        // Either of the two work flags is enough for an engineer.
        engineer |= w.weaponType == 38 && (w.flags & (kWeaponWorksOnBridges | kWeaponWorksOnBuildings));
        bomber |= w.role == 13 && w.HasStrikeArm();
        jammer |= w.IsJammingType() && w.HasEcmArm();
        supplier |= w.weaponType == 36 && w.HasSupplyArm();
    }
    EXPECT_EQ(layers.size(), static_cast<size_t>(kLayerCount));
    EXPECT_EQ(moves.size(), static_cast<size_t>(kMoveTypeCount));
    // Class 0 is left out on purpose of this range: only classes 1 to 7 must each have an
    // available weapon.
    for (int t = 1; t <= 7; ++t) {
        EXPECT_TRUE(transports.count(t)) << "transport class " << t;
    }
    // Fighters, bombers, jammers, transports, helicopters, tanks, artillery, anti-air, missiles,
    // radar, supply, infantry, engineers, headquarters, ships, carriers, landing and transport
    // ships, supply ships, submarines.
    for (int t : {0,  1,  2,  4,  5,  6,  10, 11, 13, 14, 15, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                  30, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 44, 47, 48, 49, 50, 51, 52, 53, 54, 55})
        EXPECT_TRUE(types.count(t)) << "weapon type " << t;
    EXPECT_TRUE(occupier && paratroops && engineer && bomber && jammer && supplier);
}

// Undersea units are seen only on the sonar layer, and every anti-submarine unit has the sonar
// sight that reaches them.
TEST_F(ShippedData, SubmarinesHideAndAntiSubmarineUnitsCarrySonar) {
    constexpr uint16_t kHiddenOnSonarLayer = 0x0020, kSonarSight = 0x0040;
    constexpr int kUnderseaLayer = 4;
    int subs = 0, hunters = 0;
    for (int i = 0; i < data->GetWeaponCount(); ++i) {
        const BRPCWeapon& w = data->GetWeapon(i);
        // The remainder keeps the index inside kRoleNames even if a record holds a role number
        // that is too large.
        const std::string role = kRoleNames[w.role % kRoleCount];  // both Shift-JIS
        if (w.layer == kUnderseaLayer) {
            ++subs;
            EXPECT_TRUE(w.flags & kHiddenOnSonarLayer) << Utf8(w.name);
            EXPECT_FALSE(w.flags & 0x0080) << Utf8(w.name) << " cannot occupy buildings";
        }
        if (role.find("対潜") != std::string::npos) {
            ++hunters;
            EXPECT_TRUE(w.flags & kSonarSight) << Utf8(w.name);
        }
    }
    // Without these two checks the test would also pass on data that has no undersea or
    // anti-submarine unit at all, since the loop would then have nothing to compare.
    EXPECT_GT(subs, 0);
    EXPECT_GT(hunters, 0);
}

TEST_F(ShippedData, ProductionTypesNameProducibleWeapons) {
    ASSERT_GE(data->GetMasterProductTypeCount(), 3);
    for (int n = 0; n < data->GetMasterProductTypeCount(); ++n) {
        const BRPCProductType& t = data->GetProductType(n);
        EXPECT_FALSE(t.IsEmpty()) << n;
        int allowed = 0;
        // The loop covers the whole bit set and not just the loaded weapons, so a stray bit beyond
        // the end of the weapon table is found. ASSERT_LT must come before the GetWeapon calls,
        // because it ends the test instead of indexing past the table.
        for (int w = 0; w < kProductTypeWeapons; ++w) {
            if (!t.Allows(w)) continue;
            ++allowed;
            ASSERT_LT(w, data->GetWeaponCount()) << n;
            EXPECT_TRUE(data->GetWeapon(w).available) << n << " " << w;
            // Weapons without this flag are producible under every production type, so naming one
            // in a type would have no effect.
            EXPECT_TRUE(data->GetWeapon(w).flags & kWeaponByProductType) << n << " " << w;
        }
        EXPECT_GT(allowed, 5) << n;
        // The list number is one higher than the index of a master type, because 0 asks for all
        // available weapons. Type 0 is therefore built with 1.
        data->BuildProducibleWeapons(n + 1);
        EXPECT_FALSE(data->GetProducibleWeapons().empty()) << n;
    }
    for (int u = 0; u < kUserProductTypeCount; ++u)
        EXPECT_TRUE(data->GetProductType(kUserProductTypeBase + u).IsEmpty());
}

TEST_F(ShippedData, ThinkRoutinesUseKnownCodesAndArguments) {
    ASSERT_GE(data->GetThinkEntryCount(), 3);
    for (int i = 0; i < data->GetThinkEntryCount(); ++i) {
        const BRPCThinkEntry* e = data->GetThinkEntry(i);
        EXPECT_FALSE(e->commands.empty()) << i;
        for (const BRPCThinkCommand& c : e->commands) {
            EXPECT_GE(c.code, 1);
            EXPECT_LT(c.code, kThinkCodeCount);
            // Arguments are stored as bytes but read as signed here, so 0xFF becomes -1 and fails
            // the lower bounds below instead of passing as 255.
            const int a1 = static_cast<int8_t>(c.args[0]);
            if (c.code == 2 || c.code == 14 || c.code == 15 || c.code == 18) {
                EXPECT_TRUE(a1 >= 0 && a1 <= 2) << "guard level of code " << int(c.code);
            }
            // For these codes the first argument is only bounded from below, unlike the guard
            // levels above, which must be 0, 1 or 2.
            for (int code : {7, 8, 23, 24, 30, 31, 35, 37}) {
                if (c.code == code) {
                    EXPECT_GE(a1, 0) << "minimum score of code " << code;
                }
            }
        }
    }
}

TEST_F(ShippedData, AnthemsNameTheirWavesAndRuleClassesDiffer) {
    ASSERT_EQ(data->GetAnthemCount(), 8);
    for (int i = 0; i < 8; ++i) {
        std::string wave;
        data->GetAnthemWave(i, wave);
        char expected[32];
        // File numbers start at 1 and are padded to two digits, so anthem 0 is expected to name
        // wave\anthem01.wav.
        std::snprintf(expected, sizeof expected, "wave\\anthem%02d.wav", i + 1);
        EXPECT_EQ(wave, expected);
        EXPECT_FALSE(data->GetAnthems().names[i].empty());
    }
    // Equal option lists collapse into one entry, so the final size check proves that no two rule
    // classes share the same options.
    std::set<std::vector<uint8_t>> optionSets;
    for (int i = 0; i < kRuleClassCount; ++i) {
        const BRPCRuleClass& c = data->GetRuleClass(i);
        EXPECT_FALSE(c.Name.empty()) << i;
        EXPECT_EQ(c.rules.classNumber, i);
        for (int r = 0; r < kRuleCount; ++r) {
            // The parser accepts larger numbers, so the restriction of shipped rules to 0 and 1
            // has to be checked here.
            EXPECT_LE(c.rules.GetRule(r), 1) << i << " " << r;
        }
        optionSets.insert(std::vector<uint8_t>(c.rules.options, c.rules.options + kRuleCount));
    }
    EXPECT_EQ(optionSets.size(), static_cast<size_t>(kRuleClassCount));
}

}  // namespace
