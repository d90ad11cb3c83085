#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/dos/internal.h"

namespace console::dos {

namespace {

bool Sync(const std::filesystem::path& host, int flags) {
    const int fd = ::open(host.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    errno = err;
    return synced;
}

}  // namespace

Error Dos::ReplaceFile(std::string_view from, std::string_view to) {
    auto source = Resolve(from, false, Wildcards::Refused, true);
    if (!source) return source.error();
    if (!source->IsFile()) return Error::AccessDenied;
    auto target = Resolve(to, true, Wildcards::Refused, true);
    if (!target)
        return target.error() == Error::FileNotFound ? Error::PathNotFound : target.error();
    if (target->path.drive != source->path.drive) return Error::NotSameDevice;
    if (target->exists && (!target->IsFile() || target->ReadOnly())) return Error::AccessDenied;
    for (const auto& f : files_) {
        if (!f) continue;
        const bool is_source = f->dev == source->st.st_dev && f->ino == source->st.st_ino;
        const bool is_target =
            target->exists && f->dev == target->st.st_dev && f->ino == target->st.st_ino;
        if (is_source || is_target) return Error::SharingViolation;
    }
    const std::uint8_t drive = source->path.drive;
    // The content first: a crash before the rename leaves the old file.
    if (const Error e = Retrying(drive, true, [&] { return Sync(source->host, O_RDONLY); });
        e != Error::None)
        return e;
    if (const Error e = Retrying(
            drive, true, [&] { return ::rename(source->host.c_str(), target->host.c_str()) == 0; });
        e != Error::None)
        return e;
    // The new name on the disk as well; the rename itself has happened.
    Sync(target->host.parent_path(), O_RDONLY | O_DIRECTORY);
    return Error::None;
}

}  // namespace console::dos
