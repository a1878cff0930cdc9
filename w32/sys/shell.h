// Opening a document or an address with the desktop's handler.
#pragma once

#include "w32/types.h"

namespace w32 {

// Opens file (a program path or an address) with the host's opener, detached: "xdg-open" is
// started with the file as its one argument, never through a shell. Answers a value above 32
// on success, 2 (file not found) or 31 (no association) otherwise. operation, parameters and
// directory are recorded but not used.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand);

}  // namespace w32
