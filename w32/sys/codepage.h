// Conversion between the program's Shift-JIS (code page 932) text and the host's UTF-8, and the
// double-byte rules that every byte-wise scan of program text must respect.
#pragma once

#include <string>
#include <string_view>

namespace w32::cp {

// True for a byte that starts a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Byte length (1 or 2) of the character that starts at text[i]; a lead byte at the end counts 1.
inline size_t CharLength(std::string_view text, size_t i) {
    return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// The character at text[i] as one number: a single byte, or lead << 8 | trail.
inline unsigned CharCode(std::string_view text, size_t i) {
    const unsigned lead = static_cast<unsigned char>(text[i]);
    return CharLength(text, i) == 2 ? lead << 8 | static_cast<unsigned char>(text[i + 1]) : lead;
}

// Japanese line breaking, by CharCode: closing brackets, "。" "、" and the like, the long-vowel
// mark and small kana never start a line; opening brackets such as "「" never end one.
bool IsNoLineStart(unsigned code);
bool IsNoLineEnd(unsigned code);

// Shift-JIS to UTF-8. Strict: false (out unchanged) on a byte sequence that is not Shift-JIS.
bool ToUtf8(std::string_view sjis, std::string& out);
// Shift-JIS to UTF-8; every unconvertible byte becomes '?'. For display and diagnostics.
std::string ToUtf8(std::string_view sjis);

// UTF-8 to Shift-JIS. Strict: false on text that is not UTF-8 or has no Shift-JIS form.
bool FromUtf8(std::string_view utf8, std::string& out);
// UTF-8 to Shift-JIS; every unconvertible character becomes '?'.
std::string FromUtf8(std::string_view utf8);

// Folds the single-byte ASCII letters to lower case, leaving double-byte characters (whose
// trail bytes may look like letters) untouched. Case-insensitive names compare their folds.
std::string FoldCase(std::string_view sjis);

// Case-insensitive (ASCII) comparison of two Shift-JIS texts.
inline bool EqualNoCase(std::string_view a, std::string_view b) { return FoldCase(a) == FoldCase(b); }

// Wildcard match of a Shift-JIS name against a pattern with '*' (any run) and '?' (one
// character, single- or double-byte), case-insensitive for ASCII letters.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace w32::cp
