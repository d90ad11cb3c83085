#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

#include "console/dos/fault_hook.h"
#include "console/dos/internal.h"

namespace console::dos {
namespace {

// Tells whether a file opened with this sharing mode shuts out another opener's access. Sharing 2
// against access 2 (both) gives true, against access 0 (read) false.
bool Denies(std::uint8_t sharing, std::uint8_t access) {
    switch (sharing) {
        case 1:  // deny all
            return true;
        case 2:  // deny write
            return access != open_mode::kRead;
        case 3:  // deny read
            return access != open_mode::kWrite;
        default:  // compatibility (one process) and deny none
            return false;
    }
}

// How often Create takes a name away again that reappeared before the new file was made.
constexpr int kCreateRounds = 8;

// Whether the name an open file was reached by still stands; the host
// shows a removed one with " (deleted)" after it.
bool StillNamed(int descriptor) {
    const std::string path = HostPathOf(descriptor).string();
    return !path.empty() && !path.ends_with(" (deleted)");
}

// Judges by the last dot and ignores case, so "setup.exe" counts and a name without a dot does
// not. Create uses the answer to choose the host's execute bits.
bool Executable(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = UpperCase(name.substr(dot));
    return ext == ".COM" || ext == ".EXE";
}

}  // namespace

// A handle beyond the table and an empty slot both give null, so callers need one test for
// InvalidHandle. The pointer is good only until Close resets the slot.
Dos::OpenFile* Dos::Find(Handle handle) {
    return handle < files_.size() ? files_[handle].get() : nullptr;
}

// Takes the lowest free slot. The table does not grow here, and when it is full the file is
// destroyed on return, since nothing has taken it over.
Result<Handle> Dos::Insert(std::unique_ptr<OpenFile> file) {
    // Handles 0 to 4 are DOS's standard devices.
    for (Handle h = 5; h < files_.size(); ++h) {
        if (!files_[h]) {
            files_[h] = std::move(file);
            return h;
        }
    }
    return Error::TooManyOpenFiles;
}

// Files are compared by device and inode, so two names of one host file clash as well. Both
// directions must pass: a file held with deny write (2) refuses a candidate that writes, even if
// the candidate itself denies nothing (4).
Error Dos::SharingAllows(const OpenFile& candidate) const {
    if (candidate.null_device) return Error::None;
    for (const auto& f : files_) {
        if (!f || f->null_device || f->device != candidate.device || f->inode != candidate.inode)
            continue;
        if (Denies(f->sharing, candidate.access) || Denies(candidate.sharing, f->access))
            return Error::SharingViolation;
    }
    return Error::None;
}

Result<Handle> Dos::Open(std::string_view path, std::uint8_t mode) {
    auto file = std::make_unique<OpenFile>();
    file->access = mode & 0x07;
    file->sharing = (mode >> 4) & 0x07;
    if (file->access > 2 || file->sharing > 4) return Error::InvalidAccessCode;
    const bool writing = file->access != open_mode::kRead;
    if (const Device device = DeviceAt(path); device != Device::None)
        return device == Device::Null ? OpenNull(std::move(file)) : Error::AccessDenied;

    // Reading follows a link in the drive; writing goes to the name itself.
    auto found = Resolve(path, writing ? LastLink::Kept : LastLink::Followed, writing);
    if (!found) return found.error();
    const Entry& entry = found->entry;
    if (!entry.Exists()) return Error::FileNotFound;
    if (!entry.IsFile() || (writing && entry.ReadOnly())) return Error::AccessDenied;
    file->drive = found->path.drive;

    const int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    const Error opened = Retrying(file->drive, writing, [&] {
        // Not blocking: something else than a file may stand there by now.
        file->host = OpenEntry(entry, flags[file->access] | O_NONBLOCK);
        return static_cast<bool>(file->host);
    });
    if (file->host) fault::Between(fault::Gap::Opened, entry.folder.Get(), entry.name);
    if (opened != Error::None) return opened == Error::PathNotFound ? Error::AccessDenied : opened;
    if (const Error e = CheckOpened(*file); e != Error::None) return e;
    return Insert(std::move(file));
}

Result<Handle> Dos::Create(std::string_view path, std::uint8_t attributes) {
    if (attributes & (attr::kVolume | attr::kDirectory)) return Error::AccessDenied;
    auto file = std::make_unique<OpenFile>();
    file->access = open_mode::kReadWrite;
    if (const Device device = DeviceAt(path); device != Device::None)
        return device == Device::Null ? OpenNull(std::move(file)) : Error::AccessDenied;

    auto found = Resolve(path, LastLink::Kept, true);
    if (!found) return found.error();
    const Entry& entry = found->entry;
    // A link is a name that Create may not replace; it never empties the target.
    if (entry.Exists() && (!entry.IsFile() || entry.ReadOnly())) return Error::AccessDenied;
    file->drive = found->path.drive;
    if (entry.Exists()) {
        file->device = entry.status->st_dev;
        file->inode = entry.status->st_ino;
        if (const Error e = SharingAllows(*file); e != Error::None) return e;
    }
    const bool program = Executable(found->path.components.back());
    // Always a new file: the name is taken away and made again with O_EXCL,
    // so a file planted at the name meanwhile (a hard link to one outside the
    // drive, say) is neither emptied nor written; the other names of a file
    // keep their content.
    const int folder = entry.folder.Get();
    int tries = 0;
    const Error made = Retrying(file->drive, true, [&] {
        for (;;) {
            struct stat now;
            if (fstatat(folder, entry.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                (!S_ISREG(now.st_mode) || (now.st_mode & 0222) == 0)) {
                errno = EACCES;  // what stands there now is no file Create may replace
                return false;
            }
            if (unlinkat(folder, entry.name.c_str(), 0) != 0 && errno != ENOENT) return false;
            fault::Between(fault::Gap::NameRemoved, folder, entry.name);
            file->host =
                OpenEntry(entry, O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK, program ? 0777 : 0666);
            if (file->host || errno != EEXIST) return static_cast<bool>(file->host);
            // Someone keeps putting a name there: refused after a few rounds.
            if (++tries == kCreateRounds) return false;
        }
    });
    if (made != Error::None) return made == Error::PathNotFound ? Error::AccessDenied : made;
    if (const Error e = CheckOpened(*file); e != Error::None) return e;
    struct stat st;
    if (fstat(file->host.Get(), &st) == 0) {
        mode_t mode = st.st_mode & 07777;
        if (program) mode |= (mode & 0444) >> 2;  // x wherever r
        if (attributes & attr::kReadOnly) mode &= ~0222;
        if (mode != (st.st_mode & 07777)) fchmod(file->host.Get(), mode);
    }
    return Insert(std::move(file));
}

// There is no host descriptor, so CheckOpened is skipped; the calls that take a handle must test
// null_device before they use host.
Result<Handle> Dos::OpenNull(std::unique_ptr<OpenFile> file) {
    file->null_device = true;
    return Insert(std::move(file));
}

Error Dos::CheckOpened(OpenFile& file) const {
    struct stat status;
    if (fstat(file.host.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return Error::AccessDenied;
    // A file with other names may be one outside the drive: it is not
    // written. Asked of the open file, not of a name that may change: first
    // that it has one name, then that this is still the name it was opened
    // by. A name removed after the open is marked deleted for good, even if
    // the same name is linked to the file again, so a name swapped out and
    // back in between the two questions is caught as well.
    if (file.access != open_mode::kRead && (status.st_nlink != 1 || !StillNamed(file.host.Get())))
        return Error::AccessDenied;
    file.device = status.st_dev;
    file.inode = status.st_ino;
    if (const Error e = SharingAllows(file); e != Error::None) return e;
    const int flags = fcntl(file.host.Get(), F_GETFL);
    if (flags >= 0) fcntl(file.host.Get(), F_SETFL, flags & ~O_NONBLOCK);
    return Error::None;
}

// Goes on until count bytes are there, as one host read may give fewer; a smaller result therefore
// means the end of the file.
Result<std::uint16_t> Dos::Read(Handle handle, void* buffer, std::uint16_t count) {
    if (const Error e = Settle(handle); e != Error::None) return e;
    OpenFile* f = Find(handle);
    if (!f) return Error::InvalidHandle;
    if (f->access == open_mode::kWrite) return Error::AccessDenied;
    if (f->null_device) return std::uint16_t{0};
    auto* out = static_cast<char*>(buffer);
    std::uint16_t done = 0;
    while (done < count) {
        const int injected = fault::At(fault::Point::Read, f->drive, false, f->host.Get());
        // Putting the injected fault in errno sends it through the same handling as a real
        // failure.
        errno = injected;
        const ssize_t n = injected ? -1 : ::read(f->host.Get(), out + done, count - done);
        if (n > 0) {
            done = static_cast<std::uint16_t>(done + n);
            continue;
        }
        if (n == 0) break;
        if (errno == EINTR) continue;
        bool retry;
        const Error e = DeviceError(errno, f->drive, false, retry);
        if (!retry) return e;
    }
    return done;
}

Result<std::uint16_t> Dos::Write(Handle handle, const void* buffer, std::uint16_t count) {
    if (const Error e = Settle(handle); e != Error::None) return e;
    OpenFile* f = Find(handle);
    if (!f) return Error::InvalidHandle;
    if (f->access == open_mode::kRead) return Error::AccessDenied;
    if (f->null_device) return count;
    // A write of no bytes sets the file's length to the current position: at position 100, a file
    // of 300 bytes is cut to 100 and one of 50 is extended to 100.
    if (count == 0) {
        if (::ftruncate(f->host.Get(), ::lseek(f->host.Get(), 0, SEEK_CUR)) != 0)
            return HostError(errno);
        return std::uint16_t{0};
    }
    auto& free_bytes = machine_.drives[f->drive]->free_bytes;
    std::uint16_t allowed = count;
    std::uint64_t growth = 0;
    // Only growth uses up the drive's free space, not bytes written over old ones. With size 1000,
    // position 900 and count 300 the growth is 200; if 50 bytes are free, the excess is 150, so
    // 150 bytes may be written and the file ends at 1050.
    if (free_bytes) {
        const off_t position = ::lseek(f->host.Get(), 0, SEEK_CUR);
        struct stat st;
        fstat(f->host.Get(), &st);
        const auto end = static_cast<std::uint64_t>(position) + count;
        const auto size = static_cast<std::uint64_t>(st.st_size);
        growth = end > size ? end - size : 0;
        if (growth > *free_bytes) {
            // Past the end the gap counts too, so the excess may exceed count.
            const std::uint64_t excess = growth - *free_bytes;
            // With size 1000, position 1500, count 100 and 50 bytes free, the growth is 600 and
            // the excess 550: nothing is written and nothing is charged.
            allowed = excess >= count ? 0 : static_cast<std::uint16_t>(count - excess);
            growth = allowed == 0 ? 0 : *free_bytes;
        }
    }
    const auto* in = static_cast<const char*>(buffer);
    std::uint16_t done = 0;
    while (done < allowed) {
        const int injected = fault::At(fault::Point::Write, f->drive, true, f->host.Get());
        errno = injected;
        const ssize_t n = injected ? -1 : ::write(f->host.Get(), in + done, allowed - done);
        if (n > 0) {
            done = static_cast<std::uint16_t>(done + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A full disk is no device error: DOS reports the bytes it wrote.
        if (n == 0 || errno == ENOSPC || errno == EFBIG) break;
        bool retry;
        const Error e = DeviceError(errno, f->drive, true, retry);
        if (!retry) return e;
    }
    if (free_bytes) *free_bytes -= std::min<std::uint64_t>(growth, *free_bytes);
    return done;
}

// Tries three ways in turn: DeferMove, which may take the whole move; copy_file_range between the
// two descriptors; and a Read and Write through a buffer for whatever is left.
Result<std::uint16_t> Dos::Move(Handle source, Handle target, std::uint16_t count) {
    if (!ContinuesRun(source, target)) FlushMoves();
    OpenFile* from = Find(source);
    OpenFile* to = Find(target);
    if (!from || !to) return Error::InvalidHandle;
    if (from->access == open_mode::kWrite || to->access == open_mode::kRead)
        return Error::AccessDenied;
    // An earlier deferred copy may have left its failure on either file; it is handed over here,
    // before new work starts.
    for (OpenFile* f : {from, to})
        if (const Error e = TakeFailure(*f); e != Error::None) return e;
    std::uint16_t done = 0;
    // The devices and a drive that counts its free space take the round trip.
    const bool host_can =
        !from->null_device && !to->null_device && !machine_.drives[to->drive]->free_bytes;
    // A move reads and writes; an injected fault names its side.
    int injected = 0;
    bool reading = false;
    // The write side is asked only when the read side has no fault. The reading flag then tells
    // DeviceError below which drive failed and in which direction.
    const auto ask = [&] {
        injected = fault::At(fault::Point::Read, from->drive, false, from->host.Get());
        reading = injected != 0;
        if (!reading) injected = fault::At(fault::Point::Write, to->drive, true, to->host.Get());
    };
    // The question put before DeferMove also serves the first round of the loop, which clears the
    // flag, so the fault plan is not asked twice for one host call.
    bool asked = false;
    if (host_can && count > 0) {
        ask();
        asked = true;
        if (injected == 0)
            if (auto deferred = DeferMove(source, target, count)) return *deferred;
        // Made for real: what was deferred goes first, and what it met is this move's.
        FlushMoves();
        if (const Error e = TakeFailure(*to); e != Error::None) return e;
    }
    while (host_can && done < count) {
        if (!std::exchange(asked, false)) ask();
        errno = injected;
        // Null offsets make the host use and advance both files' own positions, as a read and a
        // write would, so a later round or the buffer below carries on from there.
        const ssize_t n = injected ? -1
                                   : copy_file_range(from->host.Get(), nullptr, to->host.Get(),
                                                     nullptr, count - done, 0);
        if (n > 0) {
            done = static_cast<std::uint16_t>(done + n);
            to->host_moved = true;
            continue;
        }
        if (n == 0) return done;  // the end of the source
        if (errno == EINTR) continue;
        // A full disk is no device error: DOS reports the bytes it wrote.
        if (errno == ENOSPC || errno == EFBIG) return done;
        // Files this host cannot move between (other file systems, the same
        // file) take the round trip.
        if (errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS) break;
        bool retry;
        const Error e = DeviceError(errno, reading ? from->drive : to->drive, !reading, retry);
        if (!retry) return e;
    }
    // Holds the whole count when the host could not be used, or the rest after a break. Write is
    // where a drive's free space is counted, which is why such drives must come this way.
    std::vector<char> buffer(count - done);
    if (buffer.empty()) return done;
    const auto got = Read(source, buffer.data(), static_cast<std::uint16_t>(buffer.size()));
    if (!got) return got.error();
    if (*got == 0) return done;
    const auto put = Write(target, buffer.data(), *got);
    if (!put) return put.error();
    return static_cast<std::uint16_t>(done + *put);
}

Result<std::uint32_t> Dos::Seek(Handle handle, std::int32_t offset, SeekOrigin origin) {
    if (const Error e = Settle(handle); e != Error::None) return e;
    OpenFile* f = Find(handle);
    if (!f) return Error::InvalidHandle;
    if (f->null_device) return std::uint32_t{0};
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current) {
        base = ::lseek(f->host.Get(), 0, SEEK_CUR);
    } else if (origin == SeekOrigin::End) {
        struct stat st;
        if (fstat(f->host.Get(), &st) != 0) return HostError(errno);
        base = st.st_size;
    } else if (origin != SeekOrigin::Start) {
        return Error::InvalidFunction;
    }
    // Worked out in 64 bits, so the sum cannot wrap. From the end of a 100-byte file, offset -10
    // gives 90; from the start it is refused. A target past the end is allowed and does not
    // lengthen the file by itself.
    const std::int64_t target = base + offset;
    if (target < 0 || target > UINT32_MAX) return Error::InvalidFunction;
    if (::lseek(f->host.Get(), target, SEEK_SET) < 0) return HostError(errno);
    return static_cast<std::uint32_t>(target);
}

Result<std::int32_t> Dos::Length(Handle handle) {
    if (const Error e = Settle(handle); e != Error::None) return e;
    OpenFile* f = Find(handle);
    if (!f) return Error::InvalidHandle;
    if (f->null_device) return std::int32_t{0};
    struct stat st;
    if (fstat(f->host.Get(), &st) != 0) return HostError(errno);
    // The result is signed, so a file above 2147483647 bytes has no length that could be given.
    if (st.st_size > INT32_MAX) return Error::InvalidData;
    return static_cast<std::int32_t>(st.st_size);
}

Error Dos::Close(Handle handle) {
    // Kept for later instead of returned at once: the handle has to be freed even when a deferred
    // move failed.
    const Error deferred = Settle(handle);
    OpenFile* f = Find(handle);
    if (!f) return Error::InvalidHandle;
    if (f->null_device) {
        files_[handle].reset();
        return Error::None;
    }
    GiveBackRoom(*f);
    // Release gives up ownership, so destroying the entry does not close the same number again.
    // The result of close is wanted here, and errno is saved before the reset can change it.
    const int rc = ::close(f->host.Release());
    const int err = errno;
    files_[handle].reset();
    if (deferred != Error::None) return deferred;
    // The data may not have reached the disk.
    if (rc != 0 && err != EINTR)
        return CriticalCode(err, true) ? FailedCritical(critical::kWriteFault) : HostError(err);
    return Error::None;
}

}  // namespace console::dos
