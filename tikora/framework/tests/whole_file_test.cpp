// Whole files: what may be read, and a replacement that never leaves a
// half-written file behind.
#include "framework/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "framework/testing/test_hooks.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using fw::ReadFileResult;
using test_support::FileContents;
using test_support::WriteFile;

class WholeFileTest : public ::testing::Test {
  protected:
    test_support::ScratchFolder scratch;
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
        const test_support::FileSizeLimit full_disk(16);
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

    fw::ReplaceFileError why;
    EXPECT_FALSE(fw::ReplaceWholeFile(planted.string(), "layout", &why));
    EXPECT_EQ(why.What, fw::ReplaceFileError::Kind::ForeignLink);
    EXPECT_EQ(FileContents(mine), "my file");
    EXPECT_TRUE(fw::ReplaceWholeFile(own.string(), "layout"));
    EXPECT_EQ(FileContents(mine), "layout");
}

// A folder that everybody may write to, with the sticky bit, as /tmp is.
fs::path SharedFolder(const fs::path& at) {
    fs::create_directory(at);
    fs::permissions(at, fs::perms::all | fs::perms::sticky_bit);
    return at;
}

// Gives `link` to another user; false where that takes rights we lack.
bool GiveAway(const fs::path& link) {
    return ::geteuid() != 65534 && ::lchown(link.c_str(), 65534, 65534) == 0;
}

// The rule holds at every place in the path, not only at its last name: a
// folder on the way that is another user's link in a shared folder stops
// the save; our own links and links in folders of our own are followed.
TEST_F(WholeFileTest, AnotherUsersLinkOnTheWayIsNotFollowed) {
    const fs::path shared = SharedFolder(dir / "tmp");
    const fs::path victim = dir / "victim";
    fs::create_directory(victim);
    fs::create_directory_symlink(victim, shared / "planted");
    fs::create_directory_symlink(victim, shared / "own");
    fs::create_directory(dir / "private");
    fs::create_directory_symlink(victim, dir / "private/theirs");
    if (!GiveAway(shared / "planted") || !GiveAway(dir / "private/theirs"))
        GTEST_SKIP() << "giving a link to another user takes root";

    for (const char* way : {"planted/doc.tikora", "planted/../tmp/own/doc.tikora"}) {
        fw::ReplaceFileError why;
        EXPECT_FALSE(fw::ReplaceWholeFile((shared / way).string(), "layout", &why)) << way;
        EXPECT_EQ(why.What, fw::ReplaceFileError::Kind::ForeignLink) << way;
        EXPECT_EQ(why.SystemError, 0) << way;
    }
    EXPECT_FALSE(fs::exists(victim / "doc.tikora"));
    EXPECT_TRUE(fw::ReplaceWholeFile((shared / "own/doc.tikora").string(), "mine"));
    EXPECT_EQ(FileContents(victim / "doc.tikora"), "mine");
    EXPECT_TRUE(fw::ReplaceWholeFile((dir / "private/theirs/doc.tikora").string(), "again"));
    EXPECT_EQ(FileContents(victim / "doc.tikora"), "again");
}

// The folder on the way is swapped for another user's link right after the
// walk looked at it and before it opens it (no timing: the save's own seam).
TEST_F(WholeFileTest, AFolderSwappedForALinkOnTheWayIsNotFollowed) {
    const fs::path shared = SharedFolder(dir / "tmp");
    const fs::path victim = dir / "victim";
    fs::create_directory(victim);
    WriteFile(victim / "doc.tikora", "theirs");
    fs::create_directory(shared / "way");
    fs::create_directory_symlink(victim, shared / "link");
    if (!GiveAway(shared / "link")) GTEST_SKIP() << "giving a link to another user takes root";
    int swapped = 0;
    fw::testing::OnSaveGap([&](const std::string& folder) {
        if (folder != "way" || swapped++ > 0) return;
        fs::rename(shared / "way", dir / "parked");
        fs::rename(shared / "link", shared / "way");
    });
    fw::ReplaceFileError why;
    EXPECT_FALSE(fw::ReplaceWholeFile((shared / "way/doc.tikora").string(), "layout", &why));
    fw::testing::OnSaveGap({});
    EXPECT_EQ(why.What, fw::ReplaceFileError::Kind::ForeignLink);
    EXPECT_EQ(swapped, 1);
    EXPECT_EQ(FileContents(victim / "doc.tikora"), "theirs");
    EXPECT_EQ(std::distance(fs::directory_iterator(victim), fs::directory_iterator()), 1);
}

// A save killed between making its temporary file and renaming it leaves
// that file behind; the next save of the same name removes it, if it is ours
// and its process is gone. Others' files and those of running saves stay.
TEST_F(WholeFileTest, TemporaryFilesOfDeadSavesAreRemovedByTheNextSave) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const fs::path stale = dir / (".doc.tikora." + dead + "-0.tmp");
    const fs::path stale_later = dir / (".doc.tikora." + dead + "-3.tmp");
    const fs::path running = dir / ".doc.tikora.1-0.tmp";  // init never ends
    const fs::path other_name = dir / (".other.tikora." + dead + "-0.tmp");
    const fs::path odd = dir / (".doc.tikora." + dead + "-x.tmp");
    for (const auto& file : {stale, stale_later, running, other_name, odd})
        WriteFile(file, std::string(1000, 'x'));
    const fs::path foreign = dir / (".doc.tikora." + dead + "-1.tmp");
    WriteFile(foreign, "theirs");
    const bool have_foreign = GiveAway(foreign);

    ASSERT_TRUE(fw::ReplaceWholeFile((dir / "doc.tikora").string(), "layout"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(stale_later));
    for (const auto& kept : {running, other_name, odd}) EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_TRUE(!have_foreign || fs::exists(foreign));
    EXPECT_EQ(FileContents(dir / "doc.tikora"), "layout");
}

TEST_F(WholeFileTest, DeviceIsNeverReplaced) {
    EXPECT_FALSE(fw::ReplaceWholeFile("/dev/null", "x"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
