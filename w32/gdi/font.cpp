/*
 * Decodes CP932 text into code points and supplies metrics, advances and ink for them in the fonts
 * that a LOGFONTA asks for. DecodeCp932 gives the TextChar items; FaceFor finds or opens a Face,
 * which owns its TTF_Font and its caches; Advance and GlyphOf then fill those caches on demand. If
 * the font file or SDL_ttf is unavailable, a Face without a TTF_Font draws boxes, so callers still
 * get usable metrics. The face, advance and glyph caches are shared and are changed without a lock
 * here, so concurrent users need to hold TextLock around these calls.
 */
#include "w32/gdi/font.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>
#include <unordered_map>

#include "w32/sys/codepage.h"

namespace w32::gdi {

namespace {

std::atomic<bool> gBuiltinOnly{false};

uint32_t DecodeUtf8One(const std::string& s) {
    if (s.empty()) return '?';
    auto b = reinterpret_cast<const unsigned char*>(s.data());
    if (b[0] < 0x80) return b[0];
    // n is the number of continuation bytes, and 0x3F >> n keeps the payload of the lead byte. E3
    // 81 82 has n = 2 and gives 3 << 12 | 1 << 6 | 2 = 0x3042. A sequence cut short gives '?'.
    int n = b[0] >= 0xF0 ? 3 : b[0] >= 0xE0 ? 2 : 1;
    if (static_cast<int>(s.size()) < n + 1) return '?';
    uint32_t c = b[0] & (0x3F >> n);
    for (int i = 1; i <= n; ++i) c = (c << 6) | (b[i] & 0x3F);
    return c;
}

// Code points of every single byte and every lead/trail pair, built once.
const std::vector<uint32_t>& CodeTable() {
    // Single bytes sit at their own value, pairs at lead << 8 | trail; as leads start at 0x81 the
    // two ranges cannot meet. Whatever does not convert, a lone lead byte included, stays '?'.
    static std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(65536, '?');
        std::string out;
        for (int b = 0; b < 256; ++b) {
            if (cp::IsLeadByte(static_cast<unsigned char>(b))) continue;
            char c = static_cast<char>(b);
            if (b < 0x80)
                t[b] = b;
            else if (cp::ToUtf8(std::string_view(&c, 1), out))
                t[b] = DecodeUtf8One(out);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!cp::IsLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                if (cp::ToUtf8(std::string_view(pair, 2), out)) t[(lead << 8) | trail] = DecodeUtf8One(out);
            }
        }
        return t;
    }();
    return table;
}

std::string EncodeUtf8(uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// The font file of a family: $W32_FONTS first, then fontconfig; empty when not found.
// config: a private fontconfig configuration (null: none could be loaded).
std::string FindFontFile(FcConfig* config, const char* family, const char* fileName) {
    if (const char* dir = std::getenv("W32_FONTS")) {
        std::filesystem::path p = std::filesystem::path(dir) / fileName;
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) return p.string();
    }
    std::string result;
    if (!config) return result;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pat) return result;
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(config, pat, &res);
    FcChar8* file = nullptr;
    FcChar8* got = nullptr;
    // Fontconfig returns its nearest font when the family is missing, so the family it found is
    // compared with the one asked for. file points into match, hence the copy before match is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch &&
        strcasecmp(reinterpret_cast<const char*>(got), family) == 0)
        result = reinterpret_cast<const char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pat);
    return result;
}

struct FontFiles {
    std::string gothic, pgothic;
};

// Both files, looked up once with a configuration of our own that is released afterwards.
const FontFiles& Files() {
    static FontFiles files = [] {
        FontFiles f;
        FcConfig* config = FcInitLoadConfigAndFonts();
        f.gothic = FindFontFile(config, "IPAGothic", "ipag.ttf");
        f.pgothic = FindFontFile(config, "IPAPGothic", "ipagp.ttf");
        if (config) FcConfigDestroy(config);
        return f;
    }();
    return files;
}

}  // namespace

class Face {
public:
    ~Face() {
        if (font) TTF_CloseFont(font);
    }
    FontMetrics m;
    TTF_Font* font = nullptr;  // null: the built-in box font
    std::unordered_map<uint32_t, std::shared_ptr<const Glyph>> glyphs;
    std::unordered_map<uint32_t, int> advances;
};

std::mutex& TextLock() {
    static std::mutex m;
    return m;
}

void SetBuiltinFontOnly(bool on) { gBuiltinOnly = on; }

std::vector<TextChar> DecodeCp932(std::string_view text) {
    const auto& table = CodeTable();
    std::vector<TextChar> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = cp::CharLength(text, i);
        auto b0 = static_cast<unsigned char>(text[i]);
        uint32_t code = n == 2 ? table[(b0 << 8) | static_cast<unsigned char>(text[i + 1])]
                               : (cp::IsLeadByte(b0) ? '?' : table[b0]);
        // The byte count stays with the code because Advance needs it to tell half from full
        // width.
        out.push_back({code, static_cast<uint8_t>(n)});
        i += n;
    }
    return out;
}

namespace {

// Point size whose TTF_FontHeight is the largest not above cell.
int PointSizeForCell(TTF_Font* font, int cell) {
    // Binary search that relies on the height growing with the point size; 1 is returned even if
    // nothing fits. The font is left at the last size tried, so the caller has to set the result
    // itself.
    int lo = 1, hi = std::max(2, cell * 2), best = 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        TTF_SetFontSize(font, mid);
        if (TTF_FontHeight(font) <= cell) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

int GlyphAdvance(TTF_Font* font, uint32_t code) {
    int minx, maxx, miny, maxy, adv = 0;
    if (TTF_GlyphMetrics32(font, code, &minx, &maxx, &miny, &maxy, &adv) != 0) return 0;
    return adv;
}

std::unique_ptr<Face> Builtin(int cell, bool fixed) {
    auto f = std::make_unique<Face>();
    f->m.height = cell;
    f->m.em = cell;
    f->m.ascent = cell - std::max(1, cell / 5);
    f->m.descent = cell - f->m.ascent;
    f->m.half = std::max(1, cell / 2);
    f->m.full = 2 * f->m.half;
    f->m.fixed = fixed;
    f->m.builtin = true;
    return f;
}

std::unique_ptr<Face> Open(const std::string& file, LONG height, bool bold, bool fixed) {
    // Positive heights are cell heights, negative ones em sizes and 0 means a cell of 16: -12
    // gives cell 0, boxCell 12 and pt 12. The clamp also keeps -height within range.
    height = std::clamp<LONG>(height, -1000, 1000);
    int cell = height > 0 ? height : height < 0 ? 0 : 16;
    int boxCell = cell > 0 ? cell : -height;
    if (gBuiltinOnly || file.empty() || (!TTF_WasInit() && TTF_Init() != 0)) return Builtin(boxCell, fixed);
    TTF_Font* font = TTF_OpenFont(file.c_str(), 16);
    if (!font) return Builtin(boxCell, fixed);
    int pt = cell > 0 ? PointSizeForCell(font, cell) : -height;
    TTF_SetFontSize(font, std::clamp(pt, 1, 1000));
    TTF_SetFontHinting(font, TTF_HINTING_MONO);
    auto f = std::make_unique<Face>();
    f->font = font;
    f->m.height = cell > 0 ? cell : TTF_FontHeight(font);
    // Limited to the cell so that the descent cannot become negative.
    f->m.ascent = std::min(TTF_FontAscent(font), f->m.height);
    f->m.descent = f->m.height - f->m.ascent;
    f->m.em = pt;
    f->m.fixed = fixed;
    f->m.full = GlyphAdvance(font, 0x6F22);  // a full-width ideograph
    // Two half widths must make exactly one full width in a fixed font: a measured 15 gives half
    // 8, and full becomes 16.
    f->m.half = fixed ? (f->m.full + 1) / 2 : GlyphAdvance(font, 'x');
    if (fixed) f->m.full = 2 * f->m.half;
    // Emboldening widens the ink, not the advances measured above.
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    return f;
}

}  // namespace

// Faces are never removed from the cache, so the pointer stays valid until the program ends, as
// does the reference MetricsOf returns. Only the one face name compared here selects the
// proportional file.
Face* FaceFor(const LOGFONTA& lf) {
    std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    bool proportional = face == "ＭＳ Ｐゴシック";
    bool bold = lf.lfWeight >= FW_SEMIBOLD;
    static std::map<std::tuple<bool, LONG, bool, bool>, std::unique_ptr<Face>> cache;
    // The built-in switch is part of the key, so turning it on or off picks other faces and leaves
    // those in use untouched.
    auto key = std::make_tuple(proportional, lf.lfHeight, bold, gBuiltinOnly.load());
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    auto made = Open(proportional ? Files().pgothic : Files().gothic, lf.lfHeight, bold, !proportional);
    return cache.emplace(key, std::move(made)).first->second.get();
}

const FontMetrics& MetricsOf(Face* face) { return face->m; }

int Advance(Face* face, const TextChar& c) {
    if (c.code < 0x20) return 0;
    // Fixed and box faces go by byte count, not by code: a one-byte katakana takes half, a pair
    // takes full. Only proportional TTF faces are measured, once per code.
    if (face->m.fixed) return c.bytes == 2 ? face->m.full : face->m.half;
    if (!face->font) return c.bytes == 2 ? face->m.full : face->m.half;
    auto it = face->advances.find(c.code);
    if (it != face->advances.end()) return it->second;
    int adv = GlyphAdvance(face->font, c.code);
    face->advances.emplace(c.code, adv);
    return adv;
}

std::shared_ptr<const Glyph> GlyphOf(Face* face, const TextChar& c) {
    auto it = face->glyphs.find(c.code);
    if (it != face->glyphs.end()) return it->second;
    auto g = std::make_shared<Glyph>();
    if (c.code < 0x20 || c.code == ' ' || c.code == 0x3000) {
        // blank
    } else if (!face->font) {
        // Box glyph: an outline one pixel inside the advance and the cell.
        int w = Advance(face, c), h = face->m.height;
        g->width = w;
        g->height = h;
        g->ink.assign(static_cast<size_t>(w) * h, 0);
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
                if (y == 1 || y == h - 2 || x == 1 || x == w - 2) g->ink[y * w + x] = 1;
    } else {
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = TTF_RenderUTF8_Solid(face->font, EncodeUtf8(c.code).c_str(), white);
        if (s) {
            g->width = s->w;
            g->height = s->h;
            g->ink.resize(static_cast<size_t>(s->w) * s->h);
            SDL_LockSurface(s);
            for (int y = 0; y < s->h; ++y) {
                // Rows are pitch bytes apart, which can be more than w. The solid rendering has
                // one byte a pixel, 0 for background.
                const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
                for (int x = 0; x < s->w; ++x) g->ink[y * s->w + x] = row[x] ? 1 : 0;
            }
            SDL_UnlockSurface(s);
            SDL_FreeSurface(s);
        }
    }
    // Blank characters and failed renderings are stored too, so they are not tried again.
    face->glyphs.emplace(c.code, g);
    return g;
}

}  // namespace w32::gdi
