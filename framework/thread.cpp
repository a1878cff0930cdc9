#include "framework/thread.h"

#include "framework/error.h"

w32::HANDLE CreateAutoResetEvent() { return w32::CreateEventA(nullptr, w32::FALSE, w32::FALSE, nullptr); }

kwCThread::kwCThread() : endEvent(new kwCEvent(0)) {}

kwCThread::~kwCThread() {
    stopRequested = true;
    // A run still going (no Stop, or only DetachAndStop) is waited for, except by itself.
    if (started && !finished && w32::GetCurrentThreadId() != threadId)
        w32::WaitForSingleObject(endEvent->event, w32::INFINITE);
    if (handle) w32::CloseHandle(handle);
    handle = nullptr;
    delete endEvent;
    endEvent = nullptr;
}

w32::HANDLE kwCThread::Start() {
    started = true;
    stopRequested = false;
    unsigned id = 0;
    uintptr_t h = w32::crt::_beginthreadex(nullptr, 0, ThreadProc, this, 0, &id);
    threadId = id;
    if (h == 0) {
        started = false;  // nothing runs, so Stop must not wait
        return nullptr;
    }
    handle = w32::MakeHandle<w32::HANDLE>(h);
    return handle;
}

unsigned kwCThread::ThreadProc(void* arg) {
    auto* self = static_cast<kwCThread*>(arg);
    w32::crt::srand(w32::GetTickCount());
    try {
        self->Run();
    } catch (kwCError* e) {
        // An error that escapes the run is shown and deleted like anywhere else.
        e->Show(nullptr, nullptr);
        delete e;
    }
    // Take what is needed before finishing: once finished is seen, the owner may free the
    // object (a late SetEvent on a closed handle fails harmlessly).
    w32::HANDLE end = self->endEvent ? self->endEvent->event : nullptr;
    self->finished = true;
    if (end) w32::SetEvent(end);
    return 0;
}

w32::DWORD kwCThread::Stop() {
    if (!started) return w32::WAIT_OBJECT_0;
    stopRequested = true;
    if (finished) return w32::WAIT_OBJECT_0;
    return w32::WaitForSingleObject(endEvent->event, w32::INFINITE);
}

void kwCThread::DetachAndStop() { stopRequested = true; }
