#include "w32/sys/codepage.h"

#include <cerrno>
#include <iconv.h>

#include <vector>

namespace w32::cp {
namespace {

// iconv descriptors are not safe to share between threads; each thread opens its own pair.
class Converters {
public:
    Converters() : toUtf8_(iconv_open("UTF-8", "CP932")), fromUtf8_(iconv_open("CP932", "UTF-8")) {}
    ~Converters() {
        if (toUtf8_ != kBad) iconv_close(toUtf8_);
        if (fromUtf8_ != kBad) iconv_close(fromUtf8_);
    }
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
    thread_local Converters c;
    return c;
}

// Runs cd over in. lenient: an unconvertible sequence becomes '?' and one byte (or, for UTF-8
// input, one whole character) is skipped; strict: the call fails.
bool Convert(iconv_t cd, std::string_view in, std::string& out, bool lenient, bool utf8Input) {
    if (cd == Converters::kBad) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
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
        if (errno == E2BIG) continue;
        if (!lenient) return false;
        // EILSEQ or EINVAL (a truncated sequence at the end): replace and skip.
        size_t skip = 1;
        if (utf8Input) {
            // Skip the lead byte and the continuation bytes that belong to it.
            auto lead = static_cast<unsigned char>(*src);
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
            starP = pi++;
            starN = ni;
        } else if (starP != std::string::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == "*") ++pi;
    return pi == p.size();
}

}  // namespace w32::cp
