// kwCProfile: one {section, key} of the settings file beside the program, built on the spot
// for each value. Reads give their defaults when file, section or key is missing; writes
// create them.
#pragma once

#include <string>
#include <string_view>

#include "w32/types.h"

class kwCProfile {
public:
    kwCProfile(const char* sectionName, const char* keyName) : section(sectionName), key(keyName) {}
    // Points the accessor at section "Environment" and keyName.
    void InitEnvironmentKey(const char* keyName);

    // The settings file: the program file's path with its extension replaced by "ini".
    static void GetFilePath(std::string& path);

    w32::BOOL WriteString(const char* value);
    // Copies the value (or the default) into buffer, at most size - 1 characters; answers the
    // number copied.
    w32::DWORD ReadText(const char* defaultText, char* buffer, w32::DWORD size);
    // The string's value is the default; at most 1022 characters are read.
    w32::DWORD ReadString(std::string& value);
    w32::BOOL WriteInt(int value);
    int ReadInt(int defaultValue);
    // True only when the stored integer is exactly 1.
    bool ReadBool(bool defaultValue);
    w32::BOOL WriteBool(bool value);
    // True only when the value is exactly "TRUE" (a switch edited by hand).
    bool IsTrue();

    const char* section;
    const char* key;

    // Test hook: use path as the settings file instead of the program's. Empty restores it.
    static void SetFilePathForTests(std::string path);
};

// The settings file of a program file (Shift-JIS, backslashes): the extension of the file name
// replaced by "ini", or ".ini" appended when the file name has none. A point in a folder name
// is never taken for the extension.
std::string MakeProfilePath(std::string_view programFile);
