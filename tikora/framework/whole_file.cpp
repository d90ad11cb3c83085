#include "framework/whole_file.h"

#include "framework/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace fw {

ReadFileResult ReadWholeFile(const std::string& path, std::size_t max_bytes, std::string& contents,
                             int* system_error) {
    const OpenedFile opened = OpenRegularFile(path);
    if (system_error != nullptr) *system_error = opened.error;
    if (opened.descriptor < 0) {
        if (opened.not_a_file) return ReadFileResult::NotAFile;
        return opened.error == ENOENT ? ReadFileResult::Missing : ReadFileResult::CannotOpen;
    }
    const int fd = opened.descriptor;
    ReadFileResult result = ReadFileResult::Ok;
    std::string data;
    if (opened.size > max_bytes) {
        result = ReadFileResult::TooLarge;
    } else {
        // The file may grow while it is read: one byte past the limit tells.
        char buffer[8192];
        while (result == ReadFileResult::Ok) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = ReadFileResult::ReadFailed;
                if (system_error != nullptr) *system_error = errno;
            }
            if (n <= 0) break;
            data.append(buffer, static_cast<std::size_t>(n));
            if (data.size() > max_bytes) result = ReadFileResult::TooLarge;
        }
    }
    ::close(fd);
    if (result == ReadFileResult::Ok) contents = std::move(data);
    return result;
}

namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A new file beside `target`, so that the rename stays on one file system.
int CreateBeside(const std::filesystem::path& target, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string leaf = ".";
        leaf.append(target.filename().string())
            .append(".")
            .append(std::to_string(::getpid()))
            .append("-")
            .append(std::to_string(attempt))
            .append(".tmp");
        name = (target.parent_path() / leaf).string();
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A link that another user put into a folder everybody may write to (such as
// /tmp): the kernel's protected_symlinks would not follow it on open, and a
// save must not either, or it overwrites whatever file it points to.
bool ForeignLinkInSharedFolder(const std::filesystem::path& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
    struct stat folder {};
    const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : ".";
    if (::stat(parent.c_str(), &folder) != 0) return true;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

bool Fail(ReplaceFileError* why, ReplaceFileError::Kind kind, int system_error = 0) {
    if (why != nullptr) *why = {kind, system_error};
    return false;
}

}  // namespace

bool ReplaceWholeFile(const std::string& path, std::string_view contents, ReplaceFileError* why) {
    namespace fs = std::filesystem;
    using Kind = ReplaceFileError::Kind;
    if (why != nullptr) *why = {};
    // Through a link, the file it names is replaced and the link stays.
    if (ForeignLinkInSharedFolder(path)) return Fail(why, Kind::ForeignLink);
    std::error_code error;
    fs::path target = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error || target.filename().empty()) return Fail(why, Kind::BadPath, error.value());
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return Fail(why, Kind::NotAFile);
    // The rename would replace a write-protected file as well: it keeps its contents.
    if (exists && ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        return Fail(why, Kind::WriteProtected);

    std::string temp;
    const int fd = CreateBeside(target, exists ? existing.st_mode & 07777 : 0666, temp);
    if (fd < 0) return Fail(why, Kind::CannotCreate, errno);
    bool ok = WriteAll(fd, contents) && (!exists || ::fchmod(fd, existing.st_mode & 07777) == 0) &&
              ::fsync(fd) == 0;
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    Kind kind = Kind::CannotWrite;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        failure = errno;
        kind = Kind::CannotReplace;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Fail(why, kind, failure);
    }
    // The rename itself reaches the disk with the folder.
    if (const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace fw
