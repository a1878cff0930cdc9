/*
 * Reads and writes single values of an INI file, by default the one beside the running program.
 * Each access asks GetFilePath for the path anew, so an override takes effect at the next call.
 * Integers and switches are written as text through WriteString.
 */
#include "framework/profile.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "w32/sys/codepage.h"
#include "w32/sys/ini.h"
#include "w32/sys/kernel.h"

namespace {
std::mutex g_overrideLock;
std::string g_override;
}  // namespace

std::string MakeProfilePath(std::string_view programFile) {
    // The file name starts after the last separator outside a double-byte character.
    size_t nameStart = 0;
    for (size_t i = 0; i < programFile.size();) {
        // Steps by whole characters, because the second byte of a Shift-JIS character can equal a
        // backslash.
        size_t n = w32::cp::CharLength(programFile, i);
        if (n == 1 && (programFile[i] == '\\' || programFile[i] == '/' || programFile[i] == ':'))
            nameStart = i + 1;
        i += n;
    }
    // A plain byte search will do here: a point is never the second byte of a Shift-JIS character.
    size_t dot = programFile.find_last_of('.');
    std::string path(programFile);
    // A point before nameStart belongs to a folder: "C:\v1.2\game" gets ".ini" appended, while
    // "game.exe" is cut to "game." and gets "ini".
    if (dot != std::string_view::npos && dot >= nameStart) {
        path.resize(dot + 1);
        return path + "ini";
    }
    return path + ".ini";
}

void kwCProfile::SetFilePathForTests(std::string path) {
    std::lock_guard<std::mutex> g(g_overrideLock);
    g_override = std::move(path);
}

void kwCProfile::GetFilePath(std::string& path) {
    {
        std::lock_guard<std::mutex> g(g_overrideLock);
        if (!g_override.empty()) {
            path = g_override;
            return;
        }
    }
    char module[w32::MAX_PATH];
    w32::GetModuleFileNameA(nullptr, module, sizeof module);
    path = MakeProfilePath(module);
}

void kwCProfile::InitEnvironmentKey(const char* keyName) {
    section = "Environment";
    // Only the pointer is kept, so keyName must outlive the use of this object.
    key = keyName;
}

w32::BOOL kwCProfile::WriteString(const char* value) {
    std::string path;
    GetFilePath(path);
    return w32::WritePrivateProfileStringA(section, key, value, path.c_str());
}

w32::DWORD kwCProfile::ReadText(const char* defaultText, char* buffer, w32::DWORD size) {
    std::string path;
    GetFilePath(path);
    return w32::GetPrivateProfileStringA(section, key, defaultText, buffer, size, path.c_str());
}

w32::DWORD kwCProfile::ReadString(std::string& value) {
    char buffer[1024];
    w32::DWORD n = ReadText(value.c_str(), buffer, 1023);
    value.assign(buffer, n);
    return n;
}

w32::BOOL kwCProfile::WriteInt(int value) {
    char text[256];
    std::snprintf(text, sizeof text, "%d", value);
    return WriteString(text);
}

int kwCProfile::ReadInt(int defaultValue) {
    std::string path;
    GetFilePath(path);
    return w32::GetPrivateProfileIntA(section, key, defaultValue, path.c_str());
}

bool kwCProfile::ReadBool(bool defaultValue) { return ReadInt(defaultValue ? 1 : 0) == 1; }

w32::BOOL kwCProfile::WriteBool(bool value) { return WriteInt(value ? 1 : 0); }

bool kwCProfile::IsTrue() {
    char text[256];
    ReadText("", text, sizeof text);
    // The comparison is case-sensitive: "true" gives false, and so does a missing key, which reads
    // as "".
    return std::strcmp(text, "TRUE") == 0;
}
