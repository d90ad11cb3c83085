#include "console/terminal/signal_safe_remove.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace console::terminal {

namespace {

// Deeper trees are left: each level keeps a buffer on the signal's stack.
constexpr int kMaxDepth = 32;
constexpr int kRounds = 4;

void RemoveBelow(int dir_fd, const char* name, int depth) {
    if (unlinkat(dir_fd, name, 0) == 0 || errno == ENOENT) return;
    if (errno != EISDIR || depth > kMaxDepth) return;
    const int fd = openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    // Removing entries while reading may make the listing skip some, so it
    // is read again until a round finds nothing (or only what stays).
    for (int round = 0; round < kRounds; ++round) {
        lseek(fd, 0, SEEK_SET);
        bool any = false;
        char buffer[2048];
        ssize_t got;
        while ((got = getdents64(fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                    continue;
                RemoveBelow(fd, entry->d_name, depth + 1);
                any = true;
            }
        }
        if (!any) break;
    }
    close(fd);
    unlinkat(dir_fd, name, AT_REMOVEDIR);
}

}  // namespace

void RemoveTreeSignalSafe(const char* path) {
    const int saved_errno = errno;
    RemoveBelow(AT_FDCWD, path, 0);
    errno = saved_errno;
}

}  // namespace console::terminal
