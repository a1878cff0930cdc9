// Saved games: the version-8 round trip, the upgrades of versions 0-7, refused files, safe
// replacement of the target, the load dialog's preview and the autosave names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "game/datafile.h"
#include "w32/ui/msgbox.h"
#include "w32/ui/msgbox_policy.h"
#include "tests/game/savegame_world.h"

namespace fs = std::filesystem;
using savetest::World;

namespace {

// Saves into memory, so that two game states can be compared byte by byte without a file.
std::vector<uint8_t> Image(BRPCGame& g) {
    std::vector<uint8_t> b;
    g.WriteSave(b);
    return b;
}

// Offset of the first differing byte (or of the shorter end); npos when equal.
size_t FirstDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return i;
    return a.size() == b.size() ? std::string::npos : std::min(a.size(), b.size());
}

// Both worlds build the same master data, so land and weapon indices in a save from src mean the
// same in dst. Only src gets a map, units and turn state; whatever a test finds in dst beyond the
// master data came from the load.
class SaveGame : public ::testing::Test {
protected:
    void SetUp() override { src.Populate(); }
    World src;
    World dst;
};

// Checks the save in three ways: against the independent writer, by loading and saving again, and
// field by field. The last catches an error that writing and reading would cancel out between
// them.
TEST_F(SaveGame, VersionEightRoundTripIsExact) {
    BRPCGame& a = src.G();
    // The view position is asked for through this callback when the game is saved. WriteVersion
    // takes savedViewCol and savedViewRow instead, so the comparison below relies on Image(a)
    // having run first.
    a.SetViewAreaSource([](int& c, int& r) {
        c = 3;
        r = 2;
    });
    const std::vector<uint8_t> bytes = Image(a);
    EXPECT_EQ(FirstDiff(bytes, savetest::WriteVersion(a, 8)), std::string::npos)
        << "the writer follows the stored layout";
    // Drawn after the image was taken, so these are the numbers that follow the saved pool state.
    // The loaded game must produce the same twenty at the end of the test.
    std::vector<int> drawsA;
    for (int i = 0; i < 20; ++i) drawsA.push_back(a.Random(0, 1000));

    BRPCGame& b = dst.G();
    ASSERT_TRUE(b.ReadSave(bytes.data(), bytes.size()));
    // The second game needs the same view source, or its image would differ from the first in the
    // view bytes.
    b.SetViewAreaSource([](int& c, int& r) {
        c = 3;
        r = 2;
    });
    EXPECT_EQ(FirstDiff(Image(b), bytes), std::string::npos) << "load then save gives the same file";
    // Loading a second time into the same game must replace its contents, not add to them: the
    // building count below stays 3 and does not become 6.
    b.ReadSave(bytes.data(), bytes.size());
    EXPECT_STREQ(reinterpret_cast<char*>(b.GetBriefing()), "briefing");
    EXPECT_EQ(b.MapWidth(), 10);
    EXPECT_EQ(b.MapHeight(), 8);
    EXPECT_EQ(b.TurnState().turn, 4);
    EXPECT_EQ(b.TurnState().phase, 5);
    EXPECT_EQ(b.TurnState().noUnitsMask, 0x0004);
    EXPECT_EQ(b.TurnState().transportDelivered[1], 3);
    EXPECT_STREQ(b.GetCountry(0).name, "Alpha");
    EXPECT_EQ(b.GetCountry(1).funds, 12345);
    EXPECT_EQ(b.Civilians().transportPercent, 40);
    EXPECT_EQ(b.RulesInForce().classNumber, 3);
    EXPECT_EQ(b.GetRuleRaw(12), 1);
    EXPECT_EQ(b.TerrainAt(1, 2).terrain, src.capital);
    // Cell (4, 0) lies in the sea row with land in the row below it, so it has a coast.
    EXPECT_NE(b.CellAt(4, 0).coast, 0) << "coast bits rebuilt";
    ASSERT_EQ(b.Buildings().size(), 3u);
    // The cell holds the building's index plus one: the city at (3, 4) is the third building
    // added, index 2, stored as 3.
    EXPECT_EQ(b.CellAt(3, 4).building, 3);
    EXPECT_EQ(b.GetPlaceIndexAtHex(4, 3), 1) << "place 0, stored + 1";
    EXPECT_EQ(b.FindPillbox(5, 5), 0);
    EXPECT_EQ(b.GetHistoryCount(), 2);
    EXPECT_EQ(b.GetHistory(1)->values[1][kHistIncome], 77);
    EXPECT_STREQ(b.GetTroop(0, 0)->name, "First");
    EXPECT_EQ(b.GetTroop(0, 1)->ammo[0], 2);
    EXPECT_EQ(b.Troops().List(1).count, 2);
    // Carrier is also an index plus one: the infantry in slot 1 rides the transport in slot 0, so
    // the field is 1.
    EXPECT_EQ(b.GetTroop(1, 1)->carrier, 1);
    EXPECT_TRUE(b.IsTroopStandingAt(2, 2, 2, 0, 0)) << "occupancy rebuilt";
    EXPECT_EQ(b.savedViewCol, 3);
    EXPECT_EQ(b.savedViewRow, 2);
    EXPECT_TRUE(b.GetCountryProductType(2).Allows(1));
    EXPECT_FALSE(b.IsCampaign());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(b.Random(0, 1000), drawsA[i]) << "the random sequence goes on";
}

// Runs with rule 4 off and on, because that rule decides how many bitmaps each country stores. The
// bits are set at the corners of the map and in different countries, so a wrong stride, row order
// or country order shows.
TEST_F(SaveGame, FogOfWarBitmapsPerCountryAndLayer) {
    BRPCGame& a = src.G();
    a.RulesInForce().SetRule(3, 1);
    for (int layered : {0, 1}) {
        a.RulesInForce().SetRule(4, static_cast<uint8_t>(layered));
        a.CreateSpatialGrids();
        // The last cell of the map: column 9 falls in the second byte of its row, so the bit lands
        // in byte 7 * 2 + 1 = 15, the last of a 16-byte bitmap.
        a.Visibility().SetSeen(0, 9, 7, 0);
        a.Visibility().SetSeen(2, 0, 0, layered ? 3 : 0);
        a.Visibility().SetSeen(1, 4, 5, kContactLayer);
        const std::vector<uint8_t> bytes = Image(a);
        // Rule 3 switches the whole fog block. Saving the same game once without it gives the size
        // to subtract, and the rule is set again for the next pass.
        a.RulesInForce().SetRule(3, 0);
        const size_t plain = Image(a).size();
        a.RulesInForce().SetRule(3, 1);
        // One layer plus two further maps makes 3, five layers plus two makes 7. The block is then
        // 3 * 3 * 16 = 144 bytes or 3 * 7 * 16 = 336.
        const size_t maps = layered ? 7 : 3;
        EXPECT_EQ(bytes.size() - plain, 3 * maps * 2 * 8) << "3 countries, stride 2, 8 rows";
        BRPCGame& b = dst.G();
        ASSERT_TRUE(b.ReadSave(bytes.data(), bytes.size()));
        EXPECT_TRUE(b.Visibility().TestBit(0, 9, 7, 0));
        EXPECT_TRUE(b.Visibility().TestBit(2, 0, 0, layered ? 3 : 0));
        EXPECT_TRUE(b.Visibility().TestBit(1, 4, 5, kContactLayer));
        // Only country 0 has seen this cell, so a bit here would mean that the bitmaps of two
        // countries were mixed up.
        EXPECT_FALSE(b.Visibility().TestBit(1, 9, 7, 0));
        EXPECT_EQ(FirstDiff(Image(b), bytes), std::string::npos);
    }
}

TEST_F(SaveGame, CampaignStateAndImage) {
    BRPCGame& a = src.G();
    a.SetCampaign(1, 3);
    a.SetCampaignStage(2);
    a.CampaignState().player = 1;
    a.CampaignState().firstLimit = 55;
    std::memcpy(a.CampaignState().title, "Long war", 9);
    a.CampaignFileImage() = {1, 2, 3, 4, 5};
    std::vector<uint8_t> bytes = Image(a);
    // The campaign file is the last thing in a save, so its five bytes must be the tail.
    ASSERT_EQ(std::vector<uint8_t>(bytes.end() - 5, bytes.end()), a.CampaignFileImage());
    // Counting back from the end avoids depending on the length of everything before: 5 bytes of
    // image, then the 48-byte campaign state. In that state, bytes 40 to 43 must be zero and the
    // image size starts at byte 44.
    const size_t state = bytes.size() - 5 - 48;
    EXPECT_EQ(bytes[state + 40] | bytes[state + 41] | bytes[state + 42] | bytes[state + 43], 0)
        << "no address";
    EXPECT_EQ(bytes[state + 44], 5);
    BRPCGame& b = dst.G();
    ASSERT_TRUE(b.ReadSave(bytes.data(), bytes.size()));
    EXPECT_TRUE(b.IsCampaign());
    EXPECT_EQ(b.GetCampaignStage(), 2);
    EXPECT_EQ(b.GetCampaignScenarioCount(), 3);
    EXPECT_EQ(b.CampaignState().player, 1);
    EXPECT_EQ(b.CampaignState().firstLimit, 55);
    EXPECT_STREQ(reinterpret_cast<char*>(b.CampaignState().title), "Long war");
    EXPECT_EQ(b.CampaignFileImage(), a.CampaignFileImage());
    // The state still announces 5 bytes while 4 are left, so the load has to fail.
    bytes.pop_back();
    EXPECT_FALSE(dst.G().ReadSave(bytes.data(), bytes.size())) << "image shorter than its size";
}

// Each older version is read with its layout and its fields are rebuilt as that version needs.
TEST_F(SaveGame, OlderVersionsAreUpgraded) {
    BRPCGame& a = src.G();
    // Being a campaign makes the block of version 3 and later visible: files below 3 cannot carry
    // it and must load as a single game.
    a.SetCampaign(1, 2);
    a.CampaignFileImage() = {9, 9};
    a.GetCountry(0).thinkBlock[0] = 5;  // human: reset below version 5
    a.GetCountry(1).thinkBlock[0] = 6;  // computer: kept
    for (int v = 0; v <= 8; ++v) {
        SCOPED_TRACE(v);
        const std::vector<uint8_t> bytes = savetest::WriteVersion(a, v);
        // A new world for each version, so that a field the file lacks cannot keep the value
        // loaded from the version before.
        World w;
        BRPCGame& b = w.G();
        ASSERT_TRUE(b.ReadSave(bytes.data(), bytes.size()));
        const BRPCTurnState& t = b.TurnState();
        EXPECT_STREQ(reinterpret_cast<char*>(b.GetBriefing()), v >= 2 ? "briefing" : "");
        EXPECT_EQ(b.GetMapHeader()[568], v >= 2 ? 'm' : 0) << "header of 568 bytes below version 2";
        EXPECT_EQ(b.Civilians().transportPercent, v >= 1 ? 40 : 0);
        EXPECT_EQ(b.IsCampaign(), v >= 3);
        EXPECT_EQ(t.capitalMask, v >= 4 ? 0x03 : 0x03 | 0x02 | 0x01);  // both capitals owned
        EXPECT_EQ(b.GetCountry(0).thinkBlock[0], v >= 5 ? 5 : 0);
        EXPECT_EQ(b.GetCountry(1).thinkBlock[0], 6);
        // Populate stores 9, which no count of its few units could give. A 9 after loading was
        // therefore read from the file, and a 1 was counted again from the units. WriteVersion
        // writes the full turn state for old versions too, so the reader has to pass over the
        // stored 9 below version 6.
        EXPECT_EQ(t.importantAtStart[0], v >= 6 ? 9 : 1);
        EXPECT_EQ(t.importantAtStart[1], v >= 6 ? 0 : 1);
        EXPECT_EQ(t.transportAtStart[1], v >= 7 ? 9 : 2);
        EXPECT_EQ(t.transportDelivered[1], v >= 7 ? 3 : 0);
        // The stored mask is 4 in every file, but it only counts from version 8 on; older files
        // must give 0.
        EXPECT_EQ(t.noUnitsMask, v >= 8 ? 4 : 0);
        EXPECT_EQ(t.turn, 4);
        EXPECT_EQ(b.Buildings().size(), 3u);
    }
}

// A table of damaged files: each is refused and the game it was loaded into is unchanged.
TEST_F(SaveGame, DamagedFilesAreRefusedBeforeAnythingChanges) {
    using namespace savetest;
    const std::vector<uint8_t> good = Image(src.G());
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    // These helpers build edits that are applied later to a copy of the good file: overwrite four
    // bytes, overwrite one byte, or shorten the file to n bytes.
    auto u32 = [](size_t at, uint32_t v) { return Edit([=](std::vector<uint8_t>& b) { PutU32(b, at, v); }); };
    auto byte = [](size_t at, uint8_t v) { return Edit([=](std::vector<uint8_t>& b) { b[at] = v; }); };
    auto cut = [](size_t n) { return Edit([=](std::vector<uint8_t>& b) { b.resize(n); }); };
    // Start of the first building record and of the first unit record; the 4 skips the unit count
    // of list 0.
    const size_t building0 = kBuildingsAt, unit0 = kList0At + 4;
    // Many entries are the smallest value that must fail: a briefing of 8130 bytes against 8129,
    // column 10 on a map 10 wide, weapon 3 where three weapons have indices 0 to 2. The count of
    // 5000 buildings is under the 16384 limit but would need 220000 bytes, far more than the file
    // holds, so it tests the check against the file's length.
    const struct {
        const char* what;
        Edit edit;
    } cases[] = {
        {"empty file", cut(0)},
        {"magic only", cut(16)},
        {"unknown version", byte(15, '9')},
        {"other magic", byte(0, 'h')},
        {"briefing too long", u32(kBriefingSizeAt, 8130)},
        {"header size 0", u32(kHeaderSizeAt, 0)},
        {"header too long", u32(kHeaderSizeAt, 611)},
        {"width 0", byte(kHeaderAt + 562, 0)},
        {"width x height above 16384",
         [](std::vector<uint8_t>& b) {
             // Each side fits in its byte, but 200 x 100 is 20000 cells, so only a check of the
             // product refuses it.
             b[kHeaderAt + 562] = 200;
             b[kHeaderAt + 563] = 100;
         }},
        {"turn state too long", u32(kTurnSizeAt, 109)},
        {"phase without handler", byte(kTurnAt + 2, 8)},
        {"current country 10", byte(kTurnAt + 4, 10)},
        {"country record too long", u32(kCountrySizeAt, 91)},
        {"civilians too long", u32(kCivilianSizeAt, 11)},
        {"rules too long", u32(kRulesSizeAt, 37)},
        {"terrain cell too long", u32(kCellSizeAt, 7)},
        {"terrain index beyond the terrain list", byte(kCellsAt + 6, 4)},
        {"pool counter out of range", u32(kCursorAt, 4096)},
        {"pool row out of range", u32(kCursorAt + 4, 24)},
        {"building record too long", u32(kBuildingSizeAt, 45)},
        {"building count too large", u32(kBuildingSizeAt + 4, 16385)},
        {"building count beyond the file", u32(kBuildingSizeAt + 4, 5000)},
        {"building off the map", u32(building0 + 2, 10)},
        {"building terrain unknown", byte(building0, 9)},
        {"building stow list unknown", byte(building0 + 12, 10)},
        {"place count above 500", u32(kPlaceSizeAt + 4, 501)},
        {"pillbox off the map", u32(kPillboxSizeAt + 8 + 4, 8)},
        {"history record too long", u32(kHistorySizeAt, 225)},
        {"unit record too long", u32(kUnitSizeAt, 93)},
        {"unit count above 1000", u32(kList0At, 1001)},
        {"unit weapon unknown", byte(unit0 + 36, 3)},
        {"unit off the map", byte(unit0 + 40, 8)},
        {"cargo held twice",
         [&](std::vector<uint8_t>& b) {
             // Cargo and carrier fields hold the index plus one, so 2 names unit 1 and 1 names
             // unit 0. The second record starts 92 bytes after the first. Flags and carrier fields
             // are set to agree with the claims, which leaves the cycle itself as the reason for
             // refusal.
             b[unit0 + 56] = 2;       // unit 0 of list 0 claims unit 1 ...
             b[unit0 + 92 + 56] = 1;  // ... which claims unit 0: a cycle
             b[unit0 + 50] |= kTroopAboard | kTroopCarrying;
             b[unit0 + 92 + 50] |= kTroopAboard | kTroopCarrying;
             b[unit0 + 68] = 2;
             b[unit0 + 85] = 1;
             b[unit0 + 92 + 68] = 1;
             b[unit0 + 92 + 85] = 1;
         }},
        {"campaign image beyond the file",
         [&](std::vector<uint8_t>& b) {
             // Sets the first byte of the campaign state and then its image size to 1, while no
             // byte follows the state.
             b[good.size() - 48] = 1;
             PutU32(b, good.size() - 4, 1);
         }},
        {"truncated in the header", cut(kHeaderAt + 100)},
        {"truncated in the cells", cut(kCellsAt + 7)},
        {"truncated in the pool", cut(kPoolAt + 100)},
        {"truncated in the units", cut(unit0 + 50)},
        {"truncated before the view", cut(good.size() - 52 - 8 * 284 - 8)},
        {"truncated in the campaign state", cut(good.size() - 10)},
    };
    // All cases run on one game. If a refused file changed anything, the image would differ from
    // the one taken before the loop.
    BRPCGame& g = dst.G();
    const std::vector<uint8_t> before = Image(g);
    for (const auto& c : cases) {
        // Each edit works on a new copy, so damage from one case cannot explain the refusal of the
        // next.
        std::vector<uint8_t> bad = good;
        c.edit(bad);
        EXPECT_FALSE(g.ReadSave(bad.data(), bad.size())) << c.what;
        EXPECT_EQ(FirstDiff(Image(g), before), std::string::npos) << c.what;
    }
    // A control: the refusals came from the edits and not from a game that accepts nothing.
    EXPECT_TRUE(g.ReadSave(good.data(), good.size())) << "the unedited file loads";
}

// A save from before the objective counters were stored counts them as a new game does, with
// the objective flags as bits.
TEST_F(SaveGame, UpgradedObjectiveCountsAgreeWithANewGame) {
    BRPCGame& a = src.G();
    a.GetTroop(0, 0)->objective = 0x05;  // important twice over: one unit
    a.GetTroop(1, 0)->objective = 0x03;  // important and a transport
    a.CountObjectiveUnits();
    const BRPCTurnState counted = a.TurnState();
    // Version 5 is below both 6 and 7, so the important and the transport counters both have to be
    // counted again from the units on loading.
    const std::vector<uint8_t> old = savetest::WriteVersion(a, 5);
    World w;
    ASSERT_TRUE(w.G().ReadSave(old.data(), old.size()));
    for (int side = 0; side < kSideCount; ++side) {
        EXPECT_EQ(w.G().TurnState().importantAtStart[side], counted.importantAtStart[side]) << side;
        EXPECT_EQ(w.G().TurnState().transportAtStart[side], counted.transportAtStart[side]) << side;
    }
    // Both units of list 1 count: unit 0 now has 0x03, and unit 1 keeps the 4 that Populate gave
    // it.
    EXPECT_EQ(counted.importantAtStart[1], 2);
}

// The civilians (8) and "no country" (9) are current only in the phases the flow runs for them;
// any other pairing would make the flow index past the countries.
TEST_F(SaveGame, TurnStateNamesASideOnlyInItsPhases) {
    using namespace savetest;
    const std::vector<uint8_t> good = Image(src.G());
    // Civilians (8) load in phases 0, 5 and 7 and "no country" (9) only in phase 0. The pair 6 and
    // 7 shows that an ordinary country number is accepted even when Populate never set that
    // country up.
    const struct {
        uint8_t phase, current;
        bool loads;
    } cases[] = {
        {2, 0, true},  {6, 7, true},  {0, 8, true},  {5, 8, true},  {7, 8, true},
        {0, 9, true},  {1, 8, false}, {2, 8, false}, {4, 8, false}, {6, 8, false},
        {2, 9, false}, {5, 9, false}, {7, 9, false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> b = good;
        b[kTurnAt + 2] = c.phase;
        b[kTurnAt + 4] = c.current;
        // A pair that loads changes the game, so each case starts from a world of its own.
        World w;
        EXPECT_EQ(w.G().ReadSave(b.data(), b.size()), c.loads) << int(c.phase) << " " << int(c.current);
    }
}

// Adds a folder of its own and a record of message boxes to the two worlds. The process id in the
// folder name keeps tests running in parallel apart, and leftovers under that name are removed
// first. The policy answers each box with OK, so a file error cannot stop the run waiting for a
// click.
class SaveFiles : public SaveGame {
protected:
    void SetUp() override {
        SaveGame::SetUp();
        dir = fs::temp_directory_path() / ("brk_save_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        w32::SetMessageBoxPolicy([this](w32::HWND, const char* text, const char* caption, w32::UINT) {
            boxes.push_back(text);
            // A caption may be null, and a std::string must not be built from a null pointer.
            captions.push_back(caption ? caption : "");
            return w32::IDOK;
        });
    }
    void TearDown() override {
        // The policy captures this fixture, so it has to be gone before the fixture is destroyed.
        w32::SetMessageBoxPolicy(nullptr);
        // One test takes away the folder's write permission; without giving it back, the files
        // inside could not be deleted.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::vector<uint8_t> Read(const fs::path& p) {
        std::vector<uint8_t> b;
        ReadDataFile(p.string(), b);
        return b;
    }
    fs::path dir;
    std::vector<std::string> boxes;  // file errors shown
    std::vector<std::string> captions;
};

TEST_F(SaveFiles, SaveAndLoadThroughFiles) {
    BRPCGame& a = src.G();
    const std::string path = (dir / "game.hxd").string();
    a.gameSaved = false;
    // The second argument separates the two kinds of save: with 0 neither gameSaved nor the save
    // path changes, with 1 the path is remembered.
    EXPECT_TRUE(a.SaveToFile(path, 0));
    EXPECT_FALSE(a.gameSaved) << "an autosave leaves the game unsaved: leaving it still asks";
    EXPECT_EQ(a.GetSavePath(), "");
    EXPECT_TRUE(a.SaveToFile(path, 1)) << "an existing file is replaced";
    EXPECT_EQ(a.GetSavePath(), path);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_TRUE(dst.G().LoadFromFile(path));
    EXPECT_EQ(FirstDiff(Image(dst.G()), Image(a)), std::string::npos);
    EXPECT_FALSE(dst.G().LoadFromFile((dir / "none.hxd").string()));
}

TEST_F(SaveFiles, FailedSaveLeavesTheOldFileWhole) {
    BRPCGame& a = src.G();
    const fs::path path = dir / "game.hxd";
    ASSERT_TRUE(a.SaveToFile(path.string(), 1));
    const std::vector<uint8_t> old = Read(path);
    // Changes the game so that a new save would differ from the old file; otherwise an overwrite
    // could go unnoticed.
    a.TurnState().turn = 99;
    fs::create_directory(dir / "game.hxd.tmp");  // the temporary file cannot be made
    EXPECT_FALSE(a.SaveToFile(path.string(), 0));
    EXPECT_EQ(boxes.size(), 1u) << "the file error is shown";
    EXPECT_EQ(Read(path), old);
    EXPECT_FALSE(a.SaveToFile((dir / "missing" / "game.hxd").string(), 1));
    EXPECT_EQ(a.GetSavePath(), path.string()) << "a failed save is not remembered";
    if (geteuid() != 0) {  // root writes into read-only folders
        // The blocking folder goes first, so that this failure comes from the permissions alone.
        // The old file may itself be writable, but creating the temporary file beside it needs
        // write access to the folder.
        fs::remove(dir / "game.hxd.tmp");
        fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        EXPECT_FALSE(a.SaveToFile(path.string(), 0));
        EXPECT_EQ(Read(path), old);
    }
}

// The error of a failed save names the file the player chose, whatever step failed.
TEST_F(SaveFiles, FailedSaveNamesTheChosenFile) {
    BRPCGame& a = src.G();
    const fs::path path = dir / "game.hxd";
    fs::create_directory(dir / "game.hxd.tmp");  // the temporary file cannot be made
    EXPECT_FALSE(a.SaveToFile(path.string(), 0));
    fs::remove(dir / "game.hxd.tmp");
    fs::create_directory(path);  // the rename cannot replace a folder
    EXPECT_FALSE(a.SaveToFile(path.string(), 0));
    // After a failed rename the finished temporary file must not stay behind.
    EXPECT_FALSE(fs::exists(dir / "game.hxd.tmp"));
    ASSERT_EQ(captions.size(), 2u);
    for (const std::string& c : captions) EXPECT_EQ(c, path.string());
}

TEST_F(SaveFiles, PreviewWithoutLoading) {
    // The 0xEE filling shows which bytes the preview wrote. Version 1 runs first, while the
    // buffers still hold it, so the zero at header byte 600 proves that the end of a short header
    // is cleared.
    std::vector<uint8_t> header(610, 0xEE), turn(108, 0xEE), cells(kPreviewCellBufferBytes, 0xEE);
    const BRPCSavePreviewBuffers buf{header.data(), turn.data(), cells.data()};
    BRPCGame& a = src.G();
    a.TerrainAt(3, 4).picture = 0x1234;
    a.TerrainAt(3, 4).river = 0x0456;
    a.TerrainAt(3, 4).road = 2;
    const std::vector<uint8_t> before = Image(dst.G());
    for (int v : {1, 8}) {
        SCOPED_TRACE(v);
        const fs::path path = dir / "p.hxd";
        const std::vector<uint8_t> file = savetest::WriteVersion(a, v);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
        ASSERT_TRUE(dst.G().ReadSavePreview(path.string(), buf));
        EXPECT_EQ(header[562], 10);
        EXPECT_EQ(header[563], 8);
        EXPECT_EQ(header[568], v >= 2 ? 'm' : 0);
        EXPECT_EQ(header[600], 0) << "no stale bytes past a 568-byte header";
        EXPECT_EQ(turn[0], 4);
        // Cells are stored row by row, ten bytes each: column 3 of row 4 is cell 4 * 10 + 3 = 43,
        // at byte 430.
        const uint8_t* c43 = &cells[43 * 10];
        EXPECT_EQ(c43[0], src.city);
        EXPECT_EQ(c43[1], 3) << "owner + 1 of the building";
        EXPECT_EQ(c43[2] | c43[3] << 8, 0x1234);
        EXPECT_EQ(c43[4], 2);
        // The river value is 0x0456, and only its low byte is found here.
        EXPECT_EQ(c43[5], 0x56);
        EXPECT_EQ(c43[6] | c43[7] | c43[8] | c43[9], 0);
        EXPECT_EQ(cells[0 * 10 + 1], 0);
        EXPECT_EQ(cells[80 * 10], 0xEE) << "nothing beyond width x height cells";
        EXPECT_EQ(FirstDiff(Image(dst.G()), before), std::string::npos) << "the running game is untouched";
    }
    EXPECT_FALSE(dst.G().ReadSavePreview((dir / "none.hxd").string(), buf));
    std::vector<uint8_t> file = Image(a);
    // The cut falls ten bytes into the first 44-byte building record, so header, turn state and
    // cells are still whole.
    file.resize(savetest::kBuildingsAt + 10);  // the preview needs the buildings too
    std::ofstream(dir / "cut.hxd", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), file.size());
    EXPECT_FALSE(dst.G().ReadSavePreview((dir / "cut.hxd").string(), buf));
}

// The last digit gives the version, but the zeros before it must match too: 100008 also ends in 8
// and is refused. In the turn autosave name the turn is padded to three digits, 7 becoming 007.
TEST(SaveNames, VersionsAndAutosavePaths) {
    EXPECT_EQ(BRPCGame::GetSaveVersion(reinterpret_cast<const uint8_t*>("HXKVQ57GME000000")), 0);
    EXPECT_EQ(BRPCGame::GetSaveVersion(reinterpret_cast<const uint8_t*>("HXKVQ57GME000008")), 8);
    EXPECT_EQ(BRPCGame::GetSaveVersion(reinterpret_cast<const uint8_t*>("HXKVQ57GME000009")), -1);
    EXPECT_EQ(BRPCGame::GetSaveVersion(reinterpret_cast<const uint8_t*>("HXKVQ57GME100008")), -1);
    EXPECT_NE(GetTurnAutosavePath("/p", 7).find("start007turn.hxd"), std::string::npos);
    EXPECT_NE(GetTurnAutosavePath("/p", 7).find("autosave"), std::string::npos);
    EXPECT_NE(GetUserEndAutosavePath("/p").find("userend.hxd"), std::string::npos);
    EXPECT_NE(GetGameEndAutosavePath("/p").find("gameend.hxd"), std::string::npos);
}

}  // namespace
