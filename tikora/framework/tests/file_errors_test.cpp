// What a failed read or save of a whole file reports, so that the user can be
// told why: a missing file apart from an unreadable one, and the reason of
// each failed save (our own refusals, and the system's error on a read-only
// folder, a full disk, a read-only file system).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "framework/system_error.h"
#include "framework/whole_file.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using fw::ReadFileResult;
using Kind = fw::ReplaceFileError::Kind;
using test_support::FileContents;
using test_support::WriteFile;

// Runs `attempt` in a child process, which may change its user or its mounts
// without touching the test's, and hands back what it found; nothing when
// the child could not set itself up (`attempt` returned false).
std::optional<fw::ReplaceFileError> InChild(
    const std::function<bool(fw::ReplaceFileError&)>& attempt) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        fw::ReplaceFileError found;
        const char ok = attempt(found) ? 1 : 0;
        (void)!::write(fds[1], &ok, 1);
        (void)!::write(fds[1], &found, sizeof found);
        ::_exit(0);
    }
    ::close(fds[1]);
    char ok = 0;
    fw::ReplaceFileError found;
    const bool read = ::read(fds[0], &ok, 1) == 1 &&
                      ::read(fds[0], &found, sizeof found) == static_cast<ssize_t>(sizeof found);
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    if (!read || ok == 0) return std::nullopt;
    return found;
}

// A mount namespace of its own (a user namespace too when not root), with a
// small tmpfs at `where`.
bool MountSmallFileSystem(const fs::path& where, unsigned long flags) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return false;
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        const auto put = [](const char* file, const std::string& text) {
            const int fd = ::open(file, O_WRONLY);
            const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) ==
                                           static_cast<ssize_t>(text.size());
            if (fd >= 0) ::close(fd);
            return ok;
        };
        if (!put("/proc/self/setgroups", "deny") ||
            !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", where.c_str(), "tmpfs", flags, "size=64k") == 0;
}

class FileErrorsTest : public ::testing::Test {
  protected:
    test_support::ScratchFolder scratch;
    const fs::path& dir = scratch.Path();
};

TEST_F(FileErrorsTest, AMissingFileIsToldApartFromAnUnreadableOne) {
    std::string text = "kept";
    int error = 0;
    EXPECT_EQ(fw::ReadWholeFile((dir / "missing").string(), 99, text, &error),
              ReadFileResult::Missing);
    WriteFile(dir / "plain", "x");
    EXPECT_EQ(fw::ReadWholeFile((dir / "plain" / "below").string(), 99, text, &error),
              ReadFileResult::CannotOpen);
    EXPECT_EQ(error, ENOTDIR);
    EXPECT_EQ(text, "kept");
}

TEST_F(FileErrorsTest, EachFailedSaveSaysWhy) {
    const fs::path file = dir / "doc.tikora";
    WriteFile(file, "old");
    fs::permissions(file, fs::perms::owner_read);
    fs::create_directory(dir / "folder");
    const fw::ReplaceFileError none;
    struct Case {
        fs::path path;
        Kind what;
        int system_error;
    };
    // The walk to the document's folder, one name at a time, fails as the host would.
    WriteFile(dir / "plain", "x");
    fs::create_symlink("loop", dir / "loop");
    fs::create_directory_symlink((dir / "folder").string() + "/", dir / "to-folder");
    const Case cases[] = {
        {file, Kind::WriteProtected, 0},
        {dir / "folder", Kind::NotAFile, 0},
        {(dir / "folder").string() + "/", Kind::NotAFile, 0},
        {dir / "folder" / "..", Kind::NotAFile, 0},
        {dir / "to-folder", Kind::NotAFile, 0},
        {"/dev/null", Kind::NotAFile, 0},
        {"", Kind::BadPath, ENOENT},
        {dir / "loop" / "doc.tikora", Kind::BadPath, ELOOP},
        {dir / "loop", Kind::BadPath, ELOOP},
        {dir / "no" / "doc.tikora", Kind::CannotCreate, ENOENT},
        {dir / "plain" / "doc.tikora", Kind::CannotCreate, ENOTDIR},
    };
    for (const Case& c : cases) {
        fw::ReplaceFileError why;
        EXPECT_FALSE(fw::ReplaceWholeFile(c.path.string(), "new", &why)) << c.path;
        EXPECT_EQ(why.What, c.what) << c.path;
        EXPECT_EQ(why.SystemError, c.system_error) << c.path;
    }
    EXPECT_EQ(FileContents(file), "old");

    // The write stops half way, as on a full disk.
    fw::ReplaceFileError why;
    {
        const test_support::FileSizeLimit limit(16);
        EXPECT_FALSE(fw::ReplaceWholeFile((dir / "big").string(), std::string(1000, 'x'), &why));
    }
    EXPECT_EQ(why.What, Kind::CannotWrite);
    EXPECT_EQ(why.SystemError, EFBIG);

    // A success leaves no reason behind.
    why = {Kind::CannotWrite, EIO};
    EXPECT_TRUE(fw::ReplaceWholeFile((dir / "fine").string(), "new", &why));
    EXPECT_EQ(why.What, none.What);
    EXPECT_EQ(why.SystemError, 0);
}

// As another user, who may read the folder but not write in it.
TEST_F(FileErrorsTest, AReadOnlyFolderIsNamedAsSuch) {
    const fs::path folder = dir / "read-only";
    fs::create_directory(folder);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    const auto found = InChild([&](fw::ReplaceFileError& why) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return false;
        fw::ReplaceWholeFile((folder / "doc.tikora").string(), "new", &why);
        return true;
    });
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->What, Kind::CannotCreate);
    EXPECT_EQ(found->SystemError, EACCES);
}

TEST_F(FileErrorsTest, AFullDiskAndAReadOnlyFileSystemAreNamedAsSuch) {
    const fs::path mount = dir / "small";
    fs::create_directory(mount);
    struct Case {
        unsigned long mount_flags;
        std::size_t bytes;  // of the document saved on a file system of 64 KiB
        Kind what;
        int system_error;
    };
    const Case cases[] = {
        {.mount_flags = 0,
         .bytes = std::size_t{1} << 20,
         .what = Kind::CannotWrite,
         .system_error = ENOSPC},
        {.mount_flags = MS_RDONLY, .bytes = 3, .what = Kind::CannotCreate, .system_error = EROFS},
    };
    for (const Case& c : cases) {
        const auto found = InChild([&](fw::ReplaceFileError& why) {
            if (!MountSmallFileSystem(mount, c.mount_flags)) return false;
            fw::ReplaceWholeFile((mount / "doc.tikora").string(), std::string(c.bytes, '#'), &why);
            return true;
        });
        if (!found.has_value()) GTEST_SKIP() << "no mount namespace to be had here";
        EXPECT_EQ(found->What, c.what) << c.system_error;
        EXPECT_EQ(found->SystemError, c.system_error);
    }
}

TEST(SystemErrorTextTest, CommonErrorsInWordsAndAnyOtherByItsName) {
    const std::pair<int, const char*> cases[] = {
        {ENOSPC, "kein Platz mehr auf dem Datenträger"},
        {EACCES, "keine Berechtigung"},
        {EROFS, "nur lesbar"},
        {EDQUOT, "Speicherkontingent"},
        {ENOENT, "existiert nicht"},
        {ECONNRESET, "Fehler ECONNRESET (Nummer 104) des Systems"},
        {123456, "Fehler (Nummer 123456) des Systems"},
    };
    for (const auto& [error, part] : cases)
        EXPECT_NE(fw::SystemErrorText(error).find(part), std::string::npos)
            << error << ": " << fw::SystemErrorText(error);
}

}  // namespace
