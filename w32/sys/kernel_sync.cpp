// Events, mutexes, waits, critical sections and the in-process name table. The one mutex
// that must be seen by other processes holds a flock'ed file as long as it exists.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <unordered_map>

#include "w32/sys/clock.h"
#include "w32/sys/hooks.h"
#include "w32/sys/kernel_internal.h"
#include "w32/sys/sync_internal.h"

namespace w32 {
namespace {

using kernel::Fail;
using kernel::Kind;

constexpr const char* kSingleInstanceName = "BRWXQ5_MAINWINDOW_CNAME";

// A manual-reset event stays signalled until ResetEvent and lets every waiter through; otherwise
// TryAcquire clears the signal for the one wait that takes it.
struct EventObject : kernel::Object {
    EventObject(bool manual, bool state) : Object(Kind::Event), manualReset(manual), signalled(state) {}
    const bool manualReset;
    bool signalled;  // under SyncLock
};

// Handles made for the same name share one object through shared_ptr, so the destructor, and with
// it the release of the lock file, comes only when the last handle and the last wait in progress
// have let go.
struct MutexObject : kernel::Object {
    MutexObject() : Object(Kind::Mutex) {}
    ~MutexObject() override {
        if (lockFd >= 0) close(lockFd);  // closing the file releases its lock
    }
    DWORD owner = 0;  // thread id, 0 when free; under SyncLock
    // How many times the owner has taken the mutex; it needs as many releases before another
    // thread can have it.
    int count = 0;
    // Stays -1 for a mutex without a lock file, and also when the file could not be opened or
    // locked.
    int lockFd = -1;
};

// ---- Names --------------------------------------------------------------------------------

std::mutex g_namesLock;
// Weak references, so a name does not keep its object alive: once the last handle is gone the name
// is free again. Events and mutexes share this one table.
std::unordered_map<std::string, std::weak_ptr<kernel::Object>> g_names;

// The caller must hold g_namesLock. An entry whose object has died is erased here and counts as
// not found.
std::shared_ptr<kernel::Object> FindName(const std::string& name) {
    auto it = g_names.find(name);
    if (it == g_names.end()) return nullptr;
    auto obj = it->second.lock();
    if (!obj) g_names.erase(it);
    return obj;
}

// ---- The cross-process lock file ----------------------------------------------------------

std::mutex g_lockDirLock;
std::string g_lockDir;

std::string LockFilePath(const std::string& name) {
    std::string dir;
    {
        std::lock_guard<std::mutex> g(g_lockDirLock);
        dir = g_lockDir;
    }
    if (dir.empty()) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // An empty variable is treated like an unset one. The user id in the file name keeps users
        // who share /tmp from meeting on the same file.
        dir = runtime && *runtime ? runtime : "/tmp";
    }
    return dir + "/brakmoor-" + std::to_string(getuid()) + "-" + name + ".lock";
}

// Opens and locks the lock file: the descriptor, or -1 with held set when another process holds it.
int TakeLockFile(const std::string& name, bool& held) {
    held = false;
    // The lock belongs to the open file description, so a descriptor inherited across exec would
    // keep it held after this process ends; O_CLOEXEC prevents that.
    int fd = open(LockFilePath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may overwrite it. Only EWOULDBLOCK means another
        // holder; other failures answer -1 with held false.
        held = errno == EWOULDBLOCK;
        close(fd);
        return -1;
    }
    return fd;
}

// Creates or opens the named object of kind k; make builds a new one.
template <class T, class Make>
HANDLE CreateNamed(LPCSTR name, Kind k, Make make) {
    if (!name) {
        SetLastError(ERROR_SUCCESS);
        return kernel::AddObject(make());
    }
    // Held from the lookup until the new object is entered, so two threads creating the same name
    // can't both build one. make therefore runs under this lock too.
    std::lock_guard<std::mutex> g(g_namesLock);
    if (auto obj = FindName(name)) {
        if (obj->kind != k) return Fail(ERROR_INVALID_HANDLE, HANDLE{nullptr});
        SetLastError(ERROR_ALREADY_EXISTS);
        // A second handle to the same object; make is not called, so the caller's initial state or
        // initial ownership has no effect.
        return kernel::AddObject(obj);
    }
    std::shared_ptr<T> obj = make();
    g_names[name] = obj;
    SetLastError(ERROR_SUCCESS);
    return kernel::AddObject(obj);
}

HANDLE OpenNamed(LPCSTR name, Kind k) {
    if (!name) return Fail(ERROR_INVALID_PARAMETER, HANDLE{nullptr});
    std::lock_guard<std::mutex> g(g_namesLock);
    auto obj = FindName(name);
    if (!obj) return Fail(ERROR_FILE_NOT_FOUND, HANDLE{nullptr});
    if (obj->kind != k) return Fail(ERROR_INVALID_HANDLE, HANDLE{nullptr});
    return kernel::AddObject(obj);
}

}  // namespace

namespace sys {
void SetLockFileDirectory(std::string hostDir) {
    std::lock_guard<std::mutex> g(g_lockDirLock);
    g_lockDir = std::move(hostDir);
}
}  // namespace sys

// ---- Events -------------------------------------------------------------------------------

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
    return CreateNamed<EventObject>(name, Kind::Event,
                                    [&] { return std::make_shared<EventObject>(manualReset, initialState); });
}

HANDLE OpenEventA(DWORD, BOOL, LPCSTR name) { return OpenNamed(name, Kind::Event); }

namespace {
BOOL SetEventState(HANDLE h, bool state) {
    auto e = kernel::Get<EventObject>(h, Kind::Event);
    if (!e) return Fail(ERROR_INVALID_HANDLE, FALSE);
    {
        std::lock_guard<std::mutex> g(kernel::SyncLock());
        e->signalled = state;
    }
    // One condition variable serves all waitable objects, so waking a single waiter could pick one
    // that waits for something else. A reset can't satisfy any wait and so wakes nobody.
    if (state) kernel::SyncChanged().notify_all();
    return TRUE;
}
}  // namespace

BOOL SetEvent(HANDLE h) { return SetEventState(h, true); }
BOOL ResetEvent(HANDLE h) { return SetEventState(h, false); }

// ---- Mutexes ------------------------------------------------------------------------------

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
    bool heldElsewhere = false;
    HANDLE h = CreateNamed<MutexObject>(name, Kind::Mutex, [&] {
        auto m = std::make_shared<MutexObject>();
        if (initialOwner) {
            // Set without SyncLock, which is sound because no other thread can reach the object
            // before CreateNamed publishes it.
            m->owner = GetCurrentThreadId();
            m->count = 1;
        }
        if (name && std::string(name) == kSingleInstanceName) m->lockFd = TakeLockFile(name, heldElsewhere);
        return m;
    });
    // This must follow CreateNamed, which sets ERROR_SUCCESS for a new object. The caller still
    // gets a usable handle and learns of the other process only from the last-error code.
    if (h && heldElsewhere) SetLastError(ERROR_ALREADY_EXISTS);
    return h;
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name) {
    HANDLE h = OpenNamed(name, Kind::Mutex);
    // Only the single-instance mutex is visible across processes; for other names the in-process
    // answer is final.
    if (h || !name || std::string(name) != kSingleInstanceName) return h;
    // Not in this process: it exists when another process holds the lock file.
    bool held = false;
    // Taking the lock is the test: success means nobody held it, and closing the descriptor gives
    // it straight back.
    int fd = TakeLockFile(name, held);
    if (fd >= 0) close(fd);
    if (!held) return Fail(ERROR_FILE_NOT_FOUND, HANDLE{nullptr});
    SetLastError(ERROR_SUCCESS);
    // This object only shows that the mutex exists. It is not entered in g_names, has no lock file
    // and starts free, whatever the other process does with its own.
    return kernel::AddObject(std::make_shared<MutexObject>());
}

BOOL ReleaseMutex(HANDLE h) {
    auto m = kernel::Get<MutexObject>(h, Kind::Mutex);
    if (!m) return Fail(ERROR_INVALID_HANDLE, FALSE);
    {
        std::lock_guard<std::mutex> g(kernel::SyncLock());
        if (m->owner != GetCurrentThreadId() || m->count == 0) return Fail(ERROR_NOT_OWNER, FALSE);
        // After two waits by the same thread, the first release leaves count 1 and the owner in
        // place; the second frees the mutex.
        if (--m->count == 0) m->owner = 0;
    }
    kernel::SyncChanged().notify_all();
    return TRUE;
}

// ---- Waits --------------------------------------------------------------------------------

namespace kernel {
// Under SyncLock: takes the object when it is signalled (an auto-reset event is reset, a
// mutex becomes the caller's). Answers false when it must be waited for.
bool TryAcquire(Object& obj, DWORD self) {
    switch (obj.kind) {
        case Kind::Event: {
            auto& e = static_cast<EventObject&>(obj);
            if (!e.signalled) return false;
            // Cleared under the same lock that tested it, so one SetEvent releases at most one
            // wait on an auto-reset event.
            if (!e.manualReset) e.signalled = false;
            return true;
        }
        case Kind::Mutex: {
            auto& m = static_cast<MutexObject&>(obj);
            // A thread that already owns the mutex passes and only raises the count, so it can't
            // block on itself.
            if (m.owner != 0 && m.owner != self) return false;
            m.owner = self;
            ++m.count;
            return true;
        }
        case Kind::Thread:
            // A finished thread stays finished, so nothing is consumed and any number of waits
            // succeed.
            return ThreadFinished(obj);
        default:
            return false;
    }
}
}  // namespace kernel

DWORD WaitForSingleObject(HANDLE h, DWORD ms) {
    // This reference keeps the object alive through the wait even if its handle is closed
    // meanwhile.
    auto obj = kernel::Table().Get(HandleValue(h));
    if (!obj || (obj->kind != Kind::Event && obj->kind != Kind::Mutex && obj->kind != Kind::Thread))
        return Fail(ERROR_INVALID_HANDLE, WAIT_FAILED);
    DWORD self = GetCurrentThreadId();
    // INFINITE is the largest DWORD and would otherwise be added as a limit of about 49.7 days.
    uint64_t deadline = ms == INFINITE ? clk::kForever : clk::Now() + ms;
    std::unique_lock<std::mutex> lk(kernel::SyncLock());
    // The predicate both tests and takes the object under SyncLock, so no other thread can slip in
    // between. It has side effects: once it answers true, the object has been taken.
    bool got =
        clk::WaitUntil(kernel::SyncChanged(), lk, deadline, [&] { return kernel::TryAcquire(*obj, self); });
    return got ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

// ---- Critical sections --------------------------------------------------------------------

void InitializeCriticalSection(LPCRITICAL_SECTION) {}
// Neither call has work to do, since the lock is a member of the structure and lives as long as it
// does.
void DeleteCriticalSection(LPCRITICAL_SECTION) {}
void EnterCriticalSection(LPCRITICAL_SECTION cs) { cs->lock.lock(); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) { return cs->lock.try_lock() ? TRUE : FALSE; }
void LeaveCriticalSection(LPCRITICAL_SECTION cs) { cs->lock.unlock(); }

}  // namespace w32
