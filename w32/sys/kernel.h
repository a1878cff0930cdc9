// Kernel services: files, folders, file times, the module path, the clock, events, mutexes,
// critical sections, threads, the last-error code, debug output and process exit.
// Every kernel object lives in one handle table, so CloseHandle takes any of them and a stale,
// random or wrong-kind handle fails cleanly.
#pragma once

#include <mutex>

#include "w32/types.h"
#include "w32/sys/codepage.h"
#include "w32/sys/crt.h"
#include "w32/sys/mmtimer.h"
#include "w32/sys/shell.h"

namespace w32 {

// ---- Last error ---------------------------------------------------------------------------

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_NOT_OWNER = 288;

// The calling thread's last error code.
DWORD GetLastError();
void SetLastError(DWORD code);

// ---- Handles ------------------------------------------------------------------------------

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
struct OVERLAPPED;  // asynchronous I/O is not offered: always pass null
using LPOVERLAPPED = OVERLAPPED*;

// Closes a handle of any kernel object. FALSE (ERROR_INVALID_HANDLE) for a handle that is not open.
BOOL CloseHandle(HANDLE h);

// ---- Files --------------------------------------------------------------------------------

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;

// Opens or creates a file; INVALID_HANDLE_VALUE on failure. Share modes are kept among the
// opens of this process: an open whose access the existing opens do not share (or whose share
// mode excludes their access) fails with ERROR_SHARING_VIOLATION.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);
// Reads up to n bytes; *read tells how many (0 at the end of the file, which is no error).
BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD n, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD n, LPDWORD written, LPOVERLAPPED overlapped);
// Moves the file position; INVALID_SET_FILE_POINTER on failure (a position before the start:
// ERROR_NEGATIVE_SEEK). With high null the distance is a signed 32-bit value.
DWORD SetFilePointer(HANDLE h, LONG distance, LPLONG distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE h, LPDWORD sizeHigh);
BOOL FlushFileBuffers(HANDLE h);
BOOL GetFileTime(HANDLE h, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);

// Deleting or renaming a file that this process holds open fails with ERROR_SHARING_VIOLATION.
BOOL DeleteFileA(LPCSTR path);
BOOL MoveFileA(LPCSTR from, LPCSTR to);
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security);
DWORD GetFileAttributesA(LPCSTR path);

// ---- Folder listings ----------------------------------------------------------------------

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

// Lists the entries of the pattern's folder whose names match its last component ('*', '?',
// case-insensitive), in name order; "." and ".." are not listed. INVALID_HANDLE_VALUE
// (ERROR_FILE_NOT_FOUND) when nothing matches.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data);  // FALSE, ERROR_NO_MORE_FILES at the end
BOOL FindClose(HANDLE find);

// ---- Time ---------------------------------------------------------------------------------

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st);
void GetLocalTime(SYSTEMTIME* st);
void GetSystemTime(SYSTEMTIME* st);

// Milliseconds of the platform clock (w32/sys/clock.h), wrapping at 2^32.
DWORD GetTickCount();
// Blocks for ms on the platform clock.
void Sleep(DWORD ms);

// ---- Module -------------------------------------------------------------------------------

// The running program's path in program form (Shift-JIS, backslashes), at most size - 1
// bytes, cut on a character boundary and always terminated; answers the length copied
// (ERROR_INSUFFICIENT_BUFFER when cut). The module handle is ignored.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// ---- Synchronisation ----------------------------------------------------------------------

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MUTEX_ALL_ACCESS = 0x1F0001;
constexpr DWORD SYNCHRONIZE = 0x100000;
constexpr DWORD EVENT_ALL_ACCESS = 0x1F0003;

// Named events and mutexes live in one in-process name table: creating a name that exists
// gives a new handle to the same object and ERROR_ALREADY_EXISTS. Only the single-instance
// mutex "BRWXQ5_MAINWINDOW_CNAME" is also seen by other processes (a locked file).
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCSTR name);
HANDLE OpenEventA(DWORD access, BOOL inherit, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCSTR name);
HANDLE OpenMutexA(DWORD access, BOOL inherit, LPCSTR name);
// FALSE (ERROR_NOT_OWNER) when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);

// Waits for an event, mutex or thread on the platform clock: WAIT_OBJECT_0, WAIT_TIMEOUT, or
// WAIT_FAILED (ERROR_INVALID_HANDLE) for a handle that cannot be waited on.
DWORD WaitForSingleObject(HANDLE h, DWORD ms);

// A recursive lock owned by the thread that entered it.
struct CRITICAL_SECTION {
    std::recursive_mutex lock;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
void InitializeCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);

// ---- Threads ------------------------------------------------------------------------------

constexpr DWORD STILL_ACTIVE = 259;
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

// Starts start(param) on a new thread; the handle is signalled when it returns. flags must be
// 0 (threads always start running). The thread's identifier goes to *threadId when given.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID param, DWORD flags, LPDWORD threadId);
// Nonzero, unique per thread of this process.
DWORD GetCurrentThreadId();
// STILL_ACTIVE while the thread runs, then its result.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD code);

// ---- Text ---------------------------------------------------------------------------------

// Whether b starts a double-byte Shift-JIS character.
inline BOOL IsDBCSLeadByte(BYTE b) { return cp::IsLeadByte(b) ? TRUE : FALSE; }

// ---- Debug output and process -------------------------------------------------------------

// Writes text (Shift-JIS) to stderr when the environment variable BRAKMOOR_DEBUG is set, and
// to the sink of SetDebugOutputSink.
void OutputDebugStringA(LPCSTR text);

// Ends the process at once (std::_Exit) unless a test handler is set (SetExitProcessHandler),
// in which case the handler is called and ExitProcess returns.
void ExitProcess(UINT code);

}  // namespace w32
