/*
 * Checks how raw Shift-JIS text is cut into lines, split into comma fields and turned into names,
 * numbers, yes marks and file paths. One rule runs through the line, field and name cases: a lead
 * byte claims the byte after it, so a trail byte that equals LF, a comma or 0x40 has no meaning of
 * its own. The tests go from whole buffers down to single fields. Several cases count bytes, so
 * the literals must be compiled in that encoding.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/textreader.h"
#include "masterdata_fixture.h"

namespace {

// The returned length counts the closing NUL. A NUL inside the input cannot upset the strlen
// check, because ReadLine ends the line there.
std::vector<std::string> AllLines(const std::string& bytes, int capacity = kLineCapacity) {
    BRPCTextReader r;
    r.Assign(Bytes(bytes));
    std::vector<std::string> lines;
    std::vector<char> buf(capacity);
    while (!r.AtEnd()) {
        const int n = r.ReadLine(buf.data(), capacity);
        EXPECT_EQ(n, static_cast<int>(std::strlen(buf.data())) + 1);
        lines.emplace_back(buf.data());
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(MasterDataTextReader, CutsLines) {
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
        {"LF", "ab\ncd\n", {"ab", "cd"}},
        {"last line without break", "ab\ncd", {"ab", "cd"}},
        {"empty file", "", {}},
        {"lone CR is a character", "a\rb\n", {"a\rb"}},
        {"NUL ends a line", std::string("ab\0cd", 5), {"ab", "cd"}},
        {"trail byte LF stays",
         "\x81\x0A"
         "b\nc",
         {"\x81\x0A"
          "b",
          "c"}},
        {"trail byte comma and CR stay", "\x81,\x81\r\n", {"\x81,\x81\r"}},
        {"ソ keeps its 0x5C trail", "ソ\\x\n", {"ソ\\x"}},
        {"lead byte at buffer end dropped", "ab\x83", {"ab"}},
        {"lead byte before NUL dropped", std::string("a\x83\0z", 4), {"a", "z"}},
    };
    // In "\x81,\x81\r\n" both 0x81 bytes take the next byte with them, so the CR belongs to a
    // character and only the LF is the break. A lead byte left without a partner is dropped, not
    // returned as half a character.
    for (const Case& c : cases) EXPECT_EQ(AllLines(c.bytes), c.lines) << c.what;
}

TEST(MasterDataTextReader, OverLongLineIsCutOnACharacterAndTheRestSkipped) {
    // Capacity 6 holds 5 bytes: "ab" + one double-byte character, the next one does not fit.
    EXPECT_EQ(AllLines("abアイウ\nnext\n", 6), (Lines{"abア", "next"}));
    // Three bytes fit beside the NUL. The rest, "defgh", is skipped up to the LF, so "xy" is the
    // second line.
    EXPECT_EQ(AllLines("abcdefgh\nxy", 4), (Lines{"abc", "xy"}));
    EXPECT_EQ(AllLines(std::string(5000, 'x') + "\nok").back(), "ok");
    EXPECT_EQ(AllLines(std::string(5000, 'x')).front().size(), 1023u);
}

TEST(MasterDataTextReader, SplitsAtSingleByteCommasOnly) {
    struct Case {
        std::string line;
        Lines fields;
    } cases[] = {
        {"a,,b", {"a", "", "b"}},      {"a,", {"a", ""}}, {"", {""}}, {" a , b", {" a ", " b"}},
        {"\x81,x,y", {"\x81,x", "y"}},  // the trail byte 0x2C is no comma
        {"ab\x83", {"ab\x83"}},         // a lead byte before the end ends the field
    };
    for (const Case& c : cases) {
        std::string copy = c.line;
        // The fields come back as char pointers to NUL-terminated text within the line, so the
        // copy has to be writable and must outlive them.
        std::vector<char> buf(copy.begin(), copy.end());
        buf.push_back('\0');
        std::vector<char*> fields;
        EXPECT_EQ(SplitCsvLine(buf.data(), fields), static_cast<int>(c.fields.size())) << c.line;
        Lines got(fields.begin(), fields.end());
        EXPECT_EQ(got, c.fields) << c.line;
    }
}

TEST(MasterDataTextReader, TrimsTrailingAsciiAndFullWidthSpaces) {
    struct Case {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"名前　 　 ", "名前"}, {"　", ""}, {"two words", "two words"},
        {"メ@", "メ@"},  // 0x83 0x81 0x40: the last two bytes are no full-width space
        {"a  ", "a"},           {"", ""},
    };
    for (const Case& c : cases) {
        // The preset text shows that the result replaces the old content, even when nothing is
        // left after trimming.
        std::string out = "junk";
        TrimTrailingSpaces(out, c.text);
        EXPECT_EQ(out, c.trimmed) << c.text;
    }
}

TEST(MasterDataTextReader, BuildsDataPaths) {
    std::string out;
    MakeDataPath(out, "C:\\game", "land32_base.bmp", 2);
    EXPECT_EQ(out, "C:\\game\\bmp\\land32_base.bmp");
    // A folder that already ends in a backslash gets no second one, and kind 9 adds no subfolder.
    MakeDataPath(out, "C:\\game\\", "x", 9);
    EXPECT_EQ(out, "C:\\game\\x");
    MakeDataPath(out, "", "x", 0);
    EXPECT_EQ(out, "\\x");
    const char* subs[] = {"", "", "bmp\\", "unit\\", "wave\\", "mslot\\", "mail\\", "map\\", "", ""};
    for (int kind = 0; kind < 10; ++kind) EXPECT_STREQ(DataSubFolder(kind), subs[kind]) << kind;
}

TEST(MasterDataTextReader, FieldHelpers) {
    char name[5];
    CopyName(name, sizeof name, "abアイ");  // 2 + 2 fit, the second character does not
    EXPECT_STREQ(name, "abア");
    CopyName(name, sizeof name, "a\x83");
    EXPECT_STREQ(name, "a");
    EXPECT_EQ(ParseNumber("  42xyz"), 42);
    EXPECT_EQ(ParseNumber("-7"), -7);
    EXPECT_EQ(ParseNumber("abc"), 0);
    // A number too large for an int is held at the largest int instead of wrapping.
    EXPECT_EQ(ParseNumber("99999999999999999999"), 2147483647);
    EXPECT_TRUE(IsYesMark("○"));
    // By default the mark must stand alone; passing true lets other text follow it.
    EXPECT_FALSE(IsYesMark("○x"));
    EXPECT_TRUE(IsYesMark("○x", true));
    EXPECT_FALSE(IsYesMark(""));
    EXPECT_FALSE(IsYesMark("\x81", true));
}

TEST(MasterDataTextReader, EnsureDirectoryCreatesTheLastComponentOnly) {
    TempFolder t;
    EnsureDirectory(t.File("save").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(t.File("save")));
    EnsureDirectory(t.File("save").c_str());  // already there: left alone
    // The parent "a" does not exist, so neither level is made.
    EnsureDirectory(t.File("a/b").c_str());
    EXPECT_FALSE(std::filesystem::exists(t.File("a")));
}

}  // namespace
