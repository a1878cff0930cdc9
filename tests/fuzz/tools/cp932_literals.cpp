// Copies a C++ source, rewriting every narrow string or character literal that holds non-ASCII
// text as hex escapes of its Shift-JIS (CP932) bytes, so that a compiler whose execution charset
// is UTF-8 builds the same bytes as the normal build's. Comments, raw strings and u8/u/U/L
// literals are copied unchanged. Usage: cp932_literals IN OUT; exit 1 on a text CP932 lacks.
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

class Converter {
public:
    explicit Converter(const std::string& name) : name_(name), cd_(iconv_open("CP932", "UTF-8")) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    bool Run(const std::string& in, std::string& out) {
        size_t i = 0;
        const size_t n = in.size();
        while (i < n) {
            const char c = in[i];
            if (c == '/' && i + 1 < n && in[i + 1] == '/') {
                const size_t end = in.find('\n', i);
                i = Copy(in, i, end == std::string::npos ? n : end, out);
            } else if (c == '/' && i + 1 < n && in[i + 1] == '*') {
                const size_t end = in.find("*/", i + 2);
                i = Copy(in, i, end == std::string::npos ? n : end + 2, out);
            } else if (c == '"' || c == '\'') {
                const std::string prefix = PrefixBefore(in, i);
                if (c == '\'' && !prefix.empty() && std::isdigit(static_cast<unsigned char>(prefix[0]))) {
                    out += c;  // a digit separator
                    ++i;
                } else if (c == '"' && prefix.find('R') != std::string::npos && IsRawPrefix(prefix)) {
                    i = CopyRaw(in, i, out);
                } else {
                    const size_t end = LiteralEnd(in, i);
                    const bool narrow = prefix.empty() || !IsEncodingPrefix(prefix);
                    if (narrow && HasNonAscii(in, i, end)) {
                        if (!Escape(in, i, end, out)) return false;
                    } else {
                        Copy(in, i, end, out);
                    }
                    i = end;
                }
            } else {
                out += c;
                ++i;
            }
        }
        return true;
    }

private:
    static size_t Copy(const std::string& in, size_t from, size_t to, std::string& out) {
        out.append(in, from, to - from);
        return to;
    }
    // The identifier or number that ends right before a quote (its encoding or raw prefix).
    static std::string PrefixBefore(const std::string& in, size_t quote) {
        size_t b = quote;
        while (b > 0 && IsIdent(in[b - 1])) --b;
        return in.substr(b, quote - b);
    }
    static bool IsEncodingPrefix(const std::string& p) {
        return p == "u8" || p == "u" || p == "U" || p == "L";
    }
    static bool IsRawPrefix(const std::string& p) {
        return p == "R" || p == "u8R" || p == "uR" || p == "UR" || p == "LR";
    }
    // One past the closing quote; a literal left open ends at the line's end.
    static size_t LiteralEnd(const std::string& in, size_t open) {
        const char q = in[open];
        size_t i = open + 1;
        while (i < in.size() && in[i] != q && in[i] != '\n') i += in[i] == '\\' ? 2 : 1;
        return std::min(in.size(), i + 1);
    }
    static size_t CopyRaw(const std::string& in, size_t open, std::string& out) {
        const size_t paren = in.find('(', open);
        if (paren == std::string::npos) return Copy(in, open, in.size(), out);
        const std::string close = ")" + in.substr(open + 1, paren - open - 1) + "\"";
        const size_t end = in.find(close, paren);
        return Copy(in, open, end == std::string::npos ? in.size() : end + close.size(), out);
    }
    static bool HasNonAscii(const std::string& in, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (static_cast<unsigned char>(in[i]) >= 0x80) return true;
        return false;
    }
    static void Hex(unsigned char b, std::string& out) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", b);
        out += buf;
    }

    // Rewrites the literal in[from, to): each run of non-ASCII text becomes hex escapes. In a
    // string, a hex digit right after an escape starts a new piece ("\x83" "A") so the escape
    // cannot take it in; a character literal is written wholly as escapes.
    bool Escape(const std::string& in, size_t from, size_t to, std::string& out) {
        const char q = in[from];
        const bool isChar = q == '\'';
        out += q;
        size_t i = from + 1;
        const size_t bodyEnd = to - 1;
        bool afterHex = false;
        while (i < bodyEnd) {
            const unsigned char c = static_cast<unsigned char>(in[i]);
            if (c >= 0x80) {
                size_t j = i;
                while (j < bodyEnd && static_cast<unsigned char>(in[j]) >= 0x80) ++j;
                std::string bytes;
                if (!ToCp932(in.substr(i, j - i), bytes)) return false;
                for (unsigned char b : bytes) Hex(b, out);
                afterHex = true;
                i = j;
            } else if (c == '\\') {
                // Copy the escape whole; a hex digit after it is its own.
                const size_t start = i;
                i += 2;
                if (in[start + 1] == 'x')
                    while (i < bodyEnd && IsHex(in[i])) ++i;
                else if (in[start + 1] >= '0' && in[start + 1] <= '7')
                    while (i < bodyEnd && i < start + 4 && in[i] >= '0' && in[i] <= '7') ++i;
                out.append(in, start, std::min(i, bodyEnd) - start);
                i = std::min(i, bodyEnd);
                afterHex = false;
            } else if (isChar) {
                Hex(c, out);
                ++i;
            } else {
                if (afterHex && IsHex(static_cast<char>(c))) out += "\" \"";
                out += static_cast<char>(c);
                afterHex = false;
                ++i;
            }
        }
        out += q;
        return true;
    }

    bool ToCp932(const std::string& utf8, std::string& out) {
        std::string buf(utf8.size() * 2 + 8, '\0');
        char* src = const_cast<char*>(utf8.data());
        size_t srcLeft = utf8.size();
        char* dst = buf.data();
        size_t dstLeft = buf.size();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            std::fprintf(stderr, "%s: text with no Shift-JIS form: %s\n", name_.c_str(), utf8.c_str());
            return false;
        }
        out.assign(buf.data(), static_cast<size_t>(dst - buf.data()));
        return true;
    }

    std::string name_;
    iconv_t cd_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN OUT\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Converter converter(argv[1]);
    std::string out;
    if (!converter.Ok() || !converter.Run(text, out)) return 1;
    // Rewrite only when the content changed, so an unchanged source does not rebuild.
    std::ifstream old(argv[2], std::ios::binary);
    if (old && std::string((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>()) == out)
        return 0;
    old.close();
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out;
    return file ? 0 : 1;
}
