// A load that fails says why, once, naming the file, and the game keeps what it had: damaged and
// missing saved games, maps and campaigns (one with a damaged later stage).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/file.h"
#include "game/datafile.h"
#include "game/game.h"
#include "tests/support/shipped_game.h"
#include "game/scenario.h"
#include "tools/mapwriter/mapwriter.h"
#include "w32/ui/msgbox.h"
#include "w32/ui/msgbox_policy.h"

namespace fs = std::filesystem;

namespace {

// Gives the loaders damaged and absent saved games, maps and campaigns, and checks that each
// failure shows one message box and leaves the loaded map alone. SetUp loads a good map, notes its
// troop count and records the boxes from then on. A case loads a bad path, ExpectOneBoxFor checks
// the box and empties the list, and ExpectGameKept compares the game with what SetUp noted. Two
// loads in a row therefore need a box check after each.
struct Box {
    std::string text, caption;
    unsigned type;
};

using fixture::ShippedSetup;

std::vector<uint8_t> Shipped(const char* name) {
    std::vector<uint8_t> bytes;
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(ReadDataFile(std::string(BRK_PROGRAM_DIR) + "/map/" + name, bytes)) << name;
    return bytes;
}

// Takes the bytes by value, so the caller's good copy stays whole for the next case.
std::vector<uint8_t> Cut(std::vector<uint8_t> f, size_t n) {
    f.resize(n);
    return f;
}

class LoadFailure : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brk_loadfail_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // Installed before the game is built, so that a box shown during start-up is recorded too;
        // the last line of SetUp expects none.
        w32::SetMessageBoxPolicy([this](w32::HWND, const char* text, const char* caption, w32::UINT type) {
            boxes.push_back({text ? text : "", caption ? caption : "", type});
            return w32::IDOK;
        });
        game = std::make_unique<BRPCGame>(ShippedSetup());
        ASSERT_TRUE(game->LoadScenarioFile(std::string(BRK_PROGRAM_DIR) + "/map/duel.hxm"));
        troops = game->CountTroops(0);
        // A count above zero is needed, or a game emptied by a failed load would look the same as
        // one that was kept.
        ASSERT_GT(troops, 0);
        ASSERT_TRUE(boxes.empty());
    }
    void TearDown() override {
        w32::SetMessageBoxPolicy(nullptr);
        fs::remove_all(dir);
    }
    std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(WriteDataFile(path, bytes));
        return path;
    }
    // One box: the read error captioned with the file, or the not-found message naming it.
    void ExpectOneBoxFor(const std::string& path, bool missing) {
        ASSERT_EQ(boxes.size(), 1u);
        if (missing) {
            EXPECT_EQ(boxes[0].text, path +
                                         "\nファイルが見つかりません。\n指定したファイル名が正しいかど"
                                         "うか確認してください。");
            // The type is a set of flag bits, so the icon is tested with a mask.
            EXPECT_TRUE(boxes[0].type & w32::MB_ICONWARNING);
        } else {
            EXPECT_EQ(boxes[0].text, kwCFileError::TextOf(kwCFileError::kRead));
            EXPECT_EQ(boxes[0].caption, path);
        }
        boxes.clear();
    }
    // The map loaded in SetUp is still in place.
    void ExpectGameKept() {
        EXPECT_EQ(game->CountTroops(0), troops);
        // A campaign load that fails must not leave the game in campaign mode either.
        EXPECT_FALSE(game->IsCampaign());
    }

    fs::path dir;
    std::vector<Box> boxes;
    std::unique_ptr<BRPCGame> game;
    int troops = 0;
};

TEST_F(LoadFailure, DamagedOrMissingSavedGames) {
    const std::string good = (dir / "good.hxd").string();
    ASSERT_TRUE(game->SaveToFile(good, 0));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadDataFile(good, bytes));
    // The undamaged file has to pass both ways of reading first, so the failures below come from
    // the damage.
    ASSERT_TRUE(game->ReadSaveFile(good, bytes));
    ASSERT_TRUE(game->LoadFromFile(good));
    EXPECT_TRUE(boxes.empty());
    // The files are written while this table is built, before the first load. An empty file counts
    // as damaged, but a folder in place of a file counts as missing.
    const struct {
        const char* what;
        std::string path;
        bool missing;
    } cases[] = {
        {"cut short", Write("cut.hxd", Cut(bytes, bytes.size() / 2)), false},
        {"no saved game", Write("text.hxd", {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'}), false},
        {"empty", Write("empty.hxd", {}), false},
        {"a folder", (fs::create_directory(dir / "folder.hxd"), (dir / "folder.hxd").string()), true},
        {"missing", (dir / "none.hxd").string(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(game->LoadFromFile(c.path));
        ExpectOneBoxFor(c.path, c.missing);
        std::vector<uint8_t> read;
        // Reading the bytes alone has to report the same box as a full load.
        EXPECT_FALSE(game->ReadSaveFile(c.path, read));
        ExpectOneBoxFor(c.path, c.missing);
        ExpectGameKept();
    }
}

TEST_F(LoadFailure, DamagedOrMissingMaps) {
    // Losing only the last byte is enough to make the map fail, not just a cut through its header.
    const std::vector<uint8_t> good = Shipped("front.hxm");
    const struct {
        const char* what;
        std::string path;
        bool missing;
    } cases[] = {
        {"cut short", Write("cut.hxm", Cut(good, good.size() - 1)), false},
        {"header only", Write("head.hxm", Cut(good, 20)), false},
        {"missing", (dir / "none.hxm").string(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(game->LoadScenarioFile(c.path));
        ExpectOneBoxFor(c.path, c.missing);
        ExpectGameKept();
    }
}

TEST_F(LoadFailure, DamagedOrMissingCampaigns) {
    const std::vector<uint8_t> good = Shipped("campaign.hxc");
    const BRPCScenarioEntry second = mapwriter::GetEntry(good, 2);
    // Makes sure that the four bytes changed below lie inside the second stage.
    ASSERT_GT(second.size, 20u);
    std::vector<uint8_t> laterStage = good;  // the second stage's map magic spoilt
    // Flipping all bits changes each byte whatever it held. The entry's offset counts from the
    // start of the campaign file.
    for (uint32_t i = 0; i < 4; ++i) laterStage[second.offset + i] ^= 0xFF;
    const struct {
        const char* what;
        std::string path;
        bool missing;
    } cases[] = {
        {"later stage damaged", Write("later.hxc", laterStage), false},
        {"cut by one byte", Write("cut.hxc", Cut(good, good.size() - 1)), false},
        {"no campaign", Write("text.hxc", {'x'}), false},
        {"missing", (dir / "none.hxc").string(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first stage is intact in the first case, so the load has to look at later stages
        // too, not wait until play reaches them.
        EXPECT_FALSE(game->LoadCampaign(c.path));
        ExpectOneBoxFor(c.path, c.missing);
        ExpectGameKept();
    }
    // Comes last because it succeeds and so replaces the map that ExpectGameKept compares with.
    EXPECT_TRUE(game->LoadCampaign(Write("good.hxc", good)));
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
