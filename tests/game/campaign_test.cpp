// Campaign files: the shipped two-stage campaign, the troops carried from stage 1 into stage 2,
// and damaged campaign files refused with the game unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include "game/campaign.h"
#include "game/datafile.h"
#include "game/game.h"
#include "tests/support/shipped_game.h"
#include "tools/mapwriter/mapwriter.h"

namespace {

using mapwriter::EntryField;

using fixture::ShippedSetup;
using TestGame = fixture::QuietGame;

std::string CampaignPath() { return std::string(BRK_PROGRAM_DIR) + "/map/campaign.hxc"; }

// A failed read is reported with EXPECT, not ASSERT, because ASSERT cannot be used in a function
// that returns a value. The caller then goes on with whatever bytes were read.
std::vector<uint8_t> ReadShipped() {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadDataFile(CampaignPath(), bytes));
    return bytes;
}

// What identifies a troop across a stage change.
using TroopKey = std::tuple<std::string, int, int, int>;
// The name is measured with strnlen, so one that fills its whole field without a terminator is
// still read within bounds. Position, flags and carrier stay out of the key because a stage change
// may alter them.
TroopKey KeyOf(const BRPCTroop& t) {
    return {std::string(t.name, strnlen(t.name, sizeof t.name)), t.weapon, t.strength, t.experience};
}

// Each test gets its own game built from the shipped setup, so edits to countries, troops or flags
// do not reach the next test.
class Campaign : public ::testing::Test {
protected:
    void SetUp() override { game = std::make_unique<TestGame>(ShippedSetup()); }
    std::unique_ptr<TestGame> game;
};

TEST_F(Campaign, ShippedCampaignReadsTitleAndStages) {
    std::array<uint8_t, 40> title{};
    BRPCCampaignReader::Table table{};
    // The reader fills buffers owned by the caller: a table slot pairs a destination with the
    // number of bytes wanted, and slot 0 stands for the title record.
    table[0] = {title.data(), kCampaignTitleRecordBytes};
    ASSERT_TRUE(BRPCCampaignReader(table).ReadFile(CampaignPath()));
    EXPECT_STREQ(reinterpret_cast<const char*>(title.data()), "峠から平原へ");
    // Byte 34 of the title record holds the number of stages; the same 2 comes back from
    // GetCampaignScenarioCount below.
    EXPECT_EQ(title[34], 2);

    ASSERT_TRUE(game->LoadCampaign(CampaignPath()));
    EXPECT_TRUE(game->IsCampaign());
    EXPECT_EQ(game->GetCampaignStage(), 1);
    EXPECT_EQ(game->GetCampaignScenarioCount(), 2);
    EXPECT_EQ(game->CampaignState().player, 0);
    EXPECT_EQ(game->CampaignState().firstLimit, 30);
    EXPECT_STREQ(reinterpret_cast<const char*>(game->CampaignState().title), "峠から平原へ");
    EXPECT_EQ(game->MapWidth(), 12);
    EXPECT_TRUE(game->HasNextCampaignScenario());
    EXPECT_EQ(game->GetRule(33), 0);  // no production in a campaign

    ASSERT_TRUE(game->LoadNextCampaignStage());
    EXPECT_EQ(game->GetCampaignStage(), 2);
    EXPECT_FALSE(game->HasNextCampaignScenario());
    // Stepping past the last stage must fail without moving the stage number, which is why it is
    // read again afterwards.
    EXPECT_FALSE(game->LoadNextCampaignStage());
    EXPECT_EQ(game->GetCampaignStage(), 2);

    game->ClearCampaign();
    EXPECT_FALSE(game->IsCampaign());
    EXPECT_FALSE(game->HasNextCampaignScenario());
}

// Two games reach stage 2: one without carry-over, to learn the player's own troops and limit
// there, and one with the marked stage-1 troops. The carried map works as a checklist: each
// arrival is looked up and struck off, so what is left at the end are the troops that found no
// room.
TEST_F(Campaign, CarryOverUnitByUnitIntoStageTwo) {
    // Stage 2's own troops of the player, loaded without carry-over.
    auto plain = std::make_unique<TestGame>(ShippedSetup());
    ASSERT_TRUE(plain->LoadCampaign(CampaignPath()));
    ASSERT_TRUE(plain->LoadNextCampaignStage());
    const int own = plain->CountTroops(0);
    const int limit = plain->GetCountry(0).troopLimit;

    ASSERT_TRUE(game->LoadCampaign(CampaignPath()));
    // This reference points into the game's own troop lists, so after the stage change the same
    // variable shows the troops of stage 2.
    BRPCTroopList& list = game->Troops().List(0);
    // Mark the stage-1 troops so they can be told apart, as if they had fought.
    std::multimap<TroopKey, int> carried;
    int hqs = 0;
    for (int k = 0; k < list.count; ++k) {
        BRPCTroop& t = list.slots[k];
        if (!t.InUse()) continue;
        // Experience doubles as a tag: slot 7 gets 507, so no two marked troops share a key even
        // with equal names and weapons. After the change, 500 or more tells a carried troop from
        // stage 2's own.
        t.experience = static_cast<uint16_t>(500 + k);
        // These flags are set on purpose, so that the later check for zero shows they were cleared
        // and not merely never set.
        t.flags |= kTroopActed | kTroopFought | kTroopComputerMark;
        // Troops of weapon type 39 are expected to stay behind. They are left out of the
        // checklist, so one that arrived in stage 2 would fail the lookup.
        if (game->TroopWeapon(t).weaponType == 39)
            ++hqs;
        else
            carried.emplace(KeyOf(t), k);
    }
    // Without a troop to carry, the checks below would have nothing to prove.
    ASSERT_FALSE(carried.empty());
    // The copy has to be taken while stage 1 is still loaded, since loading the next stage
    // replaces the lists. It counts the full list, headquarters and unused slots included, so the
    // choice of who joins falls in the load, which also uses the copy up.
    game->CopyCarryOverTroops();
    EXPECT_EQ(game->GetCarryOverCount(), list.count);
    ASSERT_TRUE(game->LoadNextCampaignStage());
    EXPECT_EQ(game->GetCarryOverCount(), 0);

    int joined = 0;
    // The scan covers the full slot array instead of stopping at list.count, so a troop left
    // beyond the count is noticed too.
    for (int k = 0; k < kTroopSlotsPerList; ++k) {
        const BRPCTroop& t = list.slots[k];
        if (!t.InUse() || t.experience < 500) continue;
        SCOPED_TRACE(k);
        auto it = carried.find(KeyOf(t));
        ASSERT_NE(it, carried.end()) << "a troop that was not carried, or one carried twice";
        // Striking the entry off means that a second copy of the same troop finds no match and
        // fails the lookup above.
        carried.erase(it);
        ++joined;
        EXPECT_NE(game->TroopWeapon(t).weaponType, 39);
        EXPECT_EQ(t.flags & (kTroopActed | kTroopFought | kTroopComputerMark), 0);
        if (t.Presence() == 1) {
            ASSERT_TRUE(game->IsOnMap(t.col, t.row));
            if (t.flags & kTroopStowed) continue;
            if (t.flags & kTroopAboard) {
                // Carrier references are stored plus one: carrierList 1 is list 0, and carrier 5
                // would be slots[4]. A troop aboard must share its carrier's hex, and the cell is
                // not checked for it.
                EXPECT_EQ(t.carrierList, 1);
                const BRPCTroop& c = list.slots[t.carrier - 1];
                EXPECT_EQ(c.col, t.col);
                EXPECT_EQ(c.row, t.row);
                continue;
            }
            const BRPCHexCell& cell = game->CellAt(t.col, t.row);
            const int layer = game->TroopWeapon(t).GetLayer();
            // The cell stores the list number plus one, so 1 means list 0, but the slot index as
            // it is. With rule 17 on, the entry is looked up by the weapon's layer; otherwise
            // entry 0 is used.
            EXPECT_EQ(cell.list[game->GetRule(17) ? layer : 0], 1);
            EXPECT_EQ(cell.index[game->GetRule(17) ? layer : 0], k);
        } else {
            EXPECT_EQ(t.Presence(), 1000);  // a reserve, in the list but not on the map
        }
    }
    EXPECT_GT(joined, 0);
    // At this point joined plus the entries left in carried is the number marked at the start.
    // With 12 marked and room for 5, 5 join and 7 remain: min(5, 12) = 5. With 3 marked, all join:
    // min(5, 3) = 3.
    EXPECT_EQ(joined, std::min<int>(limit - own, joined + static_cast<int>(carried.size())));
    EXPECT_LE(game->CountTroops(0), limit);
}

// A small campaign of generated stages: a plain map with the player's capital and no airport.
class GeneratedCampaign : public Campaign {
protected:
    // Gives the first land of that kind, or -1. Stage uses the result as an index without a check,
    // so the shipped table must hold the kinds it asks for.
    int Land(int kind) const {
        for (int i = 0; i < game->GetLandCount(); ++i)
            if (game->GetLand(i).kind == kind) return i;
        return -1;
    }
    // The comparison is byte by byte, so the weapon names in this file must be compiled to the
    // same character encoding as the game's table.
    int Weapon(const char* name) const {
        for (int i = 0; i < game->GetWeaponCount(); ++i)
            if (std::strcmp(game->GetWeapon(i).name, name) == 0) return i;
        return -1;
    }
    // Builds one stage as scenario bytes. The default 10 by 8 is the smallest size that fits the
    // fixed positions used here: column 9 for the enemy troop and row 7 for the player's. The
    // opponent is country 0, or country 1 when the human is country 0.
    std::vector<uint8_t> Stage(int human, int limit, int ownTroops, bool airport, bool port = false,
                               int width = 10, int height = 8) {
        mapwriter::Map m;
        m.SetSize(width, height);
        const int plain = Land(kLandBasic), capital = Land(kLandCapital), air = Land(kLandAirport),
                  harbour = Land(kLandPort);
        for (auto& c : m.cells) {
            c.terrain = static_cast<uint8_t>(plain);
            c.picture = game->GetLand(plain).picture;
        }
        // The owner is a country number plus one, so human 4 is passed as 5. Terrain and picture
        // are set together from the same land entry to keep them matched.
        auto building = [&](int col, int row, int land, int owner1) {
            m.Cell(col, row).terrain = static_cast<uint8_t>(land);
            m.Cell(col, row).picture = game->GetLand(land).picture;
            m.Cell(col, row).owner = static_cast<uint8_t>(owner1);
        };
        building(2, 2, capital, human + 1);
        building(8, 6, capital, (human == 0 ? 1 : 0) + 1);
        if (airport) building(3, 2, air, human + 1);
        if (port) building(2, 3, harbour, human + 1);
        // Player codes: 1 for the human's country, 2 for the opponent, 0 for the rest.
        for (int c = 0; c < kCountryCount; ++c) m.countries[c].player = 0;
        m.countries[human].player = 1;
        m.countries[human].troopLimit = static_cast<uint16_t>(limit);
        const int enemy = human == 0 ? 1 : 0;
        m.countries[enemy].player = 2;
        m.countries[enemy].troopLimit = 50;
        // The column wraps at 10, so an eleventh troop would share the hex of the first.
        for (int i = 0; i < ownTroops; ++i) m.AddTroop(human, Weapon("歩兵"), i % 10, 7, "守備隊");
        m.AddTroop(enemy, Weapon("歩兵"), 9, 0, "敵");
        return mapwriter::WriteScenario(m);
    }
};

TEST_F(GeneratedCampaign, SlotSwapAircraftWithoutAirportAndLimit) {
    // Stage 1: the player is country 1 with a headquarters, a fighter and tanks. Stage 2 gives
    // the human slot 4, has a port but no airport, and leaves room for 3 of the carried troops.
    std::vector<uint8_t> first = Stage(1, 40, 0, true);
    // A limit of 10 less 7 own troops leaves 3 free slots, just enough for the three tanks and
    // none for the fighter.
    std::vector<uint8_t> second = Stage(4, 10, 7, false, true);
    const std::vector<uint8_t> file = mapwriter::WriteCampaign("試験戦役", {first, second});
    ASSERT_TRUE(game->LoadCampaignImage(file));
    ASSERT_EQ(game->CampaignState().player, 1);
    BRPCTroopList& l = game->Troops().List(1);
    // Writes a troop straight into the next slot of country 1 and raises the count, without
    // entering it in a map cell. The zeroed record leaves it at column 0, row 0, with no flags and
    // no experience.
    auto add = [&](const char* weapon, const char* name) {
        BRPCTroop& t = l.slots[l.count++];
        std::memset(static_cast<void*>(&t), 0, sizeof t);
        t.SetPresence(1);
        t.weapon = static_cast<uint16_t>(Weapon(weapon));
        std::strcpy(t.name, name);
        t.strength = 10;
    };
    add("司令部", "司令部");
    // The fighter stands ahead of the tanks in the list, so its absence later shows that list
    // order alone does not decide who gets the free slots.
    add("主力戦闘機", "戦闘機隊");
    add("主力戦車", "戦車一");
    add("主力戦車", "戦車二");
    add("主力戦車", "戦車三");
    // Weapon gives -1 for an unknown name, which the cast in add would turn into 65535; this stops
    // the test before such a troop is carried.
    ASSERT_GE(Weapon("主力戦闘機"), 0);
    game->CopyCarryOverTroops();
    ASSERT_TRUE(game->LoadNextCampaignStage());

    // The player kept slot 1; the computer country took the human slot's old number.
    EXPECT_EQ(game->GetCountry(1).player, 1);
    // In the second stage's file, country 1 is out of play and has no troops. After the exchange
    // slot 4 shows just that, while the opponent there is country 0.
    EXPECT_EQ(game->GetCountry(4).player, 0);
    EXPECT_EQ(game->Troops().List(4).count, 0);
    const BRPCTroopList& now = game->Troops().List(1);
    int tanksOnMap = 0, fighters = 0, hqs = 0, ownTroops = 0;
    for (int k = 0; k < now.count; ++k) {
        const BRPCTroop& t = now.slots[k];
        if (!t.InUse()) continue;
        const std::string name = t.name;
        if (name == "守備隊") ++ownTroops;
        if (name == "司令部") ++hqs;
        if (name == "戦闘機隊") ++fighters;
        // A test for a prefix. It needs both characters, because the fighter's name starts with
        // the same first one.
        if (name.rfind("戦車", 0) == 0 && t.Presence() == 1) {
            ++tanksOnMap;
            // 2 is list 1 plus one, the player's kept slot.
            EXPECT_EQ(
                game->CellAt(t.col, t.row).list[game->GetRule(17) ? game->TroopWeapon(t).GetLayer() : 0], 2);
        }
    }
    EXPECT_EQ(ownTroops, 7);
    EXPECT_EQ(hqs, 0);
    // With a port the tanks are placed; the fighter (no airport) would only come as a reserve,
    // and the three free slots are taken by then.
    EXPECT_EQ(tanksOnMap, 3);
    EXPECT_EQ(fighters, 0);
    EXPECT_EQ(game->CountTroops(1), 10);
    // The player's capital moved with the slot.
    bool capitalOfPlayer = false;
    // The file stored this capital with owner 5, country 4 plus one; after the exchange it must
    // read 2, country 1 plus one. The flag also stays false when no building is found at that hex.
    for (int b = 0; b < game->BuildingCount(); ++b)
        if (game->GetBuilding(b).col == 2 && game->GetBuilding(b).row == 2)
            capitalOfPlayer = game->GetBuilding(b).owner == 2;
    EXPECT_TRUE(capitalOfPlayer);
}

// Without an airport a carried fighter joins as a reserve; without a port a tank does too.
TEST_F(GeneratedCampaign, WithoutHarboursCarriedTroopsBecomeReserves) {
    // Both limits are 40 and stage 2 brings no troops of the player, so lack of room cannot be
    // what keeps the carried troops off the map.
    const std::vector<uint8_t> file =
        mapwriter::WriteCampaign("試験戦役", {Stage(0, 40, 0, true), Stage(0, 40, 0, false)});
    ASSERT_TRUE(game->LoadCampaignImage(file));
    BRPCTroopList& l = game->Troops().List(0);
    BRPCTroop& t = l.slots[l.count++];
    std::memset(static_cast<void*>(&t), 0, sizeof t);
    t.SetPresence(1);
    t.weapon = static_cast<uint16_t>(Weapon("主力戦闘機"));
    std::strcpy(t.name, "戦闘機隊");
    BRPCTroop& tank = l.slots[l.count++];
    // The tank copies the fighter's record and keeps its name, so one name comparison below counts
    // both.
    tank = t;
    tank.weapon = static_cast<uint16_t>(Weapon("主力戦車"));
    std::strcpy(tank.name, "戦闘機隊");
    game->CopyCarryOverTroops();
    ASSERT_TRUE(game->LoadNextCampaignStage());
    const BRPCTroopList& now = game->Troops().List(0);
    int reserves = 0;
    for (int k = 0; k < now.count; ++k)
        if (std::strcmp(now.slots[k].name, "戦闘機隊") == 0) {
            ++reserves;
            EXPECT_EQ(now.slots[k].Presence(), 1000);
        }
    EXPECT_EQ(reserves, 2);
}

// Reserves carried over from a larger map arrive on this one, so the stage can be saved and
// loaded again.
TEST_F(GeneratedCampaign, ReservesFromALargerMapCanBeSaved) {
    const std::vector<uint8_t> file =
        mapwriter::WriteCampaign("試験戦役", {Stage(0, 40, 0, true, false, 20, 12), Stage(0, 40, 0, false)});
    ASSERT_TRUE(game->LoadCampaignImage(file));
    BRPCTroopList& l = game->Troops().List(0);
    BRPCTroop& t = l.slots[l.count++];
    std::memset(static_cast<void*>(&t), 0, sizeof t);
    t.SetPresence(1);
    t.weapon = static_cast<uint16_t>(Weapon("主力戦闘機"));  // no airport on stage 2: a reserve
    std::strcpy(t.name, "戦闘機隊");
    // Column 17, row 11 lies on the 20 by 12 first stage but outside the 10 by 8 second one, so a
    // position carried over unchanged would fail the IsOnMap check.
    t.col = 17;
    t.row = 11;
    game->CopyCarryOverTroops();
    ASSERT_TRUE(game->LoadNextCampaignStage());
    const BRPCTroopList& now = game->Troops().List(0);
    int reserves = 0;
    for (int k = 0; k < now.count; ++k) {
        if (std::strcmp(now.slots[k].name, "戦闘機隊") != 0) continue;
        ++reserves;
        EXPECT_TRUE(game->IsOnMap(now.slots[k].col, now.slots[k].row));
    }
    EXPECT_EQ(reserves, 1);
    std::vector<uint8_t> save;
    // The same game reads its own save back, so a reserve written in a form the loader refuses
    // shows up here.
    game->WriteSave(save);
    EXPECT_TRUE(game->ReadSave(save.data(), save.size()));
}

// The largest campaign the reader takes can be saved with its game and loaded again.
TEST_F(GeneratedCampaign, LargestCampaignCanBeSavedAndLoaded) {
    std::vector<uint8_t> file = mapwriter::WriteCampaign("試験戦役", {Stage(0, 40, 0, true)});
    // The growth is zero bytes behind the stage data. The header's entries still point at the same
    // places, so the campaign stays valid with a long tail.
    file.resize(kMaxCampaignFileBytes);
    ASSERT_TRUE(game->LoadCampaignImage(file));
    const std::string path = std::string(::testing::TempDir()) + "brk_largest_campaign.hxd";
    ASSERT_TRUE(game->SaveToFile(path, 0));
    EXPECT_TRUE(game->LoadFromFile(path));
    // The full size shows that the tail was saved and restored too, not trimmed to the part in
    // use.
    EXPECT_EQ(game->CampaignFileImage().size(), kMaxCampaignFileBytes);
    std::remove(path.c_str());
}

// Damaged campaign files: each is refused, and the game keeps the campaign it had.
std::vector<uint8_t> SetByte(std::vector<uint8_t> f, size_t at, uint8_t v) {
    // The file is taken by value, so the good image stays intact for the other cases. A position
    // past the end changes nothing, and the case would then fail because the file still loads.
    if (at < f.size()) f[at] = v;
    return f;
}
std::vector<uint8_t> Cut(std::vector<uint8_t> f, size_t n) {
    f.resize(std::min(n, f.size()));
    return f;
}

TEST_F(Campaign, DamagedFilesAreRefusedWithTheGameUnchanged) {
    const std::vector<uint8_t> good = ReadShipped();
    ASSERT_GT(good.size(), 100u);
    const BRPCScenarioEntry stage1 = mapwriter::GetEntry(good, 1);
    // Used as an offset, the file's size points just past the end; used as a size, it overruns for
    // an entry that starts after byte 0. The wrap case needs more than a plain sum in 32 bits:
    // 0xFFFFFFF0 plus a size of 0x100 comes to 0xF0, which looks valid.
    const auto big = static_cast<uint32_t>(good.size());
    // The header sizes follow from 20 fixed bytes and 12 for each entry, entry 0 being the title.
    // So 32 holds the title alone, 56 holds the title and two stages, and 404 is room for 32
    // entries; 416 is one entry more.
    const struct {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"shorter than the fixed header", Cut(good, 19)},
        {"wrong magic", SetByte(good, 15, '2')},
        {"map-file magic", SetByte(SetByte(good, 2, '3'), 3, 'M')},
        {"header size below the fixed part", mapwriter::PatchHeaderSize(good, 19)},
        {"header size above 404", mapwriter::PatchHeaderSize(good, 416)},
        {"header size beyond the file", mapwriter::PatchHeaderSize(Cut(good, 40), 56)},
        {"no stage entry stored", mapwriter::PatchHeaderSize(good, 32)},
        {"title record outside the file", mapwriter::PatchEntry(good, 0, EntryField::kOffset, big)},
        {"title record too long", mapwriter::PatchEntry(good, 0, EntryField::kSize, big)},
        {"first stage empty", mapwriter::PatchEntry(good, 1, EntryField::kSize, 0)},
        {"first stage past the end", mapwriter::PatchEntry(good, 1, EntryField::kSize, big)},
        {"first stage offset wraps", mapwriter::PatchEntry(good, 1, EntryField::kOffset, 0xFFFFFFF0u)},
        {"first stage cut short", Cut(good, stage1.offset + stage1.size / 2)},
        {"first stage not a map", SetByte(good, stage1.offset, 'Z')},
    };
    ASSERT_TRUE(game->LoadCampaign(CampaignPath()));
    // The game is moved on to stage 2 first, so a refused load that had already begun to replace
    // the campaign would show as a changed stage number.
    ASSERT_TRUE(game->LoadNextCampaignStage());
    const int width = game->MapWidth();
    const size_t image = game->CampaignFileImage().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(game->LoadCampaignImage(c.file));
        EXPECT_TRUE(game->IsCampaign());
        EXPECT_EQ(game->GetCampaignStage(), 2);
        EXPECT_EQ(game->MapWidth(), width);
        EXPECT_EQ(game->CampaignFileImage().size(), image);
        std::array<uint8_t, 40> title{};
        BRPCCampaignReader::Table table{};
        table[0] = {title.data(), kCampaignTitleRecordBytes};
        table[1] = {title.data(), 0};
        // The bare reader gets the same bytes without the game's checks around it, and its result
        // is not tested. For the empty case data() may be null, with a size of 0.
        BRPCCampaignReader(table).ReadImage(c.file.data(), c.file.size());  // must stay in bounds
    }
}

// A campaign is checked whole when it loads: a later stage missing, outside the image, cut short
// or counted but not stored refuses the campaign, and the game keeps what it had.
TEST_F(Campaign, DamagedLaterStageRefusesTheCampaign) {
    const std::vector<uint8_t> good = ReadShipped();
    const auto big = static_cast<uint32_t>(good.size());
    const BRPCScenarioEntry head = mapwriter::GetEntry(good, 0);
    std::vector<uint8_t> many = good;
    // The stage count sits at byte 34 of the title record, so the record's own offset has to be
    // added.
    many[head.offset + 34] = 200;  // more stages counted than stored
    std::vector<uint8_t> none = good;
    none[head.offset + 34] = 0;
    // A header size of 44 holds the title and the first stage only (20 + 2 * 12), so the second
    // stage is counted but has no entry. In these cases the first stage is left as it was, so the
    // refusal must come from checking further than that.
    const struct {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"second stage past the end", mapwriter::PatchEntry(good, 2, EntryField::kSize, big)},
        {"second stage empty", mapwriter::PatchEntry(good, 2, EntryField::kSize, 0)},
        {"second stage's entry not stored", mapwriter::PatchHeaderSize(good, 44)},
        {"cut by one byte", Cut(good, good.size() - 1)},
        {"stage count above the stages stored", many},
        {"no stage counted", none},
    };
    ASSERT_TRUE(game->LoadCampaignImage(good));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(game->LoadCampaignImage(c.file));
        EXPECT_EQ(game->CampaignFileImage().size(), good.size());
        EXPECT_EQ(game->GetCampaignStage(), 1);
    }
    size_t size = 0;
    // This image counts 200 stages, so the count alone does not rule out index 31; the lookup must
    // still give null, as it does for a negative index.
    EXPECT_EQ(GetCampaignScenarioImage(31, many.data(), many.size(), size), nullptr);
    EXPECT_EQ(GetCampaignScenarioImage(-1, many.data(), many.size(), size), nullptr);
}

TEST_F(Campaign, UserCountryPlaying) {
    ASSERT_TRUE(game->LoadScenarioFile(std::string(BRK_PROGRAM_DIR) + "/map/duel.hxm"));
    EXPECT_TRUE(game->IsUserCountryPlaying());
    // The country is still the user's here; the result of 100 alone ends its play.
    game->GetCountry(0).result = 100;
    EXPECT_FALSE(game->IsUserCountryPlaying());
    game->GetCountry(0).player = 2;  // nobody plays: the game counts as watched
    EXPECT_TRUE(game->IsUserCountryPlaying());
    // Loading the campaign must also replace the country record edited above, or the old result of
    // 100 would make the next check fail.
    ASSERT_TRUE(game->LoadCampaign(CampaignPath()));
    EXPECT_TRUE(game->IsCampaignPlayerAlive());
    game->GetCountry(0).result = 100;
    EXPECT_FALSE(game->IsUserCountryPlaying());
}

}  // namespace

// The end of a stage asks for the restart only for a won stage that has a successor, and only
// then keeps the player's troops; otherwise an earlier request is withdrawn.
TEST_F(Campaign, OnlyAWonStageWithASuccessorAsksForTheRestart) {
    // A result of 0 passes like a win, while the losing cases use 104 and 113. The last case has a
    // winning result and is refused only because no stage follows.
    const struct {
        const char* what;
        int result;
        int participation;
        bool lastStage;
        bool restart;
    } cases[] = {
        {"won", 4, 1, false, true},
        {"still in play", 0, 1, false, true},
        {"lost at the turn limit", 104, 1, false, false},
        {"eliminated", 113, 2, false, false},
        {"won the last stage", 3, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The campaign is loaded anew for each case, which returns it to stage 1 and drops the
        // results set by the case before.
        ASSERT_TRUE(game->LoadCampaign(CampaignPath()));
        if (c.lastStage) {
            ASSERT_TRUE(game->LoadNextCampaignStage());
        }
        const int p = game->CampaignState().player;
        game->GetCountry(p).result = static_cast<uint16_t>(c.result);
        game->GetCountry(p).participation = static_cast<uint16_t>(c.participation);
        // The request is set beforehand, so a 0 afterwards shows that it was withdrawn and not
        // just never made.
        game->restartFlag = 1;
        EXPECT_EQ(game->PrepareCampaignRestart(), c.restart);
        EXPECT_EQ(game->restartFlag.load(), c.restart ? 1 : 0);
        // A case that restarts keeps the player's whole list. A refused case must end with 0, even
        // right after one that filled the carry-over.
        EXPECT_EQ(game->GetCarryOverCount(), c.restart ? game->Troops().List(p).count : 0);
    }
    ASSERT_TRUE(game->LoadScenarioFile(std::string(BRK_PROGRAM_DIR) + "/map/duel.hxm"));
    game->ClearCampaign();
    EXPECT_FALSE(game->PrepareCampaignRestart());  // not a campaign
    EXPECT_EQ(game->GetCarryOverCount(), 0);
}
