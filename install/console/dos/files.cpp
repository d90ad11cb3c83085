#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "console/dos/internal.h"

namespace console::dos {
namespace {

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

bool Executable(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = UpperCase(name.substr(dot));
    return ext == ".COM" || ext == ".EXE";
}

}  // namespace

Dos::OpenFile* Dos::Find(Handle handle) {
    return handle < files_.size() ? files_[handle].get() : nullptr;
}

Result<Handle> Dos::Insert(std::unique_ptr<OpenFile> file) {
    // Handles 0 to 4 are DOS's standard devices.
    for (Handle h = 5; h < files_.size(); ++h) {
        if (!files_[h]) {
            files_[h] = std::move(file);
            return h;
        }
    }
    ::close(file->fd);
    return Error::TooManyOpenFiles;
}

Error Dos::SharingAllows(const OpenFile& candidate) const {
    for (const auto& f : files_) {
        if (!f || f->dev != candidate.dev || f->ino != candidate.ino) continue;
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

    auto r = Resolve(path, false, Wildcards::Refused, writing);
    if (!r) return r.error();
    if (!r->IsFile()) return Error::AccessDenied;
    if (writing && r->ReadOnly()) return Error::AccessDenied;
    file->drive = r->path.drive;
    file->dev = r->st.st_dev;
    file->ino = r->st.st_ino;
    if (const Error e = SharingAllows(*file); e != Error::None) return e;

    const int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    const Error e = Retrying(file->drive, writing, [&] {
        file->fd = ::open(r->host.c_str(), flags[file->access] | O_CLOEXEC | O_NOFOLLOW);
        return file->fd >= 0;
    });
    if (e != Error::None) return e;
    return Insert(std::move(file));
}

Result<Handle> Dos::Create(std::string_view path, std::uint8_t attributes) {
    if (attributes & (attr::kVolume | attr::kDirectory)) return Error::AccessDenied;
    auto r = Resolve(path, true, Wildcards::Refused, true);
    if (!r) return r.error();
    if (r->exists && (!r->IsFile() || r->ReadOnly())) return Error::AccessDenied;

    auto file = std::make_unique<OpenFile>();
    file->drive = r->path.drive;
    file->access = open_mode::kReadWrite;
    if (r->exists) {
        file->dev = r->st.st_dev;
        file->ino = r->st.st_ino;
        if (const Error e = SharingAllows(*file); e != Error::None) return e;
    }
    const bool program = Executable(r->path.components.back());
    const Error e = Retrying(file->drive, true, [&] {
        file->fd = ::open(r->host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                          program ? 0777 : 0666);
        return file->fd >= 0;
    });
    if (e != Error::None) return e;
    struct stat st;
    if (fstat(file->fd, &st) == 0) {
        file->dev = st.st_dev;
        file->ino = st.st_ino;
        mode_t mode = st.st_mode & 07777;
        if (program) mode |= (mode & 0444) >> 2;  // x wherever r
        if (attributes & attr::kReadOnly) mode &= ~0222;
        if (mode != (st.st_mode & 07777)) fchmod(file->fd, mode);
    }
    return Insert(std::move(file));
}

Result<std::uint16_t> Dos::Read(Handle handle, void* buffer, std::uint16_t count) {
    OpenFile* f = Find(handle);
    if (!f) return Error::InvalidHandle;
    if (f->access == open_mode::kWrite) return Error::AccessDenied;
    auto* out = static_cast<char*>(buffer);
    std::uint16_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(f->fd, out + done, count - done);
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
    OpenFile* f = Find(handle);
    if (!f) return Error::InvalidHandle;
    if (f->access == open_mode::kRead) return Error::AccessDenied;
    if (count == 0) {
        if (::ftruncate(f->fd, ::lseek(f->fd, 0, SEEK_CUR)) != 0) return HostError(errno);
        return std::uint16_t{0};
    }
    auto& free_bytes = machine_.drives[f->drive]->free_bytes;
    std::uint16_t allowed = count;
    std::uint64_t growth = 0;
    if (free_bytes) {
        const off_t position = ::lseek(f->fd, 0, SEEK_CUR);
        struct stat st;
        fstat(f->fd, &st);
        const auto end = static_cast<std::uint64_t>(position) + count;
        const auto size = static_cast<std::uint64_t>(st.st_size);
        growth = end > size ? end - size : 0;
        if (growth > *free_bytes) {
            // Past the end the gap counts too, so the excess may exceed count.
            const std::uint64_t excess = growth - *free_bytes;
            allowed = excess >= count ? 0 : static_cast<std::uint16_t>(count - excess);
            growth = allowed == 0 ? 0 : *free_bytes;
        }
    }
    const auto* in = static_cast<const char*>(buffer);
    std::uint16_t done = 0;
    while (done < allowed) {
        const ssize_t n = ::write(f->fd, in + done, allowed - done);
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

Result<std::uint32_t> Dos::Seek(Handle handle, std::int32_t offset, SeekOrigin origin) {
    OpenFile* f = Find(handle);
    if (!f) return Error::InvalidHandle;
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current) {
        base = ::lseek(f->fd, 0, SEEK_CUR);
    } else if (origin == SeekOrigin::End) {
        struct stat st;
        if (fstat(f->fd, &st) != 0) return HostError(errno);
        base = st.st_size;
    } else if (origin != SeekOrigin::Start) {
        return Error::InvalidFunction;
    }
    const std::int64_t target = base + offset;
    if (target < 0 || target > UINT32_MAX) return Error::InvalidFunction;
    if (::lseek(f->fd, target, SEEK_SET) < 0) return HostError(errno);
    return static_cast<std::uint32_t>(target);
}

Result<std::int32_t> Dos::Length(Handle handle) {
    OpenFile* f = Find(handle);
    if (!f) return Error::InvalidHandle;
    struct stat st;
    if (fstat(f->fd, &st) != 0) return HostError(errno);
    if (st.st_size > INT32_MAX) return Error::InvalidData;
    return static_cast<std::int32_t>(st.st_size);
}

Error Dos::Close(Handle handle) {
    OpenFile* f = Find(handle);
    if (!f) return Error::InvalidHandle;
    const int rc = ::close(f->fd);
    const int err = errno;
    files_[handle].reset();
    // The data may not have reached the disk.
    if (rc != 0 && err != EINTR)
        return CriticalCode(err, true) ? FailedCritical(critical::kWriteFault) : HostError(err);
    return Error::None;
}

}  // namespace console::dos
