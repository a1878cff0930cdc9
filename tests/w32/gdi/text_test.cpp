// Fonts, metrics, CP932 decoding and text drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "w32/gdi/font.h"
#include "w32/gdi/gdi.h"
#include "w32/gdi/internal.h"
#include "w32/sys/codepage.h"

using namespace w32;

namespace {

// A 200 x 60 canvas whose DC has a font of the given height selected. The surface comes before dc
// because dc is built from it, and the font stays owned here even when a test selects it into
// another DC.
struct TextDC {
    std::shared_ptr<w32::gdi::Surface> surface = std::make_shared<w32::gdi::Surface>(200, 60, 32);
    HDC dc = w32::gdi::CreateSurfaceDC(surface, {0, 0}, {0, 0, 200, 60}, nullptr);
    HFONT font = nullptr;
    HGDIOBJ old = nullptr;
    explicit TextDC(LONG height, LONG weight = FW_NORMAL, const char* face = "") {
        font = CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_PRECIS, 0, 0,
                           FF_MODERN | FIXED_PITCH, face);
        old = SelectObject(dc, font);
    }
    ~TextDC() {
        // The order matters: the old font goes back first so that the new one is no longer
        // selected when it is deleted, and the DC is released last.
        SelectObject(dc, old);
        DeleteObject(font);
        w32::gdi::ReleaseSurfaceDC(dc);
    }
    int Ink(COLORREF c) const {
        int n = 0;
        // A COLORREF keeps red in the low byte, the surface keeps blue there, so red and blue
        // swap: RGB(1, 2, 3) becomes 0xFF010203. Only exact, opaque matches count; blended glyph
        // edges and blank pixels do not.
        uint32_t want = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        for (int y = 0; y < surface->height; ++y)
            for (int x = 0; x < surface->width; ++x) n += surface->Row32(y)[x] == want;
        return n;
    }
};

// The length is in bytes, not characters, so a double-byte character counts as two. A failed call
// leaves the size at zero.
SIZE Extent(HDC dc, const char* text) {
    SIZE s{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
    return s;
}

}  // namespace

TEST(Font, FixedGothicCellHeightsAndHalfWidthAdvances) {
    for (LONG h : {10, 12, 14, 16, 18, 24, 48}) {
        for (LONG weight : {FW_NORMAL, FW_BOLD}) {
            TextDC t(h, weight);
            TEXTMETRICA tm{};
            ASSERT_TRUE(GetTextMetricsA(t.dc, &tm));
            EXPECT_EQ(tm.tmHeight, h);
            EXPECT_EQ(tm.tmAscent + tm.tmDescent, h);
            // At height 14 the Latin letter and the half-width kana are 7 wide and the kanji 14,
            // so "AB漢" is 28. Every height in the list is even, which makes h / 2 exact, and bold
            // must not widen the cell.
            SIZE half = Extent(t.dc, "A"), full = Extent(t.dc, "漢"), kana = Extent(t.dc, "ｱ");
            EXPECT_EQ(half.cy, h);
            EXPECT_EQ(full.cx, 2 * half.cx) << "height " << h;
            EXPECT_EQ(kana.cx, half.cx);
            EXPECT_EQ(Extent(t.dc, "AB漢").cx, 4 * half.cx);
            EXPECT_EQ(half.cx, h / 2);
        }
    }
}

TEST(Font, LogfontReadsBackAndFacesMapToTheGothics) {
    // Zeroing the whole structure, face name included, lets memcmp compare every byte with what is
    // read back.
    LOGFONTA in{};
    in.lfHeight = 14;
    in.lfWeight = FW_BOLD;
    in.lfCharSet = SHIFTJIS_CHARSET;
    in.lfOutPrecision = OUT_TT_PRECIS;
    in.lfPitchAndFamily = FF_MODERN | FIXED_PITCH;
    HFONT f = CreateFontIndirectA(&in);
    LOGFONTA out{};
    ASSERT_EQ(GetObjectA(f, sizeof out, &out), static_cast<int>(sizeof out));
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
    DeleteObject(f);
    // The proportional face measures narrow letters narrower than wide ones.
    TextDC p(16, FW_NORMAL, "ＭＳ Ｐゴシック"), m(16, FW_NORMAL, "ＭＳ ゴシック");
    EXPECT_LT(Extent(p.dc, "i").cx, Extent(p.dc, "W").cx);
    EXPECT_EQ(Extent(m.dc, "i").cx, Extent(m.dc, "W").cx);
    TEXTMETRICA tm{};
    GetTextMetricsA(m.dc, &tm);
    // The bit reads the other way round from its Win32 name, TMPF_FIXED_PITCH: set means variable
    // pitch, clear means fixed.
    EXPECT_EQ(tm.tmPitchAndFamily & 1, 0);  // fixed pitch
    GetTextMetricsA(p.dc, &tm);
    EXPECT_EQ(tm.tmPitchAndFamily & 1, 1);
}

TEST(Font, NegativeHeightIsTheEm) {
    // A positive height sets the whole cell, a negative one the em without internal leading, so
    // the cell may come out taller than 16 but not shorter.
    TextDC t(-16);
    TEXTMETRICA tm{};
    GetTextMetricsA(t.dc, &tm);
    EXPECT_GE(tm.tmHeight, 16);
}

TEST(Cp932, EveryHalfWidthKatakanaDecodes) {
    for (int b = 0xA1; b <= 0xDF; ++b) {
        char c = static_cast<char>(b);
        // The view is given its length because the single byte has no terminator after it.
        auto chars = w32::gdi::DecodeCp932(std::string_view(&c, 1));
        ASSERT_EQ(chars.size(), 1u);
        // The block maps in a straight run: 0xA1 gives 0xFF61, 0xB1 gives 0xFF71 and 0xDF gives
        // 0xFF9F.
        EXPECT_EQ(chars[0].code, 0xFF61u + (b - 0xA1)) << std::hex << b;
        EXPECT_EQ(chars[0].bytes, 1);
    }
    // Six bytes make four characters: one, two, two and one byte long.
    auto mixed = w32::gdi::DecodeCp932("A漢～\x81");  // a lead byte at the end stands alone
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_EQ(mixed[0].code, u'A');
    EXPECT_EQ(mixed[1].code, 0x6F22u);
    EXPECT_EQ(mixed[2].code, 0xFF5Eu);  // CP932's wave dash is the full-width tilde
    EXPECT_EQ(mixed[3].bytes, 1);
}

TEST(Text, TransparentAndOpaqueModes) {
    TextDC t(16);
    SetTextColor(t.dc, RGB(255, 0, 0));
    SetBkColor(t.dc, RGB(0, 0, 255));
    SetBkMode(t.dc, TRANSPARENT);
    TextOutA(t.dc, 2, 2, "AB", 2);
    EXPECT_GT(t.Ink(RGB(255, 0, 0)), 5);
    EXPECT_EQ(t.Ink(RGB(0, 0, 255)), 0);
    SetBkMode(t.dc, OPAQUE);
    // The second line starts at 30, clear of the first, which ends at 18, so the blue counted
    // below comes from this call alone.
    TextOutA(t.dc, 2, 30, "AB", 2);
    SIZE s = Extent(t.dc, "AB");
    // At height 16 the box is 16 x 16 = 256 pixels. Glyph pixels replace some of the background,
    // so the blue count lies above 128 and cannot pass 256.
    int box = s.cx * s.cy;
    EXPECT_GT(t.Ink(RGB(0, 0, 255)), box / 2);
    EXPECT_LE(t.Ink(RGB(0, 0, 255)), box);
}

TEST(Text, DrawTextLayoutPrefixAndTrace) {
    TextDC t(12);
    SIZE half = Extent(t.dc, "A");
    // The trace is shared by all DCs, so it is switched on and emptied before drawing, then read
    // and switched off before the checks.
    w32::gdi::SetTextTrace(true);
    w32::gdi::ClearTextTrace();
    RECT r{0, 0, 100, 40};
    SetBkMode(t.dc, TRANSPARENT);
    // The result is the text height, 12, and not the bottom edge of the centred line, which is at
    // 26.
    EXPECT_EQ(DrawTextA(t.dc, "&File", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER), 12);
    RECT np{0, 0, 100, 40};
    DrawTextA(t.dc, "a&&b", -1, &np, DT_SINGLELINE | DT_NOPREFIX);
    auto trace = w32::gdi::TextTrace();
    w32::gdi::SetTextTrace(false);
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].text, "File");
    // The ampersand takes no room: four cells of 6 make 24, so the text starts at (100 - 24) / 2 =
    // 38, and at 14 from the top.
    EXPECT_EQ(trace[0].rect.left, (100 - 4 * half.cx) / 2);
    EXPECT_EQ(trace[0].rect.top, (40 - 12) / 2);
    EXPECT_EQ(trace[0].height, 12);
    EXPECT_EQ(trace[1].text, "a&&b");
    // Word breaking and the computed rectangle.
    RECT calc{0, 0, 5 * half.cx, 0};
    EXPECT_EQ(DrawTextA(t.dc, "abc def ghi", -1, &calc, DT_WORDBREAK | DT_CALCRECT), 3 * 12);
    EXPECT_EQ(calc.right, 3 * half.cx);
    RECT one{0, 0, 0, 0};
    DrawTextA(t.dc, "漢字ab", -1, &one, DT_SINGLELINE | DT_CALCRECT);
    // Two kanji of two cells each and two letters make six cells.
    EXPECT_EQ(one.right, 6 * half.cx);
    EXPECT_EQ(one.bottom, 12);
    RECT lines{0, 0, 100, 0};
    // "\r\n" counts as one break and a lone "\n" as another, which gives three lines of 12.
    EXPECT_EQ(DrawTextA(t.dc, "one\r\ntwo\nthree", -1, &lines, DT_CALCRECT), 36);
}

// Word breaking of Japanese text: "。", "」" and small kana never start a line and "「" never
// ends one; the character before moves down instead.
TEST(Text, WordBreakKeepsJapanesePunctuationWithItsLine) {
    TextDC t(12);
    const SIZE half = Extent(t.dc, "A");
    SetBkMode(t.dc, TRANSPARENT);
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // A line holds three full-width characters. In the first case "あいう" fits, but "。" would start
    // the next line, so "う" moves down with it. In the third, neither "。" nor "」" may start a
    // line, so the break goes back two places, to before "い". In the fourth, "「" would end the
    // line and moves down itself.
    const Case cases[] = {
        {"あいう。えお", {"あい", "う。え", "お"}},
        {"あいうっか", {"あい", "うっか"}},
        {"あい」。えお", {"あ", "い」。", "えお"}},
        {"あい「う」", {"あい", "「う」"}},
        {"。。。。", {"。。。", "。"}},  // nothing but punctuation: the width decides
        {"あいうえお", {"あいう", "えお"}},
    };
    for (const Case& c : cases) {
        w32::gdi::SetTextTrace(true);
        // Without clearing, lines of the previous case would be counted with this one's.
        w32::gdi::ClearTextTrace();
        // The height of 60 leaves room for five lines, so no expected line is lost at the bottom.
        RECT r{0, 0, 6 * half.cx, 60};
        DrawTextA(t.dc, c.text, -1, &r, DT_WORDBREAK | DT_NOPREFIX);
        std::vector<std::string> lines;
        for (const auto& e : w32::gdi::TextTrace()) lines.push_back(e.text);
        w32::gdi::SetTextTrace(false);
        // The literals are CP932, so they are converted to make a failure message readable.
        EXPECT_EQ(lines, c.lines) << w32::cp::ToUtf8(c.text);
    }
}

TEST(Text, ClippedToTheRectangle) {
    TextDC t(16);
    SetTextColor(t.dc, RGB(0, 255, 0));
    SetBkMode(t.dc, TRANSPARENT);
    RECT r{0, 0, 3, 3};
    // Four letters at height 16 are 32 pixels wide, far beyond the 3 x 3 rectangle; without
    // DT_NOCLIP everything outside must stay zero, alpha included.
    DrawTextA(t.dc, "WWWW", -1, &r, DT_SINGLELINE);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (x >= 3 || y >= 3) {
                ASSERT_EQ(t.surface->Row32(y)[x], 0u);
            }
}

TEST(Text, BuiltinBoxFontWhenNoFontFile) {
    // This setting is global. The inner block destroys the font and DC before it is switched back,
    // and the checks are EXPECT rather than ASSERT so that a failure still reaches the reset.
    w32::gdi::SetBuiltinFontOnly(true);
    {
        TextDC t(14);
        TEXTMETRICA tm{};
        GetTextMetricsA(t.dc, &tm);
        EXPECT_EQ(tm.tmHeight, 14);
        EXPECT_EQ(Extent(t.dc, "A").cx, 7);
        EXPECT_EQ(Extent(t.dc, "漢").cx, 14);
        SetTextColor(t.dc, RGB(1, 2, 3));
        TextOutA(t.dc, 0, 0, "A", 1);
        EXPECT_GT(t.Ink(RGB(1, 2, 3)), 0);
    }
    w32::gdi::SetBuiltinFontOnly(false);
}

TEST(Text, PrefixUnderlinesTabsExpandAndSixteenBitTargets) {
    TextDC plain(16), marked(16);
    SetBkMode(plain.dc, TRANSPARENT);
    SetBkMode(marked.dc, TRANSPARENT);
    RECT r{0, 0, 200, 60};
    DrawTextA(plain.dc, "A", -1, &r, DT_SINGLELINE);
    DrawTextA(marked.dc, "&A", -1, &r, DT_SINGLELINE);
    SIZE half = Extent(plain.dc, "A");
    // Both canvases show the same A in the default black, so the extra ink is the underline, at
    // least 8 - 2 = 6 pixels.
    EXPECT_GE(marked.Ink(0) - plain.Ink(0), half.cx - 2);  // an underline under the A
    RECT tab{0, 0, 200, 0};
    DrawTextA(plain.dc, "a\tb", -1, &tab, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    // Tab stops lie eight cells apart: "a" fills cell 0, the tab jumps to cell 8, and "b" ends at
    // 9.
    EXPECT_EQ(tab.right, 9 * half.cx);
    // White label text on a 16-bit bottom-up section.
    auto s16 = std::make_shared<w32::gdi::Surface>(64, 20, 16, true);
    HDC dc = w32::gdi::CreateSurfaceDC(s16, {0, 0}, {0, 0, 64, 20}, nullptr);
    // The font is borrowed from plain, so it must be deselected here before plain's destructor
    // deletes it.
    HGDIOBJ old = SelectObject(dc, plain.font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    // Four bytes are two double-byte characters.
    TextOutA(dc, 0, 0, "ＡＢ", 4);
    int white = 0;
    // White is 0x7FFF here, five bits for each colour. Only a total is taken, so the bottom-up row
    // order does not affect it.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 64; ++x) white += reinterpret_cast<const uint16_t*>(s16->Row(y))[x] == 0x7FFF;
    EXPECT_GT(white, 10);
    SelectObject(dc, old);
    w32::gdi::ReleaseSurfaceDC(dc);
}

// Double-byte characters whose trail byte lies in the half-width katakana range decode and draw
// as themselves, not as a neighbour of the table.
TEST(Cp932, TrailBytesInTheKatakanaRangeKeepTheirCharacter) {
    struct Case {
        const char* text;
        uint32_t code;
    };
    // "ソ" (83 5C) and "表" (95 5C) have the backslash as trail byte; splitting the pair would give
    // two characters instead of one.
    for (const Case& c :
         {Case{"艦", 0x8266u}, Case{"臘", 0x81D8u}, Case{"ソ", 0x30BDu}, Case{"表", 0x8868u}}) {
        auto chars = w32::gdi::DecodeCp932(c.text);
        ASSERT_EQ(chars.size(), 1u) << c.text;
        EXPECT_EQ(chars[0].code, c.code) << c.text;
    }
    // Each call draws on a fresh canvas and returns the 12 x 12 pixels of one full-width cell. Two
    // characters falling back to the same glyph would give equal lists.
    auto ink = [](const char* s) {
        TextDC t(12);
        SetTextColor(t.dc, RGB(255, 255, 255));
        SetBkMode(t.dc, TRANSPARENT);
        TextOutA(t.dc, 0, 0, s, static_cast<int>(std::strlen(s)));
        std::vector<uint32_t> px;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) px.push_back(t.surface->Row32(y)[x]);
        return px;
    };
    EXPECT_NE(ink("艦"), ink("臘"));
}
