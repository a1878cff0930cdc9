// Fonts behind LOGFONTs: matched to the IPA gothic faces through fontconfig, sized so the cell
// height is what was asked, and rendered glyph by glyph with SDL_ttf into cached 1-bit masks.
// A built-in box font with fixed metrics stands in when no font file is found. All of this runs
// under the one text lock (SDL_ttf is not thread-safe); the lock is innermost.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "w32/gdi/gdi.h"

namespace w32::gdi {

struct Glyph {
    int width = 0, height = 0;
    std::vector<uint8_t> ink;  // width * height, 1 where the glyph is painted
};

// One character of CP932 text: its bytes and code point.
struct TextChar {
    uint32_t code;
    uint8_t bytes;  // 1 or 2
};

struct FontMetrics {
    int height = 0, ascent = 0, descent = 0, em = 0;
    int half = 0;  // advance of a half-width character (fixed pitch)
    int full = 0;  // advance of a full-width character
    bool fixed = false;
    bool builtin = false;
};

class Face;

// The text lock. Everything that touches a Face holds it.
std::mutex& TextLock();

// The face for a LOGFONT (cached for the run). Caller holds TextLock().
Face* FaceFor(const LOGFONTA& lf);
const FontMetrics& MetricsOf(Face* face);
int Advance(Face* face, const TextChar& c);
// The mask of a character (cached); its width may differ from the advance.
std::shared_ptr<const Glyph> GlyphOf(Face* face, const TextChar& c);

// Splits CP932 text into characters (a lead byte at the end stands alone).
std::vector<TextChar> DecodeCp932(std::string_view text);

// Tests: use only the built-in box font (as when no font file exists).
void SetBuiltinFontOnly(bool on);

}  // namespace w32::gdi
