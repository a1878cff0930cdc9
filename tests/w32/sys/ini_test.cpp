/*
 * Checks INI handling at two levels. The engine tests work on strings alone, looking up, parsing
 * and updating text without touching a disk; the file tests go through the profile calls of the
 * Win32 API and compare what ends up in the file. The common rule is that users edit these files
 * by hand, so a write may change only the entry it was asked to change.
 */
#include "w32/sys/ini.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sys_test_util.h"

namespace {

using namespace w32;

// Shared input for the lookup table. It mixes blanks around "=", both kinds of quotes, an
// unmatched quote and an empty value; "left" appears only under the second section, so finding it
// under the first would mean a section's end was missed.
const char* kFile =
    "; settings\r\n"
    "[Environment]\r\n"
    "Volume = -3000\r\n"
    "Name=  \"  quoted  \"  \r\n"
    "single='x'\r\n"
    "half=\"only\r\n"
    "Mode=12abc\r\n"
    "Empty=\r\n"
    "Kanji=表示ソ\r\n"
    "\r\n"
    "[WindowInfo]\r\n"
    "left=-1\r\n";

// Blanks go first, then one matching pair of quotes, so blanks inside the quotes survive. A lone
// quote is part of the value. An empty value is found and differs from a missing key, which gives
// nullopt.
TEST(IniEngine, ReadsStripBlanksAndQuotesAndMatchCaseInsensitively) {
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"Environment", "Volume", "-3000"},          {"ENVIRONMENT", "volume", "-3000"},
        {"Environment", "Name", "  quoted  "},       {"Environment", "single", "x"},
        {"Environment", "half", "\"only"},           {"Environment", "Empty", ""},
        {"Environment", "Kanji", "表示ソ"},          {"windowinfo", "LEFT", "-1"},
        {"Environment", "left", std::nullopt},       {"Missing", "Volume", std::nullopt},
        {"Environment", "; settings", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini::Lookup(kFile, c.section, c.key), c.value) << c.section << "/" << c.key;
}

// Parsing stops at the first character that isn't a digit, so "12abc" is 12 and "abc" is 0.
// Numbers too large for 32 bits stop at the nearest limit and don't wrap.
TEST(IniEngine, IntegersKeepTheirSign) {
    struct Case {
        const char* text;
        INT value;
    } cases[] = {{"-10000", -10000},
                 {"-1", -1},
                 {"0", 0},
                 {"+5", 5},
                 {" 42 ", 42},
                 {"12abc", 12},
                 {"abc", 0},
                 {"", 0},
                 {"99999999999", 0x7FFFFFFF},
                 {"-99999999999", INT32_MIN}};
    for (const auto& c : cases) EXPECT_EQ(ini::ParseInt(c.text), c.value) << c.text;
}

// A null value removes the key and a null key removes the whole section. A new key goes before the
// blank line that closes its section, and a new section goes to the end. Existing spelling stays:
// writing "K" in "a" changes "k" under "[A]". Line ends follow the text, with CR LF for an empty
// one.
TEST(IniEngine, WritesKeepEveryOtherLine) {
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        const char* value;
        const char* expected;
    } cases[] = {
        {"; c\n[A]\nk=1\n\n[B]\nk=2\n", "a", "K", "9", "; c\n[A]\nk=9\n\n[B]\nk=2\n"},
        {"; c\n[A]\nk=1\n\n[B]\nk=2\n", "A", "new", "x", "; c\n[A]\nk=1\nnew=x\n\n[B]\nk=2\n"},
        {"; c\n[A]\nk=1\n\n[B]\nk=2\n", "C", "k", "3", "; c\n[A]\nk=1\n\n[B]\nk=2\n[C]\nk=3\n"},
        {"; c\n[A]\nk=1\nj=2\n", "A", "k", nullptr, "; c\n[A]\nj=2\n"},
        {"; c\n[A]\nk=1\n[B]\nk=2\n", "A", nullptr, nullptr, "; c\n[B]\nk=2\n"},
        {"[A]\r\nk=1", "A", "m", "2", "[A]\r\nk=1\r\nm=2\r\n"},
        {"", "Environment", "Volume", "-1", "[Environment]\r\nVolume=-1\r\n"},
        {"[A]\n", "A", "k", "表示", "[A]\nk=表示\n"},
        {"]\n\xAA\r", "S", "k", "v", "]\n\xAA\n[S]\nk=v\n"},  // a last line ending in a lone CR
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini::Update(c.text, c.section, c.key, c.value), c.expected)
            << c.text << " / " << (c.key ? c.key : "-");
}

TEST(IniFiles, ReadDefaultsWriteCreatesAndReplacesAtomically) {
    systest::TempDir dir;
    std::string f = dir.Program("prog.ini");
    char buf[16];
    // The file doesn't exist yet, so the default is copied. The result counts characters without
    // the terminator: 3 for "def".
    EXPECT_EQ(GetPrivateProfileStringA("Environment", "Name", "def", buf, sizeof buf, f.c_str()), 3u);
    EXPECT_STREQ(buf, "def");
    EXPECT_EQ(GetPrivateProfileIntA("Environment", "Volume", -1, f.c_str()), -1);
    ASSERT_TRUE(WritePrivateProfileStringA("Environment", "Volume", "-10000", f.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Environment", "Name", "0123456789ABCDEFGHIJ", f.c_str()));
    EXPECT_EQ(GetPrivateProfileIntA("environment", "VOLUME", 5, f.c_str()), -10000);
    // Sixteen bytes hold 15 characters and the terminator, so the 20-character name is cut after
    // "E".
    EXPECT_EQ(GetPrivateProfileStringA("Environment", "Name", "", buf, sizeof buf, f.c_str()),
              15u);  // cut to fit
    EXPECT_STREQ(buf, "0123456789ABCDE");
    // Changes the file behind the API's back. The next write must start from what is on disk now,
    // or the comment line would be lost.
    dir.Write("prog.ini", "; hand edit\r\n" + dir.Read("prog.ini"));
    ASSERT_TRUE(WritePrivateProfileStringA("Environment", "Volume", nullptr, f.c_str()));
    EXPECT_EQ(dir.Read("prog.ini"), "; hand edit\r\n[Environment]\r\nName=0123456789ABCDEFGHIJ\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Host("prog.ini.tmp")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);  // no temporary left
}

// Each write adds one key to a file that all threads share. If two writers could start from the
// same old content, the later one would drop the other's key; 4 threads with 20 keys each must
// leave all 80.
TEST(IniFiles, ConcurrentWritersLoseNothing) {
    systest::TempDir dir;
    std::string f = dir.Program("c.ini");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing it; the path
        // may be a reference, as it outlives the joins.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                WritePrivateProfileStringA("S", key.c_str(), std::to_string(i).c_str(), f.c_str());
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 20; ++i) {
            std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
            // The default of -1 is never written, so a lost key can't pass for a value from 0 to
            // 19.
            EXPECT_EQ(GetPrivateProfileIntA("S", key.c_str(), -1, f.c_str()), i);
        }
}

}  // namespace
