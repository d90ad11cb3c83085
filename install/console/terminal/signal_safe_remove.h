#pragma once
// Removing a file or a whole folder with the calls a signal handler may
// make (no allocation, no stdio): openat, getdents64, unlinkat.

namespace console::terminal {

// Removes `path` (a file, a link, or a folder with everything in it; links
// are removed, never followed). What cannot be removed stays.
void RemoveTreeSignalSafe(const char* path);

}  // namespace console::terminal
