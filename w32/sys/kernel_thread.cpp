// Threads: each runs detached and keeps its own object alive until its routine has returned,
// so closing the handle early is harmless.
#include <atomic>
#include <thread>

#include "w32/sys/kernel_internal.h"
#include "w32/sys/sync_internal.h"

namespace w32 {
namespace {

using kernel::Fail;
using kernel::Kind;

// Ids start at 1 because 0 means not yet assigned in t_threadId and free in a mutex's owner.
std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

struct ThreadObject : kernel::Object {
    ThreadObject() : Object(Kind::Thread) {}
    DWORD id = 0;
    // Kept apart from exitCode because a routine may itself return the value of STILL_ACTIVE;
    // waits go by this flag alone.
    bool finished = false;  // under SyncLock
    DWORD exitCode = STILL_ACTIVE;
};

}  // namespace

namespace kernel {
// Call with SyncLock held and only for an object of Kind::Thread, as the cast is unchecked.
// TryAcquire goes through here because ThreadObject is private to this file.
bool ThreadFinished(Object& thread) { return static_cast<ThreadObject&>(thread).finished; }
}  // namespace kernel

DWORD GetCurrentThreadId() {
    // Threads not started by CreateThread, the main one included, get their id on first asking.
    if (t_threadId == 0) t_threadId = g_nextThreadId.fetch_add(1);
    return t_threadId;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                    LPDWORD threadId) {
    if (!start || flags != 0) return Fail(ERROR_INVALID_PARAMETER, HANDLE{nullptr});
    auto t = std::make_shared<ThreadObject>();
    t->id = g_nextThreadId.fetch_add(1);
    HANDLE h = kernel::AddObject(t);
    try {
        // The lambda's copy of t keeps the object alive while the routine runs. The id is set
        // before start so that GetCurrentThreadId agrees with the one given to the creator.
        std::thread([t, start, param] {
            t_threadId = t->id;
            DWORD code = start(param);
            {
                std::lock_guard<std::mutex> g(kernel::SyncLock());
                // Code and flag change under one lock, so whoever sees the thread finished also
                // reads its final exit code.
                t->exitCode = code;
                t->finished = true;
            }
            kernel::SyncChanged().notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // The handle was added before the thread was started, so a failed start has to take it
        // back.
        kernel::Table().Remove(HandleValue(h));
        return Fail(ERROR_NOT_ENOUGH_MEMORY, HANDLE{nullptr});
    }
    if (threadId) *threadId = t->id;
    SetLastError(ERROR_SUCCESS);
    return h;
}

BOOL GetExitCodeThread(HANDLE h, LPDWORD code) {
    auto t = kernel::Get<ThreadObject>(h, Kind::Thread);
    if (!t) return Fail(ERROR_INVALID_HANDLE, FALSE);
    if (!code) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::lock_guard<std::mutex> g(kernel::SyncLock());
    *code = t->exitCode;
    return TRUE;
}

namespace crt {

uintptr_t _beginthreadex(void* security, unsigned, unsigned (*start)(void*), void* arg, unsigned initFlag,
                         unsigned* threadId) {
    if (security || !start || initFlag != 0) return 0;
    struct Start {
        unsigned (*fn)(void*);
        void* arg;
    };
    // On the heap because the new thread may read it after this function has returned.
    auto* s = new Start{start, arg};
    DWORD id = 0;
    HANDLE h = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            Start st = *static_cast<Start*>(p);
            // Freed before the routine is called, so it does not leak if the routine never
            // returns.
            delete static_cast<Start*>(p);
            return st.fn(st.arg);
        },
        s, 0, &id);
    if (!h) {
        // No thread was started, so the lambda that normally frees this will not run.
        delete s;
        return 0;
    }
    if (threadId) *threadId = id;
    return HandleValue(h);
}

}  // namespace crt
}  // namespace w32
