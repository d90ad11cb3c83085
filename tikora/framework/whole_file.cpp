#include "framework/whole_file.h"

#include "framework/file.h"
#include "testing_seam.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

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

// As many links as the host itself follows in one path.
constexpr int kLinkLimit = 40;
// How often a step is looked at again when what stood there changed before it was opened.
constexpr int kStepRounds = 4;

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_;
};

Descriptor OpenFolder(int at, const char* name) {
    return Descriptor(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The names of a path, "." and empty ones left out.
void PushNames(std::deque<std::string>& steps, const std::string& path) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        std::string name = path.substr(at, end - at);
        if (!name.empty() && name != ".") names.push_back(std::move(name));
        at = end + 1;
    }
    steps.insert(steps.begin(), names.begin(), names.end());
}

enum class LinkRead { Followed, Foreign, Failed, Changed };

// The target of the link `name` in `folder`, read through a descriptor of the
// link itself, so that the owner checked is that of the target read. A link
// that another user put into a folder everybody may write to (such as /tmp)
// is not followed, whatever the machine's fs.protected_symlinks says: saving
// through it would overwrite whatever file it points to.
LinkRead ReadLink(int folder, const std::string& name, std::string& target, int& error) {
    const Descriptor link(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    struct stat holder {};
    if (!link || ::fstat(link.Get(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        error = link ? EAGAIN : errno;
        return LinkRead::Changed;
    }
    if (::fstat(folder, &holder) != 0) {
        error = errno;
        return LinkRead::Failed;
    }
    const bool shared = (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
    if (shared && status.st_uid != ::geteuid() && status.st_uid != holder.st_uid)
        return LinkRead::Foreign;
    target.assign(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(link.Get(), "", target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
        error = n < 0 ? errno : n == 0 ? ENOENT : ENAMETOOLONG;
        return LinkRead::Failed;
    }
    target.resize(static_cast<std::size_t>(n));
    return LinkRead::Followed;
}

// The same kinds and system errors as the save reports.
struct WalkFailure {
    ReplaceFileError::Kind What = ReplaceFileError::Kind::None;
    int SystemError = 0;
};

// The folder that is to hold the document and its name there. Every folder
// on the way is opened from the one before it without following a link, and
// links are followed by this walk itself, each checked as above: a link
// planted or swapped in meanwhile can neither lead around the check nor be
// followed by the host behind our back.
bool FindPlace(const std::string& path, Descriptor& folder, std::string& name,
               WalkFailure& failure) {
    using Kind = ReplaceFileError::Kind;
    const auto fail = [&failure](Kind what, int system_error) {
        failure = {what, system_error};
        return false;
    };
    if (path.empty()) return fail(Kind::BadPath, ENOENT);
    if (path.back() == '/') return fail(Kind::NotAFile, 0);  // a folder's name
    folder = Descriptor(::open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return fail(Kind::BadPath, errno);
    std::deque<std::string> steps;
    PushNames(steps, path);
    int links = 0;
    while (!steps.empty()) {
        const std::string step = std::move(steps.front());
        steps.pop_front();
        const bool last = steps.empty();
        if (step == "..") {
            if (last) return fail(Kind::NotAFile, 0);
            folder = OpenFolder(folder.Get(), "..");
            if (!folder) return fail(Kind::BadPath, errno);
            continue;
        }
        bool passed = false;
        int changed = EAGAIN;  // what the last round that found something else met
        for (int round = 0; round < kStepRounds && !passed; ++round) {
            struct stat status {};
            if (::fstatat(folder.Get(), step.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
                // A folder on the way that is missing or closed to us: no new file there.
                if (errno != ENOENT || !last) return fail(Kind::CannotCreate, errno);
                name = step;  // a new document
                return true;
            }
            if (S_ISLNK(status.st_mode)) {
                std::string target;
                int error = 0;
                const LinkRead read = ReadLink(folder.Get(), step, target, error);
                if (read == LinkRead::Foreign) return fail(Kind::ForeignLink, 0);
                if (read == LinkRead::Failed) return fail(Kind::BadPath, error);
                if (read == LinkRead::Changed) {
                    changed = error;
                    continue;
                }
                if (++links > kLinkLimit) return fail(Kind::BadPath, ELOOP);
                if (last && target.back() == '/')
                    return fail(Kind::NotAFile, 0);  // the link names a folder
                if (target[0] == '/') {
                    folder = OpenFolder(AT_FDCWD, "/");
                    if (!folder) return fail(Kind::BadPath, errno);
                }
                PushNames(steps, target);
                passed = true;
            } else if (last) {
                name = step;
                return true;
            } else if (S_ISDIR(status.st_mode)) {
                SaveGap(step);
                // Something else may stand there by now: the open fails rather than follow it.
                Descriptor inner = OpenFolder(folder.Get(), step.c_str());
                if (!inner) {
                    changed = errno;
                    continue;
                }
                folder = std::move(inner);
                passed = true;
            } else {
                return fail(Kind::CannotCreate, ENOTDIR);  // a file where a folder should be
            }
        }
        // What stood there kept changing under the walk.
        if (!passed) return fail(Kind::BadPath, changed);
    }
    // The path ends in a folder, such as "." or a link to one.
    return fail(Kind::NotAFile, 0);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;  // nothing written, and no reason given
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string TemporaryPrefix(const std::string& name) {
    std::string prefix = ".";
    prefix.append(name).append(".");
    return prefix;
}

// Temporary files that saves of `name` left behind when their program died
// before it could remove them (killed, a crash, a power cut): ours, in the
// same folder, named after a process that no longer exists.
void RemoveStaleTemporaries(int folder, const std::string& name) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* directory = ::fdopendir(listing);
    if (directory == nullptr) {
        ::close(listing);
        return;
    }
    const std::string prefix = TemporaryPrefix(name);
    const std::string suffix = ".tmp";
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view leaf = entry->d_name;
        if (leaf.size() <= prefix.size() + suffix.size() || !leaf.starts_with(prefix) ||
            !leaf.ends_with(suffix))
            continue;
        const std::string_view tag =
            leaf.substr(prefix.size(), leaf.size() - prefix.size() - suffix.size());
        long pid = 0;
        unsigned attempt = 0;
        const auto [dash, pid_error] = std::from_chars(tag.data(), tag.data() + tag.size(), pid);
        if (pid_error != std::errc() || pid <= 0 || dash == tag.data() + tag.size() || *dash != '-')
            continue;
        const auto [end, attempt_error] =
            std::from_chars(dash + 1, tag.data() + tag.size(), attempt);
        if (attempt_error != std::errc() || end != tag.data() + tag.size()) continue;
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat status {};
        const std::string file(leaf);
        if (::fstatat(folder, file.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            ::unlinkat(folder, file.c_str(), 0);
    }
    ::closedir(directory);
}

// A new file beside the document, so that the rename stays in one folder.
int CreateBeside(int folder, const std::string& name, mode_t mode, std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = TemporaryPrefix(name);
        temp.append(std::to_string(::getpid()))
            .append("-")
            .append(std::to_string(attempt))
            .append(".tmp");
        const int fd = ::openat(folder, temp.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool Fail(ReplaceFileError* why, ReplaceFileError::Kind kind, int system_error = 0) {
    if (why != nullptr) *why = {kind, system_error};
    return false;
}

}  // namespace

bool ReplaceWholeFile(const std::string& path, std::string_view contents, ReplaceFileError* why) {
    using Kind = ReplaceFileError::Kind;
    if (why != nullptr) *why = {};
    Descriptor folder;
    std::string name;
    WalkFailure walk;
    if (!FindPlace(path, folder, name, walk)) return Fail(why, walk.What, walk.SystemError);
    const int at = folder.Get();
    struct stat existing {};
    const bool exists = ::fstatat(at, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return Fail(why, Kind::NotAFile);
    // The rename would replace a write-protected file as well: it keeps its contents.
    if (exists &&
        ((existing.st_mode & 0222) == 0 || ::faccessat(at, name.c_str(), W_OK, AT_EACCESS) != 0))
        return Fail(why, Kind::WriteProtected);
    RemoveStaleTemporaries(at, name);

    std::string temp;
    const int fd = CreateBeside(at, name, exists ? existing.st_mode & 07777 : 0666, temp);
    if (fd < 0) return Fail(why, Kind::CannotCreate, errno);
    bool ok = WriteAll(fd, contents) && (!exists || ::fchmod(fd, existing.st_mode & 07777) == 0) &&
              ::fsync(fd) == 0;
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    Kind kind = Kind::CannotWrite;
    // The name itself is replaced, so whatever stands there by now is not followed.
    if (ok && ::renameat(at, temp.c_str(), at, name.c_str()) != 0) {
        ok = false;
        failure = errno;
        kind = Kind::CannotReplace;
    }
    if (!ok) {
        ::unlinkat(at, temp.c_str(), 0);
        return Fail(why, kind, failure != 0 ? failure : EIO);
    }
    // The rename itself reaches the disk with the folder.
    if (const int dir = ::openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace fw
