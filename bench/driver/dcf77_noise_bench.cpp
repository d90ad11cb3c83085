// The DCF77 decoder against the simulator's disturbed signal, with time
// stamps fed directly: for each noise level the share of minutes whose
// telegram was decoded to the right time and to a wrong one, plain and with
// the plausibility check (/C). Prints a Markdown table.
//
//   dcf77_noise_bench [minutes per level, default 1000]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver/dcf77/decoder.h"
#include "driver/pulse_reader.h"
#include "receiver_simulator/noisy_signal.h"

namespace {

using namespace std::chrono;

struct Count {
    int right = 0;
    int wrong = 0;
    int wrong_seconds = 0;  // marks given a wrong second, counted or received
};

Count Run(const pc::Disturbance& disturbance, int minute_count, bool check) {
    struct Sink final : driver::PulseSink {
        explicit Sink(bool check) : decoder(check) {}
        void OnPulse(const driver::Pulse& pulse) override {
            const auto mark = decoder.OnPulse(pulse);
            if (!mark) return;
            // The time stamps are the simulated UTC: a right mark begins its second.
            const auto off =
                mark->start - driver::PulseClock::time_point(mark->utc.time_since_epoch());
            const bool right = off < milliseconds(500) && off > -milliseconds(500);
            if (!right) ++count.wrong_seconds;
            if (mark->telegram) ++(right ? count.right : count.wrong);
        }
        driver::dcf77::Decoder decoder;
        Count count;
    } sink(check);
    driver::PulseReader reader(sink);
    pc::NoisySignal signal(pc::Signal::Dcf77, disturbance, 20261220);
    const sys_seconds start = sys_days(2026y / March / 28) + hours(22);  // across summer time
    for (sys_seconds second = start; second < start + minutes(minute_count); second += seconds(1))
        for (const auto& sent : signal.Second(second))
            reader.OnByte(
                driver::PulseClock::time_point(sent.at.time_since_epoch() + driver::kByteDelay),
                sent.byte);
    return sink.count;
}

double Percent(int part, int whole) {
    return 100.0 * part / whole;
}

}  // namespace

int main(int argc, char** argv) {
    const int minute_count = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (minute_count < 10) {
        std::fprintf(stderr, "usage: dcf77_noise_bench [minutes per level, at least 10]\n");
        return 2;
    }
    const std::vector<pc::Disturbance> levels = {
        {0, 0, milliseconds(30)},        {0.1, 0.002, milliseconds(30)},
        {0.25, 0.005, milliseconds(30)}, {0.5, 0.01, milliseconds(30)},
        {1, 0.01, milliseconds(30)},     {2, 0.02, milliseconds(30)},
        {4, 0.02, milliseconds(30)},     {8, 0.05, milliseconds(30)},
        {16, 0.1, milliseconds(30)},
    };
    std::printf("%d minutes a level, marks jittered by up to 30 ms.\n\n", minute_count);
    std::printf(
        "| spurious pulses a second | marks lost | decoded right | decoded wrong | "
        "with /C right | with /C wrong | seconds wrong (with /C) |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const auto& level : levels) {
        const Count plain = Run(level, minute_count, false);
        const Count checked = Run(level, minute_count, true);
        std::printf("| %.2f | %.1f %% | %.1f %% | %.1f %% | %.1f %% | %.1f %% | %d (%d) |\n",
                    level.noise, 100 * level.drop, Percent(plain.right, minute_count),
                    Percent(plain.wrong, minute_count), Percent(checked.right, minute_count),
                    Percent(checked.wrong, minute_count), plain.wrong_seconds,
                    checked.wrong_seconds);
    }
}
