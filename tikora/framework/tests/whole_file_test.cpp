// Whole files: what may be read, and a replacement that never leaves a
// half-written file behind.
#include "framework/whole_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using fw::ReadFileResult;

class WholeFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "wholefileXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

TEST_F(WholeFileTest, ReadsARegularFileUpToTheLimit) {
    const fs::path file = dir / "a.txt";
    Write(file, "12345");
    std::string text = "kept";
    EXPECT_EQ(fw::ReadWholeFile(file.string(), 5, text), ReadFileResult::Ok);
    EXPECT_EQ(text, "12345");

    text = "kept";
    EXPECT_EQ(fw::ReadWholeFile(file.string(), 4, text), ReadFileResult::TooLarge);
    EXPECT_EQ(fw::ReadWholeFile((dir / "missing").string(), 99, text), ReadFileResult::CannotOpen);
    EXPECT_EQ(text, "kept");
}

// A directory, a device and a pipe without writer: refused at once, never waited on.
TEST_F(WholeFileTest, SomethingOtherThanAFileIsRefusedWithoutBlocking) {
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& path : {dir, fs::path("/dev/zero"), fifo}) {
        std::string text = "kept";
        EXPECT_EQ(fw::ReadWholeFile(path.string(), 99, text), ReadFileResult::NotAFile) << path;
        EXPECT_EQ(text, "kept");
    }
}

TEST_F(WholeFileTest, ReplacesOrCreatesTheFile) {
    const fs::path file = dir / "doc.txt";
    ASSERT_TRUE(fw::ReplaceWholeFile(file.string(), "first"));
    EXPECT_EQ(Contents(file), "first");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(fw::ReplaceWholeFile(file.string(), "second, longer"));
    EXPECT_EQ(Contents(file), "second, longer");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // Saved through a link: the file it names changes, the link stays.
    const fs::path link = dir / "link.txt";
    fs::create_symlink(file, link);
    ASSERT_TRUE(fw::ReplaceWholeFile(link.string(), "third"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(file), "third");
}

TEST_F(WholeFileTest, FailedReplacementLeavesTheOldFile) {
    const fs::path file = dir / "doc.txt";
    Write(file, "old document");
    // A file system that takes only 16 bytes more per file: the write fails
    // half way, as on a full disk.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = fw::ReplaceWholeFile(file.string(), std::string(1000, 'x'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(Contents(file), "old document");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // A folder that does not exist, and a name that is a folder.
    EXPECT_FALSE(fw::ReplaceWholeFile((dir / "no" / "doc.txt").string(), "x"));
    EXPECT_FALSE(fw::ReplaceWholeFile(dir.string(), "x"));
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(WholeFileTest, DeviceIsNeverReplaced) {
    EXPECT_FALSE(fw::ReplaceWholeFile("/dev/null", "x"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
