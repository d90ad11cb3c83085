// A receiver on a pseudo-terminal, for tests and the demo PC. It prints the
// terminal's path on one line and then sends one byte per second mark, at
// each second of the host clock, in the format the driver reads from
// receivers without modem lines (a pseudo-terminal has none): 0xF0 for a
// 100 ms mark, 0x00 for a 200 ms mark.
//
//   receiver_simulator            a 100 ms mark every second
//   receiver_simulator --dcf77    the DCF77 code of the current minute:
//                                 0xF0 for a 0, 0x00 for a 1, nothing in
//                                 second 59
//   receiver_simulator --silent   a receiver that never answers
//
// Runs until SIGTERM or SIGINT, then ends with 0.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "receiver_simulator/mark_byte.h"

namespace {

constexpr const char* kUsage = "usage: receiver_simulator [--dcf77 | --silent]\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace std::chrono;
    pc::Signal signal = pc::Signal::Pulses;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--dcf77" && signal == pc::Signal::Pulses) {
            signal = pc::Signal::Dcf77;
        } else if (arg == "--silent" && signal == pc::Signal::Pulses) {
            signal = pc::Signal::Silent;
        } else {
            std::fprintf(stderr, "receiver_simulator: \"%s\" is not understood\n%s", argv[i],
                         kUsage);
            return 2;
        }
    }

    // Asked for before the terminal exists, so that no stop is lost.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigprocmask(SIG_BLOCK, &stop, nullptr);

    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char path[128] = {};
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, path, sizeof path) != 0) {
        std::fprintf(stderr, "receiver_simulator: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    // Our own hold on the terminal keeps it alive between two drivers, and
    // lets us drop the marks nobody read before each new one, so a driver
    // that opens it later sees no backlog.
    const int slave = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (slave < 0 || tcgetattr(slave, &raw) != 0) {
        std::fprintf(stderr, "receiver_simulator: %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    if (std::printf("%s\n", path) < 0 || std::fflush(stdout) != 0) return 1;

    for (;;) {
        const auto now = system_clock::now();
        const auto next = floor<seconds>(now) + seconds(1);
        const auto wait = ceil<nanoseconds>(next - now);
        const timespec timeout{static_cast<time_t>(wait.count() / 1'000'000'000),
                               static_cast<long>(wait.count() % 1'000'000'000)};
        const int stopped = sigtimedwait(&stop, nullptr, &timeout);
        if (stopped == SIGTERM || stopped == SIGINT) return 0;
        if (stopped < 0 && errno != EAGAIN) continue;  // interrupted: wait again
        const auto byte = pc::MarkByte(signal, next);
        if (!byte) continue;
        tcflush(slave, TCIFLUSH);
        [[maybe_unused]] const auto sent = write(master, &*byte, 1);  // full: the mark is lost
    }
}
