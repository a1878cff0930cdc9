// The program's paths (Shift-JIS, backslashes, optional drive) and the host's (UTF-8, slashes).
// Every file call of the layer converts through here.
#pragma once

#include <string>
#include <string_view>

namespace w32::path {

// Lexical conversion: a drive prefix "X:" is dropped, a single-byte '\' or '/' outside a
// double-byte character separates (the trail byte 0x5C of ソ, 表, 能 does not), and the text
// becomes UTF-8. False when the path is not valid Shift-JIS.
bool ToHost(std::string_view programPath, std::string& hostPath);

// The host path of an existing file or folder, matching each missing component
// case-insensitively (ASCII) against its folder's entries. Components that match nothing are
// kept as given, so a path to be created resolves its existing folders only.
std::string Resolve(const std::string& hostPath);

// ToHost then Resolve.
bool ToResolvedHost(std::string_view programPath, std::string& hostPath);

// A host path in program form: Shift-JIS with backslashes. Characters without a Shift-JIS form
// become '?'.
std::string ToProgram(std::string_view hostPath);

// Tells the folder cache that the folder holding hostPath changed (create, rename, delete).
void InvalidateParent(const std::string& hostPath);

}  // namespace w32::path
