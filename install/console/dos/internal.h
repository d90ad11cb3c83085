#pragma once
// What the service's source files share and its users need not see.

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "console/dos/beneath.h"
#include "console/dos/dos.h"

namespace console::dos {

struct Dos::OpenFile {
    Descriptor host;  // empty for the NUL device
    std::uint8_t drive = 0;
    std::uint8_t access = 0;   // 0 read, 1 write, 2 both
    std::uint8_t sharing = 0;  // 0 compatibility ... 4 deny none
    dev_t device = 0;          // of the host file, for sharing
    ino_t inode = 0;
    bool null_device = false;  // NUL: takes everything, gives nothing
    // Deferred moves into this file (deferred_moves.h): whether the host has
    // moved into it itself (so a later copy will not meet a file system that
    // cannot), the room reserved for them, whether any was asked for (given
    // back at close), and what the copy met for the next call on the handle.
    bool host_moved = false;
    std::int64_t room_from = 0, room_to = 0;
    bool room_asked = false;
    Error deferred_failure = Error::None;
};

// A DOS path and the host entry it leads to, found for one operation.
struct Dos::Resolved {
    DosPath path;
    DriveRoot root;
    Entry entry;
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

// The DOS error of any other host failure.
Error HostError(int host_errno);

}  // namespace console::dos
