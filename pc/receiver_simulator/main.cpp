// A receiver on a pseudo-terminal, for tests and the demo PC. It prints the
// terminal's path on one line and then sends the bytes a 50-baud serial
// port receives from the receiver's line (a pseudo-terminal has no modem
// lines): 0xF0 for a 100 ms mark, 0x00 for a 200 ms mark, each complete
// 190 ms after its mark began.
//
//   receiver_simulator            a 100 ms mark every second of the host
//   receiver_simulator --dcf77    the DCF77 code of the current minute:
//                                 0xF0 for a 0, 0x00 for a 1, nothing in
//                                 second 59
//   receiver_simulator --silent   a receiver that never answers
//
// and, for the DCF77 code:
//
//   --time YYYY-MM-DDTHH:MM:SSZ   start at this UTC time instead of the host's;
//                                 prints a second line "offset <seconds>", how
//                                 far the sent time runs ahead of the host's
//   --speed N                     N times faster (2 to 20) until two whole
//                                 minutes have been sent, then at the host's pace
//   --noise N                     N spurious pulses a second on average (0 to
//                                 50), each 5 to 400 ms long
//   --drop P                      lose this share (0 to 1) of the marks
//   --jitter MS                   each edge of a mark moved by up to MS ms (0 to
//                                 150) on its own
//   --scale F                     every mark F (0.3 to 3) times its length
//   --gap S                       nothing for S seconds (1 to 3600), from a random
//                                 moment within the first ten minutes
//   --seed N                      the disturbances' seed (the default varies)
//
// Runs until SIGTERM or SIGINT, then ends with 0.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/core/pulse_reader.h"
#include "receiver_simulator/receiver_line.h"
#include "receiver_simulator/timeline.h"
#include "receiver_simulator/uart.h"

namespace {

using namespace std::chrono;

constexpr const char* kUsage =
    "usage: receiver_simulator [--dcf77 | --silent]\n"
    "       receiver_simulator --dcf77 [--time YYYY-MM-DDTHH:MM:SSZ] [--speed N] [--noise N]\n"
    "                          [--drop P] [--jitter MS] [--scale F] [--gap S] [--seed N]\n";

template <typename Number>
std::optional<Number> Parse(std::string_view text, Number low, Number high) {
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::optional<sys_seconds> ParseUtc(const std::string& text) {
    int y = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char z = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%4d-%2u-%2uT%2u:%2u:%2u%c%n", &y, &mo, &d, &h, &mi, &s, &z,
                    &used) != 7 ||
        z != 'Z' || static_cast<std::size_t>(used) != text.size())
        return std::nullopt;
    const year_month_day date{year(y), month(mo), day(d)};
    if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return sys_days(date) + hours(h) + minutes(mi) + seconds(s);
}

struct Options {
    pc::Signal signal = pc::Signal::Pulses;
    std::optional<sys_seconds> start;
    int speed = 1;
    pc::LineDisturbance disturbance;
    std::uint32_t seed = static_cast<std::uint32_t>(steady_clock::now().time_since_epoch().count());
};

// The options, or nothing after a message on standard error.
std::optional<Options> ReadOptions(int argc, char** argv) {
    Options options;
    bool chosen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        bool understood = true;
        if ((arg == "--dcf77" || arg == "--silent") && !chosen) {
            options.signal = arg == "--dcf77" ? pc::Signal::Dcf77 : pc::Signal::Silent;
            chosen = true;
        } else if (arg == "--time") {
            options.start = ParseUtc(value);
            understood = options.start.has_value();
            ++i;
        } else if (arg == "--speed") {
            const auto speed = Parse(value, 2, 20);
            understood = speed.has_value();
            options.speed = speed.value_or(1);
            ++i;
        } else if (arg == "--noise" || arg == "--drop") {
            const auto share = Parse(value, 0.0, arg == "--drop" ? 1.0 : 50.0);
            understood = share.has_value();
            (arg == "--drop" ? options.disturbance.lost : options.disturbance.spurious) =
                share.value_or(0);
            ++i;
        } else if (arg == "--jitter") {
            const auto ms = Parse(value, 0, 150);
            understood = ms.has_value();
            options.disturbance.edge_jitter = milliseconds(ms.value_or(0));
            ++i;
        } else if (arg == "--scale") {
            const auto scale = Parse(value, 0.3, 3.0);
            understood = scale.has_value();
            options.disturbance.length_scale = scale.value_or(1);
            ++i;
        } else if (arg == "--gap") {
            const auto gap = Parse(value, 1, 3600);
            understood = gap.has_value();
            options.disturbance.gap = seconds(gap.value_or(0));
            options.disturbance.gap_within = minutes(10);
            ++i;
        } else if (arg == "--seed") {
            const auto seed = Parse<std::uint32_t>(value, 0, UINT32_MAX);
            understood = seed.has_value();
            options.seed = seed.value_or(0);
            ++i;
        } else {
            understood = false;
        }
        if (!understood) {
            std::fprintf(stderr, "receiver_simulator: \"%s\" is not understood\n%s", argv[i],
                         kUsage);
            return std::nullopt;
        }
    }
    const auto& d = options.disturbance;
    const bool tuned = options.start || options.speed > 1 || d.spurious > 0 || d.lost > 0 ||
                       d.edge_jitter.count() > 0 || d.length_scale != 1 || d.gap.count() > 0;
    if (tuned && options.signal != pc::Signal::Dcf77) {
        std::fprintf(stderr, "receiver_simulator: these options go with --dcf77\n%s", kUsage);
        return std::nullopt;
    }
    return options;
}

// Waits until `host` on the host's clock; false when asked to stop.
bool WaitUntil(const sigset_t& stop, pc::HostTime host) {
    for (;;) {
        const auto wait = host - system_clock::now();
        if (wait <= nanoseconds::zero()) return true;
        const timespec timeout{static_cast<time_t>(wait.count() / 1'000'000'000),
                               static_cast<long>(wait.count() % 1'000'000'000)};
        const int got = sigtimedwait(&stop, nullptr, &timeout);
        if (got == SIGTERM || got == SIGINT) return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = ReadOptions(argc, argv);
    if (!options) return 2;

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

    const auto host_start = time_point_cast<nanoseconds>(system_clock::now());
    const pc::SimulatedTime start =
        time_point_cast<milliseconds>(options->start ? pc::HostTime(*options->start) : host_start);
    const pc::Timeline timeline(start, host_start, options->speed);
    if (std::printf("%s\n", path) < 0) return 1;
    if (options->start &&
        std::printf("offset %.3f\n", duration<double>(timeline.Offset()).count()) < 0)
        return 1;
    if (std::fflush(stdout) != 0) return 1;

    pc::ReceiverLine line(options->signal, options->disturbance, start, options->seed);
    pc::Uart port;
    std::vector<pc::LineEdge> edges;
    std::vector<pc::ReceivedByte> bytes;
    for (pc::LineTime second = ceil<seconds>(start);; second += seconds(1)) {
        // A second's bytes are made when it begins; none of them is due before.
        if (!WaitUntil(stop, timeline.HostAt(second))) return 0;
        const pc::LineTime until = second + seconds(1);
        edges.clear();
        bytes.clear();
        line.EdgesUntil(until, edges);
        for (const auto& edge : edges) port.OnEdge(edge, bytes);
        port.Advance(until, bytes);
        for (const auto& received : bytes) {
            // The frame takes its 190 ms in host time whatever the speed, as
            // the driver expects.
            const auto frame_start = received.at - driver::kByteDelay;
            if (!WaitUntil(stop, timeline.HostAt(frame_start) + driver::kByteDelay)) return 0;
            tcflush(slave, TCIFLUSH);
            [[maybe_unused]] const auto written = write(master, &received.byte, 1);  // full: lost
        }
    }
}
