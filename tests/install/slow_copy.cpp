// Loaded into the installer by a terminal test (LD_PRELOAD): each host copy
// between two files waits TEMPOLINO_SLOW_COPY_MS first, as on a slow disk,
// so that the test can look at the screen while a copy runs.

#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using CopyFileRange = ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned);

void Pause() {
    const char* ms = std::getenv("TEMPOLINO_SLOW_COPY_MS");
    if (ms) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
}

}  // namespace

extern "C" ssize_t copy_file_range(int in, off64_t* in_offset, int out, off64_t* out_offset,
                                   size_t length, unsigned flags) {
    static const auto real = reinterpret_cast<CopyFileRange>(dlsym(RTLD_NEXT, "copy_file_range"));
    Pause();
    return real(in, in_offset, out, out_offset, length, flags);
}
