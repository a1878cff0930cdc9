#include "w32/sys/kernel_internal.h"

namespace w32 {
namespace kernel {

HandleTable<Object>& Table() {
    static HandleTable<Object> table(kKernelHandleBase);
    return table;
}

HANDLE AddObject(std::shared_ptr<Object> obj) { return MakeHandle<HANDLE>(Table().Add(std::move(obj))); }

// Never destroyed: detached threads may still lock and notify while the process exits.
std::mutex& SyncLock() {
    static auto* m = new std::mutex;
    return *m;
}

std::condition_variable& SyncChanged() {
    static auto* cv = new std::condition_variable;
    return *cv;
}

}  // namespace kernel

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

BOOL CloseHandle(HANDLE h) {
    // The object itself goes when its last handle (and any call still using it) lets go.
    if (!kernel::Table().Remove(HandleValue(h))) return kernel::Fail(ERROR_INVALID_HANDLE, FALSE);
    return TRUE;
}

}  // namespace w32
