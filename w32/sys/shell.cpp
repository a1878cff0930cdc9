// ShellExecuteA: the desktop's opener started detached, the file passed as one argument.
#include "w32/sys/shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <functional>
#include <mutex>
#include <thread>

#include "w32/sys/codepage.h"
#include "w32/sys/hooks.h"
#include "w32/sys/path.h"

extern char** environ;

namespace w32 {
namespace {

std::mutex g_shellLock;
std::function<void(const sys::ShellRequest&)> g_recorder;

bool IsAddress(std::string_view s) {
    return s.find("://") != std::string_view::npos || s.rfind("mailto:", 0) == 0;
}

// The opener's one argument: an address as it is, a program path as a host path. A leading
// '-' is made harmless so it can never be taken for an option.
std::string OpenerArgument(const std::string& file) {
    std::string arg;
    if (IsAddress(file)) {
        arg = cp::ToUtf8(file);
    } else if (!path::ToResolvedHost(file, arg)) {
        return {};
    }
    if (!arg.empty() && arg[0] == '-') arg = "./" + arg;
    return arg;
}

}  // namespace

namespace sys {
void SetShellRecorder(std::function<void(const ShellRequest&)> recorder) {
    std::lock_guard<std::mutex> g(g_shellLock);
    g_recorder = std::move(recorder);
}
}  // namespace sys

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand) {
    auto ok = MakeHandle<HINSTANCE>(42);
    if (!file || !*file) return MakeHandle<HINSTANCE>(2);
    std::function<void(const sys::ShellRequest&)> recorder;
    {
        std::lock_guard<std::mutex> g(g_shellLock);
        recorder = g_recorder;
    }
    if (recorder) {
        recorder({operation ? operation : "", file, parameters ? parameters : "", directory ? directory : "",
                  showCommand});
        return ok;
    }
    std::string arg = OpenerArgument(file);
    if (arg.empty()) return MakeHandle<HINSTANCE>(2);
    char opener[] = "xdg-open";
    char* argv[] = {opener, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) return MakeHandle<HINSTANCE>(31);
    // Reap the opener in the background so it never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return ok;
}

}  // namespace w32
