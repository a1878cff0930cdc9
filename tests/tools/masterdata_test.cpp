// Reading the layout-relevant parts of the master data, in UTF-8 or Shift-JIS.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tools/assetgen/masterdata.h"
#include "tools/assetgen/terrain_art.h"

namespace fs = std::filesystem;

namespace {

// The tests write small land.dat and weapon.dat files into a scratch directory, load them with
// LoadMasterData and check both the records and what is derived from them, such as picture counts,
// the art of each picture and the list of picture problems. Others load the shipped data or a
// directory that does not exist. Ordinary literals here are Shift-JIS and u8 literals are UTF-8,
// so U8 only relabels the bytes of the latter to compare them with std::string.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// A land.dat line with the given name, kind, mini-map colour and picture (77 columns).
std::string LandLine(const std::string& name, const std::string& kind, int colour, int picture) {
    std::string line = name + ",1," + kind;
    // Columns 0 to 2 are written already; of the rest, 68 carries the colour, 69 the picture and
    // the others 0.
    for (int i = 3; i < 77; ++i) line += "," + std::to_string(i == 68 ? colour : i == 69 ? picture : 0);
    return line + "\r\n";
}

TEST(MasterData, SplitKeepsEmptyFieldsAndDropsTheCarriageReturn) {
    EXPECT_EQ(assetgen::SplitCsv("a,,b\r"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(assetgen::SplitCsv("").empty());
}

TEST(MasterData, ShiftJisTextIsReadAsUtf8) {
    // Narrow literals of this test are compiled to Shift-JIS.
    EXPECT_EQ(assetgen::ToUtf8("森林"), U8(u8"森林"));
    // Text that is UTF-8 already has to pass through unchanged.
    EXPECT_EQ(assetgen::ToUtf8(U8(u8"森林")), U8(u8"森林"));
}

TEST(MasterData, LandFileDecidesPicturesBridgeAxesAndMiniMapColours) {
    const fs::path dir = fs::temp_directory_path() / ("brk_md_" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        std::ofstream f(dir / "land.dat", std::ios::binary);
        // The fourth line has an empty name and must not become a land, hence three lands below.
        f << LandLine("平地", "基本地形", 0, 0) << LandLine("森林", "基本地形", 1, 2)
          << LandLine("橋", "橋", 40, 10) << ",skipped line\r\n";
    }
    assetgen::MasterData d = assetgen::LoadMasterData(dir);
    // Removed before the checks, because a failing ASSERT returns from the test at once and would
    // leave the directory behind.
    fs::remove_all(dir);
    ASSERT_TRUE(d.landsFromFile);
    ASSERT_EQ(d.lands.size(), 3u);
    EXPECT_EQ(d.lands[2].kind, 19);
    EXPECT_EQ(d.BridgePicture(), 10);
    // The bridge starts at 10 and takes 10, 11 and 12, so numbering from 0 gives 13 pictures.
    EXPECT_EQ(d.PictureCount(), 13);  // the bridge's three axis pictures
    // The highest colour is 40 and columns count from 0.
    EXPECT_EQ(d.MiniMapColumns(), 41);
    auto base = assetgen::BaseArts(d), buildings = assetgen::BuildingArts(d);
    EXPECT_EQ(base[2].art, assetgen::Art::Forest);
    EXPECT_EQ(buildings[12].art, assetgen::Art::Bridge);
    // Picture 12 is the bridge's first picture, 10, plus axis 2.
    EXPECT_EQ(buildings[12].axis, 2);
    EXPECT_EQ(buildings[2].art, assetgen::Art::Forest);  // no building uses 2: the terrain picture
    EXPECT_EQ(base[5].art, assetgen::Art::Plains);       // unused pictures are plain ground
}

TEST(MasterData, PictureCheckFindsRiversOnForestBridgesOnOilFieldsAndHiddenBuildings) {
    const fs::path dir = fs::temp_directory_path() / ("brk_md_pic_" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        std::ofstream f(dir / "land.dat", std::ios::binary);
        // Three clashes are planted: the forest takes picture 1, the building shares picture 0
        // with the plain, and the bridge at 9 spans 9 to 11 while the oil field sits on 10.
        f << LandLine("平地", "基本地形", 0, 0) << LandLine("森林", "基本地形", 1, 1)
          << LandLine("河川", "河川", 2, 2) << LandLine("建物", "建物", 3, 0)
          << LandLine("首都", "首都", 4, 3) << LandLine("橋", "橋", 5, 9) << LandLine("油田", "油田", 6, 10);
    }
    assetgen::MasterData d = assetgen::LoadMasterData(dir);
    fs::remove_all(dir);
    const auto problems = assetgen::CheckPictures(d);
    auto found = [&](const char8_t* text) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(U8(text)) != std::string::npos; });
    };
    EXPECT_TRUE(found(u8"picture 1, the ground under rivers"));
    EXPECT_TRUE(found(u8"建物: picture 0"));
    EXPECT_TRUE(found(u8"橋: axis picture 10"));
    EXPECT_FALSE(found(u8"橋: axis picture 11"));
    // The exact count also catches false alarms, which the searches above would miss.
    EXPECT_EQ(problems.size(), 3u);  // the river's own picture 2 and the rest are fine
}

TEST(MasterData, ShippedLandNumberingShowsEveryLandWhereTheProgramDrawsIt) {
    assetgen::MasterData d = assetgen::LoadMasterData(fs::path(BRK_SOURCE_DIR) / "data");
    ASSERT_TRUE(d.landsFromFile);
    // Each problem becomes a failure of its own, so the test passes only when both lists are
    // empty.
    for (const auto& p : assetgen::CheckPictures(d)) ADD_FAILURE() << p;
    for (const auto& p : assetgen::CheckPictures(assetgen::DefaultMasterData()))
        ADD_FAILURE() << "built-in: " << p;
}

TEST(MasterData, OutOfRangeNumbersCannotBlowUpTheSheets) {
    const fs::path dir = fs::temp_directory_path() / ("brk_md_bad_" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        std::ofstream f(dir / "land.dat", std::ios::binary);
        // The first land has a negative colour and a huge picture number; the second line ends
        // after two columns.
        f << LandLine("平地", "基本地形", -5, 99999) << "短い,1\n";
        std::ofstream w(dir / "weapon.dat", std::ios::binary);
        w << "民間,○,0,地上\n";  // far fewer than 194 columns
    }
    assetgen::MasterData d = assetgen::LoadMasterData(dir);
    fs::remove_all(dir);
    EXPECT_LE(d.PictureCount(), 1024);
    EXPECT_LE(d.MiniMapColumns(), 1024);
    ASSERT_EQ(d.lands.size(), 2u);
    EXPECT_EQ(d.lands[1].picture, 0);  // missing columns read as empty
    ASSERT_EQ(d.weapons.size(), 1u);
    EXPECT_EQ(d.weapons[0].icon, 0);
    EXPECT_EQ(d.CivilianPictureCount(), 8);
}

TEST(MasterData, MissingFilesLeaveTheBuiltInLists) {
    assetgen::MasterData d = assetgen::LoadMasterData(fs::temp_directory_path() / "brk_no_such_dir");
    EXPECT_FALSE(d.landsFromFile);
    EXPECT_FALSE(d.lands.empty());
    EXPECT_EQ(d.weaponTypes.size(), 57u);
    // One flag for each kind from 0 to 26; the built-in list needs at least one land of each.
    bool kinds[27] = {};
    for (const auto& l : d.lands) kinds[l.kind] = true;
    for (bool k : kinds) EXPECT_TRUE(k);
}

}  // namespace
