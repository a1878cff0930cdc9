/*
 * Checks how the INI path is derived from the program's path and how values are written to and
 * read back from that file. The path tests need no file, while the others run in a fixture that
 * points kwCProfile at a temporary INI file. That path is shared by all kwCProfile objects, which
 * is why a value written through one object can be read through another.
 */
#include "framework/profile.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "w32/sys/kernel.h"

namespace {

TEST(ProfilePath, ExtensionOfTheFileNameBecomesIni) {
    struct Case {
        std::string program;
        std::string ini;
    } cases[] = {
        {"C:\\game\\prog.exe", "C:\\game\\prog.ini"},
        {"\\work\\build\\program\\brakmoor", "\\work\\build\\program\\brakmoor.ini"},
        {"\\opt\\a.b\\brakmoor", "\\opt\\a.b\\brakmoor.ini"},  // never cut inside a folder name
        {"\\opt\\prog.tar.exe", "\\opt\\prog.tar.ini"},
        {"\\ソ.d\\表", "\\ソ.d\\表.ini"},  // 0x5C trail bytes are no separators
        {"prog", "prog.ini"},
    };
    // The program path is printed on failure because all cases share this one line.
    for (const auto& c : cases) EXPECT_EQ(MakeProfilePath(c.program), c.ini) << c.program;
}

TEST(ProfilePath, TheProgramsOwnPathIsUsed) {
    char module[w32::MAX_PATH];
    ASSERT_GT(w32::GetModuleFileNameA(nullptr, module, sizeof module), 0u);
    std::string path;
    kwCProfile::GetFilePath(path);
    EXPECT_EQ(path, std::string(module) + ".ini");  // the test program has no extension
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a writable buffer and not a constant
        // string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "brk-prof-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        kwCProfile::SetFilePathForTests(dir + "/prog.ini");
    }
    void TearDown() override {
        kwCProfile::SetFilePathForTests("");
        std::filesystem::remove_all(dir);
    }
    // Replaces the whole file. Binary mode keeps the line ends as given, and the temporary stream
    // closes at the end of the statement, so the text is written out before the next read.
    void Put(const std::string& content) { std::ofstream(dir + "/prog.ini", std::ios::binary) << content; }
    std::string dir;
};

TEST_F(ProfileTest, IntegersAndBooleansRoundTrip) {
    // The default 12345 is not among the values, so a read that fell back to it would be noticed.
    for (int v : {0, 1, -1, -3000, -10000, 2147483647}) {
        kwCProfile p("Environment", "Volume");
        ASSERT_TRUE(p.WriteInt(v));
        EXPECT_EQ(p.ReadInt(12345), v);
    }
    kwCProfile missing("Environment", "None");
    EXPECT_EQ(missing.ReadInt(-1), -1);
    EXPECT_TRUE(missing.ReadBool(true));
    EXPECT_FALSE(missing.ReadBool(false));
    kwCProfile flag("Environment", "Flag");
    flag.WriteBool(true);
    EXPECT_TRUE(flag.ReadBool(false));
    flag.WriteInt(2);
    EXPECT_FALSE(flag.ReadBool(true));  // only exactly 1 is true
    flag.WriteString("TRUE");
    EXPECT_FALSE(flag.ReadBool(true));
}

// The comparison is case-sensitive, and the key G, which is not in the file, reads as false like
// the empty D.
TEST_F(ProfileTest, IsTrueOnlyForTheExactWord) {
    Put("[Environment]\nA=TRUE\nB=true\nC=1\nD=\nE=TRUE \nF=\"TRUE\"\n");
    struct Case {
        const char* key;
        bool value;
    } cases[] = {{"A", true}, {"B", false}, {"C", false}, {"D", false}, {"G", false}};
    for (const auto& c : cases) EXPECT_EQ(kwCProfile("Environment", c.key).IsTrue(), c.value) << c.key;
}

TEST_F(ProfileTest, StringsUseTheirValueAsDefaultAndAreCut) {
    kwCProfile p("Environment", "Name");
    p.InitEnvironmentKey("Music");
    EXPECT_STREQ(p.section, "Environment");
    // The string passed in is both default and result: no "Music" key exists yet, so its 7
    // characters come back.
    std::string s = "default";
    EXPECT_EQ(p.ReadString(s), 7u);
    EXPECT_EQ(s, "default");
    ASSERT_TRUE(p.WriteString(std::string(1030, 'x').c_str()));
    // Of the 1030 characters written, a read returns at most 1022.
    EXPECT_EQ(p.ReadString(s), 1022u);
    EXPECT_EQ(s, std::string(1022, 'x'));
    kwCProfile("WindowInfo", "left").WriteInt(-1);
    p.WriteString("表示");
    // The length counts bytes, two for each of these characters.
    EXPECT_EQ(p.ReadString(s), 4u);
    EXPECT_EQ(s, "表示");
    // Section and key names match without regard to case.
    EXPECT_EQ(kwCProfile("windowinfo", "LEFT").ReadInt(0), -1);
}

}  // namespace
