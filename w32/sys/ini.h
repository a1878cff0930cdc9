// The private-profile (INI) files: sections and keys compare case-insensitively, values are
// byte-transparent Shift-JIS. One lock serialises every call of the process, and a write
// replaces the file atomically (a temporary file renamed over it).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "w32/types.h"

namespace w32 {

// Copies the value (blanks and one pair of surrounding quotes stripped) or else the default
// into buffer, at most size - 1 characters, terminated; answers the number copied. A null
// section or key gives the default (listing names is not offered).
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName);
// The value as a decimal with optional sign (negatives stay negative; text after the digits
// is ignored, no digits at all gives 0); the default when the key is missing.
INT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// Sets key = value in section, creating file, section and key as needed and keeping every
// other line. A null value deletes the key; a null key deletes the whole section.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

namespace ini {

// The engine on the file's text, free of file access.
// The value of key in section, stripped as a read returns it; nothing when absent.
std::optional<std::string> Lookup(std::string_view text, std::string_view section, std::string_view key);
// The text after the write (key and value null as WritePrivateProfileStringA takes them).
std::string Update(std::string_view text, std::string_view section, const char* key, const char* value);
// The integer reading of a stored value.
INT ParseInt(std::string_view value);

}  // namespace ini
}  // namespace w32
