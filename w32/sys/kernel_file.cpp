// Files, folders and folder listings over POSIX calls, with the program's paths converted by
// w32/sys/path.h and share modes kept in a table of this process's opens.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "w32/sys/codepage.h"
#include "w32/sys/kernel_internal.h"
#include "w32/sys/path.h"

namespace w32 {
namespace {

using kernel::Fail;
using kernel::Kind;

// Device and inode together identify the file itself, so two paths that reach one file, through
// hard links for instance, share one entry in g_opens. The ordering exists for use as a map key.
struct FileKey {
    dev_t dev;
    ino_t ino;
    bool operator<(const FileKey& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};

// The owner is the address of the FileObject behind the open. It is only compared, never
// dereferenced, and lets the destructor remove its own entry when one file is open several times.
struct OpenEntry {
    const void* owner;
    DWORD access;
    DWORD share;
};

// Every file this process holds open, by identity, with its access and share mode.
std::mutex g_shareLock;
std::map<FileKey, std::vector<OpenEntry>> g_opens;

// The test runs both ways: the earlier open must share what the new one wants, and the new one
// must share what the earlier one holds. With an earlier reader sharing FILE_SHARE_READ, a new
// GENERIC_READ open with share mode 0 passes the first half but fails the second. An open with
// neither access bit asks nothing of the other's share mode.
bool Compatible(const OpenEntry& a, DWORD access, DWORD share) {
    auto shares = [](DWORD shareMode, DWORD acc) {
        if ((acc & GENERIC_READ) && !(shareMode & FILE_SHARE_READ)) return false;
        if ((acc & GENERIC_WRITE) && !(shareMode & FILE_SHARE_WRITE)) return false;
        return true;
    };
    return shares(a.share, access) && shares(share, a.access);
}

// Under g_shareLock.
bool MayOpen(const FileKey& key, DWORD access, DWORD share) {
    auto it = g_opens.find(key);
    if (it == g_opens.end()) return true;
    // One conflicting open is enough to refuse, because each entry stands for a descriptor still
    // in use.
    return std::all_of(it->second.begin(), it->second.end(),
                       [&](const OpenEntry& e) { return Compatible(e, access, share); });
}

// Under g_shareLock: whether the file may be deleted or renamed.
bool MayRemove(const FileKey& key) {
    auto it = g_opens.find(key);
    if (it == g_opens.end()) return true;
    // Access plays no part here: even an open that only reads blocks removal unless it was made
    // with FILE_SHARE_DELETE.
    return std::all_of(it->second.begin(), it->second.end(),
                       [](const OpenEntry& e) { return (e.share & FILE_SHARE_DELETE) != 0; });
}

// Owns the descriptor and its entry in g_opens; both go when the last reference is dropped. That
// must not happen on a thread already holding g_shareLock, since the destructor takes this
// non-recursive lock.
struct FileObject : kernel::Object {
    FileObject(int f, FileKey k, DWORD acc) : Object(Kind::File), fd(f), key(k), access(acc) {}
    ~FileObject() override {
        {
            // The entry is removed while the descriptor still pins the inode. After close the
            // system could give the same inode number to a new file, which would then meet a stale
            // entry.
            std::lock_guard<std::mutex> g(g_shareLock);
            auto it = g_opens.find(key);
            if (it != g_opens.end()) {
                auto& v = it->second;
                v.erase(std::remove_if(v.begin(), v.end(),
                                       [this](const OpenEntry& e) { return e.owner == this; }),
                        v.end());
                // A key stays in the map only while it has entries, so files no longer open take
                // no room.
                if (v.empty()) g_opens.erase(it);
            }
        }
        close(fd);
    }
    const int fd;
    const FileKey key;
    const DWORD access;
};

// Codes not listed fall to ERROR_INVALID_PARAMETER. Pass errno before any other call can change
// it.
DWORD ErrnoToError(int e) {
    switch (e) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
        case ENOTEMPTY:
            return ERROR_ALREADY_EXISTS;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_INVALID_PARAMETER;
    }
}

// Sets the last error itself, so a caller only has to return its own failure value.
bool HostPath(LPCSTR path, std::string& host) {
    if (!path || !*path) return Fail(ERROR_PATH_NOT_FOUND, false);
    if (!path::ToResolvedHost(path, host)) return Fail(ERROR_PATH_NOT_FOUND, false);
    return true;
}

// Answers -1 for an unknown disposition. O_TRUNC is left out on purpose of the result: CreateFileA
// empties the file only after the share check on the opened descriptor.
int OpenFlags(DWORD access, DWORD disposition) {
    int flags = O_CLOEXEC;
    bool r = access & GENERIC_READ, w = access & GENERIC_WRITE;
    // Access 0 also opens read-only, as POSIX has no mode without access; ReadFile still refuses
    // such a handle because it tests the stored access bits.
    flags |= r && w ? O_RDWR : w ? O_WRONLY : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW:
            // O_EXCL makes the test for an existing file and the creation one atomic step, which
            // holds against other processes too.
            return flags | O_CREAT | O_EXCL;
        case CREATE_ALWAYS:
        case OPEN_ALWAYS:
            return flags | O_CREAT;
        case OPEN_EXISTING:
        case TRUNCATE_EXISTING:
            return flags;
        default:
            return -1;
    }
}

// The Unix epoch, tv_sec 0, becomes 116444736000000000, split into high 0x019DB1DE and low
// 0xD53E8000. Times before 1970 work as well: the unsigned cast wraps, and adding the offset wraps
// it back.
FILETIME ToFileTime(const timespec& ts) {
    // 100-nanosecond steps since 1601-01-01.
    uint64_t v = (static_cast<uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull +
                 static_cast<uint64_t>(ts.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

}  // namespace

// Checks, opens, checks again, truncates if asked, then registers the open. The order matters: a
// refused call must not have emptied a file that another handle is using.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD, HANDLE) {
    std::string host;
    if (!HostPath(path, host)) return INVALID_HANDLE_VALUE;
    int flags = OpenFlags(access, disposition);
    if (flags < 0 || (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)))
        return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);

    // Held from the first check until the entry is in g_opens; otherwise two threads could both
    // pass the check and then hold conflicting opens.
    std::lock_guard<std::mutex> g(g_shareLock);
    struct stat st {};
    bool existed = stat(host.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    if (existed && !MayOpen({st.st_dev, st.st_ino}, access, shareMode))
        return Fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
    int fd = open(host.c_str(), flags, 0666);
    if (fd < 0) return Fail(ErrnoToError(errno), INVALID_HANDLE_VALUE);
    // Repeated on the descriptor, since another process may have put a different file at this path
    // after the stat above. From here on st describes the file really opened.
    if (fstat(fd, &st) != 0 || !MayOpen({st.st_dev, st.st_ino}, access, shareMode)) {
        close(fd);
        return Fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
    }
    if ((disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) && ftruncate(fd, 0) != 0) {
        // Saved first, because close may overwrite errno.
        int e = errno;
        close(fd);
        return Fail(ErrnoToError(e), INVALID_HANDLE_VALUE);
    }
    FileKey key{st.st_dev, st.st_ino};
    auto obj = std::make_shared<FileObject>(fd, key, access);
    g_opens[key].push_back({obj.get(), access, shareMode});
    // Only a newly created file changes what its folder contains.
    if (!existed) path::InvalidateParent(host);
    // Success sets the code too: it is how a caller learns whether CREATE_ALWAYS or OPEN_ALWAYS
    // met an existing file.
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return kernel::AddObject(std::move(obj));
}

BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD n, LPDWORD read, LPOVERLAPPED overlapped) {
    if (read) *read = 0;
    auto f = kernel::Get<FileObject>(h, Kind::File);
    if (!f) return Fail(ERROR_INVALID_HANDLE, FALSE);
    if (overlapped || (!buffer && n > 0)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!(f->access & GENERIC_READ)) return Fail(ERROR_ACCESS_DENIED, FALSE);
    DWORD done = 0;
    auto* p = static_cast<char*>(buffer);
    // A single read may deliver less than asked, so the loop goes on until n bytes or the end of
    // the file. With 10 bytes left and n of 16, the call returns TRUE and a count of 10.
    while (done < n) {
        ssize_t r = ::read(f->fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return Fail(ERROR_READ_FAULT, FALSE);
        if (r == 0) break;
        done += static_cast<DWORD>(r);
    }
    if (read) *read = done;
    return TRUE;
}

BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD n, LPDWORD written, LPOVERLAPPED overlapped) {
    if (written) *written = 0;
    auto f = kernel::Get<FileObject>(h, Kind::File);
    if (!f) return Fail(ERROR_INVALID_HANDLE, FALSE);
    if (overlapped || (!buffer && n > 0)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!(f->access & GENERIC_WRITE)) return Fail(ERROR_ACCESS_DENIED, FALSE);
    DWORD done = 0;
    auto* p = static_cast<const char*>(buffer);
    while (done < n) {
        ssize_t r = ::write(f->fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        // A return of 0 counts as failure too, or the loop could spin without progress. The bytes
        // already written are still reported.
        if (r <= 0) {
            if (written) *written = done;
            return Fail(ERROR_WRITE_FAULT, FALSE);
        }
        done += static_cast<DWORD>(r);
    }
    if (written) *written = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE h, LONG distance, LPLONG distanceHigh, DWORD method) {
    auto f = kernel::Get<FileObject>(h, Kind::File);
    if (!f) return Fail(ERROR_INVALID_HANDLE, INVALID_SET_FILE_POINTER);
    // The low half passes through uint32_t so its sign does not spill into the high half. High -1
    // with distance -10 gives -10; high 0 with distance -1 gives 4294967295, whereas without a
    // high part the same distance means -1.
    int64_t dist =
        distanceHigh
            ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                   static_cast<uint32_t>(distance))
            : static_cast<int64_t>(distance);
    int64_t base = 0;
    if (method == FILE_CURRENT) {
        base = lseek(f->fd, 0, SEEK_CUR);
    } else if (method == FILE_END) {
        struct stat st {};
        // The -1 marks a failed fstat and is caught by the shared test on base below.
        base = fstat(f->fd, &st) == 0 ? st.st_size : -1;
    } else if (method != FILE_BEGIN) {
        return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    }
    if (base < 0) return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    int64_t target = base + dist;
    if (target < 0) return Fail(ERROR_NEGATIVE_SEEK, INVALID_SET_FILE_POINTER);
    // Without a high part the answer must fit below the failure value.
    if (!distanceHigh && target >= static_cast<int64_t>(INVALID_SET_FILE_POINTER))
        return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    if (lseek(f->fd, target, SEEK_SET) < 0) return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    if (distanceHigh) *distanceHigh = static_cast<LONG>(target >> 32);
    // With a high part, a valid low half can equal INVALID_SET_FILE_POINTER: position 0x1FFFFFFFF
    // returns 0xFFFFFFFF with high 1. The cleared error code tells this from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(target);
}

DWORD GetFileSize(HANDLE h, LPDWORD sizeHigh) {
    auto f = kernel::Get<FileObject>(h, Kind::File);
    if (!f) return Fail(ERROR_INVALID_HANDLE, INVALID_FILE_SIZE);
    struct stat st {};
    if (fstat(f->fd, &st) != 0) return Fail(ERROR_INVALID_HANDLE, INVALID_FILE_SIZE);
    auto size = static_cast<uint64_t>(st.st_size);
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    // Cleared for the same reason as in SetFilePointer: a size whose low half is 0xFFFFFFFF looks
    // like INVALID_FILE_SIZE.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE h) {
    auto f = kernel::Get<FileObject>(h, Kind::File);
    if (!f) return Fail(ERROR_INVALID_HANDLE, FALSE);
    // fsync gives EINVAL for descriptors that do not support syncing, such as some special files;
    // that is not treated as a failed write.
    if (fsync(f->fd) != 0 && errno != EINVAL) return Fail(ERROR_WRITE_FAULT, FALSE);
    return TRUE;
}

BOOL GetFileTime(HANDLE h, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
    auto f = kernel::Get<FileObject>(h, Kind::File);
    if (!f) return Fail(ERROR_INVALID_HANDLE, FALSE);
    struct stat st {};
    if (fstat(f->fd, &st) != 0) return Fail(ERROR_INVALID_HANDLE, FALSE);
    // POSIX keeps no creation time; the status-change time stands in for it.
    if (creation) *creation = ToFileTime(st.st_ctim);
    if (lastAccess) *lastAccess = ToFileTime(st.st_atim);
    if (lastWrite) *lastWrite = ToFileTime(st.st_mtim);
    return TRUE;
}

BOOL DeleteFileA(LPCSTR path) {
    std::string host;
    if (!HostPath(path, host)) return FALSE;
    std::lock_guard<std::mutex> g(g_shareLock);
    struct stat st {};
    // lstat looks at a symbolic link itself, matching unlink, which removes the link and not its
    // target.
    if (lstat(host.c_str(), &st) != 0) return Fail(ErrnoToError(errno), FALSE);
    if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED, FALSE);
    if (!MayRemove({st.st_dev, st.st_ino})) return Fail(ERROR_SHARING_VIOLATION, FALSE);
    if (unlink(host.c_str()) != 0) return Fail(ErrnoToError(errno), FALSE);
    path::InvalidateParent(host);
    return TRUE;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    std::string src, dst;
    if (!HostPath(from, src) || !HostPath(to, dst)) return FALSE;
    std::lock_guard<std::mutex> g(g_shareLock);
    struct stat st {};
    if (lstat(src.c_str(), &st) != 0) return Fail(ErrnoToError(errno), FALSE);
    if (!MayRemove({st.st_dev, st.st_ino})) return Fail(ERROR_SHARING_VIOLATION, FALSE);
    struct stat dt {};
    if (lstat(dst.c_str(), &dt) == 0) {
        // A folder at the destination is never replaced, whatever the flags say.
        if (!(flags & MOVEFILE_REPLACE_EXISTING) || S_ISDIR(dt.st_mode))
            return Fail(ERROR_ALREADY_EXISTS, FALSE);
        // rename drops the file it replaces, so the destination's opens must allow removal just as
        // the source's do.
        if (!MayRemove({dt.st_dev, dt.st_ino})) return Fail(ERROR_SHARING_VIOLATION, FALSE);
    }
    // There is no copy fallback: a move across file systems fails with EXDEV, reported as
    // ERROR_INVALID_PARAMETER.
    if (rename(src.c_str(), dst.c_str()) != 0) return Fail(ErrnoToError(errno), FALSE);
    path::InvalidateParent(src);
    path::InvalidateParent(dst);
    return TRUE;
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) { return MoveFileExA(from, to, 0); }

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    std::string host;
    if (!HostPath(path, host)) return FALSE;
    // For mkdir, ENOENT means a missing parent folder, hence the path error instead of the file
    // error from ErrnoToError.
    if (mkdir(host.c_str(), 0777) != 0)
        return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrnoToError(errno), FALSE);
    path::InvalidateParent(host);
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR path) {
    std::string host;
    if (!HostPath(path, host)) return INVALID_FILE_ATTRIBUTES;
    struct stat st {};
    if (stat(host.c_str(), &st) != 0) return Fail(ErrnoToError(errno), INVALID_FILE_ATTRIBUTES);
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    // Judged by the owner's write bit alone, not by whether this process may write the file.
    return (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

// ---- Folder listings ----------------------------------------------------------------------

namespace {

// A snapshot of the whole listing, filled before the handle exists; later changes in the folder do
// not show. After that only next changes, under lock.
struct FindObject : kernel::Object {
    FindObject() : Object(Kind::Find) {}
    std::mutex lock;
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next = 0;
};

// Splits a program path into its folder part (with its separator) and last component.
void SplitLast(std::string_view p, std::string& dir, std::string& name) {
    size_t cut = 0;
    for (size_t i = 0; i < p.size();) {
        // Stepping by whole characters keeps a double-byte character whose trail byte is 0x5C from
        // being taken for a backslash. "C:\a\b*" splits into "C:\a\" and "b*", and "C:x" into "C:"
        // and "x".
        size_t n = cp::CharLength(p, i);
        if (n == 1 && (p[i] == '\\' || p[i] == '/' || (i == 1 && p[i] == ':'))) cut = i + 1;
        i += n;
    }
    dir.assign(p.substr(0, cut));
    name.assign(p.substr(cut));
}

// False means the entry is left out of the listing: its stat failed, as for a dangling link, or
// its name leaves no room for the terminator. The terminator itself comes from the memset.
bool FillFindData(const std::string& hostDir, const std::string& entry, const std::string& sjisName,
                  WIN32_FIND_DATAA& d) {
    struct stat st {};
    if (stat((hostDir + "/" + entry).c_str(), &st) != 0) return false;
    if (sjisName.size() >= sizeof d.cFileName) return false;
    std::memset(&d, 0, sizeof d);
    d.dwFileAttributes = S_ISDIR(st.st_mode)      ? FILE_ATTRIBUTE_DIRECTORY
                         : (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL
                                                  : FILE_ATTRIBUTE_READONLY;
    d.ftCreationTime = ToFileTime(st.st_ctim);
    d.ftLastAccessTime = ToFileTime(st.st_atim);
    d.ftLastWriteTime = ToFileTime(st.st_mtim);
    auto size = S_ISDIR(st.st_mode) ? 0ull : static_cast<uint64_t>(st.st_size);
    d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d.nFileSizeLow = static_cast<DWORD>(size);
    std::memcpy(d.cFileName, sjisName.data(), sjisName.size());
    return true;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    if (!pattern || !data) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    std::string dirPart, namePattern;
    SplitLast(pattern, dirPart, namePattern);
    if (namePattern.empty()) return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    // By Windows custom "*.*" means every name, including those without a dot.
    if (namePattern == "*.*") namePattern = "*";
    std::string hostDir = ".";
    if (!dirPart.empty() && !path::ToResolvedHost(dirPart, hostDir))
        return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
    if (hostDir.empty()) hostDir = ".";  // "C:" alone: the current folder
    DIR* d = opendir(hostDir.c_str());
    if (!d) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
    auto find = std::make_shared<FindObject>();
    std::vector<std::pair<std::string, WIN32_FIND_DATAA>> found;
    while (dirent* de = readdir(d)) {
        std::string entry = de->d_name;
        std::string sjis;
        // A name that cannot be expressed in Shift-JIS is skipped, as the program could not pass
        // it back to open the file.
        if (entry == "." || entry == ".." || !cp::FromUtf8(entry, sjis)) continue;
        if (!cp::WildcardMatch(namePattern, sjis)) continue;
        WIN32_FIND_DATAA fd;
        // The sort key is the folded name, with the original spelling breaking ties between names
        // that differ only in case. The NUL between them sorts below other characters, so "a"
        // stays ahead of "a!"; joined directly, "a!" would come first.
        if (FillFindData(hostDir, entry, sjis, fd)) found.emplace_back(cp::FoldCase(sjis) + '\0' + sjis, fd);
    }
    closedir(d);
    if (found.empty()) return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& f : found) find->entries.push_back(f.second);
    *data = find->entries[0];
    // Entry 0 has just been handed out, so FindNextFileA continues from 1.
    find->next = 1;
    SetLastError(ERROR_SUCCESS);
    return kernel::AddObject(std::move(find));
}

BOOL FindNextFileA(HANDLE h, LPWIN32_FIND_DATAA data) {
    auto f = kernel::Get<FindObject>(h, Kind::Find);
    if (!f) return Fail(ERROR_INVALID_HANDLE, FALSE);
    if (!data) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    // Declared after f, so the lock is released before the reference that keeps the object alive.
    std::lock_guard<std::mutex> g(f->lock);
    // next does not move at the end, so further calls keep answering ERROR_NO_MORE_FILES.
    if (f->next >= f->entries.size()) return Fail(ERROR_NO_MORE_FILES, FALSE);
    *data = f->entries[f->next++];
    return TRUE;
}

BOOL FindClose(HANDLE h) {
    // CloseHandle accepts any kind of kernel object, so the kind is checked here first; a file
    // handle passed by mistake stays open.
    if (!kernel::Get<FindObject>(h, Kind::Find)) return Fail(ERROR_INVALID_HANDLE, FALSE);
    return CloseHandle(h);
}

}  // namespace w32
