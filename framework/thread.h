// kwCEvent, an auto-reset event carrying an integer answer, and kwCThread, the base of every
// worker thread object.
#pragma once

#include <atomic>

#include "w32/sys/kernel.h"

// An unnamed auto-reset event, created unsignalled.
w32::HANDLE CreateAutoResetEvent();

// The answering side stores value and calls SetEvent(event); the waiting side waits on event,
// then reads value.
class kwCEvent {
public:
    explicit kwCEvent(int initialValue = 0) : value(initialValue), event(CreateAutoResetEvent()) {}
    ~kwCEvent() { w32::CloseHandle(event); }
    kwCEvent(const kwCEvent&) = delete;
    kwCEvent& operator=(const kwCEvent&) = delete;

    int value;
    w32::HANDLE event;
};

class kwCThread {
public:
    kwCThread();
    // Sets the stop flag and closes the handles. Owners call Stop first; a run that has not
    // returned yet is still waited for here, so the thread never signals a freed object. A
    // derived class whose Run uses its own members must Stop in its own destructor, since
    // those members are gone by the time this one runs.
    virtual ~kwCThread();
    kwCThread(const kwCThread&) = delete;
    kwCThread& operator=(const kwCThread&) = delete;

    // Clears the stop flag and starts the thread, which seeds its own random generator from
    // the tick count and calls Run. Answers the thread handle (null when no thread started).
    w32::HANDLE Start();
    // Never started: returns at once. Otherwise sets the stop flag and waits, without a
    // time-out, until Run has returned. Answers the wait's result.
    w32::DWORD Stop();
    // Sets the stop flag and returns at once.
    void DetachAndStop();

    bool IsStarted() const { return started.load(); }
    bool IsFinished() const { return finished.load(); }
    // The flag Run polls; others (the computer player) may read it too.
    const std::atomic<bool>& StopFlag() const { return stopRequested; }

protected:
    // The thread's work; it returns soon after stopRequested becomes true.
    virtual void Run() = 0;

    std::atomic<bool> stopRequested{false};

private:
    static unsigned ThreadProc(void* self);

    std::atomic<unsigned> threadId{0};
    kwCEvent* endEvent;
    w32::HANDLE handle = nullptr;
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
};
