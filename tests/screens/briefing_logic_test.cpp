// The briefing's line breaker, page tables, picture fit, markers and page navigation, and the
// map settings' alliance groups and OK checks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "screens/briefing_text.h"
#include "screens/map_settings_model.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s, size_t pad = 1) {
    std::vector<uint8_t> v(s.begin(), s.end());
    v.resize(v.size() + pad, 0);
    return v;
}

// Every line of a text broken at width n.
std::vector<std::string> Lines(const std::vector<uint8_t>& t, int n) {
    std::vector<std::string> out;
    char line[256];
    int p = 0;
    for (int guard = 0; guard < 1000; ++guard) {
        p = WrapTextLine(line, t.data(), static_cast<int>(t.size()), p, n);
        if (p < 0) break;
        out.emplace_back(line);
    }
    return out;
}

TEST(WrapTextLine, BreaksOnWidthLineFeedsAndDoubleByteCharacters) {
    const std::string kanji = "\x88\xa4";  // one double-byte character
    struct Case {
        std::string text;
        int n;
        std::vector<std::string> lines;
    } cases[] = {
        {"abc", 5, {"abc"}},
        {"abcdef", 3, {"abc", "def"}},
        // A full line followed by a line feed adds no blank line; blank lines are dropped.
        {"abc\ndef\n\n\nxy", 3, {"abc", "def", "xy"}},
        // Carriage returns do not count toward the width.
        {"a\rb\rc\r\nd", 3, {"abc", "d"}},
        // A double-byte character that does not fit starts the next line.
        {"ab" + kanji + "c", 3, {"ab", kanji + "c"}},
        {"", 5, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(Bytes(c.text), c.n), c.lines) << c.text;
}

// A full line never leaves "。", "、", "」" or a small kana for the start of the next line nor
// ends with "「": its last character moves down with it. Widths are in bytes.
TEST(WrapTextLine, JapanesePunctuationStaysWithItsLine) {
    struct Case {
        std::string text;
        int n;
        std::vector<std::string> lines;
    } cases[] = {
        {"あいう。えお", 6, {"あい", "う。え", "お"}},
        {"あいう、えお", 6, {"あい", "う、え", "お"}},
        {"あいうっか", 6, {"あい", "うっか"}},
        {"あい」。えお", 6, {"あ", "い」。", "えお"}},
        {"あい「う」", 6, {"あい", "「う」"}},
        {"abc.", 3, {"ab", "c."}},
        // Nothing but punctuation keeps the width's break; a line feed is a break of its own.
        {"。。。。", 4, {"。。", "。。"}},
        {"あいう\n。え", 6, {"あいう", "。え"}},
        {"あいう\r\n。え", 6, {"あいう", "。え"}},
        // The break moves in the source text, past a carriage return the line left out.
        {"あい\rう。", 6, {"あい", "う。"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(Bytes(c.text), c.n), c.lines) << c.text;
}

TEST(WrapTextLine, NeverReadsPastTheFieldOrAHalfCharacter) {
    char line[64];
    // A lead byte just before the terminating zero ends the text: the zero is not taken as its
    // second byte, so nothing after the field is read.
    std::vector<uint8_t> t = {'a', 'b', 0x88, 0, 'X', 'Y', 'Z', 0};
    int p = WrapTextLine(line, t.data(), 4, 0, 10);
    EXPECT_STREQ(line, "ab");
    EXPECT_EQ(p, 2);
    EXPECT_EQ(WrapTextLine(line, t.data(), 4, p, 10), -1);
    // A field without a terminator ends at its size, also with a lead byte as its last byte.
    std::vector<uint8_t> full = {'a', 'b', 'c', 0x88};
    EXPECT_EQ(Lines(std::vector<uint8_t>(full.begin(), full.begin() + 3), 10),
              std::vector<std::string>{"abc"});
    p = WrapTextLine(line, full.data(), 4, 0, 10);
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(WrapTextLine(line, full.data(), 4, p, 10), -1);
    EXPECT_EQ(WrapTextLine(line, full.data(), 4, -1, 10), -1);
}

TEST(WrapEndingLine, CarriageReturnsCountTowardTheWidth) {
    char line[64];
    auto t = Bytes("abc\r\nd");
    int p = WrapEndingLine(line, t.data(), static_cast<int>(t.size()), 0, 3);
    EXPECT_STREQ(line, "abc");
    p = WrapEndingLine(line, t.data(), static_cast<int>(t.size()), p, 3);
    EXPECT_STREQ(line, "\r");
    p = WrapEndingLine(line, t.data(), static_cast<int>(t.size()), p, 3);
    EXPECT_STREQ(line, "d");
}

TEST(BriefingPages, FifteenNewsLinesMakeOnePage) {
    std::string text;
    for (int i = 0; i < 15; ++i) text += "line\n";
    auto t = Bytes(text);
    EXPECT_EQ(BuildPageTable(t.data(), static_cast<int>(t.size()), NewsLineWidths()), std::vector<int>{0});
    t = Bytes(text + "sixteen");
    EXPECT_EQ(BuildPageTable(t.data(), static_cast<int>(t.size()), NewsLineWidths()),
              (std::vector<int>{0, 75}));
    t = Bytes("");
    EXPECT_TRUE(BuildPageTable(t.data(), 1, NewsLineWidths()).empty());
    // The table stops at 600 pages.
    t = Bytes(std::string(20000, 'x'));
    EXPECT_EQ(BuildPageTable(t.data(), static_cast<int>(t.size()), {1}).size(), 600u);
}

TEST(BriefingPicture, FitsTheBox) {
    struct Case {
        int w, h, fw, fh;
    } cases[] = {{432, 160, 216, 80},  {300, 400, 120, 160}, {100, 320, 50, 160},
                 {200, 100, 200, 100}, {216, 160, 216, 160}, {0, 10, 0, 0}};
    for (const Case& c : cases) {
        const BRPCSize s = FitPicture(c.w, c.h);
        EXPECT_EQ(s.w, c.fw) << c.w << "x" << c.h;
        EXPECT_EQ(s.h, c.fh) << c.w << "x" << c.h;
    }
}

TEST(BriefingMarkers, OffsetsAndGrey) {
    EXPECT_EQ(MarkerOffset(2, 0, 40), 0);  // column 0: the map's edge, not -2
    EXPECT_EQ(MarkerOffset(2, 10, 40), 18);
    EXPECT_EQ(MarkerOffset(1, 97, 97), 94);  // past the map
    const int grey[] = {255, 240, 75, 90, 255};
    const int counters[] = {0, 1, 12, 13, 24};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(BlinkGrey(counters[i]), grey[i]) << counters[i];
    EXPECT_EQ(BlinkGrey(25), 255);
}

TEST(BriefingNav, WalksThePagesAtTheStartOfAGame) {
    BRPCBriefingNav nav;
    nav.newsPages = 2;
    nav.missionPages = 1;
    nav.Open();
    EXPECT_EQ(nav.kind, 0);
    EXPECT_FALSE(nav.blinking);
    EXPECT_EQ(nav.Next(), BRPCBriefingNav::TextRedrawn);
    EXPECT_EQ(nav.Next(), BRPCBriefingNav::PageDrawn);
    EXPECT_EQ(nav.kind, 1);
    EXPECT_TRUE(nav.blinking);
    EXPECT_EQ(nav.Next(), BRPCBriefingNav::PageDrawn);
    EXPECT_EQ(nav.kind, 2);
    EXPECT_FALSE(nav.blinking);
    EXPECT_TRUE(nav.ShowsStart());
    EXPECT_TRUE(nav.ShowsSetup());
    EXPECT_FALSE(nav.ShowsNext());
    EXPECT_EQ(nav.Back(), BRPCBriefingNav::PageDrawn);
    EXPECT_EQ(nav.kind, 1);
    EXPECT_TRUE(nav.blinking);
    EXPECT_FALSE(nav.ShowsSetup());
    EXPECT_EQ(nav.Back(), BRPCBriefingNav::PageDrawn);  // back to the last news page
    EXPECT_EQ(nav.kind, 0);
    EXPECT_EQ(nav.index, 1);
    nav.Back();
    EXPECT_EQ(nav.Back(), BRPCBriefingNav::CloseBack);
}

TEST(BriefingNav, EmptyNewsAndDuringPlayAndCampaigns) {
    BRPCBriefingNav nav;
    nav.missionPages = 3;
    nav.Open();
    EXPECT_EQ(nav.count, 0);
    EXPECT_EQ(nav.Next(), BRPCBriefingNav::PageDrawn);  // no news: straight to the mission
    EXPECT_EQ(nav.kind, 1);
    EXPECT_EQ(nav.Back(), BRPCBriefingNav::PageDrawn);
    EXPECT_EQ(nav.index, 0);

    BRPCBriefingNav play;
    play.mode = 1;
    play.missionPages = 2;
    play.Open();
    EXPECT_EQ(play.kind, 1);
    EXPECT_TRUE(play.blinking);
    play.Next();
    play.Next();
    EXPECT_FALSE(play.ShowsSetup());
    play.Back();
    play.Back();
    EXPECT_EQ(play.Back(), BRPCBriefingNav::CloseBack);

    BRPCBriefingNav stage;
    stage.campaignPlay = true;
    stage.campaignScenario = 2;
    stage.newsPages = 2;
    stage.Open();
    EXPECT_FALSE(stage.ShowsBack());
    stage.Next();
    EXPECT_TRUE(stage.ShowsBack());
    stage.campaignScenario = 1;
    stage.index = 0;
    EXPECT_TRUE(stage.ShowsBack());
    stage.Next();
    stage.Next();
    EXPECT_FALSE(stage.ShowsSetup());  // never in campaign play
}

BRPCAllianceModel Model(std::initializer_list<uint8_t> rows, int open) {
    BRPCAllianceModel m;
    int i = 0;
    for (uint8_t r : rows) m.rows[i++] = r;
    for (; i < kSettingCountries; ++i) m.rows[i] = static_cast<uint8_t>(1u << i);
    m.openCount = open;
    return m;
}

TEST(AllianceModel, ClicksKeepGroups) {
    // Four countries take part, each alone: 0 joins 1, then 2 joins the group.
    BRPCAllianceModel m = Model({1, 2, 4, 8}, 4);
    m.Click(0, 1, true);
    EXPECT_EQ(m.rows[0], 3);
    EXPECT_EQ(m.rows[1], 3);
    m.Click(2, 1, true);
    EXPECT_EQ(m.rows[0], 7);
    EXPECT_EQ(m.rows[2], 7);
    // Putting all four in one group detaches the lowest other member (0).
    m.Click(3, 1, true);
    EXPECT_EQ(m.rows[0], 1);
    EXPECT_EQ(m.rows[1], 0x0E);
    EXPECT_EQ(m.rows[3], 0x0E);
    // Unchecking 2 in 3's row takes 2 out; 1 and 3 stay together.
    m.Click(3, 2, false);
    EXPECT_EQ(m.rows[2], 4);
    EXPECT_EQ(m.rows[1], 0x0A);
    EXPECT_EQ(m.rows[3], 0x0A);
}

TEST(AllianceModel, LeavingAndCivilians) {
    // 0, 1 allied, 2 alone; 2 leaves: one group would hold everyone, so 0 is detached.
    BRPCAllianceModel m = Model({3, 3, 4}, 3);
    m.SplitOnLeave(0x03);
    EXPECT_EQ(m.rows[0], 1);
    EXPECT_EQ(m.rows[1], 2);
    // Nothing to split when the rest are enemies already.
    BRPCAllianceModel k = Model({1, 2, 4}, 3);
    k.SplitOnLeave(0x03);
    EXPECT_EQ(k.rows[0], 1);

    BRPCAllianceModel c = Model({3, 3, 4}, 3);
    c.SyncCivilians(0x07);  // none checked: the first taking-part country's group
    EXPECT_EQ(c.civilians, 3);
    c.CivilianClick(0, false, 0x07);  // moves to the first group without country 0
    EXPECT_EQ(c.civilians, 4);
    c.CivilianClick(1, true, 0x07);
    EXPECT_EQ(c.civilians, 3);
    BRPCAllianceModel all = Model({3, 3}, 2);
    all.CivilianClick(0, false, 0x03);  // no other group: back to 0's
    EXPECT_EQ(all.civilians, 3);
}

TEST(MapSettingChecks, FirstFailingCheckInOrder) {
    auto base = [] {
        std::array<BRPCMapSettingRow, kSettingCountries> r{};
        r[0] = {1, 1, 0x01, 30, 5};
        r[1] = {2, 2, 0x02, 40, 5};
        return r;
    };
    struct Case {
        const char* what;
        std::function<void(std::array<BRPCMapSettingRow, kSettingCountries>&)> change;
        long turns;
        int failed;
    } cases[] = {
        {"valid", [](auto&) {}, 999, 0},
        {"one group", [](auto& r) { r[0].row = r[1].row = 0x03; }, 0, 1},
        {"allied with an absent country",
         [](auto& r) {
             r[2] = {1, 0, 0x04, 10, 0};
             r[0].row = 0x05;
         },
         30, 2},
        {"no turn limit", [](auto&) {}, 0, 3},
        {"a unit limit of 0 before the unit count", [](auto& r) { r[1].unitLimit = 0; }, 30, 4},
        {"unit limit above 999", [](auto& r) { r[1].unitLimit = 1000; }, 30, 4},
        {"fewer than the units", [](auto& r) { r[1].unitLimit = 4; }, 30, 5},
    };
    for (const Case& c : cases) {
        auto rows = base();
        c.change(rows);
        EXPECT_EQ(CheckMapSettings(rows, c.turns).failed, c.failed) << c.what;
    }
    auto rows = base();
    rows[1].unitLimit = 4;
    const BRPCMapSettingCheck r = CheckMapSettings(rows, 30);
    EXPECT_EQ(r.message, "REDは初期部隊、増援部隊で5部隊保有しています。5以上の部隊数を設定してください。");
    EXPECT_EQ(CheckMapSettings(base(), 30).highestLimit, 40);
}

}  // namespace
