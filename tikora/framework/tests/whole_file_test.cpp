// Whole files: what may be read, and a replacement that never leaves a
// half-written file behind.
#include "framework/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "framework/tests/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using fw::ReadFileResult;
using fw::testing::FileContents;
using fw::testing::WriteFile;

class WholeFileTest : public ::testing::Test {
  protected:
    fw::testing::ScratchFolder scratch;
    const fs::path& dir = scratch.Path();
};

TEST_F(WholeFileTest, ReadsARegularFileUpToTheLimit) {
    const fs::path file = dir / "a.txt";
    WriteFile(file, "12345");
    std::string text = "kept";
    EXPECT_EQ(fw::ReadWholeFile(file.string(), 5, text), ReadFileResult::Ok);
    EXPECT_EQ(text, "12345");

    text = "kept";
    EXPECT_EQ(fw::ReadWholeFile(file.string(), 4, text), ReadFileResult::TooLarge);
    EXPECT_EQ(fw::ReadWholeFile((dir / "missing").string(), 99, text), ReadFileResult::Missing);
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
    EXPECT_EQ(FileContents(file), "first");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(fw::ReplaceWholeFile(file.string(), "second, longer"));
    EXPECT_EQ(FileContents(file), "second, longer");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(scratch.Entries(), 1);

    // Saved through a link: the file it names changes, the link stays.
    const fs::path link = dir / "link.txt";
    fs::create_symlink(file, link);
    ASSERT_TRUE(fw::ReplaceWholeFile(link.string(), "third"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(FileContents(file), "third");
}

TEST_F(WholeFileTest, FailedReplacementLeavesTheOldFile) {
    const fs::path file = dir / "doc.txt";
    WriteFile(file, "old document");
    {
        const fw::testing::FileSizeLimit full_disk(16);
        EXPECT_FALSE(fw::ReplaceWholeFile(file.string(), std::string(1000, 'x')));
    }
    EXPECT_EQ(FileContents(file), "old document");
    EXPECT_EQ(scratch.Entries(), 1);

    // A folder that does not exist, and a name that is a folder.
    EXPECT_FALSE(fw::ReplaceWholeFile((dir / "no" / "doc.txt").string(), "x"));
    EXPECT_FALSE(fw::ReplaceWholeFile(dir.string(), "x"));
    EXPECT_TRUE(fs::is_directory(dir));

    // A write-protected document stays as it is, even though its folder is writable.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(fw::ReplaceWholeFile(file.string(), "new document"));
    EXPECT_EQ(FileContents(file), "old document");
    EXPECT_EQ(scratch.Entries(), 1);
}

// In a folder that everybody may write to, such as /tmp, a link that another
// user put there is not followed: saving under its name would overwrite
// whatever file of ours it points to. Our own links there are followed.
TEST_F(WholeFileTest, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    const fs::path shared = dir / "tmp";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const fs::path mine = dir / "mine.txt";
    WriteFile(mine, "my file");
    const fs::path planted = shared / "desk.tikora";
    fs::create_symlink(mine, planted);
    const fs::path own = shared / "own.tikora";
    fs::create_symlink(mine, own);
    if (::lchown(planted.c_str(), 65534, 65534) != 0 || ::geteuid() == 65534)
        GTEST_SKIP() << "giving a link to another user takes root";

    EXPECT_FALSE(fw::ReplaceWholeFile(planted.string(), "layout"));
    EXPECT_EQ(FileContents(mine), "my file");
    EXPECT_TRUE(fw::ReplaceWholeFile(own.string(), "layout"));
    EXPECT_EQ(FileContents(mine), "layout");
}

TEST_F(WholeFileTest, DeviceIsNeverReplaced) {
    EXPECT_FALSE(fw::ReplaceWholeFile("/dev/null", "x"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
