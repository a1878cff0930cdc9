// Map files through the real reader and loader: round trips of every format version, damaged
// files refused with the game unchanged, the tables rebuilt after a load, and the sample maps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "game/datafile.h"
#include "game/game.h"
#include "tests/support/shipped_game.h"
#include "game/scenario.h"
#include "tools/mapwriter/mapwriter.h"

namespace {

using mapwriter::EntryField;

// A game with the shipped master data; message boxes are counted, never shown.
class TestGame : public BRPCGame {
public:
    explicit TestGame(const BRPCGameSetup& s) : BRPCGame(s) {}
    int messages = 0;

protected:
    // Answers with a fixed 1 at once, so a load that reports a problem goes on without waiting for
    // a user. The tests compare the count before and after a load.
    int ShowMessage(const char*, const char*, unsigned) override {
        ++messages;
        return 1;
    }
};

using fixture::ShippedSetup;

// Base of the loading tests. GoogleTest builds a new fixture for each test, so a test may edit map
// freely before it passes it to WriteScenario and one of the two load helpers; nothing carries
// over to the next test.
class ScenarioFile : public ::testing::Test {
protected:
    // The order matters: the index lookups need the game's master data, and MakeMap writes the
    // looked-up indices into cells and troops.
    void SetUp() override {
        game = std::make_unique<TestGame>(ShippedSetup());
        plain = LandOfKind(kLandBasic);
        sea = LandOfKind(kLandSea);
        capital = LandOfKind(kLandCapital);
        largeCity = LandOfKind(kLandLargeCity);
        factory = LandOfKind(kLandFactory);
        missileBase = LandOfKind(kLandMissileBase);
        tank = WeaponNamed("主力戦車");
        infantry = WeaponNamed("歩兵");
        transport = WeaponNamed("装甲輸送車");
        hq = WeaponNamed("司令部");
        missile = WeaponNamed("地対地ミサイル発射機");
        // A failed ASSERT returns from SetUp before MakeMap runs, and GoogleTest then skips the
        // test body, so no map is built with -1 as a land or weapon index.
        ASSERT_GE(plain, 0);
        ASSERT_GE(largeCity, 0);
        ASSERT_GE(tank, 0);
        MakeMap();
    }

    // Scans in index order and returns the lowest land of that kind, or -1 when there is none.
    int LandOfKind(int kind) const {
        for (int i = 0; i < game->GetLandCount(); ++i)
            if (game->GetLand(i).kind == kind) return i;
        return -1;
    }
    // Compares bytes, so the literal passed in must have the same encoding as the names in the
    // master data. Returns -1 when no weapon matches.
    int WeaponNamed(const char* name) const {
        for (int i = 0; i < game->GetWeaponCount(); ++i)
            if (std::strcmp(game->GetWeapon(i).name, name) == 0) return i;
        return -1;
    }
    // owner1 is the country number plus one, with 0 for no owner: the capital of country 5 is
    // passed as 6. The picture comes from the land record, which RoundTripKeepsEveryStoredField
    // relies on when it compares the two after loading.
    void Terrain(int col, int row, int land, int owner1 = 0) {
        BRPCScenarioCell& c = map.Cell(col, row);
        c.terrain = static_cast<uint8_t>(land);
        c.picture = game->GetLand(land).picture;
        c.owner = static_cast<uint8_t>(owner1);
    }

    // 8 x 5: sea in column 0, capitals of countries 0, 1 and 5 (5 takes no part), a factory of
    // country 1, a missile base; two countries with a few units, two places, civilians.
    void MakeMap() {
        map = mapwriter::Map();
        map.SetSize(8, 5);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 8; ++c) Terrain(c, r, c == 0 ? sea : plain);
        Terrain(2, 1, capital, 1);
        Terrain(6, 3, capital, 2);
        // Country 5 gets no record from Country() below, so this capital belongs to a country
        // without a player. ResetRebuildsTheDerivedTables expects the load to take its owner away
        // and turn it into a large city.
        Terrain(4, 4, capital, 6);
        Terrain(5, 1, factory, 2);
        Terrain(3, 3, missileBase, 1);
        // The cell stores the weapon index plus one. The same number is expected in the building's
        // missileWeapon after loading.
        map.Cell(3, 3).missileWeapon = static_cast<uint16_t>(missile + 1);
        map.Cell(3, 3).missileReload = 4;
        map.Cell(3, 3).missileStock = 2;
        map.Cell(1, 2).road = 3;
        map.Cell(1, 2).river = 7;
        map.SetMapName("試験の地図");
        map.SetTurnLimit(45);
        map.mapHeader[kHeaderDifficulty] = 3;
        map.SetBriefingText(kBriefTitle, 24, "試験");
        map.SetBriefingText(kBriefEndingTitle, 62, "終わり");
        map.SetBriefingText(kBriefEndingText, 2402, "終章の文");
        map.SetBriefingText(kBriefParticipants, 450, "参加国");
        map.briefing[kBriefHasEnding] = 1;
        // Mask 0x06 names countries 1 and 2 but not country 0 itself. Country 2 has no player, so
        // the load has one bit to drop and one to add: 0x06 becomes 0x03. Country 1 starts at 0x00
        // and must come out as 0x02.
        Country(0, 1, 0x06, "青国");
        Country(1, 2, 0x00, "赤国");
        map.rules.classNumber = 24;
        // Options 17 and 34 are chosen together: a 20-byte rules record still holds the first but
        // not the second, which ShortAndLongStoredRecords depends on.
        map.rules.options[17] = 1;
        map.rules.options[34] = 1;
        BRPCPlace p{};
        std::strcpy(p.name, "丘の村");
        p.col = 4;
        p.row = 2;
        p.objective = 1;
        map.places.push_back(p);
        // Slots follow the order of the calls, and later tests address troops by slot: list 0
        // holds the tank in 0, the infantry in 1 and the headquarters in 2.
        map.AddTroop(0, tank, 2, 2, "戦車隊");
        map.AddTroop(0, infantry, 3, 2, "歩兵隊").objective = 1;
        map.AddTroop(0, hq, 1, 1, "司令部");
        map.AddTroop(1, tank, 6, 2, "敵戦車隊");
        // The trailing 6 is what Presence() returns after loading. Such a troop is counted in its
        // list but must not be found on its hex.
        map.AddTroop(1, infantry, 7, 4, "増援", 6);
        // List 8 holds the civilians, after the eight countries 0 to 7.
        map.AddTroop(8, infantry, 4, 0, "市民").objective = 2;
        map.productTypes[0] = game->GetProductType(0);
        map.civilians.alliance = 0x01;
        // Only entry 0 gets a column; entry 1 stays at zero. The version test uses that
        // difference, because older formats derive the enabled flag from the stored position.
        map.civilians.refugeCol[0] = 4;
        map.civilians.refugeEnabled[0] = 1;
        map.civilians.transportPercent = 60;
        // The two pictures differ in length and content, so swapping them or cutting one short
        // would show in the comparison.
        map.scenarioPicture = {'B', 'M', 1, 2, 3};
        map.endingPicture = {'B', 'M', 9};
    }
    // Funds, troop limit and anthem depend on i, so records loaded into the wrong country would be
    // noticed. For country 1 they are 5001, 41 and 1.
    void Country(int i, int player, uint8_t alliance, const char* name) {
        BRPCScenarioCountry& c = map.countries[i];
        c.player = static_cast<uint8_t>(player);
        c.alliance = alliance;
        c.funds = 5000 + i;
        c.troopLimit = static_cast<uint16_t>(40 + i);
        c.anthem = static_cast<uint8_t>(i);
        c.think = 0;
        std::strcpy(c.name, name);
    }

    // Loads from memory. A refusal here adds no general message, though a weapon problem can still
    // show its own.
    bool LoadBytes(const std::vector<uint8_t>& bytes) {
        return game->LoadScenarioImage(bytes.data(), bytes.size());
    }
    // Goes through the disk. The process id in the name keeps test programs running side by side
    // from overwriting each other's file, and the file is removed whether or not the load
    // succeeds.
    bool LoadAsFile(const std::vector<uint8_t>& bytes) {
        const std::string path =
            std::filesystem::temp_directory_path() / ("brk_scenario_" + std::to_string(::getpid()) + ".hxm");
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(WriteDataFile(path, bytes));
        const bool ok = game->LoadScenarioFile(path);
        std::filesystem::remove(path);
        return ok;
    }

    std::unique_ptr<TestGame> game;
    mapwriter::Map map;
    int plain = -1, sea = -1, capital = -1, largeCity = -1, factory = -1, missileBase = -1;
    int tank = -1, infantry = -1, transport = -1, hq = -1, missile = -1;
};

// Checks the load field by field against the map that was written. Values the map never sets, such
// as the price rate, are checked against what the load has to fill in.
TEST_F(ScenarioFile, RoundTripKeepsEveryStoredField) {
    ASSERT_TRUE(LoadAsFile(mapwriter::WriteScenario(map)));
    BRPCGame& g = *game;
    // Compares the whole block, so bytes outside the named text fields have to survive as well.
    EXPECT_EQ(std::memcmp(g.GetBriefing(), map.briefing.data(), kBriefingBytes), 0);
    EXPECT_EQ(std::memcmp(g.GetMapHeader(), map.mapHeader.data(), kMapHeaderBytes), 0);
    EXPECT_EQ(g.MapWidth(), 8);
    EXPECT_EQ(g.MapHeight(), 5);
    for (int i = 0; i < 2; ++i) {
        const BRPCCountry& c = g.GetCountry(i);
        EXPECT_STREQ(c.name, map.countries[i].name);
        EXPECT_EQ(c.player, map.countries[i].player);
        EXPECT_EQ(c.funds, 5000 + i);
        EXPECT_EQ(c.troopLimit, 40 + i);
        EXPECT_EQ(c.anthem, i);
        EXPECT_EQ(c.participation, 1);
        EXPECT_EQ(c.priceRate, 100);
    }
    EXPECT_EQ(g.GetCountry(0).alliance, 0x03);  // own bit added, country 2 (not taking part) dropped
    EXPECT_EQ(g.GetCountry(1).alliance, 0x02);
    EXPECT_EQ(g.GetCountry(2).participation, 0);
    EXPECT_EQ(g.RulesInForce().classNumber, 24);
    EXPECT_EQ(g.GetRuleRaw(17), 1);
    EXPECT_EQ(g.GetRuleRaw(34), 1);
    EXPECT_EQ(g.TerrainAt(1, 2).road, 3);
    EXPECT_EQ(g.TerrainAt(1, 2).river, 7);
    EXPECT_EQ(g.TerrainAt(0, 0).terrain, sea);
    EXPECT_EQ(g.TerrainAt(2, 1).picture, g.GetLand(capital).picture);
    EXPECT_STREQ(g.GetPlace(0).name, "丘の村");
    // The cell holds the place index plus one, so 1 stands for place 0.
    EXPECT_EQ(g.CellAt(4, 2).place, 1);
    // Fatal on a mismatch, because the next lines dereference troop 0 of this list.
    ASSERT_EQ(g.Troops().List(0).count, 3);
    const BRPCTroop& t = *g.GetTroop(0, 0);
    EXPECT_STREQ(t.name, "戦車隊");
    EXPECT_EQ(t.weapon, tank);
    EXPECT_EQ(t.col, 2);
    // The test gave this troop no strength, fuel or ammunition of its own: it has to come out at
    // full strength with the loads of its weapon's first arm set.
    EXPECT_EQ(t.strength, g.FullStrength(t));
    EXPECT_EQ(t.fuel, g.GetWeapon(tank).armSets[0].fuel);
    EXPECT_EQ(t.ammo[0], g.GetWeapon(tank).armSets[0].ammo[0]);
    EXPECT_EQ(g.GetTroop(1, 1)->Presence(), 6);
    EXPECT_EQ(g.Troops().List(8).count, 1);
    EXPECT_TRUE(g.GetCountryProductType(0) == g.GetProductType(0));
    EXPECT_EQ(g.Civilians().transportPercent, 60);
    EXPECT_EQ(g.Civilians().refugeCol[0], 4);
    EXPECT_EQ(g.GetScenarioPictureBytes(), map.scenarioPicture);
    EXPECT_EQ(g.GetEndingPictureBytes(), map.endingPicture);
    EXPECT_EQ(g.TurnState().turn, 0);
    EXPECT_EQ(g.TurnState().phase, 1);
    ASSERT_NE(g.DirtyHexes(), nullptr);
}

// Each format version: what the reader derives for the older layouts.
TEST_F(ScenarioFile, EveryFormatVersionReadsIntoTheCurrentLayout) {
    // Cleared so that a 1 after loading can only have come from the reader. From version 5 on, the
    // stored 0 must be kept even though the ending text is filled in.
    map.briefing[kBriefHasEnding] = 0;   // derived for versions below 5
    // Refuge 0 keeps its column 4 and must be enabled when a version below 6 is read. Refuge 1
    // lies at 0, 0 and must stay disabled in every version.
    map.civilians.refugeEnabled[0] = 0;  // derived for versions below 6
    map.civilians.refugeCol[1] = 0;
    map.civilians.refugeRow[1] = 0;
    for (int v = 1; v <= 6; ++v) {
        SCOPED_TRACE(v);
        map.version = v;
        const std::vector<uint8_t> file = mapwriter::WriteScenario(map);
        ASSERT_TRUE(LoadAsFile(file));
        // Version 1 yields no pictures, so both the ending picture read straight from the image
        // and the scenario picture below are expected to be empty for it.
        EXPECT_EQ(ReadEndingPictureFromImage(file.data(), file.size()),
                  v < 2 ? std::vector<uint8_t>() : map.endingPicture);
        const uint8_t* b = game->GetBriefing();
        EXPECT_STREQ(reinterpret_cast<const char*>(b + kBriefEndingTitle), "終わり");
        EXPECT_STREQ(reinterpret_cast<const char*>(b + kBriefEndingText), "終章の文");
        EXPECT_STREQ(reinterpret_cast<const char*>(b + kBriefParticipants), "参加国");
        EXPECT_EQ(b[kBriefHasEnding], v < 5 ? 1 : 0);
        EXPECT_STREQ(reinterpret_cast<const char*>(game->GetMapHeader() + kHeaderMapName), "試験の地図");
        EXPECT_EQ(game->GetScenarioPictureBytes().empty(), v < 2);
        EXPECT_EQ(game->Civilians().refugeEnabled[0], v < 6 ? 1 : 0);
        EXPECT_EQ(game->Civilians().refugeEnabled[1], 0);
    }
}

// Stored records may be shorter than the ones in memory: fields past the stored size have to read
// as zero, not as leftovers or as bytes of the next record.
TEST_F(ScenarioFile, ShortAndLongStoredRecords) {
    map.troopRecordSize = 88;
    // Nonzero values make the check meaningful: both fields lie beyond the 88 stored bytes, so
    // they must come back as 0.
    map.troops[0][0].missionCounter = 0x1234;
    map.troops[0][0].missionValue = 0x5678;
    // 40 bytes still reach option 34. With 20 bytes, set further down, option 17 survives and
    // option 34 falls back to 0.
    map.rulesRecordSize = 40;
    ASSERT_TRUE(LoadBytes(mapwriter::WriteScenario(map)));
    EXPECT_EQ(game->GetTroop(0, 0)->missionValue, 0);
    EXPECT_EQ(game->GetTroop(0, 0)->missionCounter, 0);
    EXPECT_EQ(game->GetRuleRaw(34), 1);
    map.rulesRecordSize = 20;
    ASSERT_TRUE(LoadBytes(mapwriter::WriteScenario(map)));
    EXPECT_EQ(game->GetRuleRaw(17), 1);
    EXPECT_EQ(game->GetRuleRaw(34), 0);
}

// One way to spoil a good file: what labels it in the test output, and make returns a damaged copy
// while the original stays intact for the next case.
struct Damage {
    const char* what;
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> make;
};

std::vector<Damage> Damages() {
    // The returned function captures e, f and v by value, since it runs long after this call has
    // ended.
    auto patch = [](int e, EntryField f, uint32_t v) {
        return [=](const std::vector<uint8_t>& b) { return mapwriter::PatchEntry(b, e, f, v); };
    };
    auto header = [](uint32_t v) {
        return [=](const std::vector<uint8_t>& b) { return mapwriter::PatchHeaderSize(b, v); };
    };
    // Several counts stand just past what other tests load: 1001 troops where 1000 are accepted,
    // nine countries where eight are. Offset 0xFFFFFFF0 tests for wraparound: adding a length of
    // 0x20 in 32 bits gives 0x10, which would look like a place inside the file.
    std::vector<Damage> d = {
        {"bad magic", [](std::vector<uint8_t> b) { return b[15] = '7', b; }},
        {"empty file", [](const std::vector<uint8_t>&) { return std::vector<uint8_t>(); }},
        {"header size 19", header(19)},
        {"header size 357", header(357)},
        {"header past the end", header(0xFFFF)},
        {"briefing too long", patch(kEntryBriefing, EntryField::kSize, 8130)},
        {"map header too long", patch(kEntryMapHeader, EntryField::kSize, 611)},
        {"country record size", patch(kEntryCountries, EntryField::kSize, 31)},
        {"nine countries", patch(kEntryCountries, EntryField::kCount, 9)},
        {"cell record size", patch(kEntryCells, EntryField::kSize, 11)},
        {"too many cells", patch(kEntryCells, EntryField::kCount, 16385)},
        {"place record size", patch(kEntryPlaces, EntryField::kSize, 36)},
        {"too many places", patch(kEntryPlaces, EntryField::kCount, 501)},
        {"troop record size", patch(kEntryTroops, EntryField::kSize, 93)},
        {"too many troops", patch(kEntryTroops + 1, EntryField::kCount, 1001)},
        {"too many civilians", patch(kEntryCivilianTroops, EntryField::kCount, 0x7FFFFFFF)},
        {"nine production types", patch(kEntryProductTypes, EntryField::kCount, 9)},
        {"two civilian settings", patch(kEntryCivilians, EntryField::kCount, 2)},
        {"entry offset outside", patch(kEntryCountries, EntryField::kOffset, 0xFFFFFFF0)},
        {"picture past the end", patch(kEntryScenarioPicture, EntryField::kSize, 1u << 30)},
        {"huge rule block", patch(kEntryRules, EntryField::kSize, 0xFFFFFFFF)},
        {"huge production type size and no records",
         [](const std::vector<uint8_t>& b) {
             // With the count at 0, count times size is 0, so a check of the product alone would
             // let this entry through. The record size has to be refused by itself.
             return mapwriter::PatchEntry(mapwriter::PatchEntry(b, kEntryProductTypes, EntryField::kCount, 0),
                                          kEntryProductTypes, EntryField::kSize, 0xFFFFFFFF);
         }},
    };
    // Adds one cut for each entry in use, so the file ends at a different part of the layout each
    // time. e is captured by value because the loop variable is gone when the function runs.
    for (int e = 0; e < kScenarioUsedEntries; ++e)
        d.push_back(
            {"truncated", [e](const std::vector<uint8_t>& b) { return mapwriter::TruncateAtEntry(b, e); }});
    return d;
}

// A snapshot of what a failed load must leave alone.
struct Snapshot {
    // Copies of the blocks, not pointers into the game, because a later load could change what a
    // pointer refers to.
    std::vector<uint8_t> briefing, header;
    int funds = 0, count0 = 0, buildings = 0, weapon = 0, terrain = 0;
    // Needs a loaded map: it dereferences troop 0 of list 0 and reads the hex 2, 1. Take a
    // snapshot only after a load that succeeded.
    explicit Snapshot(BRPCGame& g)
        : briefing(g.GetBriefing(), g.GetBriefing() + kBriefingBytes),
          header(g.GetMapHeader(), g.GetMapHeader() + kMapHeaderBytes),
          funds(g.GetCountry(0).funds),
          count0(g.Troops().List(0).count),
          buildings(static_cast<int>(g.Buildings().size())),
          weapon(g.GetTroop(0, 0)->weapon),
          terrain(g.TerrainAt(2, 1).terrain) {}
    // The defaulted comparison covers each member, so a field added to the struct is compared
    // without further work.
    bool operator==(const Snapshot&) const = default;
};

// A good scenario is loaded first, so that there is a state to preserve. Each damage is then tried
// both as an image and as a file, and the game must still match the snapshot after the two
// attempts.
TEST_F(ScenarioFile, DamagedFilesAreRefusedWithTheGameUnchanged) {
    const std::vector<uint8_t> good = mapwriter::WriteScenario(map);
    ASSERT_TRUE(LoadBytes(good));
    const Snapshot before(*game);
    for (const Damage& d : Damages()) {
        SCOPED_TRACE(d.what);
        const std::vector<uint8_t> bad = d.make(good);
        // Taken anew for each case, because the file loads of earlier cases have already raised
        // the counter.
        const int shown = game->messages;
        EXPECT_FALSE(LoadBytes(bad));
        EXPECT_EQ(game->messages, shown) << "an image refusal is the caller's to show";
        EXPECT_FALSE(LoadAsFile(bad));
        EXPECT_EQ(game->messages, shown + 1) << "a file's refusal says so once";
        EXPECT_TRUE(Snapshot(*game) == before);
    }
}

TEST_F(ScenarioFile, RecordsThatDoNotFitTheMasterDataAreRefused) {
    ASSERT_TRUE(LoadBytes(mapwriter::WriteScenario(map)));
    const Snapshot before(*game);
    mapwriter::Map m = map;
    // Indices run from 0 to the count less one, so the count itself is the first terrain that does
    // not exist.
    m.Cell(3, 1).terrain = static_cast<uint8_t>(game->GetLandCount());
    EXPECT_FALSE(LoadBytes(mapwriter::WriteScenario(m)));
    EXPECT_EQ(game->messages, 0);
    m = map;
    // Again the first index past the end. Unlike the bad terrain, this refusal raises a message
    // even when loading from memory.
    m.troops[1][0].weapon = static_cast<uint16_t>(game->GetWeaponCount());
    EXPECT_FALSE(LoadBytes(mapwriter::WriteScenario(m)));
    EXPECT_EQ(game->messages, 1);  // the missing-weapon message
    m = map;
    m.SetSize(200, 100);  // 20000 hexes
    EXPECT_FALSE(LoadBytes(mapwriter::WriteScenario(m)));
    m = map;
    m.SetSize(0, 5);
    EXPECT_FALSE(LoadBytes(mapwriter::WriteScenario(m)));
    // One comparison at the end is enough for the four refusals, since a change made by any of
    // them would still be there unless a later load undid it.
    EXPECT_TRUE(Snapshot(*game) == before);
}

// What the saved-game reader would refuse, the scenario reader refuses too: every scenario the
// game takes in can be saved and loaded again.
TEST_F(ScenarioFile, RecordsASaveCouldNotHoldAreRefused) {
    ASSERT_TRUE(LoadBytes(mapwriter::WriteScenario(map)));
    const Snapshot before(*game);
    // The edits sit right at the limits of the 8 x 5 map: columns end at 7 and rows at 4, so
    // column 8 and row 5 are the first ones outside.
    const struct {
        const char* what;
        std::function<void(mapwriter::Map&)> edit;
    } cases[] = {
        {"missile word past the weapons",
         [&](mapwriter::Map& m) {
             // The field is index plus one, so count + 1 names index count, one past the last
             // weapon.
             m.Cell(3, 3).missileWeapon = static_cast<uint16_t>(game->GetWeaponCount() + 1);
         }},
        {"troop off the map", [](mapwriter::Map& m) { m.troops[1][0].col = 8; }},
        {"place off the map", [](mapwriter::Map& m) { m.places[0].row = 5; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts again from the valid map, so that each refusal is due to a single edit.
        mapwriter::Map m = map;
        c.edit(m);
        EXPECT_FALSE(LoadBytes(mapwriter::WriteScenario(m)));
        EXPECT_TRUE(Snapshot(*game) == before);
    }
    mapwriter::Map last = map;
    // The other side of the limit: the value count names index count - 1 and must load, and the
    // result must pass through a save and back.
    last.Cell(3, 3).missileWeapon = static_cast<uint16_t>(game->GetWeaponCount());  // the last weapon
    ASSERT_TRUE(LoadBytes(mapwriter::WriteScenario(last)));
    std::vector<uint8_t> save;
    game->WriteSave(save);
    EXPECT_TRUE(game->ReadSave(save.data(), save.size()));
}

// Stores links, owners and masks that are incomplete or out of date, and checks what the load and
// the later calls make of them.
TEST_F(ScenarioFile, ResetRebuildsTheDerivedTables) {
    // Slots 0 to 2 are taken, so this troop is slot 3 and the transport after it slot 4. The
    // reference is used only before the next AddTroop, since growing the list may move its troops;
    // after that they are reached by index.
    BRPCTroop& cargo = map.AddTroop(0, infantry, 5, 4, "積載歩兵");
    cargo.flags = kTroopAboard;
    map.AddTroop(0, transport, 5, 4, "輸送隊");
    map.troops[0][4].flags = kTroopCarrying;
    // Links are slot plus one: cargo 4 means slot 3, and carrier 5 below means slot 4.
    map.troops[0][4].cargo[0] = 4;
    map.troops[0][3].carrier = 5;
    // The carrier's list is stored as 0 here, and the load must set it to 1, which is list 0 plus
    // one.
    map.troops[0][3].carrierList = 0;
    // Only slot 999 is in use. The list's count must still be 1000, because it reaches to the last
    // used slot and not just over the used ones.
    map.troops[2].resize(1000);
    std::memset(static_cast<void*>(map.troops[2].data()), 0, sizeof(BRPCTroop) * 1000);
    map.troops[2][999].state = 1;
    map.troops[2][999].pending = 1;  // in use, not on the map
    map.troops[2][999].weapon = static_cast<uint16_t>(tank);
    map.countries[0].alliance = 0x07;
    ASSERT_TRUE(LoadBytes(mapwriter::WriteScenario(map)));
    BRPCGame& g = *game;
    EXPECT_EQ(g.GetCountry(0).alliance, 0x03);
    EXPECT_EQ(g.Troops().List(2).count, 1000);
    EXPECT_EQ(g.Troops().List(3).count, 0);
    EXPECT_EQ(g.GetTroop(0, 3)->carrierList, 1);
    // Buildings in index order: capital 0, factory, missile base, capital 1, capital of 5.
    ASSERT_EQ(g.Buildings().size(), 5u);
    // Cells store the building index plus one, so this 1 is building 0; the lookups below subtract
    // one for the same reason.
    EXPECT_EQ(g.CellAt(2, 1).building, 1);
    const BRPCBuilding& cap0 = g.GetBuilding(0);
    EXPECT_EQ(cap0.owner, 1);
    EXPECT_EQ(cap0.initialOwner, 1);
    EXPECT_EQ(cap0.durability, g.GetLand(capital).durability);
    const BRPCBuilding& base = g.GetBuilding(g.CellAt(3, 3).building - 1);
    EXPECT_EQ(base.missileWeapon, missile + 1);
    EXPECT_EQ(base.reloadTime, 4);
    EXPECT_EQ(base.missileStock, 2);
    // Owner 6 was country 5, which does not take part. The owner is cleared, and the building and
    // its cell must both change to the large city, or the two tables would disagree.
    const BRPCBuilding& dropped = g.GetBuilding(g.CellAt(4, 4).building - 1);
    EXPECT_EQ(dropped.owner, 0);
    EXPECT_EQ(dropped.initialOwner, 0);
    EXPECT_EQ(dropped.terrain, largeCity);
    EXPECT_EQ(g.TerrainAt(4, 4).terrain, largeCity);
    EXPECT_EQ(g.TerrainAt(4, 4).picture, g.GetLand(largeCity).picture);
    // Sea in column 0: land to the east (bit 3), the map edge to the west (bit 0 clear).
    EXPECT_TRUE(g.CellAt(0, 2).coast & 0x08);
    EXPECT_FALSE(g.CellAt(0, 2).coast & 0x01);
    BRPCHexTroop at{};
    ASSERT_TRUE(g.GetTroopAtHex(2, 2, g.GetWeapon(tank).GetLayer(), at));
    EXPECT_EQ(at.list, 0);
    EXPECT_EQ(at.index, 0);
    for (int layer = 0; layer < 5; ++layer)  // the reinforcement is not on the map yet
        EXPECT_FALSE(g.GetTroopAtHex(7, 4, layer, at));
    // Fills the start counts read below. Of country 0's troops only the infantry in slot 1 has
    // objective 1; the civilian has objective 2 and counts by its machines.
    g.CountObjectiveUnits();
    EXPECT_EQ(g.TurnState().importantAtStart[0], 1);
    EXPECT_EQ(g.TurnState().transportAtStart[8], g.GetTroop(8, 0)->GetMachineCount(g.GetWeapon(infantry)));
    // Bit 7 is set beforehand to show that the call adds bits: 0x80 with countries 0 and 1 gives
    // 0x83. Only country 0 has a headquarters, hence 0x01 for the other mask.
    g.TurnState().capitalMask = 0x80;
    g.ComputeCapitalAndHqMasks();
    EXPECT_EQ(g.TurnState().capitalMask, 0x83);  // only added to
    EXPECT_EQ(g.TurnState().hqMask, 0x01);
    // Set before the reset to show that ResetScenario leaves this mask alone while it clears the
    // troops, the capital mask and the picture.
    g.TurnState().noUnitsMask = 0x22;
    g.ResetScenario();
    EXPECT_EQ(g.TurnState().noUnitsMask, 0x22);
    EXPECT_EQ(g.Troops().List(0).count, 0);
    EXPECT_EQ(g.TurnState().capitalMask, 0);
    EXPECT_TRUE(g.GetScenarioPictureBytes().empty());
}

TEST_F(ScenarioFile, CivilianCargoIsRelinkedToALoadedCivilianOnTheCarriersHex) {
    // Removes the civilian from MakeMap, so that the bus becomes slot 0, the distant civilian slot
    // 1 and the passenger slot 2.
    map.troops[8].clear();
    BRPCTroop& bus = map.AddTroop(8, transport, 4, 0, "バス");
    bus.flags = kTroopCarrying;
    // 2 means slot 1, which stands at 6, 0 while the bus is at 4, 0. The load must change the link
    // to 3, the passenger aboard on the bus's own hex.
    bus.cargo[0] = 2 | kCargoCivilian;  // names a civilian standing elsewhere
    map.AddTroop(8, infantry, 6, 0, "遠くの市民");
    map.AddTroop(8, infantry, 4, 0, "乗車中の市民").flags = kTroopAboard;
    map.troops[8][2].carrier = 1;
    map.troops[8][2].carrierList = 9;
    ASSERT_TRUE(LoadBytes(mapwriter::WriteScenario(map)));
    EXPECT_EQ(game->GetTroop(8, 0)->cargo[0], 3 | kCargoCivilian);
    EXPECT_EQ(game->GetTroop(8, 2)->carrier, 1);
}

TEST_F(ScenarioFile, AWithdrawnWeaponGetsItsMessage) {
    // Ends up as the last weapon whose available is not 1. The index is valid, so the refusal
    // comes from the weapon's state and not from its range.
    int withdrawn = -1;
    for (int i = 0; i < game->GetWeaponCount(); ++i)
        if (game->GetWeapon(i).available != 1) withdrawn = i;
    ASSERT_GE(withdrawn, 0);
    map.troops[0][0].weapon = static_cast<uint16_t>(withdrawn);
    EXPECT_FALSE(LoadBytes(mapwriter::WriteScenario(map)));
    EXPECT_EQ(game->messages, 1);
    EXPECT_FALSE(LoadAsFile(mapwriter::WriteScenario(map)));
    EXPECT_EQ(game->messages, 2) << "the file's refusal shows that message alone";
}

// The shipped sample maps and the campaign's stages load through the real reader.
TEST_F(ScenarioFile, SampleMapsLoad) {
    const std::string dir = std::string(BRK_PROGRAM_DIR) + "/map/";
    struct Sample {
        const char* file;
        int countries;
        int minUnits;
        int minWidth;
    };
    // The number of countries must match exactly; units and width are lower bounds.
    for (const Sample& s : {Sample{"duel.hxm", 2, 8, 12}, Sample{"front.hxm", 4, 40, 40},
                            Sample{"continent.hxm", 8, 300, 100}}) {
        SCOPED_TRACE(s.file);
        ASSERT_TRUE(game->LoadScenarioFile(dir + s.file));
        int countries = 0, units = 0;
        for (int c = 0; c < kCountryCount; ++c) {
            countries += game->GetCountry(c).player != 0;
            units += game->CountTroops(c);
        }
        EXPECT_EQ(countries, s.countries);
        EXPECT_GE(units, s.minUnits);
        EXPECT_GE(game->MapWidth(), s.minWidth);
        game->ComputeCapitalAndHqMasks();
        EXPECT_NE(game->TurnState().capitalMask, 0);
    }
    std::vector<uint8_t> campaign;
    ASSERT_TRUE(ReadDataFile(dir + "campaign.hxc", campaign));
    // Compares the 16 characters of the mark without a terminating zero.
    ASSERT_EQ(std::memcmp(campaign.data(), "HX3CAMPAIGN00001", 16), 0);
    for (int stage = 1; stage <= 2; ++stage) {
        const BRPCScenarioEntry e = mapwriter::GetEntry(campaign, stage);
        // One operand is widened to size_t before the addition, so a large offset and size cannot
        // wrap in 32 bits. The check is fatal because the next line uses the offset as a pointer.
        ASSERT_LE(static_cast<size_t>(e.offset) + e.size, campaign.size());
        EXPECT_TRUE(game->LoadScenarioImage(campaign.data() + e.offset, e.size));
    }
}

// Description texts are UTF-8, while narrow literals here are Shift-JIS.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(ScenarioDescription, TextErrorsNameTheLine) {
    BRPCMasterData master;
    std::string error;
    ASSERT_TRUE(mapwriter::LoadMaster(BRK_PROGRAM_DIR, master, error)) << error;
    mapwriter::Map m;
    // Lines are counted from 1: the unknown symbol Q is in the map row, the third line of the
    // text.
    EXPECT_FALSE(mapwriter::ParseDescription("size 2 1\nmap\n.Q\n", master, m, error));
    EXPECT_NE(error.find("line 3"), std::string::npos);
    EXPECT_FALSE(
        mapwriter::ParseDescription(Utf8(u8"size 2 1\nunit 0 0 0 存在しない兵器\n"), master, m, error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
    mapwriter::Map ok;
    ASSERT_TRUE(mapwriter::ParseDescription(
        Utf8(u8"size 2 1\nmap\n.C\nowners\n.0\nunit 0 1 0 主力戦車 name=先鋒\n"), master, ok, error))
        << error;
    // The owners row names country 0, and the cell stores it plus one.
    EXPECT_EQ(ok.Cell(1, 0).owner, 1);
    ASSERT_EQ(ok.troops[0].size(), 1u);
    // The name was given in UTF-8 and is compared with a Shift-JIS literal, so this also checks
    // that the parser converts it.
    EXPECT_STREQ(ok.troops[0][0].name, "先鋒");
}

// Road and river pieces name the edges their line reaches: bit d for direction d
// (0 W, 1 SW, 2 SE, 3 E, 4 NE, 5 NW); odd rows are shifted half a hex to the right.
TEST(ScenarioDescription, RoadAndRiverPiecesJoinTheirNeighbours) {
    BRPCMasterData master;
    std::string error;
    ASSERT_TRUE(mapwriter::LoadMaster(BRK_PROGRAM_DIR, master, error)) << error;
    mapwriter::Map m;
    // Rows are read from the top: two road hexes and a town, then a river hex, sea and plain.
    ASSERT_TRUE(mapwriter::ParseDescription("size 3 2\nmap\n==c\n~S.\n", master, m, error)) << error;
    EXPECT_EQ(m.Cell(0, 0).road, 0x08);         // east to the road
    EXPECT_EQ(m.Cell(1, 0).road, 0x01 | 0x08);  // west to the road, east to the town
    EXPECT_EQ(m.Cell(0, 1).river, 0x08);        // east to the sea
    mapwriter::Map lone;
    ASSERT_TRUE(mapwriter::ParseDescription("size 2 1\nmap\n=.\n", master, lone, error)) << error;
    EXPECT_EQ(lone.Cell(0, 0).road, 1);  // nothing to join: a stub
}

}  // namespace
