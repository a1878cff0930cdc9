// INI files as editors and users leave them: a byte-order mark, section names with a
// double-byte character whose trail byte is ']', and an INI that is a symbolic link.
#include <unistd.h>

#include <filesystem>

#include "tests/w32/sys/sys_test_util.h"
#include "w32/sys/ini.h"

namespace {

using namespace w32;

TEST(IniText, ByteOrderMarkHidesNoSectionAndStaysOnWrite) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string text = bom + "[Sound]\r\nVolume=-300\r\n";
    EXPECT_EQ(ini::Lookup(text, "Sound", "Volume"), "-300");
    std::string updated = ini::Update(text, "Sound", "Volume", "-500");
    EXPECT_EQ(updated, bom + "[Sound]\r\nVolume=-500\r\n");  // edited in place, not a second section
    EXPECT_EQ(ini::Update(bom, "Sound", "Volume", "0"), bom + "[Sound]\r\nVolume=0\r\n");
}

TEST(IniText, SectionNamesWithATrailByteOfTheClosingBracketReadBack) {
    // "ゾ" is 0x83 0x5D in Shift-JIS: its trail byte is ']'.
    const std::string names[] = {"ゾ", "地図ゾーン", "ソ表", "A ゾ"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string text = ini::Update("", name, "Pos", "12");
        EXPECT_EQ(ini::Lookup(text, name, "Pos"), "12");
        EXPECT_EQ(ini::Update(text, name, "Pos", "13"), ini::Update("", name, "Pos", "13"));
    }
    EXPECT_EQ(ini::Lookup("[ゾ\r\nPos=1\r\n", "ゾ", "Pos"), std::nullopt);  // no closing bracket
}

TEST(IniFiles, AWriteThroughASymbolicLinkKeepsTheLink) {
    systest::TempDir dir;
    std::filesystem::create_directory(dir.Host("real"));
    dir.Write("real/brakmoor.ini", "[Window]\r\nX=1\r\n");
    ASSERT_EQ(symlink("real/brakmoor.ini", dir.Host("link.ini").c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("Window", "X", "2", dir.Program("link.ini").c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Host("link.ini")));
    EXPECT_EQ(dir.Read("real/brakmoor.ini"), "[Window]\r\nX=2\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("Window", "X", 0, dir.Program("link.ini").c_str()), 2);
    // Nothing left behind beside the target or the link.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Host("real"))) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

}  // namespace
