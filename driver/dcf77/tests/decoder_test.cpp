// The decoder against pulse streams from the simulator's encoder, with
// time stamps fed directly: no real time passes.

#include "driver/dcf77/decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "driver/pulse_reader.h"
#include "receiver_simulator/noisy_signal.h"

namespace driver::dcf77 {
namespace {

using namespace std::chrono;

sys_seconds Utc(int y, unsigned m, unsigned d, int h, int min, int s = 0) {
    return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min) + seconds(s);
}

struct Seen {
    std::vector<TimeMark> minutes;  // marks of second 0 with a telegram
    std::vector<TimeMark> marks;    // every mark with a time
};

// The simulator's bytes from `start` for `length`, as a receiver's bytes
// arriving at the host (a frame after each pulse began), read and decoded.
// The host's steady clock runs `offset` behind the simulated time.
Seen Decode(sys_seconds start, seconds length, pc::Disturbance disturbance, std::uint32_t seed,
            bool check_successive = false) {
    struct Sink final : PulseSink {
        explicit Sink(bool check) : decoder(check) {}
        void OnPulse(const Pulse& pulse) override {
            if (const auto mark = decoder.OnPulse(pulse)) {
                seen.marks.push_back(*mark);
                if (mark->telegram) seen.minutes.push_back(*mark);
            }
        }
        Decoder decoder;
        Seen seen;
    } sink(check_successive);
    PulseReader reader(sink);
    pc::NoisySignal signal(pc::Signal::Dcf77, disturbance, seed);
    for (sys_seconds second = start; second < start + length; second += seconds(1))
        for (const auto& sent : signal.Second(second))
            reader.OnByte(PulseClock::time_point(sent.at.time_since_epoch() + kByteDelay),
                          sent.byte);
    return sink.seen;
}

// The steady time stamps above are the simulated time: a mark's start
// is the UTC second it begins.
PulseClock::time_point Steady(sys_seconds utc) {
    return PulseClock::time_point(utc.time_since_epoch());
}

TEST(Decoder, ACleanSignalGivesEveryMinuteAndEverySecond) {
    const sys_seconds start = Utc(2026, 12, 20, 13, 25, 30);
    const auto seen = Decode(start, minutes(4), {}, 1);
    // 13:26 is the first minute seen whole; 13:27, 13:28 and 13:29 follow.
    ASSERT_EQ(seen.minutes.size(), 3u);
    for (std::size_t i = 0; i < seen.minutes.size(); ++i) {
        EXPECT_EQ(seen.minutes[i].utc, Utc(2026, 12, 20, 13, 27 + static_cast<int>(i)));
        EXPECT_EQ(seen.minutes[i].start, Steady(seen.minutes[i].utc));
    }
    // From the first minute on, every mark has its second.
    for (const auto& mark : seen.marks) EXPECT_EQ(mark.start, Steady(mark.utc));
    EXPECT_EQ(seen.marks.size(), 150u - 2);  // 13:27:00 to 13:29:29, none in each second 59
}

}  // namespace
}  // namespace driver::dcf77
