/*
 * Checks events, mutexes, critical sections, threads and the per-thread error and random state of
 * the Win32-style kernel layer. Most tests poll with a zero timeout to read an object's state and
 * use a second thread where ownership matters. The lock file tests need a second process: RunChild
 * forks and executes this same binary filtered to ChildRole, which tries the mutex name and
 * reports what it saw as bits of its exit code.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "sys_test_util.h"
#include "w32/sys/hooks.h"
#include "w32/sys/kernel.h"

namespace {

using namespace w32;

TEST(Events, AutoResetReleasesOneWaitManualResetStaysSignalled) {
    HANDLE autoEv = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE manual = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT);
    // A non-zero timeout has to run out too, not just the immediate poll above.
    EXPECT_EQ(WaitForSingleObject(autoEv, 20), WAIT_TIMEOUT);
    SetEvent(autoEv);
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT);  // reset by the wait
    SetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    CloseHandle(autoEv);
    CloseHandle(manual);
}

TEST(Events, AnotherThreadReleasesAWait) {
    HANDLE ev = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> value{0};
    std::thread t([&] {
        Sleep(30);
        // The value is stored before the event is set, so the waiter that wakes must already read
        // 7.
        value = 7;
        SetEvent(ev);
    });
    EXPECT_EQ(WaitForSingleObject(ev, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(value.load(), 7);
    t.join();
    CloseHandle(ev);
}

TEST(Mutexes, OwnedRecursivelyAndReleasedOnlyByTheOwner) {
    // The second argument makes this thread the owner at once, so the wait below raises the count
    // to 2. That is why two releases succeed further down and the third fails.
    HANDLE m = CreateMutexA(nullptr, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // recursive
    std::atomic<DWORD> other{1};
    std::thread([&] {
        other = WaitForSingleObject(m, 0);
        EXPECT_FALSE(ReleaseMutex(m));
        EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    }).join();
    EXPECT_EQ(other.load(), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    // With the count back at zero another thread can take the mutex; it releases it before ending,
    // so the mutex is not left owned by a finished thread.
    std::thread([&] {
        other = WaitForSingleObject(m, 1000);
        ReleaseMutex(m);
    }).join();
    EXPECT_EQ(other.load(), WAIT_OBJECT_0);
    CloseHandle(m);
}

TEST(NamedObjects, SecondCreateSharesTheObjectAndSaysSo) {
    HANDLE a = CreateEventA(nullptr, TRUE, FALSE, "BR Clashview Event");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE b = CreateEventA(nullptr, TRUE, FALSE, "BR Clashview Event");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_NE(a, b);
    // The two handles differ in value but reach one event, so a signal through a shows up in a
    // wait on b.
    SetEvent(a);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, "BR Clashview Event"), nullptr);  // a name of another kind
    CloseHandle(a);
    CloseHandle(b);
    // The name goes with the last handle.
    EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, "BR Clashview Event"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    HANDLE m = CreateMutexA(nullptr, FALSE, "QWF_MUT_GETWIN");
    HANDLE o = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "QWF_MUT_GETWIN");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(WaitForSingleObject(o, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(m));  // same object through the other handle
    CloseHandle(o);
    CloseHandle(m);
}

TEST(CriticalSections, ExcludeOtherThreads) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // This second entry has to be matched by a second leave; after one alone the other thread
    // would still be shut out.
    EXPECT_TRUE(TryEnterCriticalSection(&cs));  // recursive for the owner
    std::atomic<int> got{-1};
    std::thread([&] { got = TryEnterCriticalSection(&cs); }).join();
    EXPECT_EQ(got.load(), FALSE);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    std::thread([&] {
        got = TryEnterCriticalSection(&cs);
        // A critical section must be left by the thread that entered it, so the leave happens in
        // here and not after the join.
        if (got) LeaveCriticalSection(&cs);
    }).join();
    EXPECT_EQ(got.load(), TRUE);
    DeleteCriticalSection(&cs);
}

// The single-instance mutex seen from a second process: the test binary run again with this
// test's child role.
constexpr const char* kInstance = "BRWXQ5_MAINWINDOW_CNAME";

// In an ordinary run the variable is unset and this test skips itself. As the child it never
// returns to the test framework: the exit code carries 1 for opened, 2 for already existing and 4
// for created.
TEST(LockFile, ChildRole) {
    const char* role = std::getenv("BRK_LOCK_CHILD");
    if (!role) GTEST_SKIP() << "runs only as the child of SingleInstanceMutexIsSeenByAnotherProcess";
    sys::SetLockFileDirectory(std::getenv("BRK_LOCK_DIR"));
    // Opening comes before creating, since a successful create would itself make the name
    // available to be opened.
    HANDLE open = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kInstance);
    HANDLE created = CreateMutexA(nullptr, FALSE, kInstance);
    // The error code is read straight after the create, before another call can replace it.
    bool exists = GetLastError() == ERROR_ALREADY_EXISTS;
    std::_Exit((open ? 1 : 0) | (exists ? 2 : 0) | (created ? 4 : 0));
}

// Returns the child's exit code, or -1 if a signal ended it. The exec gives the child a fresh
// process image, so it inherits no mutex state in memory and can learn of the parent's mutex only
// from outside itself.
int RunChild(const std::string& lockDir) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("BRK_LOCK_CHILD", "1", 1);
        setenv("BRK_LOCK_DIR", lockDir.c_str(), 1);
        execl("/proc/self/exe", "test_w32_sys", "--gtest_filter=LockFile.ChildRole", nullptr);
        // Reached only if execl fails; 100 lies outside the child's range of 0 to 7, so it cannot
        // pass for a result.
        std::_Exit(100);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LockFile, SingleInstanceMutexIsSeenByAnotherProcess) {
    // The child carries this variable, so it can never start children of its own.
    if (std::getenv("BRK_LOCK_CHILD")) GTEST_SKIP();
    systest::TempDir dir;
    sys::SetLockFileDirectory(dir.Path());
    EXPECT_EQ(RunChild(dir.Path()), 4);  // nobody holds it: not found, created afresh
    // The child's mutex went away with its process, so the name is free again here.
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kInstance), nullptr);
    HANDLE m = CreateMutexA(nullptr, FALSE, kInstance);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(RunChild(dir.Path()), 1 | 2 | 4);  // the second instance finds the first
    CloseHandle(m);
    EXPECT_EQ(RunChild(dir.Path()), 4);  // released with the last handle
    sys::SetLockFileDirectory("");
}

// Blocks until the event is set, which lets the test look at the thread while it is surely still
// running; 42 then has to come back as the exit code.
DWORD Worker(LPVOID p) {
    auto* ev = static_cast<HANDLE*>(p);
    WaitForSingleObject(*ev, 10000);
    return 42;
}

TEST(Threads, RunSignalTheirHandleAndKeepTheirResult) {
    HANDLE go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DWORD id = 0;
    // The thread gets the address of the local handle, so go must outlive it; the wait for the
    // thread below comes before go is closed.
    HANDLE t = CreateThread(nullptr, 0, Worker, &go, 0, &id);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 42u);
    CloseHandle(t);
    CloseHandle(go);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
}

TEST(Threads, LastErrorAndRandomStateArePerThread) {
    SetLastError(5);
    crt::srand(99);
    int first = crt::rand();
    // Seeding again rewinds the sequence, so the next draw on this thread must equal first, unless
    // the other thread's seed and ten draws disturb it.
    crt::srand(99);
    std::thread([] {
        // A new thread starts with no error although its creator has 5 set.
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        SetLastError(6);
        crt::srand(1234);
        for (int i = 0; i < 10; ++i) {
            int r = crt::rand();
            EXPECT_GE(r, 0);
            EXPECT_LE(r, crt::kRandMax);
        }
    }).join();
    EXPECT_EQ(GetLastError(), 5u);
    EXPECT_EQ(crt::rand(), first);  // the other thread's draws left this sequence alone
}

}  // namespace
