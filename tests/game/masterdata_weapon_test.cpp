/*
 * Checks the weapon and weapon type tables, from comma text to the answers the records give about
 * themselves. The reading tests build a line from column numbers, parse it and compare the fields,
 * bits and defaults that come out. The later ones fill records by hand and ask about arms, target
 * classes, icons and loading places. Weapon types are read before weapons wherever a type name has
 * to become an index. Links from one weapon to another are stored one-based, with 0 for no link.
 */
#include <gtest/gtest.h>

#include "masterdata_fixture.h"

namespace {

const char* kTypes = "戦闘機,0,0,0,0,0\n戦車,0,0,1,0,0\n";

// Builds a single weapon line from a map of column number to text, the other columns staying
// empty. The name "w" is added by emplace, so a name given by the caller would win. The result is
// a copy because the master data ends with the function.
BRPCWeapon ParseOne(const std::map<int, std::string>& cols, const char* types = kTypes) {
    BRPCMasterData m;
    m.ReadWeaponTypes(Bytes(types));
    std::map<int, std::string> all = cols;
    all.emplace(0, "w");
    m.ReadWeapons(Bytes(CsvLine(kWeaponColumns, all)));
    EXPECT_EQ(m.GetWeaponCount(), 1);
    return m.GetWeapon(0);
}

TEST(MasterDataWeapon, WeaponTypesAndTheirZoc) {
    BRPCMasterData m;
    m.ReadWeaponTypes(Bytes("なし,0,0,0,0,0\n陸,0,0,2,0,2\n長すぎる兵器タイプ名,9\n"));
    ASSERT_EQ(m.GetWeaponTypeCount(), 3);
    EXPECT_FALSE(m.GetWeaponType(0).HasZoc());
    EXPECT_EQ(m.GetWeaponType(0).GetWidestZocLayer(), 0);
    EXPECT_TRUE(m.GetWeaponType(1).HasZoc());
    // The radii are 0, 0, 2, 0, 2; layers 2 and 4 tie at 2 and the lower index is kept.
    EXPECT_EQ(m.GetWeaponType(1).GetWidestZocLayer(), 2);  // first of the ties
    // The name is cut after six double-byte characters, and the 9 behind it still lands in the
    // first radius.
    EXPECT_STREQ(m.GetWeaponType(2).name, "長すぎる兵器");
    EXPECT_EQ(m.GetWeaponType(2).zocRadius[0], 9);
    EXPECT_FALSE(m.GetWeaponType(99).HasZoc());  // outside the list: an empty record
}

TEST(MasterDataWeapon, ReadsEveryColumnIntoItsField) {
    std::map<int, std::string> c{
        {1, "○"},       {2, "7"},     {3, "海上"}, {4, "キャタピラB"}, {5, "補給"},  {6, "戦車"},
        {7, "10"},      {8, "12"},    {24, "345"}, {25, "10000001"},   {26, "01"},   {31, "ヘリ"},
        {32, "揚陸艦"}, {48, "48"},   {49, "2"},   {52, "52"},         {189, "189"}, {190, "190"},
        {191, "191"},   {192, "192"}, {193, "193"}};
    // The five search radii hold their own column numbers, so a shift by one column would show up
    // at once.
    for (int k = 0; k < 5; ++k) c[19 + k] = std::to_string(19 + k);
    for (int i = 0; i < 6; ++i) c[33 + i] = std::to_string(i + 1);  // air, heli, hard, soft, ship, sub
    // Arm 1: name, range, hit power, attacks 1..7, strike, kind, weight.
    const int a = 73;
    c[a] = "対戦車ミサイル弾頭長い";
    c[a + 1] = "3", c[a + 2] = "9";
    for (int i = 0; i < 7; ++i) c[a + 3 + i] = std::to_string(i + 1);
    c[a + 10] = "1", c[a + 11] = "ECM", c[a + 12] = "500";
    // Arm set 2: five ammunition, move, fast move, reduction, fuel.
    for (int i = 0; i < 9; ++i) c[171 + i] = std::to_string(i == 8 ? 1000 : i + 1);
    const BRPCWeapon w = ParseOne(c);
    EXPECT_STREQ(w.name, "w");
    EXPECT_EQ(w.available, 1);
    EXPECT_EQ(w.spare1, 7);
    EXPECT_EQ(w.layer, 3);
    EXPECT_EQ(w.moveType, 3);
    EXPECT_EQ(w.role, 8);
    EXPECT_EQ(w.weaponType, 1);
    EXPECT_EQ(w.machines, 10);
    EXPECT_EQ(w.machineStrength, 12);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(w.searchRadius[k], 19 + k);
    EXPECT_EQ(w.price, 345);
    // The first character is the top bit: "10000001" gives 0x81, and "01" gives 0x40 with the
    // remaining bits clear.
    EXPECT_EQ(w.cargoBay[0], 0x81);
    EXPECT_EQ(w.cargoBay[1], 0x40);  // a short field: the first characters only
    EXPECT_EQ(w.carriedClass, 0x20);
    EXPECT_EQ(w.transportClass, 6);
    // The file puts soft targets fourth, while the record keeps them last, at index 5. Ship and
    // submarine therefore move up to 3 and 4, which turns the column values 1 to 6 into 1, 2, 3,
    // 5, 6, 4.
    const uint16_t defence[6] = {1, 2, 3, 5, 6, 4};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w.defence[i], defence[i]) << i;
    EXPECT_EQ(w.spare2, 48);
    EXPECT_EQ(w.fixedArmSet, 2);
    EXPECT_EQ(w.reloadTurns, 52);
    const BRPCArm& arm = w.arms[1];
    // The eight characters kept take 16 bytes; a ninth would need 18.
    EXPECT_STREQ(arm.name, "対戦車ミサイル弾");  // 17 bytes at most
    EXPECT_EQ(arm.range, 3);
    EXPECT_EQ(arm.hitPower, 9);
    // The same reordering as for defence, with the seventh attack column staying at index 6.
    const uint8_t attack[7] = {1, 2, 3, 5, 6, 4, 7};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(arm.attack[i], attack[i]) << i;
    EXPECT_EQ(arm.strike, 1);
    EXPECT_EQ(arm.kind, kArmEcm);
    EXPECT_EQ(arm.weight, 500);
    EXPECT_EQ(w.arms[0].kind, kArmNone);  // an empty kind is none of the eleven
    const BRPCArmSet& s = w.armSets[2];
    EXPECT_EQ(s.ammo[0], 1);
    EXPECT_EQ(s.ammo[4], 5);
    EXPECT_EQ(s.move, 6);
    EXPECT_EQ(s.fastMove, 7);
    EXPECT_EQ(s.reduction, 8);
    EXPECT_EQ(s.fuel, 1000);
    EXPECT_EQ(w.picture, 189);
    EXPECT_EQ(w.spare4, 190);
    EXPECT_EQ(w.moveAnimation, 191);
    EXPECT_EQ(w.icon, 192);
    EXPECT_EQ(w.icon16, 193);
}

TEST(MasterDataWeapon, YesColumnsSetTheirBits) {
    // Bits do not follow column order: column 15 sets 0x1000, while columns 16 and 17 set 0x0400
    // and 0x0800. Each round marks one column only, so the equality also proves that no other bit
    // is set.
    const uint16_t flags[10] = {0x0008, 0x0010, 0x0020, 0x0040, 0x0080,
                                0x0100, 0x1000, 0x0400, 0x0800, 0x2000};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ParseOne({{9 + i, "○"}}).flags, flags[i]) << i;
    const uint16_t supply[9] = {0x0002, 0x0001, 0x0004, 0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ParseOne({{39 + i, "○"}}).supplyBy, supply[i]) << i;
    const uint16_t armFlags[7] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x40, 0x80};
    // Arm 4 starts at column 53 + 4 * 20 = 133, and its yes columns start 13 further on. The bit
    // 0x20 is not set by any of the seven.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ParseOne({{133 + 13 + i, "○"}}).arms[4].flags, armFlags[i]) << i;
    // Two marks in one field are not a yes; the field has to be exactly one mark.
    EXPECT_EQ(ParseOne({{9, "○○"}}).flags, 0);
    EXPECT_EQ(ParseOne({{1, "x"}}).available, 0);
}

TEST(MasterDataWeapon, UnknownNamesTakeTheirDefaults) {
    const BRPCWeapon w = ParseOne(
        {{3, "宇宙"}, {4, "徒歩"}, {5, "何か"}, {6, "不明"}, {31, "船"}, {32, "船"}, {53 + 11, "光線"}});
    EXPECT_EQ(w.layer, 0);
    EXPECT_EQ(w.moveType, 0);
    EXPECT_EQ(w.role, 0);
    EXPECT_EQ(w.weaponType, 0);
    EXPECT_EQ(w.carriedClass, 0);
    // The transport class is the exception among these defaults: an unknown name gives 8 instead
    // of 0.
    EXPECT_EQ(w.transportClass, 8);
    EXPECT_EQ(w.arms[0].kind, kArmNone);
    // A line cut short after its name is a weapon of empty columns.
    BRPCMasterData m;
    m.ReadWeapons(Bytes("短い\n"));
    EXPECT_EQ(m.GetWeaponCount(), 1);
}

TEST(MasterDataWeapon, ValuesThatIndexOrDivideAreBroughtIntoRange) {
    BRPCMasterData m;
    // Weapon "a" refers to "b", which is read after it, so links can be judged only once the
    // number of weapons is known.
    m.ReadWeapons(
        Bytes(CsvLine(kWeaponColumns, {{0, "a"}, {7, "200"}, {8, "0"}, {50, "3"}, {51, "2"}, {49, "9"}}) +
              "\n" + CsvLine(kWeaponColumns, {{0, "b"}, {7, "30"}, {8, "10"}, {50, "1"}})));
    const BRPCWeapon& a = m.GetWeapon(0);
    // A strength of 0 becomes 1, so that dividing by it is defined.
    EXPECT_EQ(a.machineStrength, 1);
    EXPECT_EQ(a.machines, 200);
    EXPECT_EQ(a.transformTo, 0);    // weapon 3 does not exist
    EXPECT_EQ(a.missileWeapon, 2);  // weapon index 1 does
    // There are four arm sets, 0 to 3, so 9 falls back to 0.
    EXPECT_EQ(a.fixedArmSet, 0);
    // 30 machines of strength 10 would make 300, above the 255 a byte holds, so the count drops to
    // 255 / 10 = 25.
    EXPECT_EQ(m.GetWeapon(1).machines, 25);  // 25 x 10 fits a strength byte
    // The stored link is 1, which is weapon index 0.
    EXPECT_EQ(m.GetTransformWeapon(m.GetWeapon(1)), &m.GetWeapon(0));
}

// A weapon for the arm questions. Sets 0 and 2 carry ammunition for one arm each, set 1 for arms 0
// and 1, and set 3 for none. What is not assigned here has to be zero by default, as the tests
// rely on it.
BRPCWeapon WithArms() {
    BRPCWeapon w;
    w.layer = 2;
    w.arms[0].hitPower = 5;
    w.arms[0].attack[3] = 4;
    w.arms[0].attack[1] = 4;
    w.arms[1].hitPower = 9;
    w.arms[1].attack[5] = 8;
    w.arms[1].attack[4] = 2;
    w.arms[2].attack[6] = 1;
    w.arms[2].kind = kArmBallistic;
    w.arms[2].strike = 1;
    w.arms[3].strike = 1;
    w.arms[3].range = 4;
    w.armSets[0].ammo[0] = 1;
    w.armSets[1].ammo[0] = 1;
    w.armSets[1].ammo[1] = 1;
    w.armSets[2].ammo[2] = 1;
    return w;
}

TEST(MasterDataWeapon, ArmAndArmSetQuestions) {
    BRPCWeapon w = WithArms();
    EXPECT_TRUE(w.IsArmSetUsable(0));
    EXPECT_TRUE(w.IsArmSetUsable(2));
    EXPECT_FALSE(w.IsArmSetUsable(3));
    // Index 4 lies past the last set and is answered with false.
    EXPECT_FALSE(w.IsArmSetUsable(4));
    EXPECT_TRUE(w.HasArmSetChoice());
    EXPECT_TRUE(w.CanAttackClass(0, 3));
    EXPECT_FALSE(w.CanAttackClass(0, 2));
    EXPECT_TRUE(w.CanAttackClass(1, 2));  // class 2 counts an attack on class 5
    EXPECT_TRUE(w.CanAttackClass(2, 0));  // class 0 counts an attack on class 6
    EXPECT_FALSE(w.CanAttackClass(3, 0));
    EXPECT_EQ(w.GetBestTargetClass(0), 1);  // first of the equal attacks
    // Set 1 has ammunition for arms 0 and 1. Arm 1 wins with hit power 9 over 5, and its strongest
    // attack, 8 on class 5, is outside the classes compared, so the 2 on class 4 decides. Arm 0
    // would have given class 1.
    EXPECT_EQ(w.GetBestTargetClass(1), 4);  // only the arm of the highest hit power counts
    EXPECT_EQ(w.GetBestTargetClass(2), 5);  // class 6 is outside 0-4
    // 5 is the answer when no class from 0 to 4 can be attacked.
    EXPECT_EQ(w.GetBestTargetClass(3), 5);
    EXPECT_TRUE(w.HasStrikeArm());
    EXPECT_EQ(w.GetStrikeArmRange(2), 0);  // a ballistic missile does not strike
    EXPECT_EQ(w.GetStrikeArmRange(3), 4);
    EXPECT_FALSE(w.HasBallisticArm());  // no hit power
    w.arms[2].hitPower = 1;
    EXPECT_TRUE(w.HasBallisticArm());
    EXPECT_FALSE(w.HasSupplyArm());
    w.arms[4].kind = kArmSupply;
    EXPECT_TRUE(w.HasSupplyArm());
    w.fixedArmSet = 3;
    // Set 3 was empty from the start, so clearing the other three leaves no usable set to choose
    // from.
    w.armSets[1] = w.armSets[2] = BRPCArmSet();
    w.armSets[0] = BRPCArmSet();
    EXPECT_FALSE(w.HasArmSetChoice());
}

TEST(MasterDataWeapon, ClassesCategoriesAndIcons) {
    BRPCWeapon w;
    struct Case {
        uint8_t layer, type;
        uint16_t flags;
        int target, defence, category;
    } cases[] = {{0, 0, 0, 0, 0, 0},  {1, 4, 0, 1, 1, 1},
                 {0, 15, 0, 0, 0, 2}, {2, 19, kWeaponHard, 2, 2, 3},
                 {2, 37, 0, 5, 5, 3}, {2, 34, kWeaponHard, 6, 2, 3},
                 {3, 40, 0, 3, 3, 4}, {4, 54, 0, 4, 4, 4}};
    // In layer 2 the hard flag chooses class 2 and its absence class 5. Type 34 is the odd one: it
    // is attacked as class 6 but still defends as class 2, since the defence table has only six
    // entries, 0 to 5.
    for (const Case& c : cases) {
        w.layer = c.layer, w.weaponType = c.type, w.flags = c.flags;
        EXPECT_EQ(w.GetTargetClass(), c.target) << int(c.type);
        EXPECT_EQ(w.GetDefenceClass(), c.defence) << int(c.type);
        EXPECT_EQ(GetWeaponCategory(w), c.category) << int(c.type);
    }
    // Expected planner category for weapon types 0 to 56, indexed by type. A type inserted in the
    // middle shifts the values behind it.
    const int planner[57] = {0, 0, 0, 2, 2, 2, 5, 5, 5, 4, 5, 5, 0, 2, 5, 5, 5, 4, 4,
                             2, 2, 5, 5, 2, 2, 2, 2, 0, 0, 0, 0, 0, 3, 2, 5, 5, 5, 2,
                             5, 5, 3, 3, 3, 3, 3, 3, 3, 3, 5, 5, 5, 5, 5, 5, 3, 3, 5};
    for (int t = 0; t < 57; ++t) {
        w.weaponType = static_cast<uint8_t>(t);
        EXPECT_EQ(w.GetPlannerCategory(), planner[t]) << t;
        EXPECT_EQ(w.IsJammingType(), t == 6 || t == 41 || t == 43) << t;
    }
    const int groups[18] = {0, 0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 4, 5};
    for (int m = 0; m < 18; ++m) {
        w.moveType = static_cast<uint8_t>(m);
        EXPECT_EQ(GetWeaponMoveGroup(w), groups[m]);
    }
    EXPECT_STREQ(GetMoveTypeName(17), "ホバークラフト");
    // A move type past the last name gives an empty string, not a null pointer.
    EXPECT_STREQ(GetMoveTypeName(18), "");

    BRPCWeapon deployed, radar;
    radar.weaponType = 35;
    radar.transformTo = 1;
    radar.armSets[0].move = 1;
    deployed.armSets[0].move = 4;
    // Type 35 shows icon 63 when the form it turns into moves further, here 4 against 1. With
    // equal moves it falls back to the type number as its icon.
    EXPECT_EQ(radar.GetIconIndex(&deployed), 63);
    radar.armSets[0].move = 4;
    EXPECT_EQ(radar.GetIconIndex(&deployed), 35);
    BRPCWeapon civ;
    std::strcpy(civ.name, "民間バス");
    civ.weaponType = 21;
    // With this civilian name, types 21 and 37 get icons of their own, while type 19 still uses
    // its type number.
    EXPECT_EQ(civ.GetIconIndex(nullptr), 65);
    civ.weaponType = 37;
    EXPECT_EQ(civ.GetIconIndex(nullptr), 64);
    civ.weaponType = 19;
    EXPECT_EQ(civ.GetIconIndex(nullptr), 19);
}

TEST(MasterDataWeapon, WhereATransportMayLoad) {
    BRPCWeapon w;
    BRPCLoadHexFacts port;
    port.landKind = kLandPort;
    BRPCLoadHexFacts shallows;
    shallows.landKind = kLandShallows;
    BRPCLoadHexFacts land;
    land.infantryCanEnter = true;
    BRPCLoadHexFacts airfield;
    airfield.transportAircraftHex = true;
    struct Case {
        // The cases refer to the hex facts above instead of copying them, so those objects must
        // live as long as the table.
        uint16_t transportClass;
        uint8_t type;
        const BRPCLoadHexFacts& hex;
        bool ok;
    } cases[] = {{1, 0, airfield, true}, {1, 0, land, false},     {4, 0, land, true},
                 {5, 0, port, true},     {5, 0, shallows, false}, {6, 0, shallows, true},
                 {7, 0, land, true},     {7, 0, airfield, false}, {0, 49, port, true},
                 {0, 48, port, false},   {8, 49, shallows, false}};
    // Class 5 needs a port and is refused at shallows, class 6 accepts shallows. With class 0 the
    // weapon type decides: 49 may load in a port and 48 may not.
    for (const Case& c : cases) {
        w.transportClass = c.transportClass, w.weaponType = c.type;
        EXPECT_EQ(w.CanLoadAtHex(c.hex), c.ok) << c.transportClass << " " << int(c.type);
    }
    w.transportClass = 4;
    BRPCLoadHexFacts b;
    b.hasBuilding = true;
    EXPECT_FALSE(w.CanLoadAtHex(b));  // an unowned building
    b.anyBuildingRule = 1;
    EXPECT_TRUE(w.CanLoadAtHex(b));  // rule 26 without rule 6
    // Once the stow rule is on, the any-building rule no longer suffices: the owner has to be
    // allied.
    b.stowRule = true;
    b.buildingOwner = 3;
    EXPECT_FALSE(w.CanLoadAtHex(b));
    b.ownerAllied = true;
    EXPECT_TRUE(w.CanLoadAtHex(b));
}

}  // namespace
