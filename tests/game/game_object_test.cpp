// The game object in a temporary program folder: master data, settings, save folders, resources.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "framework/error.h"
#include "framework/profile.h"
#include "tests/support/scenario_fixture.h"

namespace {

namespace fs = std::filesystem;

// Builds a BRPCGame on a throwaway program folder and checks its start-up, settings, resources and
// shutdown, then a few free functions and the map's size limit. SetUp writes three small data
// files and points both the profile and the game setup at that folder, so a test only has to
// construct a game from setup. Where a test needs what the destructor does, it keeps the game in
// an inner block and looks at the files or the log after that block. The tests at the end of the
// file don't use the folder.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override {
        static int serial = 0;
        // The process id keeps parallel runs apart, and the static counter keeps apart the tests
        // of one run, because each test gets a new fixture object.
        root = fs::temp_directory_path() /
               ("brk_game_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        fs::create_directories(root);
        Write("land.dat", fixture::LandLine(fixture::Land("平地", kLandBasic)));
        std::string types;
        // Gives 57 rows, T0 to T56, each with its own line end; Write adds one more, so this file
        // ends in an empty line.
        for (int i = 0; i < 57; ++i) types += "T" + std::to_string(i) + ",0,0,0,0,0\r\n";
        Write("wtype.dat", types);
        Write("weapon.dat", fixture::WeaponLine(fixture::Weapon("歩兵", 2, 1, 1, 10)));
        // Has to come before a test constructs its game, which reads its settings from this
        // profile; Ini() reads the same file back.
        kwCProfile::SetFilePathForTests((root / "brakmoor.ini").string());
        setup.programFolder = root.string() + "/";
        setup.resources = &none;
    }
    void TearDown() override {
        kwCProfile::SetFilePathForTests("");
        fs::remove_all(root);
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk when
        // Write returns. An existing file of that name is replaced.
        std::ofstream(root / name, std::ios::binary) << text << "\r\n";
    }
    std::string Ini() const {
        std::ifstream in(root / "brakmoor.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> Tree() const {
        // A sorted set makes two listings comparable whatever order the folder is walked in. It
        // holds relative names only, not contents.
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root))
            out.insert(fs::relative(e.path(), root).string());
        return out;
    }
    fs::path root;
    BRPCNullResourceProvider none;
    BRPCGameSetup setup;
};

TEST_F(ProgramFolder, StartsWithDefaultsAndWritesThemBack) {
    {
        BRPCGame g(setup);
        EXPECT_EQ(g.GetWeaponCount(), 1);
        EXPECT_EQ(g.GetLandCount(), 1);
        const BRPCEnvironment& e = g.Settings();
        EXPECT_TRUE(e.showFight);
        EXPECT_FALSE(e.mapOnLabelSize);
        EXPECT_FALSE(e.troopCommandFix);
        EXPECT_TRUE(e.autoSave);
        EXPECT_EQ(e.seVolume, 0);
        EXPECT_TRUE(fs::is_directory(root / "save" / "autosave" / "turn"));
        EXPECT_EQ(g.CountPlaces(), 0);
        // 16383 is 128 * 128 - 1, the last cell of the largest map that SetMapSize accepts.
        EXPECT_EQ(g.MapLayers().cells[16383].list[4], 0);
        EXPECT_EQ(g.causeCountry, 0xFF);
        EXPECT_EQ(g.GetFont(0), nullptr);
        EXPECT_EQ(g.GetSharedBitmap(10), nullptr);
    }
    const std::string ini = Ini();
    for (const char* key : {"ShowFight=1",       "FightOnReal=1",   "FightOfAll=1",        "MapOnTroopNum=1",
                            "MapOnBombAnim=1",   "MapOnLabel=1",    "MapOnLabelSize=0",    "PlayBGM=1",
                            "PlaySE=1",          "PlayChime=1",     "ShowIncome=1",        "ShowTurnEnd=1",
                            "TroopCommandFix=0", "MapOnWinLabel=1", "MapOnWinLabelSize=0", "TroopMoveAnim=0",
                            "WaveVolume=0",      "SeVolume=0",      "AutoSave=1",          "MailVsHistory=1"})
        EXPECT_NE(ini.find(key), std::string::npos) << key;
    EXPECT_NE(ini.find("[Environment]"), std::string::npos);
}

TEST_F(ProgramFolder, ChangedSettingsComeBackAndASecondStartChangesNothing) {
    {
        BRPCGame g(setup);
        g.Settings().playBgm = false;
        // Both values differ from the defaults (music on, volume 0), so seeing them in a second
        // game proves that they went through the ini file.
        g.Settings().waveVolume = -1200;
    }
    const std::string ini = Ini();
    const auto tree = Tree();
    {
        BRPCGame g(setup);
        EXPECT_FALSE(g.Settings().playBgm);
        EXPECT_EQ(g.Settings().waveVolume, -1200);
    }
    EXPECT_EQ(Ini(), ini);
    EXPECT_EQ(Tree(), tree);
}

// A volume edited by hand beyond the sound units is brought into them, so that a fade-out from it
// ends; the move pacing keeps any value (only 0 and 1 have a meaning of their own).
TEST_F(ProgramFolder, HandEditedVolumesAreKeptInTheirRange) {
    Write("brakmoor.ini", "[Environment]\r\nWaveVolume=2000000000\r\nSeVolume=-99999\r\nTroopMoveAnim=7");
    BRPCGame g(setup);
    // 2000000000 comes down to 0 and -99999 goes up to kSilentVolume, the two ends of the range.
    EXPECT_EQ(g.Settings().waveVolume, 0);
    EXPECT_EQ(g.Settings().seVolume, kSilentVolume);
    EXPECT_EQ(g.Settings().troopMoveAnim, 7);
}

TEST_F(ProgramFolder, MissingMasterFileThrows) {
    fs::remove(root / "weapon.dat");
    try {
        BRPCGame g(setup);
        FAIL() << "no error";
    } catch (kwCError* e) {
        EXPECT_EQ(e->GetCode(), 0);
        // The error is thrown as a pointer, so whoever catches it has to delete it.
        delete e;
    }
    // No save folder may exist: the master data has to fail before the folders are made.
    EXPECT_FALSE(fs::exists(root / "save"));
}

// Puts each call into one log, so the order of fonts, pictures and shutdown can be compared across
// calls. The getters give null because the test looks only at the log.
class RecordingProvider : public BRPCResourceProvider {
public:
    void CreateFonts(const BRPCFontSpec* specs, int count) override {
        for (int i = 0; i < count; ++i)
            log.push_back("font " + std::to_string(specs[i].height) + "/" + std::to_string(specs[i].weight));
    }
    void LoadSharedBitmaps(const std::string& folder, const char* const* names, int count) override {
        this->folder = folder;
        for (int i = 0; i < count; ++i) log.push_back(names[i]);
    }
    kwCFont* GetFont(int) const override { return nullptr; }
    kwCBitmap* GetSharedBitmap(int) const override { return nullptr; }
    void FreeSharedBitmaps() override { log.push_back("free pictures"); }
    void FreeFonts() override { log.push_back("free fonts"); }
    std::vector<std::string> log;
    std::string folder;
};

TEST_F(ProgramFolder, ResourcesAndShutdownOrder) {
    RecordingProvider rec;
    setup.resources = &rec;
    {
        BRPCGame g(setup);
        g.SetFlowShutdownHook([&] { rec.log.push_back("flow stopped"); });
        // Seven fonts (entries 0 to 6) come before eleven pictures (7 to 17). The count is
        // asserted because the lines below index the log.
        ASSERT_EQ(rec.log.size(), 18u);
        EXPECT_EQ(rec.log[0], "font 16/400");
        EXPECT_EQ(rec.log[6], "font 10/400");
        EXPECT_EQ(rec.log[7], "land32_base.bmp");
        EXPECT_EQ(rec.log[17], "panel_btn.bmp");
        EXPECT_NE(rec.folder.find("bmp"), std::string::npos);
    }
    ASSERT_EQ(rec.log.size(), 21u);
    // The flow hook runs while the resources are still held, then the pictures go, and the fonts
    // last.
    EXPECT_EQ(rec.log[18], "flow stopped");
    EXPECT_EQ(rec.log[19], "free pictures");
    EXPECT_EQ(rec.log[20], "free fonts");
}

TEST(GameGlobals, StarsAndCosts) {
    // Values outside the scale are held at its ends: -1 shows no filled star and 9 shows five.
    EXPECT_STREQ(GetDifficultyStars(-1), "☆☆☆☆☆");
    EXPECT_STREQ(GetDifficultyStars(3), "★★★☆☆");
    EXPECT_STREQ(GetDifficultyStars(9), "★★★★★");
    BRPCWeapon w;
    BRPCCountry c{};
    w.price = 3;
    c.priceRate = 30;
    // 3 * 30 / 10 is 9, yet 10 is expected, so a small cost isn't simply cut down; 120 * 100 / 10
    // gives exactly 1200.
    EXPECT_EQ(ComputeProductionCost(w, c), 10);
    w.price = 120;
    c.priceRate = 100;
    EXPECT_EQ(ComputeProductionCost(w, c), 1200);
    EXPECT_EQ(GetPanelWidth(), 208);
}

TEST(GameGlobals, MusicPaths) {
    fixture::Scenario s;
    std::string path;
    for (int code : {0, 13, -1}) {
        GetBgmPath(s.G(), code, path);
        EXPECT_NE(path.find("wave\\START.wav"), std::string::npos) << path;
    }
    GetBgmPath(s.G(), 10, path);
    EXPECT_NE(path.find("wave\\DEFEAT.wav"), std::string::npos);
    GetBgmPath(s.G(), 1, path);  // no anthem list: the default anthem, under the program folder
    EXPECT_EQ(path.find("wave\\"), std::string::npos);
    EXPECT_NE(path.find(".wav"), std::string::npos);
}

TEST(GameMap, SizeLimitAndDirtyGrid) {
    fixture::Scenario s;
    BRPCGame& g = s.G();
    EXPECT_TRUE(g.SetMapSize(128, 128));
    EXPECT_FALSE(g.SetMapSize(129, 128));
    // The refused size leaves the earlier one in place.
    EXPECT_EQ(g.MapWidth(), 128);
    g.SetMapSize(3, 3);
    g.CreateDirtyHexGrid();
    ASSERT_NE(g.DirtyHexes(), nullptr);
    // Nine cells at one bit each take two bytes. Cell (2, 2) has index 8, the first bit of the
    // second byte, and a new grid starts with it marked.
    EXPECT_EQ(g.DirtyHexes()->ByteCount(), 2u);
    EXPECT_TRUE(g.DirtyHexes()->IsMarked(2, 2));
}

}  // namespace
