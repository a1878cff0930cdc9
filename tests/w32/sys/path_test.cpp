/*
 * Checks that program paths (Shift-JIS, backslashes, drive letters) become UTF-8 host paths and
 * back, and that a host path asked for in the wrong case finds the spelling on disk. The
 * conversion tests compare strings alone; the resolving tests build a temporary folder and look
 * names up in it.
 */
#include "w32/sys/path.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "sys_test_util.h"

namespace {

using systest::U8;

TEST(Path, ProgramPathsBecomeHostPaths) {
    struct Case {
        std::string program;
        std::string host;
    } cases[] = {
        {"C:\\game\\map\\a.hxm", "/game/map/a.hxm"},
        {"d:save\\x.sav", "save/x.sav"},
        {"\\abs\\path", "/abs/path"},
        {"rel\\path\\", "rel/path/"},
        {"mixed/sep\\x", "mixed/sep/x"},
        {"dup\\\\sep", "dup/sep"},
        // The trail byte 0x5C of ソ, 表 and 能 is part of the character, not a separator.
        {"C:\\ソフト\\表示\\能力.txt", U8(u8"/ソフト/表示/能力.txt")},
        {"ソ\\表", U8(u8"ソ/表")},
        {"ｹﾞｰﾑ\\a", U8(u8"ｹﾞｰﾑ/a")},
        {"1:x", "1:x"},  // not a drive letter
    };
    for (const auto& c : cases) {
        std::string host;
        ASSERT_TRUE(w32::path::ToHost(c.program, host)) << c.host;
        EXPECT_EQ(host, c.host);
    }
    std::string host = "unchanged";
    // 0x83 is a Shift-JIS lead byte and no trail byte follows, so the conversion fails and has to
    // leave the output string as it was.
    EXPECT_FALSE(w32::path::ToHost("bad\\\x83", host));
    EXPECT_EQ(host, "unchanged");
}

TEST(Path, HostPathsBecomeProgramPaths) {
    EXPECT_EQ(w32::path::ToProgram("/a/b.txt"), "\\a\\b.txt");
    EXPECT_EQ(w32::path::ToProgram(U8(u8"/ソフト/表")), "\\ソフト\\表");
}

TEST(Path, MissingComponentsResolveCaseInsensitively) {
    systest::TempDir dir;
    std::filesystem::create_directories(dir.Host("Wave/Sub"));
    dir.Write("Wave/Sub/Brse10.wav", "x");
    dir.Write(U8(u8"Wave/表示.DAT"), "y");
    struct Case {
        std::string asked;
        std::string found;
    } cases[] = {
        {"wave/sub/BRSE10.WAV", "Wave/Sub/Brse10.wav"},
        {"WAVE/Sub/brse10.wav", "Wave/Sub/Brse10.wav"},
        {U8(u8"wave/表示.dat"), U8(u8"Wave/表示.DAT")},
        {"wave/new.txt", "Wave/new.txt"},              // a file to be created keeps its own name
        {"wave/nodir/new.txt", "Wave/nodir/new.txt"},  // nothing after a missing folder is matched
    };
    for (const auto& c : cases)
        EXPECT_EQ(w32::path::Resolve(dir.Host(c.asked)), dir.Host(c.found)) << c.asked;
}

TEST(Path, FolderCacheSeesFilesMadeBehindItsBack) {
    systest::TempDir dir;
    // The folder is still empty, so the asked spelling comes back; the next lookup must not answer
    // from this first result.
    EXPECT_EQ(w32::path::Resolve(dir.Host("ABC.txt")), dir.Host("ABC.txt"));
    dir.Write("abc.TXT", "z");
    EXPECT_EQ(w32::path::Resolve(dir.Host("ABC.txt")), dir.Host("abc.TXT"));
    // Before and after this swap the folder holds one file, so its spelling alone tells the new
    // state from the old.
    std::filesystem::remove(dir.Host("abc.TXT"));
    dir.Write("Abc.Txt", "z");
    EXPECT_EQ(w32::path::Resolve(dir.Host("ABC.txt")), dir.Host("Abc.Txt"));
}

}  // namespace
