/*
 * Wraps one platform file handle and turns failed calls into thrown kwCFileError objects, whose
 * code selects the text shown. Open stores the handle that reading, writing, seeking and sizing
 * use until Close or the destructor gives it up. A null handle means that nothing is open, and
 * both closing paths test for it.
 */
#include "framework/file.h"

#include "w32/sys/kernel.h"

using namespace w32;

const char* kwCFileError::TextOf(int code) {
    switch (code) {
        case kOpen:
            return "ファイルのオープンに失敗しました";
        case kRead:
            return "ファイルの読み込みに失敗しました";
        case kWrite:
            return "ファイルの書き込みに失敗しました";
        case kSeek:
            return "ファイルのシークに失敗しました";
        case kClose:
            return "ファイルのクローズに失敗しました";
        default:
            return "ファイルエラーが発生しました";
    }
}

int kwCFileError::Show(HWND owner, const char*) { return kwCError::Show(owner, TextOf(code)); }

namespace {

[[noreturn]] void Throw(int code) { throw new kwCFileError(code, nullptr); }

}  // namespace

kwCFile::kwCFile(const char* path, int mode) { Open(path, mode); }

kwCFile::~kwCFile() {
    // The result is ignored because throwing from a destructor during unwinding would end the
    // program; call Close to learn of a failure.
    if (handle) CloseHandle(handle);
}

void kwCFile::Open(const char* path, int mode) {
    DWORD access = GENERIC_READ, share = FILE_SHARE_READ, disposition = OPEN_EXISTING;
    // Mode 1 empties an existing file, while 2 and 3 keep its contents and start at offset 0, so
    // appending needs a Seek to the end first. Any other mode reads an existing file.
    switch (mode) {
        case 1:
            access = GENERIC_WRITE, share = 0, disposition = CREATE_ALWAYS;
            break;
        case 2:
            access = GENERIC_WRITE, share = 0, disposition = OPEN_ALWAYS;
            break;
        case 3:
            access = GENERIC_READ | GENERIC_WRITE, share = 0, disposition = OPEN_ALWAYS;
            break;
        default:
            break;
    }
    HANDLE h = CreateFileA(path, access, share, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // The platform's failure value is not null, so it must not stay in the handle, where the
        // destructor would try to close it.
        handle = nullptr;
        // The path travels as the error's message and so becomes the caption of the box.
        kwCString message(path);
        throw new kwCFileError(kwCFileError::kOpen, &message);
    }
    handle = h;
}

DWORD kwCFile::Read(void* buffer, DWORD count) {
    DWORD read = 0;
    if (!ReadFile(handle, buffer, count, &read, nullptr)) Throw(kwCFileError::kRead);
    // Can be less than count near the end of the file, and 0 at the end; neither is an error.
    return read;
}

DWORD kwCFile::Write(const void* buffer, DWORD count) {
    DWORD written = 0;
    if (!WriteFile(handle, buffer, count, &written, nullptr)) Throw(kwCFileError::kWrite);
    return written;
}

DWORD kwCFile::Seek(LONG distance, DWORD origin) {
    DWORD pos = SetFilePointer(handle, distance, nullptr, origin);
    if (pos == INVALID_SET_FILE_POINTER) Throw(kwCFileError::kSeek);
    return pos;
}

DWORD kwCFile::GetSize() {
    DWORD size = GetFileSize(handle, nullptr);
    if (size == INVALID_FILE_SIZE) Throw(kwCFileError::kSize);
    return size;
}

BOOL kwCFile::Close() {
    if (!handle) return 0;
    if (!CloseHandle(handle)) Throw(kwCFileError::kClose);
    handle = nullptr;
    return 1;
}

bool FileExists(const char* path) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path, &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    // Looks at the directory entry without opening the file, so one held open without sharing
    // still counts; a directory does not.
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
