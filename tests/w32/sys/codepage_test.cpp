/*
 * Pins down the text rules of the code page layer: conversion between Shift-JIS and UTF-8, case
 * folding and wildcard matching. The recurring hazard is a double-byte character whose trail byte
 * looks like ASCII, such as a backslash or a letter. The tables hold plain literals, so they work
 * only while the compiler emits those as Shift-JIS.
 */
#include "w32/sys/codepage.h"

#include <gtest/gtest.h>

#include "sys_test_util.h"

namespace {

using systest::U8;

TEST(Codepage, ConvertsBothWaysIncludingHalfWidthKatakanaAndTrailBackslash) {
    struct Case {
        std::string sjis;
        std::string utf8;
    } cases[] = {
        {"ソ表能", U8(u8"ソ表能")},
        {"ｹﾞｰﾑ", U8(u8"ｹﾞｰﾑ")},
        {"\xB1", U8(u8"ｱ")},
        {"abc\\~", "abc\\~"},
        {"生産タイプ", U8(u8"生産タイプ")},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string out;
        ASSERT_TRUE(w32::cp::ToUtf8(c.sjis, out)) << c.utf8;
        EXPECT_EQ(out, c.utf8);
        ASSERT_TRUE(w32::cp::FromUtf8(c.utf8, out)) << c.utf8;
        // The same string still holds the UTF-8 result here, so this also shows that a conversion
        // replaces its output and doesn't append.
        EXPECT_EQ(out, c.sjis);
    }
    // Guards the tables above: if plain literals were compiled as UTF-8, this fails and names the
    // cause.
    EXPECT_EQ(std::string("ソ"), "\x83\x5C");
}

TEST(Codepage, StrictFailsAndLenientReplacesBadInput) {
    std::string out = "kept";
    EXPECT_FALSE(w32::cp::ToUtf8("a\x83", out));  // lone lead byte at the end
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(w32::cp::ToUtf8("a\x83"), "a?");
    EXPECT_FALSE(
        w32::cp::FromUtf8(std::string("\xED\x95\x9C") /* a Hangul syllable */, out));  // no Shift-JIS form
    // The literal is split because "b" is a hex digit and would otherwise join the escape before
    // it. Three bytes of one character give a single '?'.
    EXPECT_EQ(w32::cp::FromUtf8(std::string("a\xED\x95\x9C"
                                            "b")),
              "a?b");
    EXPECT_EQ(w32::cp::FromUtf8("a\xFF"
                                "b"),
              "a?b");  // not UTF-8
}

TEST(Codepage, LeadBytesAndCaseFoldingLeaveTrailBytesAlone) {
    EXPECT_TRUE(w32::cp::IsLeadByte(0x81));
    EXPECT_TRUE(w32::cp::IsLeadByte(0x9F));
    EXPECT_TRUE(w32::cp::IsLeadByte(0xE0));
    EXPECT_TRUE(w32::cp::IsLeadByte(0xFC));
    EXPECT_FALSE(w32::cp::IsLeadByte(0x80));
    EXPECT_FALSE(w32::cp::IsLeadByte(0xA0));
    EXPECT_FALSE(w32::cp::IsLeadByte(0xB1));  // half-width katakana are single bytes
    EXPECT_FALSE(w32::cp::IsLeadByte('A'));
    // "ア" is 0x83 0x41: its trail byte is 'A' and must not be folded.
    EXPECT_EQ(w32::cp::FoldCase("ABア"), "abア");
    // 0x83 0x41 against 0x83 0x61: folding byte by byte would make two different characters equal.
    EXPECT_FALSE(w32::cp::EqualNoCase("ア",
                                      "\x83"
                                      "a"));
    EXPECT_TRUE(w32::cp::EqualNoCase("Environment", "ENVIRONMENT"));
}

TEST(Codepage, WildcardsMatchWholeCharacters) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.hxm", "map01.HXM", true},
        {"*.hxm", "map01.hxmx", false},
        {"class?.rul", "class3.rul", true},
        {"class?.rul", "class10.rul", false},
        {"?.txt", "表.txt", true},
        {"*", "", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*ソ*", "xソy", true},
        {"*\\*", "ソ", false},  // the trail byte 0x5C of ソ is not a character of its own
    };
    for (const auto& c : cases)
        EXPECT_EQ(w32::cp::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
