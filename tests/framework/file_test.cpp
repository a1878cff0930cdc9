/*
 * Exercises kwCFile and FileExists against real files in a temporary folder made anew for each
 * test. Put and Get reach the files through standard streams and host paths, independently of the
 * class under test, while kwCFile receives the same paths with backslashes. Failures arrive as
 * thrown errors, which CodeOf turns into numbers: 0 for open, 1 for read, 2 for write, 3 for seek
 * and 5 for the size query. Files are closed by scope or by Close before their contents are
 * checked or they are opened again.
 */
#include "framework/file.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A temporary folder with program-form paths (backslashes).
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "brk-file-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Host(const std::string& name) const { return dir + "/" + name; }
    std::string Program(const std::string& name) const {
        std::string p = Host(name);
        for (char& c : p)
            if (c == '/') c = '\\';
        return p;
    }
    void Put(const std::string& name, const std::string& content) const {
        // The stream is a temporary that closes at the end of the statement, so the content is on
        // disk before kwCFile opens the file.
        std::ofstream(Host(name), std::ios::binary) << content;
    }
    std::string Get(const std::string& name) const {
        std::ifstream in(Host(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string dir;
};

// Runs f, which must throw a kwCFileError; answers its code (-1 when nothing was thrown) and
// its message, deleting the error as every catcher does.
template <class F>
int CodeOf(F f, std::string* message = nullptr) {
    try {
        f();
    } catch (kwCError* e) {
        // Ownership is taken first, so the error is deleted on every way out; the message is
        // copied and the code read before that happens.
        std::unique_ptr<kwCError> owned(e);
        EXPECT_NE(dynamic_cast<kwCFileError*>(e), nullptr);
        if (message) *message = e->GetMessage().GetText();
        return e->GetCode();
    }
    return -1;
}

TEST_F(FileTest, ModesCreateTruncateOrOverwriteFromTheStart) {
    std::string msg;
    std::string missing = Program("missing.dat");
    EXPECT_EQ(CodeOf([&] { kwCFile f(missing.c_str(), 0); }, &msg), 0);
    EXPECT_EQ(msg, missing);
    // Mode 7 fails on a missing file just as mode 0 does, instead of creating it.
    EXPECT_EQ(CodeOf([&] { kwCFile f(missing.c_str(), 7); }), 0);  // unknown modes read
    Put("a.dat", "ABCDEFGH");
    {
        // The inner scope closes the file before Get reads it. Writing 2 bytes over ABCDEFGH
        // changes only the first two.
        kwCFile f(Program("a.dat").c_str(), 2);
        EXPECT_EQ(f.Write("xy", 2), 2u);
    }
    EXPECT_EQ(Get("a.dat"), "xyCDEFGH");  // mode 2 does not append and keeps the tail
    {
        // Mode 1 empties the existing file, so only the one new byte remains.
        kwCFile f(Program("a.dat").c_str(), 1);
        f.Write("z", 1);
    }
    EXPECT_EQ(Get("a.dat"), "z");
    {
        kwCFile f(Program("new3.dat").c_str(), 3);
        f.Write("1234", 4);
        // The position stands at 4 after the write, so without this seek the read would find
        // nothing.
        EXPECT_EQ(f.Seek(0, w32::FILE_BEGIN), 0u);
        char buf[4] = {};
        EXPECT_EQ(f.Read(buf, 4), 4u);
        EXPECT_EQ(std::string(buf, 4), "1234");
    }
    // An unnamed object, opened and closed within the statement, is enough to show that mode 2
    // creates a missing file.
    kwCFile(Program("new2.dat").c_str(), 2);
    EXPECT_TRUE(std::filesystem::exists(Host("new2.dat")));
}

TEST_F(FileTest, ShortReadsAreVisibleAndLeaveTheRestOfTheBuffer) {
    Put("b.dat", std::string(100, 'q'));
    kwCFile f(Program("b.dat").c_str(), 0);
    EXPECT_EQ(f.GetSize(), 100u);
    // 40 back from the end of 100 bytes is position 60, so a request for 100 bytes yields 40 and
    // leaves buf[40] onwards untouched. At the end of the file a read answers 0 and does not
    // throw.
    EXPECT_EQ(f.Seek(-40, w32::FILE_END), 60u);
    char buf[100];
    std::fill(std::begin(buf), std::end(buf), '.');
    EXPECT_EQ(f.Read(buf, 100), 40u);
    EXPECT_EQ(buf[39], 'q');
    EXPECT_EQ(buf[40], '.');
    EXPECT_EQ(f.Read(buf, 100), 0u);
}

TEST_F(FileTest, FailuresThrowTheirCodesAndLeaveTheFileUsable) {
    Put("c.dat", "abc");
    kwCFile f(Program("c.dat").c_str(), 0);
    EXPECT_EQ(CodeOf([&] { f.Seek(-1, w32::FILE_BEGIN); }), 3);
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(CodeOf([&] { f.Write("x", 1); }), 2);  // opened read-only
    char c = 0;
    // Reading the first byte also shows that the failed seek and write did not move the position.
    EXPECT_EQ(f.Read(&c, 1), 1u);  // still usable
    EXPECT_EQ(c, 'a');
    // Close answers 1 when it closed something and 0 when there was nothing open, so calling it
    // twice is allowed.
    EXPECT_EQ(f.Close(), 1);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(CodeOf([&] { f.Read(&c, 1); }), 1);  // closed
    EXPECT_EQ(CodeOf([&] { f.GetSize(); }), 5);
}

TEST_F(FileTest, WritingAReadOnlyFileFailsToOpen) {
    Put("ro.dat", "keep");
    std::filesystem::permissions(Host("ro.dat"), std::filesystem::perms::owner_read);
    // The super-user can write to the file despite its permissions, so the opens below would
    // succeed.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    for (int mode : {1, 2, 3})
        EXPECT_EQ(CodeOf([&] { kwCFile f(Program("ro.dat").c_str(), mode); }), 0) << mode;
    // Mode 1 would empty the file, so the intact content shows that the open failed before
    // truncating.
    EXPECT_EQ(Get("ro.dat"), "keep");
    kwCFile reader(Program("ro.dat").c_str(), 0);
    EXPECT_EQ(reader.GetSize(), 4u);
}

TEST_F(FileTest, ASecondOpenOfAFileBeingWrittenFails) {
    kwCFile writer(Program("w.dat").c_str(), 1);
    // While the writer is open, even a read-only open fails, with the same code 0 as a missing
    // file.
    EXPECT_EQ(CodeOf([&] { kwCFile r(Program("w.dat").c_str(), 0); }), 0);
    // The name differs only in case and must count as the same file, or the conflict would go
    // unnoticed.
    EXPECT_EQ(CodeOf([&] { kwCFile w(Program("W.DAT").c_str(), 2); }), 0);
    writer.Close();
    kwCFile reader(Program("w.dat").c_str(), 0);
    EXPECT_TRUE(reader.IsOpen());
}

TEST_F(FileTest, FileExistsIsTrueForFilesOnly) {
    Put("Map01.hxm", "m");
    std::filesystem::create_directory(Host("folder"));
    // Names match regardless of case, and a pattern counts as existing when some file fits it; a
    // folder does not count.
    struct Case {
        std::string path;
        bool exists;
    } cases[] = {
        {Program("Map01.hxm"), true}, {Program("MAP01.HXM"), true}, {Program("*.hxm"), true},
        {Program("folder"), false},   {Program("none.hxm"), false}, {Program("*.none"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(FileExists(c.path.c_str()), c.exists) << c.path;
}

}  // namespace
