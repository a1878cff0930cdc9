/*
 * Converts text between code page 932 and UTF-8 through iconv, and scans it by whole characters
 * for case folding, wildcard matching and line-break rules. The conversion functions share
 * Convert, which uses the calling thread's own descriptors. Folding and matching step by
 * CharLength, so the trail byte of a complete pair is not taken for a letter or a wildcard.
 */
#include "w32/sys/codepage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

#include <vector>

namespace w32::cp {
namespace {

// iconv descriptors are not safe to share between threads; each thread opens its own pair.
class Converters {
public:
    // iconv_open answers -1 on failure; that value is kept, and Convert then returns false.
    Converters() : toUtf8_(iconv_open("UTF-8", "CP932")), fromUtf8_(iconv_open("CP932", "UTF-8")) {}
    ~Converters() {
        if (toUtf8_ != kBad) iconv_close(toUtf8_);
        if (fromUtf8_ != kBad) iconv_close(fromUtf8_);
    }
    // A copy would close the same descriptors a second time.
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;

    iconv_t ToUtf8() const { return toUtf8_; }
    iconv_t FromUtf8() const { return fromUtf8_; }

    static inline const iconv_t kBad = reinterpret_cast<iconv_t>(-1);

private:
    iconv_t toUtf8_;
    iconv_t fromUtf8_;
};

Converters& ThreadConverters() {
    // Opened at the thread's first conversion and closed when the thread ends.
    thread_local Converters c;
    return c;
}

// Runs cd over in. lenient: an unconvertible sequence becomes '?' and one byte (or, for UTF-8
// input, one whole character) is skipped; strict: the call fails.
bool Convert(iconv_t cd, std::string_view in, std::string& out, bool lenient, bool utf8Input) {
    if (cd == Converters::kBad) return false;
    // The descriptor is reused, so state left by an earlier text, perhaps one that failed midway,
    // is reset first.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Collected apart from out, so a failed call leaves out as it was.
    std::string result;
    std::vector<char> buf(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buf.data();
        size_t dstLeft = buf.size();
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        result.append(buf.data(), static_cast<size_t>(dst - buf.data()));
        if (r != static_cast<size_t>(-1)) break;
        // A full buffer is no error: its output is already appended and src has moved on, so the
        // next pass continues from there.
        if (errno == E2BIG) continue;
        if (!lenient) return false;
        // EILSEQ or EINVAL (a truncated sequence at the end): replace and skip.
        size_t skip = 1;
        if (utf8Input) {
            // Skip the lead byte and the continuation bytes that belong to it.
            auto lead = static_cast<unsigned char>(*src);
            // For the bytes E2 82 41 the lead wants 3, but 41 is no continuation byte, so skip is
            // 2: one '?' is written and the 'A' is still converted.
            size_t want = lead >= 0xF8 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            while (skip < want && skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80)
                ++skip;
        }
        result.push_back('?');
        src += skip;
        srcLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out = std::move(result);
    return true;
}

}  // namespace

bool ToUtf8(std::string_view sjis, std::string& out) {
    return Convert(ThreadConverters().ToUtf8(), sjis, out, false, false);
}

std::string ToUtf8(std::string_view sjis) {
    std::string out;
    // Lenient conversion fails only without a usable descriptor; the text is then passed on
    // unconverted.
    if (!Convert(ThreadConverters().ToUtf8(), sjis, out, true, false)) out.assign(sjis);
    return out;
}

bool FromUtf8(std::string_view utf8, std::string& out) {
    return Convert(ThreadConverters().FromUtf8(), utf8, out, false, true);
}

std::string FromUtf8(std::string_view utf8) {
    std::string out;
    if (!Convert(ThreadConverters().FromUtf8(), utf8, out, true, true)) out.assign(utf8);
    return out;
}

std::string FoldCase(std::string_view sjis) {
    std::string out(sjis);
    for (size_t i = 0; i < out.size();) {
        size_t n = CharLength(out, i);
        // The bytes 83 41 are one character, so that 41 stays, while a single-byte 'A' becomes
        // 'a'.
        if (n == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
        i += n;
    }
    return out;
}

namespace {

// Splits folded text into characters (1 or 2 bytes each).
std::vector<std::string_view> Characters(std::string_view s) {
    std::vector<std::string_view> chars;
    for (size_t i = 0; i < s.size();) {
        size_t n = CharLength(s, i);
        chars.push_back(s.substr(i, n));
        i += n;
    }
    return chars;
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    // These copies must outlive p and n, whose views point into them.
    std::string fp = FoldCase(pattern);
    std::string fn = FoldCase(name);
    auto p = Characters(fp);
    auto n = Characters(fn);
    // Iterative matching with one backtrack point for the last '*'.
    size_t pi = 0, ni = 0, starP = std::string::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == "?" || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == "*") {
            // The star first matches nothing; starN remembers where its run began.
            starP = pi++;
            starN = ni;
        } else if (starP != std::string::npos) {
            // On a mismatch the last star swallows one more character and matching resumes behind
            // it. With "*ab" and "aab", 'b' fails against the second 'a', so starN becomes 1 and
            // "ab" then matches from there.
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == "*") ++pi;
    // Only stars can match an exhausted name, so "a*" accepts "a" and "a?" does not.
    return pi == p.size();
}

namespace {

// "、。，．・：；？！゛゜ヽヾゝゞ々ー）〕］｝〉》」』】’”", the small kana, their half-width forms and ASCII
// closing punctuation.
constexpr unsigned kNoLineStart[] = {
    0x21,   0x29,   0x2C,   0x2E,   0x3A,   0x3B,   0x3F,   0x5D,   0x7D,   0xA1,   0xA3,   0xA4,   0xA5,
    0xA7,   0xA8,   0xA9,   0xAA,   0xAB,   0xAC,   0xAD,   0xAE,   0xAF,   0xB0,   0xDE,   0xDF,   0x8141,
    0x8142, 0x8143, 0x8144, 0x8145, 0x8146, 0x8147, 0x8148, 0x8149, 0x814A, 0x814B, 0x8152, 0x8153, 0x8154,
    0x8155, 0x8158, 0x815B, 0x8166, 0x8168, 0x816A, 0x816C, 0x816E, 0x8170, 0x8172, 0x8174, 0x8176, 0x8178,
    0x817A, 0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC, 0x8340, 0x8342,
    0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396,
};
// "「『（〔［｛〈《【‘“", half-width "｢" and ASCII opening brackets.
constexpr unsigned kNoLineEnd[] = {0x28,   0x5B,   0x7B,   0xA2,   0x8165, 0x8167, 0x8169, 0x816B,
                                   0x816D, 0x816F, 0x8171, 0x8173, 0x8175, 0x8177, 0x8179};

// The binary search needs both tables in ascending order; a code inserted out of place could make
// lookups miss.
template <size_t N>
bool Contains(const unsigned (&table)[N], unsigned code) {
    return std::binary_search(std::begin(table), std::end(table), code);
}

}  // namespace

// Codes carry the lead byte high: the bytes 81 75 are looked up as 0x8175, which is in kNoLineEnd
// but not in kNoLineStart.
bool IsNoLineStart(unsigned code) { return Contains(kNoLineStart, code); }
bool IsNoLineEnd(unsigned code) { return Contains(kNoLineEnd, code); }

}  // namespace w32::cp
