/*
 * Reads text line by line from a buffered file and offers helpers for cutting it into fields,
 * cleaning up names and numbers, and building data paths. The text is in a code page that mixes
 * one- and two-byte characters, so scans for separators, spaces and cut points step by whole
 * characters; a trail byte can equal an ASCII character. BRPCTextReader keeps the buffer and a
 * position that each ReadLine moves on. The other functions keep no state between calls.
 */
#include "game/textreader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "game/datafile.h"
#include "w32/sys/codepage.h"
#include "w32/sys/kernel.h"

namespace {

bool IsLead(uint8_t b) { return w32::cp::IsLeadByte(b); }

}  // namespace

bool BRPCTextReader::Open(const std::string& path) {
    std::vector<uint8_t> bytes;
    const bool ok = ReadDataFile(path, bytes);
    // Done even when the read failed, so the previous file's text and position are gone in either
    // case.
    Assign(std::move(bytes));
    return ok;
}

void BRPCTextReader::Assign(std::vector<uint8_t> bytes) {
    buffer_ = std::move(bytes);
    position_ = 0;
}

int BRPCTextReader::ReadLine(char* dest, int capacity) {
    const size_t room = capacity > 0 ? static_cast<size_t>(capacity) - 1 : 0;
    size_t n = 0;
    auto put = [&](uint8_t b) {
        if (n < room) dest[n++] = static_cast<char>(b);
    };
    bool full = false;  // once a character did not fit, the rest of the line is skipped
    while (position_ < buffer_.size()) {
        const uint8_t b = buffer_[position_];
        if (IsLead(b)) {
            if (position_ + 1 >= buffer_.size() || buffer_[position_ + 1] == 0) {
                ++position_;  // a lead byte without its trail byte is dropped
                continue;
            }
            // A two-byte character is stored whole or not at all. With capacity 4, "AB" followed
            // by one leaves just "AB", and full keeps a later single byte from slipping into the
            // free place.
            if (!full && n + 2 <= room) {
                put(b);
                put(buffer_[position_ + 1]);
            } else {
                full = true;
            }
            position_ += 2;
            continue;
        }
        if (b == 0 || b == '\n') {
            ++position_;
            break;
        }
        // Only a carriage return directly before a line feed ends the line; a lone one is stored
        // like any other character.
        if (b == '\r' && position_ + 1 < buffer_.size() && buffer_[position_ + 1] == '\n') {
            position_ += 2;
            break;
        }
        if (!full && n < room)
            put(b);
        else
            full = true;
        ++position_;
    }
    if (capacity > 0) dest[n] = '\0';
    return static_cast<int>(n) + 1;
}

// Each named folder ends in a backslash, so the file name can be appended directly; other kinds
// give an empty string and place the file in the base folder itself.
const char* DataSubFolder(int kind) {
    switch (kind) {
        case 2:
            return "bmp\\";
        case 3:
            return "unit\\";
        case 4:
            return "wave\\";
        case 5:
            return "mslot\\";
        case 6:
            return "mail\\";
        case 7:
            return "map\\";
        default:
            return "";
    }
}

void MakeDataPath(std::string& out, const std::string& folder, const char* name, int kind) {
    out = folder;
    if (out.empty() || out.back() != '\\') out += '\\';
    out += DataSubFolder(kind);
    out += name;
}

void MakeDataPath(std::string& out, const char* name, int kind) {
    MakeDataPath(out, GetProgramFolder(), name, kind);
}

// The result keeps its final backslash: "C:\G\a.exe" gives "C:\G\". Without a backslash in the
// path it is empty.
std::string GetProgramFolder() {
    char path[w32::MAX_PATH] = {};
    w32::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string text(path);
    // The folder ends at the last single-byte backslash (a trail byte 0x5C is no separator).
    size_t cut = 0;
    for (size_t i = 0; i < text.size(); i += w32::cp::CharLength(text, i)) {
        if (text[i] == '\\') cut = i + 1;
    }
    return text.substr(0, cut);
}

// Splits in place: commas in line are overwritten with terminators and the fields point into it,
// so line must outlive them. Fields are appended without clearing the vector, and the return value
// counts this line's only. "a,,b" gives 3 with an empty middle one, an empty line gives 1. Quotes
// have no special meaning.
int SplitCsvLine(char* line, std::vector<char*>& fields) {
    int count = 0;
    char* start = line;
    char* p = line;
    for (;;) {
        const uint8_t b = static_cast<uint8_t>(*p);
        if (b == 0) break;
        if (IsLead(b)) {
            if (p[1] == '\0') {
                ++p;  // a lead byte before the terminator ends the field
                continue;
            }
            p += 2;
            continue;
        }
        if (b == ',') {
            *p = '\0';
            fields.push_back(start);
            ++count;
            start = p + 1;
        }
        ++p;
    }
    fields.push_back(start);
    return count + 1;
}

void TrimTrailingSpaces(std::string& out, const char* text) {
    const size_t len = std::strlen(text);
    // Start of the current run of spaces, reset by any other character. In "A B  " it is 1, then
    // cleared at B, then 3, so "A B" remains; text made only of spaces becomes empty.
    size_t runStart = std::string::npos;
    size_t i = 0;
    while (i < len) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        size_t step = IsLead(b) && i + 1 < len ? 2 : 1;
        const bool space = b == ' ' || (step == 2 && b == 0x81 && static_cast<uint8_t>(text[i + 1]) == 0x40);
        if (space) {
            if (runStart == std::string::npos) runStart = i;
        } else {
            runStart = std::string::npos;
        }
        i += step;
    }
    out.assign(text, runStart == std::string::npos ? len : runStart);
}

// Any existing entry of that name, even a plain file, prevents the creation. Only the last path
// component is created, and a failure is not reported.
void EnsureDirectory(const char* path) {
    w32::WIN32_FIND_DATAA data;
    w32::HANDLE h = w32::FindFirstFileA(path, &data);
    if (h == w32::INVALID_HANDLE_VALUE)
        w32::CreateDirectoryA(path, nullptr);
    else
        w32::FindClose(h);
}

// Parsing stops at the first character that is not part of the number: "12abc" gives 12, and text
// without digits 0. The clamp matters where long is wider than int: 3000000000 becomes 2147483647.
long ParseNumber(const char* text) {
    errno = 0;
    long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return v;
}

bool IsYesMark(const char* text, bool prefixOnly) {
    static const char kYes[] = "○";  // 0x81 0x9B
    // Two bytes are one character here, which requires the literal to be compiled in the two-byte
    // encoding. A match also guarantees that text[2] can be read.
    if (std::strncmp(text, kYes, 2) != 0) return false;
    return prefixOnly || text[2] == '\0';
}

void CopyName(char* dest, size_t size, const char* text) {
    if (size == 0) return;
    size_t n = 0;
    while (text[n] != '\0') {
        const bool lead = IsLead(static_cast<uint8_t>(text[n]));
        if (lead && text[n + 1] == '\0') break;  // a lead byte without its trail byte is dropped
        const size_t step = lead ? 2 : 1;
        // Keeps one byte for the terminator and never splits a character: with size 4, "AB" plus a
        // two-byte character stops at 2 and the rest is filled with zeros.
        if (n + step > size - 1) break;
        n += step;
    }
    std::memcpy(dest, text, n);
    std::memset(dest + n, 0, size - n);
}

// The match is exact, including case; if a name occurs twice, the lower index is returned.
int LookUpName(const char* text, const char* const* names, int count, int fallback) {
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(text, names[i]) == 0) return i;
    }
    return fallback;
}
