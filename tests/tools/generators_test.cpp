// The generators the build runs replace their outputs whole: a new file is renamed into place
// (never written over the old one), and a failed run leaves neither output nor temporary file,
// so the build runs it again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test runs a real tool through the shell in a scratch directory and judges it by its exit
// status and by what lies in that directory afterwards. The directory name carries the process id,
// so test processes running side by side do not share files, and it is emptied before and removed
// after each test. Replacement is told from overwriting by the inode: a renamed file brings a new
// one, while a file written in place keeps its own.
class Generators : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("brk_generators_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // A file that cannot be stat'ed gives 0, so a first value has to be checked before it is
    // compared.
    static ino_t Inode(const fs::path& p) {
        struct stat st {};
        return stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // This is the raw status from std::system, so only zero against non-zero has a meaning here.
    static int Run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }
    static std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }
    bool HasTemporaries() const {
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().extension() == ".tmp") return true;
        return false;
    }
    fs::path dir_;
    const fs::path program_ = BRK_PROGRAM_DIR;
};

TEST_F(Generators, ProductTypeFilesAreRenamedIntoPlaceOrNotWrittenAtAll) {
    const std::string inputs = Quote(program_ / "weapon.dat") + " " + Quote(program_ / "wtype.dat");
    const fs::path bad = dir_ / "bad.txt";
    std::ofstream(bad) << "none,no such weapon\n";
    // The bad run comes first, while the directory holds no output, so an output found afterwards
    // can only be its leavings.
    EXPECT_NE(Run(std::string(BRK_MKPRODUCT) + " " + inputs + " " + Quote(bad) + " " + Quote(dir_)), 0);
    EXPECT_FALSE(fs::exists(dir_ / "producttype.dat"));
    EXPECT_FALSE(fs::exists(dir_ / "productutype.dat"));
    EXPECT_FALSE(HasTemporaries());

    const fs::path good = dir_ / "good.txt";
    std::ofstream(good) << "all,*\n";
    const std::string command =
        std::string(BRK_MKPRODUCT) + " " + inputs + " " + Quote(good) + " " + Quote(dir_);
    ASSERT_EQ(Run(command), 0);
    const ino_t first = Inode(dir_ / "producttype.dat");
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(fs::exists(dir_ / "productutype.dat"));
    ASSERT_EQ(Run(command), 0);
    // The old file holds its inode until the rename, so a new file written beside it must have
    // another one.
    EXPECT_NE(Inode(dir_ / "producttype.dat"), first) << "written in place";
    EXPECT_FALSE(HasTemporaries());
}

TEST_F(Generators, MapsAreRenamedIntoPlaceAndAFailedRunKeepsTheOldFile) {
    const fs::path map = dir_ / "duel.hxm";
    const std::string writer = std::string(BRK_MAPWRITER) + " --data " + Quote(program_) + " ";
    ASSERT_EQ(Run(writer + Quote(fs::path(BRK_SOURCE_DIR) / "data/maps/duel.txt") + " " + Quote(map)), 0);
    const ino_t first = Inode(map);
    const auto size = fs::file_size(map);
    ASSERT_GT(size, 0u);

    const fs::path bad = dir_ / "bad.txt";
    std::ofstream(bad) << "no such statement\n";
    EXPECT_NE(Run(writer + Quote(bad) + " " + Quote(map)), 0);
    EXPECT_EQ(Inode(map), first);
    EXPECT_EQ(fs::file_size(map), size);
    EXPECT_FALSE(HasTemporaries());

    ASSERT_EQ(Run(writer + Quote(fs::path(BRK_SOURCE_DIR) / "data/maps/duel.txt") + " " + Quote(map)), 0);
    EXPECT_NE(Inode(map), first) << "written in place";
    EXPECT_EQ(fs::file_size(map), size);
    EXPECT_FALSE(HasTemporaries());
}

}  // namespace
