// kwCFile: the program's binary file, and kwCFileError, the error every one of its failures
// throws (as a new object; see framework/error.h).
#pragma once

#include "framework/error.h"
#include "w32/sys/kernel.h"  // FILE_BEGIN, FILE_CURRENT, FILE_END

// Codes: 0 open (the message is the path), 1 read, 2 write, 3 seek, 4 close, 5 size.
class kwCFileError : public kwCError {
public:
    using kwCError::kwCError;
    enum : int { kOpen = 0, kRead = 1, kWrite = 2, kSeek = 3, kClose = 4, kSize = 5 };
    // Shows the text of the code (text is not used) with the same owner.
    int Show(w32::HWND owner, const char* text) override;
    // The text shown for a code.
    static const char* TextOf(int code);
};

class kwCFile {
public:
    // Modes: 0 (and any value but 1-3) reads an existing file, sharing reading; 1 writes a new
    // file, truncating an old one; 2 writes an existing or new file from its start; 3 reads and
    // writes an existing or new file. The write modes share nothing. The position starts at 0.
    // Opens at once; throws kwCFileError 0 with the path when the file does not open.
    kwCFile(const char* path, int mode);
    // Closes the file when open; a failing close is ignored here.
    virtual ~kwCFile();
    kwCFile(const kwCFile&) = delete;
    kwCFile& operator=(const kwCFile&) = delete;

    // Reads up to count bytes and answers how many were read: fewer (0 at the end) when the
    // file ends first, which is no error; callers that need count bytes must check. The rest
    // of the buffer is left unchanged. Throws kwCFileError 1.
    virtual w32::DWORD Read(void* buffer, w32::DWORD count);
    // Answers the bytes written; throws kwCFileError 2.
    virtual w32::DWORD Write(const void* buffer, w32::DWORD count);
    // origin: FILE_BEGIN 0, FILE_CURRENT 1, FILE_END 2. Answers the new position; throws
    // kwCFileError 3 (the file stays open), e.g. for a position before the start.
    virtual w32::DWORD Seek(w32::LONG distance, w32::DWORD origin);

    // The file's size; throws kwCFileError 5.
    w32::DWORD GetSize();
    // Nonzero when a file was closed, 0 when none was open; throws kwCFileError 4 (the file
    // then stays open).
    w32::BOOL Close();
    bool IsOpen() const { return handle != nullptr; }

protected:
    void Open(const char* path, int mode);

    w32::HANDLE handle = nullptr;
};

// True when path (wildcards allowed) names an existing file whose first match is not a folder.
bool FileExists(const char* path);
