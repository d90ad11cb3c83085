#include "console/dos/beneath.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <utility>

#include "console/dos/fault_hook.h"
#include "console/dos/internal.h"
#include "console/dos/path.h"

namespace console::dos {
namespace {

namespace fs = std::filesystem;

// As many links as the host itself follows in one path.
constexpr int kLinkLimit = 40;

struct Step {
    std::string name;
    bool dos_name;  // matched without regard to case; otherwise a host name from a link
};

// The host entry of `folder` whose DOS name is `name`: the exact host
// spelling first, then any spelling (the first in sorted order, so the
// choice is stable).
std::optional<std::string> FindHostName(int folder, const std::string& name) {
    const std::string exact = DosNameToHost(name);
    struct stat status;
    if (fstatat(folder, exact.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return exact;
    Descriptor listing(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing) return std::nullopt;
    DIR* directory = fdopendir(listing.Get());
    if (!directory) return std::nullopt;
    listing.Release();
    std::optional<std::string> found;
    while (const dirent* entry = readdir(directory)) {
        const std::string host = entry->d_name;
        if (host == "." || host == "..") continue;
        if (HostNameToDos(host) == name && (!found || host < *found)) found = host;
    }
    closedir(directory);
    return found;
}

std::optional<fs::path> ReadLink(int folder, const std::string& name) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlinkat(folder, name.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    return fs::path(target);
}

// The names of `path` without its root and without "." and empty names.
std::vector<std::string> NamesOf(const fs::path& path) {
    std::vector<std::string> names;
    for (const auto& part : path.relative_path())
        if (!part.empty() && part != ".") names.push_back(part.string());
    return names;
}

// The names below the root of an absolute link target; nullopt when the
// target does not lie beneath any spelling of the root.
std::optional<std::vector<std::string>> BelowRoot(const fs::path& target, const DriveRoot& root) {
    const std::vector<std::string> names = NamesOf(target);
    for (const auto& spelling : root.spellings) {
        const std::vector<std::string> prefix = NamesOf(spelling);
        if (prefix.size() > names.size()) continue;
        if (!std::equal(prefix.begin(), prefix.end(), names.begin())) continue;
        return std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                                        names.end());
    }
    return std::nullopt;
}

// The folder at the end of the walk as an entry of its own.
Result<Entry> Here(std::vector<Descriptor>& folders) {
    Entry entry;
    entry.folder = std::move(folders.back());
    entry.name = ".";
    struct stat status;
    if (fstat(entry.folder.Get(), &status) != 0) return HostError(errno);
    entry.status = status;
    return entry;
}

}  // namespace

Descriptor::~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = other.Release();
    }
    return *this;
}

int Descriptor::Release() {
    return std::exchange(descriptor_, -1);
}

DriveRoot OpenDriveRoot(const fs::path& root) {
    DriveRoot opened;
    opened.folder = Descriptor(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened.folder) return opened;
    opened.spellings.push_back(root.lexically_normal());
    opened.spellings.push_back(HostPathOf(opened.folder.Get()));
    return opened;
}

Result<Entry> Walk(const DriveRoot& root, const std::vector<std::string>& names, LastLink last,
                   const std::string* host_last) {
    std::vector<Descriptor> folders;
    folders.emplace_back(fcntl(root.folder.Get(), F_DUPFD_CLOEXEC, 0));
    if (!folders.back()) return HostError(errno);
    std::deque<Step> steps;
    for (const auto& name : names) steps.push_back({name, true});
    if (host_last && !steps.empty()) steps.back() = {*host_last, false};

    int links = 0;
    bool in_last = false;  // following a link at the last name: all of it counts as that name
    while (!steps.empty()) {
        const Step step = std::move(steps.front());
        steps.pop_front();
        const bool at_last = steps.empty();
        const Error lost = at_last || in_last ? Error::FileNotFound : Error::PathNotFound;
        if (!step.dos_name && step.name == "..") {
            if (folders.size() == 1) return lost;  // above the root
            folders.pop_back();
            if (at_last) return Here(folders);
            continue;
        }
        if (!step.dos_name && step.name == ".") {
            if (at_last) return Here(folders);
            continue;
        }

        // A device's name is no file's or folder's at any level, however the
        // host spells it and in a link's target too.
        if (DeviceNamed(step.name) != Device::None) return lost;
        const int folder = folders.back().Get();
        const std::optional<std::string> host =
            step.dos_name ? FindHostName(folder, step.name) : step.name;
        struct stat status;
        if (!host || fstatat(folder, host->c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (!at_last) return lost;
            Entry missing;
            missing.folder = std::move(folders.back());
            missing.name = host ? *host : DosNameToHost(step.name);
            fault::Between(fault::Gap::NameLooked, missing.folder.Get(), missing.name);
            return missing;
        }

        if (S_ISLNK(status.st_mode) && (!at_last || last == LastLink::Followed)) {
            if (++links > kLinkLimit) return lost;
            in_last = in_last || at_last;
            const auto target = ReadLink(folder, *host);
            if (!target) return lost;
            std::vector<std::string> next = NamesOf(*target);
            if (target->is_absolute()) {
                auto below = BelowRoot(*target, root);
                if (!below) return lost;
                folders.resize(1);
                next = std::move(*below);
            }
            if (next.empty()) next.push_back(".");  // the link names its own folder or the root
            for (auto name = next.rbegin(); name != next.rend(); ++name)
                steps.push_front({*name, false});
            continue;
        }

        if (at_last) {
            Entry found;
            found.folder = std::move(folders.back());
            found.name = *host;
            found.status = status;
            fault::Between(fault::Gap::NameLooked, found.folder.Get(), found.name);
            return found;
        }
        if (!S_ISDIR(status.st_mode)) return Error::PathNotFound;
        fault::Between(fault::Gap::FolderLooked, folder, *host);
        // Something else may stand there by now: the open fails rather than follow it.
        Descriptor inner(
            openat(folder, host->c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!inner) return Error::PathNotFound;
        folders.push_back(std::move(inner));
    }
    return Here(folders);
}

Descriptor OpenEntry(const Entry& entry, int flags, mode_t mode) {
    return Descriptor(
        openat(entry.folder.Get(), entry.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
}

fs::path HostPathOf(int descriptor) {
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error);
    return error ? fs::path() : path;
}

}  // namespace console::dos
