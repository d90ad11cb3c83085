#pragma once
// What the service's source files share and its users need not see.

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "console/dos/dos.h"

namespace console::dos {

struct Dos::OpenFile {
    int fd = -1;
    std::uint8_t drive = 0;
    std::uint8_t access = 0;   // 0 read, 1 write, 2 both
    std::uint8_t sharing = 0;  // 0 compatibility ... 4 deny none
    dev_t dev = 0;
    ino_t ino = 0;
};

struct Dos::Resolved {
    DosPath path;
    std::filesystem::path host;
    bool exists = false;
    struct stat st {};
    bool IsDirectory() const { return exists && S_ISDIR(st.st_mode); }
    bool IsFile() const { return exists && S_ISREG(st.st_mode); }
    bool ReadOnly() const { return exists && (st.st_mode & 0222) == 0; }
};

// The critical-error code of a host failure that DOS treats as a device
// error; nullopt for the others.
std::optional<std::uint8_t> CriticalCode(int host_errno, bool writing);

// Repeats a host call (true = done, false = failed with errno) while the
// critical-error handler answers retry.
template <class Call>
Error Dos::Retrying(std::uint8_t drive, bool writing, Call call) {
    for (;;) {
        if (call()) return Error::None;
        bool retry;
        const Error e = DeviceError(errno, drive, writing, retry);
        if (!retry) return e;
    }
}

// True when `path` is `root` or lies below it (both canonical).
bool Inside(const std::filesystem::path& root, const std::filesystem::path& path);

// The DOS error of any other host failure.
Error HostError(int host_errno);

}  // namespace console::dos
