// Time of day, the module path, the clock calls, debug output, process exit and the
// run-time's random generator and out-of-memory handler.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "w32/sys/clock.h"
#include "w32/sys/codepage.h"
#include "w32/sys/hooks.h"
#include "w32/sys/kernel_internal.h"
#include "w32/sys/path.h"

namespace w32 {
namespace {

using kernel::Fail;

// FILETIME counts ticks of 100 nanoseconds from 1601 and time_t counts seconds from 1970. Dividing
// by kTicksPerSecond and then subtracting this difference turns one into the other.
constexpr int64_t kEpochDifference = 11644473600;  // seconds from 1601-01-01 to 1970-01-01
constexpr int64_t kTicksPerSecond = 10000000;

// Widens the high half before shifting, because a 32-bit value can't be shifted by 32. High 1 and
// low 0 give 4294967296 ticks, about 429 seconds. A high half with its top bit set comes out
// negative, which the callers reject.
int64_t Ticks(const FILETIME& ft) {
    return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

FILETIME FromTicks(int64_t t) {
    auto v = static_cast<uint64_t>(t);
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

// tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 become 2024 and 1. The
// milliseconds come separately because tm has no field for them.
void ToSystemTime(const tm& t, int ms, SYSTEMTIME* st) {
    st->wYear = static_cast<WORD>(t.tm_year + 1900);
    st->wMonth = static_cast<WORD>(t.tm_mon + 1);
    st->wDayOfWeek = static_cast<WORD>(t.tm_wday);
    st->wDay = static_cast<WORD>(t.tm_mday);
    st->wHour = static_cast<WORD>(t.tm_hour);
    st->wMinute = static_cast<WORD>(t.tm_min);
    st->wSecond = static_cast<WORD>(t.tm_sec);
    st->wMilliseconds = static_cast<WORD>(ms);
}

// Guards both hooks below. Callers copy a hook under this lock and call the copy after releasing
// it, so a hook may print debug text or install another hook without deadlocking.
std::mutex g_hookLock;
std::function<void(const char*)> g_debugSink;
std::function<void(UINT)> g_exitHandler;

}  // namespace

// ---- Time ---------------------------------------------------------------------------------

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
    if (!utc || !local) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    int64_t ticks = Ticks(*utc);
    if (ticks < 0) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    time_t secs = static_cast<time_t>(ticks / kTicksPerSecond - kEpochDifference);
    tm t{};
    // localtime_r also fills tm_gmtoff, the zone's offset in force at that very instant, daylight
    // saving included. Adding it to the original ticks rather than to secs keeps the fraction of a
    // second. One hour east adds 36000000000 ticks.
    if (!localtime_r(&secs, &t)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    *local = FromTicks(ticks + static_cast<int64_t>(t.tm_gmtoff) * kTicksPerSecond);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st) {
    if (!ft || !st) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    int64_t ticks = Ticks(*ft);
    if (ticks < 0) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    time_t secs = static_cast<time_t>(ticks / kTicksPerSecond - kEpochDifference);
    tm t{};
    if (!gmtime_r(&secs, &t)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    // A millisecond is 10000 ticks. For 12345678 ticks the remainder within the second is 2345678,
    // which gives 234 ms; the rest is dropped.
    ToSystemTime(t, static_cast<int>((ticks % kTicksPerSecond) / 10000), st);
    return TRUE;
}

void GetLocalTime(SYSTEMTIME* st) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm t{};
    localtime_r(&now.tv_sec, &t);
    ToSystemTime(t, static_cast<int>(now.tv_nsec / 1000000), st);
}

void GetSystemTime(SYSTEMTIME* st) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm t{};
    gmtime_r(&now.tv_sec, &t);
    ToSystemTime(t, static_cast<int>(now.tv_nsec / 1000000), st);
}

// The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days. Compare two
// readings by unsigned subtraction, which stays right across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(clk::Now()); }
DWORD timeGetTime() { return static_cast<DWORD>(clk::Now()); }
void Sleep(DWORD ms) { clk::Sleep(ms); }

// ---- Module -------------------------------------------------------------------------------

DWORD GetModuleFileNameA(HMODULE, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return Fail(ERROR_INSUFFICIENT_BUFFER, DWORD{0});
    char host[4096];
    // readlink writes no terminating null, so n is the only record of the length.
    ssize_t n = readlink("/proc/self/exe", host, sizeof host - 1);
    if (n < 0) {
        buffer[0] = '\0';
        return Fail(ERROR_FILE_NOT_FOUND, DWORD{0});
    }
    std::string_view self(host, static_cast<size_t>(n));
    // A program file replaced while it runs reads back with this mark; the folder and the
    // name (the INI file's and the data's place) are those of the file as it was started.
    constexpr std::string_view kDeleted = " (deleted)";
    if (self.size() > kDeleted.size() && self.substr(self.size() - kDeleted.size()) == kDeleted)
        self.remove_suffix(kDeleted.size());
    std::string program = path::ToProgram(self);
    // Cut on a character boundary so no lone lead byte is left.
    size_t len = 0;
    while (len < program.size()) {
        size_t c = cp::CharLength(program, len);
        // One byte of size is kept for the null. With size 3, a single-byte character followed by
        // a double-byte one stops at len 1, since 1 + 2 exceeds 2.
        if (len + c > size - 1) break;
        len += c;
    }
    std::memcpy(buffer, program.data(), len);
    buffer[len] = '\0';
    // A cut path is still written, terminated and answered with its shortened length, so only the
    // last-error code tells it from a complete one.
    SetLastError(len < program.size() ? ERROR_INSUFFICIENT_BUFFER : ERROR_SUCCESS);
    return static_cast<DWORD>(len);
}

// ---- Debug output and process -------------------------------------------------------------

void OutputDebugStringA(LPCSTR text) {
    if (!text) return;
    std::function<void(const char*)> sink;
    {
        std::lock_guard<std::mutex> g(g_hookLock);
        sink = g_debugSink;
    }
    if (sink) sink(text);
    // The variable is looked up on each call and counts as set even when its value is empty. This
    // output comes in addition to the sink, not in place of it.
    if (std::getenv("BRAKMOOR_DEBUG")) {
        std::string utf8 = cp::ToUtf8(text);
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
        std::fflush(stderr);
    }
}

// An installed handler takes the place of ending the process: when it returns, so does this call,
// and the caller's next statement runs.
void ExitProcess(UINT code) {
    std::function<void(UINT)> handler;
    {
        std::lock_guard<std::mutex> g(g_hookLock);
        handler = g_exitHandler;
    }
    if (handler) {
        handler(code);
        return;
    }
    // _Exit runs no atexit functions or static destructors and need not flush stdio, so buffered
    // output is written out first.
    std::fflush(nullptr);
    std::_Exit(static_cast<int>(code));
}

namespace sys {
void SetDebugOutputSink(std::function<void(const char*)> sink) {
    std::lock_guard<std::mutex> g(g_hookLock);
    g_debugSink = std::move(sink);
}
void SetExitProcessHandler(std::function<void(UINT)> handler) {
    std::lock_guard<std::mutex> g(g_hookLock);
    g_exitHandler = std::move(handler);
}
}  // namespace sys

// ---- Run-time -----------------------------------------------------------------------------

namespace crt {
namespace {
// Each thread has its own sequence, starting from 1, and srand seeds only the calling thread's.
thread_local uint32_t t_randState = 1;
std::atomic<_PNH> g_newHandler{nullptr};

// Adapts the int-returning handler to operator new, which calls its handler again and again until
// the allocation succeeds or something is thrown. A nonzero answer therefore means try again, and
// zero ends in bad_alloc. The handler is loaded once, so clearing it meanwhile can't lead to a
// call through null.
void NewHandlerBridge() {
    _PNH h = g_newHandler.load();
    if (!h || h(0) == 0) throw std::bad_alloc();
}
}  // namespace

// The generator of the C standard's example: next = next * 1103515245 + 12345.
void srand(unsigned seed) { t_randState = seed; }
int rand() {
    // The unsigned product wraps modulo 2^32, which the sequence depends on. From state 1 the next
    // state is 1103527590; dividing by 65536 gives 16838, the first number answered.
    t_randState = t_randState * 1103515245u + 12345u;
    return static_cast<int>((t_randState / 65536u) % 32768u);
}

_PNH _set_new_handler(_PNH handler) {
    // The handler is stored before the bridge is installed, so the bridge doesn't find the slot
    // still empty on first use.
    _PNH old = g_newHandler.exchange(handler);
    std::set_new_handler(handler ? &NewHandlerBridge : nullptr);
    return old;
}

}  // namespace crt
}  // namespace w32
