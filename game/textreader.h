#pragma once
// The shared tools of the master-data readers: the whole-file line reader, data-folder paths,
// the comma splitter and the small field helpers that every text format uses.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One text file read whole into memory and cut into lines. Shift-JIS aware: a double-byte
// character is always taken whole, even when its trail byte has the code of a comma, CR or LF.
class BRPCTextReader {
  public:
    BRPCTextReader() = default;
    // Reads the whole file (kwCFile, read mode) and starts at position 0; false, with no
    // lines, when the file is missing or unreadable.
    bool Open(const std::string& path);
    // Takes the bytes of a file already in memory.
    void Assign(std::vector<uint8_t> bytes);

    // Copies the next line into dest (capacity bytes, at least 1), NUL-terminated, and answers
    // the bytes copied plus one. A line longer than capacity - 1 is cut on a character boundary
    // and the rest of it is skipped. A lead byte at the end of the buffer or before a NUL is
    // dropped.
    int ReadLine(char* dest, int capacity);
    bool AtEnd() const { return position_ >= buffer_.size(); }

  private:
    std::vector<uint8_t> buffer_;
    size_t position_ = 0;
};

// Data folders: 0, 1 and any other kind the program folder itself, 2 "bmp\", 3 "unit\",
// 4 "wave\", 5 "mslot\", 6 "mail\", 7 "map\".
const char* DataSubFolder(int kind);
// folder + "\" when needed + the kind's sub-folder + name. The disk is not consulted.
void MakeDataPath(std::string& out, const std::string& folder, const char* name, int kind);
// The same under the program folder (GetProgramFolder).
void MakeDataPath(std::string& out, const char* name, int kind);
// The folder of the running program, with its trailing backslash.
std::string GetProgramFolder();

// Splits a NUL-terminated line in place at every single-byte comma and appends one pointer per
// field; answers the number of fields (n commas give n + 1 fields).
int SplitCsvLine(char* line, std::vector<char*>& fields);

// The text without its trailing run of ASCII and full-width spaces.
void TrimTrailingSpaces(std::string& out, const char* text);

// Creates the last component of path when nothing of that name exists.
void EnsureDirectory(const char* path);

// Field helpers shared by the master-data loaders.
// Field i of a split line, or "" past its end (short lines read their missing columns empty).
inline const char* CsvField(const std::vector<char*>& fields, size_t i) {
    return i < fields.size() ? fields[i] : "";
}
// Decimal number as the C library reads it (leading spaces, sign, digits, rest ignored,
// no digits 0), saturated to the 32-bit range.
long ParseNumber(const char* text);
// True when the text is exactly the yes mark "○"; with prefixOnly, when it begins with it.
bool IsYesMark(const char* text, bool prefixOnly = false);
// Copies text into dest of size bytes, cut on a character boundary, always terminated.
void CopyName(char* dest, size_t size, const char* text);
// Position of text in a list of names (full comparison), or fallback.
int LookUpName(const char* text, const char* const* names, int count, int fallback);

constexpr int kLineCapacity = 1024;

// Calls record(fields) for every line of a master table whose first field is not empty.
template <typename Fn>
void ForEachCsvRecord(const std::vector<uint8_t>& bytes, Fn record) {
    BRPCTextReader reader;
    reader.Assign(bytes);
    char line[kLineCapacity];
    std::vector<char*> fields;
    while (!reader.AtEnd()) {
        reader.ReadLine(line, sizeof line);
        fields.clear();
        SplitCsvLine(line, fields);
        if (fields[0][0] != '\0') record(fields);
    }
}
