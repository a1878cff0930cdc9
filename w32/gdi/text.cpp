// Text output and measurement: TextOutA, ExtTextOutA, DrawTextA, extents and metrics.
#include <algorithm>
#include <cstring>

#include "w32/gdi/font.h"
#include "w32/gdi/internal.h"
#include "w32/gdi/objects.h"
#include "w32/gdi/raster.h"
#include "w32/sys/codepage.h"

namespace w32::gdi {

namespace {

// Lays out, measures and paints CP932 text for the public text calls. A call takes a snapshot of
// the DC and a Face through Prepare, splits the bytes into Lines and measures them under the text
// lock. DrawLine then places the glyphs and paints them under the surface's mutex. The text lock
// is released before the surface is locked, so the two are not held together. Drawn text is also
// recorded in gTrace, which gTraceMutex guards along with its switch.
std::mutex gTraceMutex;
bool gTraceOn = false;
std::vector<TextTraceEntry> gTrace;

// Does nothing while tracing is off. The face name is measured with strnlen, so a name that fills
// the whole array without a zero is not read past its end.
void Trace(HDC dc, const DcState& st, std::string text, const RECT& rect) {
    std::lock_guard<std::mutex> lock(gTraceMutex);
    if (!gTraceOn) return;
    const LOGFONTA& lf = st.font->lf;
    gTrace.push_back({dc, GetDCWindow(dc), std::move(text), rect,
                      std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)), lf.lfHeight,
                      lf.lfWeight, st.text});
}

// One laid-out line: characters, which of them carry an underline, and the advances.
struct Line {
    std::vector<TextChar> chars;
    // Either one entry a character or empty when nothing is marked, so readers check the index
    // first.
    std::vector<bool> underline;
    // The characters' byte counts must add up along this string, because Slice cuts it by summing
    // them.
    std::string bytes;  // CP932 text as drawn
};

// A glyph with its offset from the line's start. The shared pointer keeps the mask alive after the
// text lock is released, and advance is the length of its underline.
struct Placed {
    std::shared_ptr<const Glyph> glyph;
    int x;
    int advance;
    bool underline;
};

// Tab stops lie 8 half-width characters apart, 64 pixels for a half of 8. The max keeps the result
// above zero, since callers divide by it.
int TabWidth(const FontMetrics& m) { return 8 * std::max(1, m.half); }

// Advances of a line; tabs jump to the next stop when expand is set.
int LineWidth(Face* face, const Line& line, bool expand) {
    int x = 0;
    for (auto& c : line.chars) {
        if (c.code == '\t' && expand) {
            int tab = TabWidth(MetricsOf(face));
            // With stops every 64, x = 70 goes to 128. An x of 64, already on a stop, also goes to
            // 128, so a tab has a positive width.
            x = (x / tab + 1) * tab;
        } else {
            x += Advance(face, c);
        }
    }
    return x;
}

// Follows the same advance rules as LineWidth; if the two differed, the glyphs would not fit the
// boxes measured for them. Caller holds TextLock().
std::vector<Placed> Place(Face* face, const Line& line, bool expand) {
    std::vector<Placed> out;
    int x = 0;
    for (size_t i = 0; i < line.chars.size(); ++i) {
        auto& c = line.chars[i];
        int adv = Advance(face, c);
        if (c.code == '\t' && expand) {
            int tab = TabWidth(MetricsOf(face));
            int next = (x / tab + 1) * tab;
            adv = next - x;
        }
        out.push_back({GlyphOf(face, c), x, adv, i < line.underline.size() && line.underline[i]});
        x += adv;
    }
    return out;
}

// Paints placed glyphs with their top-left at logical (x, y), within clip (logical) when given.
void Paint(const DcState& st, const std::vector<Placed>& placed, const FontMetrics& m, bool underlineAll,
           int x, int y, const RECT* clip) {
    Surface& s = *st.surface;
    RECT c = st.clip;
    if (clip) {
        RECT lc = ToSurface(st, *clip);
        c = {std::max(c.left, lc.left), std::max(c.top, lc.top), std::min(c.right, lc.right),
             std::min(c.bottom, lc.bottom)};
    }
    // The huge rectangle leaves only the clip and the surface's bounds to count. WriteValue does
    // no bounds check, so the pixel loops below rely on this.
    c = ClipToSurface(s, c, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    uint32_t value = ColorToValue(s, st.text);
    // 64-bit sums keep a coordinate near the int limit from wrapping round into the visible area.
    int64_t ox = int64_t{x} + st.origin.x, oy = int64_t{y} + st.origin.y;
    for (auto& p : placed) {
        const Glyph& g = *p.glyph;
        for (int gy = 0; gy < g.height; ++gy) {
            int64_t py = oy + gy;
            // Rows outside the clip are dropped whole; columns are tested pixel by pixel below.
            if (py < c.top || py >= c.bottom) continue;
            for (int gx = 0; gx < g.width; ++gx) {
                int64_t px = ox + p.x + gx;
                if (g.ink[gy * g.width + gx] && px >= c.left && px < c.right)
                    WriteValue(s, static_cast<int>(px), static_cast<int>(py), value);
            }
        }
        if (p.underline || underlineAll) {
            // The underline is one row high, just below the baseline but kept inside the cell:
            // ascent 12 and height 16 give row 13, while ascent 12 and height 13 give row 12.
            int64_t py = oy + std::min(m.ascent + 1, m.height - 1);
            RECT u{static_cast<LONG>(std::clamp<int64_t>(ox + p.x, INT32_MIN, INT32_MAX)),
                   static_cast<LONG>(py),
                   static_cast<LONG>(std::clamp<int64_t>(ox + p.x + p.advance, INT32_MIN, INT32_MAX)),
                   static_cast<LONG>(py + 1)};
            FillValue(s, c, u, value);
        }
    }
}

// Draws one line at logical (x, y): optional background box, then the glyphs.
void DrawLine(const DcState& st, Face* face, const Line& line, int x, int y, const RECT* clip, bool expand,
              const RECT* opaqueBox) {
    std::vector<Placed> placed;
    FontMetrics m;
    {
        // Everything that needs the Face happens in this block. The metrics are copied and the
        // glyphs are shared, so painting goes on without the text lock.
        std::lock_guard<std::mutex> lock(TextLock());
        placed = Place(face, line, expand);
        m = MetricsOf(face);
    }
    std::lock_guard<std::mutex> lock(st.surface->mutex);
    // The background goes first, or it would cover the glyphs. It is limited by the DC's clip and
    // by the caller's, as the glyphs are.
    if (opaqueBox) {
        RECT box = ToSurface(st, *opaqueBox);
        RECT c = st.clip;
        if (clip) {
            RECT lc = ToSurface(st, *clip);
            c = {std::max(c.left, lc.left), std::max(c.top, lc.top), std::min(c.right, lc.right),
                 std::min(c.bottom, lc.bottom)};
        }
        FillValue(*st.surface, c, box, ColorToValue(*st.surface, st.bk));
    }
    Paint(st, placed, m, st.font->lf.lfUnderline != 0, x, y, clip);
}

// Keeps '&' as ordinary text and leaves underline empty.
Line PlainLine(std::string_view text) {
    Line l;
    l.chars = DecodeCp932(text);
    l.bytes = std::string(text);
    return l;
}

// Removes prefix marks: "&&" is '&', "&x" underlines x.
Line PrefixLine(std::string_view text) {
    Line l;
    std::string plain;
    std::vector<size_t> marks;  // byte offsets in plain to underline
    for (size_t i = 0; i < text.size();) {
        // A '&' that is the last byte marks nothing and is kept as text. "A&B&&C" becomes "AB&C"
        // with a mark at offset 1.
        if (text[i] == '&' && i + 1 < text.size()) {
            if (text[i + 1] == '&') {
                plain += '&';
                i += 2;
                continue;
            }
            // Taken before the marked character is appended, so the offset is where that character
            // will start.
            marks.push_back(plain.size());
            ++i;
            continue;
        }
        size_t n = cp::CharLength(text, i);
        plain.append(text.substr(i, n));
        i += n;
    }
    l.chars = DecodeCp932(plain);
    l.bytes = plain;
    size_t offset = 0;
    for (auto& c : l.chars) {
        // Marks are byte offsets while underline goes by character, so a running offset joins
        // them: after one double-byte character, a mark at 2 belongs to character 1.
        l.underline.push_back(std::find(marks.begin(), marks.end(), offset) != marks.end());
        offset += c.bytes;
    }
    return l;
}

// The characters [from, to) with their underlines and bytes; to must not exceed the number of
// characters. Underline is filled even when the source had none.
Line Slice(const Line& l, size_t from, size_t to) {
    Line out;
    size_t byte = 0;
    for (size_t i = 0; i < from; ++i) byte += l.chars[i].bytes;
    size_t start = byte;
    for (size_t i = from; i < to; ++i) {
        out.chars.push_back(l.chars[i]);
        out.underline.push_back(i < l.underline.size() && l.underline[i]);
        byte += l.chars[i].bytes;
    }
    out.bytes = l.bytes.substr(start, byte - start);
    return out;
}

// Breaks a line to the width: after spaces, around double-byte characters, or (for a word
// longer than the width) between any two characters. A break never puts "。", "」", small kana
// and the like at the start of a line nor leaves "「" at its end: it moves a character earlier.
std::vector<Line> WrapLine(Face* face, const Line& l, int width) {
    // The line-break tests take codes read from the CP932 bytes, so these are gathered by byte
    // offset, with the same indexes as l.chars.
    std::vector<unsigned> codes;
    codes.reserve(l.chars.size());
    for (size_t c = 0, byte = 0; c < l.chars.size(); byte += l.chars[c].bytes, ++c)
        codes.push_back(byte < l.bytes.size() ? cp::CharCode(l.bytes, byte) : 0);
    auto kinsokuAllows = [&](size_t k) {  // a break before character k
        // k must be at least 1, because the character before the break is looked at; the caller
        // passes i + 1. A break at the end of the text is always allowed.
        return k >= codes.size() || (!cp::IsNoLineStart(codes[k]) && !cp::IsNoLineEnd(codes[k - 1]));
    };
    std::vector<Line> out;
    size_t start = 0;
    while (start < l.chars.size()) {
        int x = 0;
        size_t i = start, lastBreak = start;
        for (; i < l.chars.size(); ++i) {
            int adv = Advance(face, l.chars[i]);
            // The first character of a line is taken even when it is wider than the width. Without
            // the i > start test such a line would stay empty and the outer loop would never
            // advance.
            if (x + adv > width && i > start) break;
            x += adv;
            if (l.chars[i].code == ' ' ||
                ((l.chars[i].bytes == 2 || (i + 1 < l.chars.size() && l.chars[i + 1].bytes == 2)) &&
                 kinsokuAllows(i + 1)))
                lastBreak = i + 1;
        }
        // The rest fits, or the line ends at the last allowed break, or a long word is cut at i.
        // With room for 5 equal characters, "abc defgh" overflows at 'e' and goes back to the
        // break after the space, giving "abc" and "defgh".
        size_t end = i == l.chars.size() ? i : (lastBreak > start ? lastBreak : i);
        // Spaces at the end are left out of the line, so they do not shift centred or
        // right-aligned text.
        size_t trimmed = end;
        while (trimmed > start && l.chars[trimmed - 1].code == ' ') --trimmed;
        out.push_back(Slice(l, start, trimmed));
        // Spaces at a break are skipped too. With room for 5, "abcde fgh" is cut right before the
        // space, and the next line starts at 'f'.
        start = end;
        while (start < l.chars.size() && l.chars[start].code == ' ' && end != l.chars.size()) ++start;
    }
    // Empty text still gives one line, so a blank paragraph keeps its height.
    if (out.empty()) out.push_back(Line{});
    return out;
}

// Splits text into paragraphs, handles prefixes in each and wraps it if asked. Caller holds
// TextLock(), as wrapping measures with the Face.
std::vector<Line> Layout(Face* face, std::string_view text, const RECT& rect, UINT format) {
    bool prefix = !(format & DT_NOPREFIX);
    std::vector<std::string_view> paragraphs;
    if (format & DT_SINGLELINE) {
        // Line ends are not looked for here; they stay in the line as characters.
        paragraphs.push_back(text);
    } else {
        size_t start = 0;
        for (size_t i = 0; i < text.size();) {
            if (text[i] == '\r' || text[i] == '\n') {
                paragraphs.push_back(text.substr(start, i - start));
                // CR LF counts as one line end, a lone CR or LF as one each: "a\r\n\nb" gives "a",
                // "" and "b".
                i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
                start = i;
                continue;
            }
            i += cp::CharLength(text, i);
        }
        // Also runs after a final line end, so "a\n" has two lines, the second one empty.
        paragraphs.push_back(text.substr(start));
    }
    std::vector<Line> lines;
    for (auto p : paragraphs) {
        Line l = prefix ? PrefixLine(p) : PlainLine(p);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            auto wrapped = WrapLine(face, l, std::max<LONG>(1, rect.right - rect.left));
            lines.insert(lines.end(), wrapped.begin(), wrapped.end());
        } else {
            lines.push_back(std::move(l));
        }
    }
    return lines;
}

// A negative length means zero-terminated; otherwise that many bytes must be readable. The view
// does not own the text, but the Lines built from it hold copies.
std::string_view TextOf(LPCSTR text, int64_t length) {
    if (!text) return {};
    if (length < 0) return std::string_view(text);
    return std::string_view(text, static_cast<size_t>(length));
}

// False for a handle that is no DC or a DC without a font. The face stays valid after the lock is
// released because faces are cached for the run, but each later use must take TextLock() again.
bool Prepare(HDC dc, DcState* st, Face** face) {
    if (!Snapshot(dc, st) || !st->font) return false;
    std::lock_guard<std::mutex> lock(TextLock());
    *face = FaceFor(st->font->lf);
    return true;
}

}  // namespace

void SetTextTrace(bool on) {
    std::lock_guard<std::mutex> lock(gTraceMutex);
    // Switching off keeps the entries recorded so far; ClearTextTrace drops them.
    gTraceOn = on;
}

std::vector<TextTraceEntry> TextTrace() {
    std::lock_guard<std::mutex> lock(gTraceMutex);
    return gTrace;
}

void ClearTextTrace() {
    std::lock_guard<std::mutex> lock(gTraceMutex);
    gTrace.clear();
}

}  // namespace w32::gdi

namespace w32 {

using namespace gdi;

HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (!font) return nullptr;
    auto f = std::make_shared<FontObj>();
    f->lf = *font;
    // A name that fills the array is cut by one byte, so the stored name always ends in a zero.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return AddObject<HFONT>(f);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // The structure starts zeroed and the last byte is not written, so the name stays terminated.
    // A null face leaves it empty.
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
    DcState st;
    Face* face;
    if (!size || !Prepare(dc, &st, &face)) return FALSE;
    // A negative length measures as empty text here, unlike in DrawTextA, where it means
    // zero-terminated.
    Line line = PlainLine(TextOf(text, std::max(0, length)));
    std::lock_guard<std::mutex> lock(TextLock());
    size->cx = LineWidth(face, line, false);
    size->cy = MetricsOf(face).height;
    return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm) {
    DcState st;
    Face* face;
    if (!tm || !Prepare(dc, &st, &face)) return FALSE;
    std::lock_guard<std::mutex> lock(TextLock());
    const FontMetrics& m = MetricsOf(face);
    *tm = {};
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    // The part of the cell beyond the em: height 16 with em 14 gives 2, and never less than 0.
    tm->tmInternalLeading = std::max(0, m.height - m.em);
    tm->tmAveCharWidth = m.half;
    tm->tmMaxCharWidth = m.full;
    // A LOGFONT weight of 0 leaves the choice open, so the normal weight is reported.
    tm->tmWeight = st.font->lf.lfWeight ? st.font->lf.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFC;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmUnderlined = st.font->lf.lfUnderline;
    // The low bit set means variable pitch; 4 marks an outline font.
    tm->tmPitchAndFamily = static_cast<BYTE>((m.fixed ? FF_MODERN : (FF_SWISS | 1)) | (m.builtin ? 0 : 4));
    tm->tmCharSet = SHIFTJIS_CHARSET;
    return TRUE;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT*) {
    DcState st;
    Face* face;
    if (!Prepare(dc, &st, &face) || !st.surface) return FALSE;
    // A UINT widened to int64_t is never negative, so no length is taken as zero-terminated.
    Line line = PlainLine(TextOf(text, std::min<UINT>(length, 0x7FFFFFFF)));
    int width, height;
    {
        std::lock_guard<std::mutex> lock(TextLock());
        width = LineWidth(face, line, false);
        height = MetricsOf(face).height;
    }
    // Summed in 64 bits and capped, so text far to the right cannot give an inverted box.
    RECT box{x, y, static_cast<LONG>(std::min<int64_t>(int64_t{x} + width, INT32_MAX)),
             static_cast<LONG>(std::min<int64_t>(int64_t{y} + height, INT32_MAX))};
    const RECT* clip = (options & ETO_CLIPPED) && rect ? rect : nullptr;
    // ETO_OPAQUE fills the caller's rectangle whatever the background mode, even for empty text.
    // The lock must end with this block, since DrawLine takes the same mutex again.
    if ((options & ETO_OPAQUE) && rect) {
        std::lock_guard<std::mutex> lock(st.surface->mutex);
        FillValue(*st.surface, st.clip, ToSurface(st, *rect), ColorToValue(*st.surface, st.bk));
    }
    DrawLine(st, face, line, x, y, clip, false, st.bkMode == OPAQUE ? &box : nullptr);
    if (!line.bytes.empty()) Trace(dc, st, line.bytes, box);
    return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    // Cast to UINT, a negative length would turn into a huge one.
    if (length < 0) return FALSE;
    return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

// Returns the height of all lines, or 0 on failure. With DT_CALCRECT it changes rect instead of
// drawing.
int DrawTextA(HDC dc, LPCSTR text, int length, RECT* rect, UINT format) {
    DcState st;
    Face* face;
    if (!rect || !Prepare(dc, &st, &face)) return 0;
    std::string_view sv = TextOf(text, length);
    std::vector<Line> lines;
    std::vector<int> widths;
    int lineHeight;
    bool expand = format & DT_EXPANDTABS;
    {
        // Layout, widths and line height all need the Face, so one lock covers them.
        std::lock_guard<std::mutex> lock(TextLock());
        lines = Layout(face, sv, *rect, format);
        for (auto& l : lines) widths.push_back(LineWidth(face, l, expand));
        lineHeight = MetricsOf(face).height;
    }
    int total = lineHeight * static_cast<int>(lines.size());
    // Measuring comes before the surface check, so it also works on a DC with nothing drawable
    // selected. The left and top edges stay; the width becomes that of the widest line.
    if (format & DT_CALCRECT) {
        int maxWidth = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
        rect->right = rect->left + maxWidth;
        rect->bottom = rect->top + total;
        return total;
    }
    if (!st.surface) return 0;
    int y = rect->top;
    // Vertical alignment applies to single lines only, and DT_VCENTER wins over DT_BOTTOM. A
    // 16-pixel line in rows 10 to 50 starts at 10 + (40 - 16) / 2 = 22.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    // A line larger than rect can start outside it when centred or aligned right or to the bottom;
    // the clip cuts it unless DT_NOCLIP is set.
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    for (size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - widths[i]) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - widths[i];
        RECT box{x, y, x + widths[i], y + lineHeight};
        DrawLine(st, face, lines[i], x, y, clip, expand, st.bkMode == OPAQUE ? &box : nullptr);
        if (!lines[i].bytes.empty()) Trace(dc, st, lines[i].bytes, box);
    }
    return total;
}

}  // namespace w32
