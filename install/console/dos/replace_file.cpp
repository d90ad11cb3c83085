#include <fcntl.h>
#include <unistd.h>

#include "console/dos/internal.h"

namespace console::dos {

namespace {

bool SameFile(const Entry& entry, dev_t device, ino_t inode) {
    return entry.Exists() && entry.status->st_dev == device && entry.status->st_ino == inode;
}

}  // namespace

Error Dos::ReplaceFile(std::string_view from, std::string_view to) {
    if (DeviceAt(from) != Device::None || DeviceAt(to) != Device::None) return Error::AccessDenied;
    auto source = Resolve(from, LastLink::Kept, true);
    if (!source) return source.error();
    auto target = Resolve(to, LastLink::Kept, true);
    if (!target) return target.error();
    if (target->path.drive != source->path.drive) return Error::NotSameDevice;
    const Entry& moved = source->entry;
    const Entry& replaced = target->entry;
    if (!moved.Exists()) return Error::FileNotFound;
    // Changes act on names: a link is neither moved nor replaced.
    if (!moved.IsFile()) return Error::AccessDenied;
    if (replaced.Exists() && (!replaced.IsFile() || replaced.ReadOnly()))
        return Error::AccessDenied;
    for (const auto& file : files_)
        if (file && (SameFile(moved, file->device, file->inode) ||
                     SameFile(replaced, file->device, file->inode)))
            return Error::SharingViolation;

    const std::uint8_t drive = source->path.drive;
    // The content on the disk first: a crash before the rename leaves the old file.
    const Error synced = Retrying(drive, true, [&] {
        const Descriptor content = OpenEntry(moved, O_RDONLY);
        return content && ::fsync(content.Get()) == 0;
    });
    if (synced != Error::None) return synced;
    const Error renamed = Retrying(drive, true, [&] {
        return ::renameat(moved.folder.Get(), moved.name.c_str(), replaced.folder.Get(),
                          replaced.name.c_str()) == 0;
    });
    if (renamed != Error::None) return renamed;
    // The new name on the disk as well; the rename itself has happened.
    const Descriptor folder(openat(replaced.folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) ::fsync(folder.Get());
    return Error::None;
}

}  // namespace console::dos
