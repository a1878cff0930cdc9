// Inside the kernel services: the one table of kernel objects and the lock that every
// waitable object's state is kept under.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "w32/sys/handles.h"
#include "w32/sys/kernel.h"
#include "w32/types.h"

namespace w32::kernel {

enum class Kind { File, Find, Event, Mutex, Thread };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    const Kind kind;
};

HandleTable<Object>& Table();

// Adds obj and answers its handle.
HANDLE AddObject(std::shared_ptr<Object> obj);

// The object of handle h when it is of kind k, else null with ERROR_INVALID_HANDLE.
template <class T>
std::shared_ptr<T> Get(HANDLE h, Kind k) {
    auto obj = Table().Get(HandleValue(h));
    if (!obj || obj->kind != k) return nullptr;
    return std::static_pointer_cast<T>(obj);
}

// The state of every event, mutex and thread is guarded by SyncLock(); whoever changes it
// notifies SyncChanged().
std::mutex& SyncLock();
std::condition_variable& SyncChanged();

// Answers the last-error code into the thread's slot and returns result, for one-line failures.
template <class R>
R Fail(DWORD code, R result) {
    SetLastError(code);
    return result;
}

}  // namespace w32::kernel
