#pragma once
// Finding the host entry of a DOS path beneath a descriptor of its drive's
// root, one name at a time. Every folder on the way is opened relative to
// the one before it and never through a link, so a folder or link swapped in
// meanwhile cannot lead the walk out of the drive; ".." never reaches the
// host either. Links are read and followed by the walk itself, and only
// while they stay inside the drive.

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/dos/error.h"

namespace console::dos {

// An owned host file descriptor; empty when negative.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : descriptor_(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return descriptor_; }
    int Release();
    explicit operator bool() const { return descriptor_ >= 0; }

  private:
    int descriptor_ = -1;
};

// A drive's root, opened for one operation only: a root that is renamed or
// removed is missing for the next one, and one put back is found again.
struct DriveRoot {
    Descriptor folder;  // empty: the root cannot be opened (errno says why)
    // Host paths that name the root, for links written as absolute paths.
    std::vector<std::filesystem::path> spellings;
};
DriveRoot OpenDriveRoot(const std::filesystem::path& root);

// A name in a folder that a walk reached.
struct Entry {
    Descriptor folder;  // the folder that holds `name`
    std::string name;   // the host spelling; "." for the folder itself
    // Of the name itself, a link not followed; nullopt: no such entry.
    std::optional<struct stat> status;

    bool Exists() const { return status.has_value(); }
    bool IsLink() const { return status && S_ISLNK(status->st_mode); }
    bool IsDirectory() const { return status && S_ISDIR(status->st_mode); }
    bool IsFile() const { return status && S_ISREG(status->st_mode); }
    bool ReadOnly() const { return status && (status->st_mode & 0222) == 0; }
};

// Whether a link at the last name is followed (reading, searching) or the
// name itself is meant (every change).
enum class LastLink : bool { Kept, Followed };

// Walks `names`, DOS names that match host names without regard to case,
// beneath `root`; no names: the root itself. Every folder on the way must
// exist, the last name need not. A link that stays in the drive is followed
// on the way, and at the last name with LastLink::Followed. A link out of the
// drive, to nowhere or in a loop gives PathNotFound on the way and
// FileNotFound as the last name. `host_last` is the last name's host
// spelling where the caller knows it (a search reads it from the folder).
Result<Entry> Walk(const DriveRoot& root, const std::vector<std::string>& names, LastLink last,
                   const std::string* host_last = nullptr);

// openat on the entry's folder and name, never through a link at the name
// (O_NOFOLLOW and O_CLOEXEC are added); empty with errno set on failure.
Descriptor OpenEntry(const Entry& entry, int flags, mode_t mode = 0);

// The host path of an open descriptor, for what a child program is told.
std::filesystem::path HostPathOf(int descriptor);

}  // namespace console::dos
