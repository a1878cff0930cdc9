// Test hooks of the system services: they replace what would leave the process (debug output,
// the desktop's opener, process exit) with something a test can observe.
#pragma once

#include <functional>
#include <string>

#include "w32/types.h"

namespace w32::sys {

// Receives every OutputDebugStringA text (Shift-JIS) besides the stderr output. Empty: none.
void SetDebugOutputSink(std::function<void(const char* text)> sink);

// One ShellExecuteA call, as the program made it (Shift-JIS texts; null arguments are empty).
struct ShellRequest {
    std::string operation;
    std::string file;
    std::string parameters;
    std::string directory;
    int showCommand = 0;
};
// When set, ShellExecuteA records instead of starting anything and answers success.
void SetShellRecorder(std::function<void(const ShellRequest&)> recorder);

// When set, ExitProcess calls it instead of ending the process, and then returns.
void SetExitProcessHandler(std::function<void(UINT code)> handler);

// Directory of the cross-process lock files (default: $XDG_RUNTIME_DIR, else /tmp). Empty
// restores the default. For tests that must not meet a running program.
void SetLockFileDirectory(std::string hostDir);

}  // namespace w32::sys
