/*
 * Exercises the Win32 file, folder, search and handle calls against a real temporary folder. Each
 * test makes its own folder, reaches it through program-style paths with backslashes and free
 * letter case, and checks the outcome from the host side as well, so an error in path mapping
 * can't hide behind a matching one on the way back. Failures are checked by return value and
 * mostly by GetLastError too, which has to be read before another call can change it.
 */
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "sys_test_util.h"
#include "w32/sys/kernel.h"

namespace {

using namespace w32;

// Fixes the arguments that the tests don't vary. The result may be INVALID_HANDLE_VALUE, and a
// valid handle is the caller's to close, since an open one affects later opens of the same file.
HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
    return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Files, ReadWriteSeekAndSizeThroughProgramPaths) {
    systest::TempDir dir;
    std::filesystem::create_directory(dir.Host("Save"));
    // The folder exists as "Save" but is asked for as "SAVE". The existing part must be found
    // whatever its case, while the new file keeps the spelling given, as the host-side read of
    // "Save/Game.sav" shows.
    HANDLE h = Open(dir.Program("SAVE\\Game.sav"), GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(GetFileSize(h, nullptr), 10u);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(dir.Read("Save/Game.sav"), "0123456789");

    h = Open(dir.Program("save\\game.SAV"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Ten bytes less four is position 6, which leaves four bytes for the eight-byte read below.
    EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
    char buf[8] = "xxxxxxx";
    ASSERT_TRUE(ReadFile(h, buf, 8, &n, nullptr));
    EXPECT_EQ(n, 4u);  // a short read at the end is no error
    EXPECT_EQ(std::string(buf, 4), "6789");
    ASSERT_TRUE(ReadFile(h, buf, 8, &n, nullptr));
    EXPECT_EQ(n, 0u);
    // A seek to before the start must fail without moving; the position is still 10 from the reads
    // to the end.
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 10u);  // position unchanged
    EXPECT_FALSE(WriteFile(h, "a", 1, &n, nullptr));              // opened for reading only
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    FILETIME write{}, local{};
    SYSTEMTIME st{};
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &write));
    ASSERT_TRUE(FileTimeToLocalFileTime(&write, &local));
    ASSERT_TRUE(FileTimeToSystemTime(&local, &st));
    EXPECT_GE(st.wYear, 2020);
    CloseHandle(h);
}

TEST(Files, DispositionsCreateTruncateOrKeep) {
    systest::TempDir dir;
    dir.Write("a.bin", "ABCDEFGH");
    // OPEN_EXISTING never creates, so a missing name is an error and not an empty file.
    EXPECT_EQ(Open(dir.Program("missing.bin"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    HANDLE h = Open(dir.Program("a.bin"), GENERIC_WRITE, 0, OPEN_ALWAYS);  // from the start, tail kept
    DWORD n = 0;
    WriteFile(h, "xy", 2, &n, nullptr);
    CloseHandle(h);
    EXPECT_EQ(dir.Read("a.bin"), "xyCDEFGH");
    // Opening alone truncates: nothing is written before the handle is closed, yet the eight bytes
    // are gone.
    CloseHandle(Open(dir.Program("a.bin"), GENERIC_WRITE, 0, CREATE_ALWAYS));
    EXPECT_EQ(dir.Read("a.bin"), "");
    CloseHandle(Open(dir.Program("new.bin"), GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS));
    EXPECT_TRUE(std::filesystem::exists(dir.Host("new.bin")));
    // A folder is refused even though it exists and only reading is asked for.
    EXPECT_EQ(Open(dir.Path(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
}

TEST(Files, ShareModesAreKeptAmongThisProcesssOpens) {
    systest::TempDir dir;
    dir.Write("f.dat", "data");
    std::string p = dir.Program("f.dat");
    {
        // Share mode 0 shuts out later opens of any kind until this handle is closed, including a
        // reader that would itself share.
        HANDLE w = Open(p, GENERIC_WRITE, 0, OPEN_ALWAYS);
        ASSERT_NE(w, INVALID_HANDLE_VALUE);
        EXPECT_EQ(Open(p, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        // Another spelling of the same file is the same file.
        EXPECT_EQ(Open(dir.Program("F.DAT"), GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
        EXPECT_EQ(dir.Read("f.dat"), "data");  // the refused CREATE_ALWAYS truncated nothing
        // Deleting counts as a conflicting use too, so it is refused while the handle is open and
        // works at the end of the test, when none is left.
        EXPECT_FALSE(DeleteFileA(p.c_str()));
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        CloseHandle(w);
    }
    // Two readers can coexist because each asks only for reading and each allows the other to
    // read.
    HANDLE r1 = Open(p, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    HANDLE r2 = Open(p, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(r1, INVALID_HANDLE_VALUE);
    EXPECT_NE(r2, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(p, GENERIC_WRITE, 0, OPEN_ALWAYS), INVALID_HANDLE_VALUE);  // readers don't share writing
    CloseHandle(r1);
    CloseHandle(r2);
    // The same open that was refused a moment ago now succeeds, so closing both readers must have
    // released their claims.
    HANDLE w = Open(p, GENERIC_WRITE, 0, OPEN_ALWAYS);
    EXPECT_NE(w, INVALID_HANDLE_VALUE);
    CloseHandle(w);
    EXPECT_TRUE(DeleteFileA(p.c_str()));
}

TEST(Files, RenameReplacesAndFoldersAreMade) {
    systest::TempDir dir;
    dir.Write("t.tmp", "new");
    dir.Write("t.sav", "old");
    // Without the replace flag an existing target blocks the move and both files stay, which the
    // next call relies on.
    EXPECT_FALSE(MoveFileA(dir.Program("t.tmp").c_str(), dir.Program("t.sav").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The target is spelt "T.SAV", but the content turns up under "t.sav": the existing file is
    // replaced and no second one appears beside it.
    EXPECT_TRUE(
        MoveFileExA(dir.Program("t.tmp").c_str(), dir.Program("T.SAV").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(dir.Read("t.sav"), "new");
    EXPECT_TRUE(CreateDirectoryA(dir.Program("保存").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(dir.Program("保存").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Compared whole, not masked, so a folder must carry no other attribute bit.
    EXPECT_EQ(GetFileAttributesA(dir.Program("保存").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA(dir.Program("T.sav").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(GetFileAttributesA(dir.Program("none").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Collects the matches in the order they are returned, with "/" added to folders so that a test
// can tell them from files. A failed start gives an empty list, so a caller can't tell "no match"
// from "no such folder" here.
std::vector<std::string> FindAll(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA(pattern.c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(std::string(d.cFileName) +
                        ((d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
    } while (FindNextFileA(h, &d));
    // Checked before FindClose, which might change the last error: the loop must have ended
    // because the names ran out.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
}

TEST(Files, FindMatchesWildcardsCaseInsensitivelyInNameOrder) {
    systest::TempDir dir;
    for (auto n : {"b.HXM", "a.hxm", "c.hxc", "class1.rul", "class12.rul", "noext"}) dir.Write(n, "x");
    dir.Write(systest::U8(u8"表.hxm"), "x");
    std::filesystem::create_directory(dir.Host("sub.hxm"));
    using V = std::vector<std::string>;
    // The folder is sorted in among the files, and the double-byte name comes last.
    EXPECT_EQ(FindAll(dir.Program("*.hxm")), (V{"a.hxm", "b.HXM", "sub.hxm/", "表.hxm"}));
    EXPECT_EQ(FindAll(dir.Program("CLASS?.RUL")), (V{"class1.rul"}));
    // Six plain files, one Japanese name and one folder make 8. So "*.*" also takes "noext", which
    // has no dot, and "." and ".." are not listed.
    EXPECT_EQ(FindAll(dir.Program("*.*")).size(), 8u);
    EXPECT_EQ(FindAll(dir.Program("A.HXM")), (V{"a.hxm"}));
    EXPECT_TRUE(FindAll(dir.Program("*.none")).empty());
    WIN32_FIND_DATAA d;
    EXPECT_EQ(FindFirstFileA(dir.Program("nodir\\*").c_str(), &d), INVALID_HANDLE_VALUE);
}

TEST(Handles, StaleRandomAndWrongKindHandlesFailCleanly) {
    systest::TempDir dir;
    dir.Write("f", "x");
    HANDLE file = Open(dir.Program("f"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(file));
    // One handle that was valid until just now, the two usual "no handle" values, and two numbers
    // that no call returned.
    HANDLE bad[] = {file, nullptr, INVALID_HANDLE_VALUE, MakeHandle<HANDLE>(0x12345678),
                    MakeHandle<HANDLE>(0x10000001)};
    char buf[4];
    // Starts non-zero so that the first failed read is seen to set the count to 0.
    DWORD n = 7;
    for (HANDLE h : bad) {
        EXPECT_FALSE(ReadFile(h, buf, 4, &n, nullptr));
        EXPECT_EQ(n, 0u);
        EXPECT_FALSE(WriteFile(h, buf, 4, &n, nullptr));
        EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
        EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
        EXPECT_FALSE(SetEvent(h));
        EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
        EXPECT_FALSE(FindClose(h));
        EXPECT_FALSE(CloseHandle(h));
        // Tells only of the CloseHandle just above, the last call to set it.
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    // An event is not a file and a file is not an event.
    EXPECT_FALSE(ReadFile(event, buf, 4, &n, nullptr));
    // Calls meant for another kind must not use the event up: it still closes once afterwards, and
    // only the second close fails.
    EXPECT_FALSE(FindClose(event));
    EXPECT_FALSE(ReleaseMutex(event));
    EXPECT_TRUE(CloseHandle(event));
    EXPECT_FALSE(CloseHandle(event));
}

}  // namespace
