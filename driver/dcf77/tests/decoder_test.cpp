// The decoder against pulse streams from the simulator's encoder, with
// time stamps fed directly: no real time passes.

#include "driver/dcf77/decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/pulse_reader.h"
#include "receiver_simulator/dcf77_code.h"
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

// Bytes as a receiver's arrive at the host, a frame after each pulse
// began; their simulated times serve as the steady clock's.
Seen Feed(const std::vector<pc::SentByte>& bytes, bool check_successive = false) {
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
    for (const auto& sent : bytes)
        reader.OnByte(PulseClock::time_point(sent.at.time_since_epoch() + kByteDelay), sent.byte);
    return sink.seen;
}

// The simulator's pulses from `start` for `length`.
std::vector<pc::SentByte> Simulated(sys_seconds start, seconds length,
                                    pc::Disturbance disturbance = {}, std::uint32_t seed = 1) {
    pc::NoisySignal signal(pc::Signal::Dcf77, disturbance, seed);
    std::vector<pc::SentByte> bytes;
    for (sys_seconds second = start; second < start + length; second += seconds(1))
        for (const auto& sent : signal.Second(second)) bytes.push_back(sent);
    return bytes;
}

Seen Decode(sys_seconds start, seconds length, pc::Disturbance disturbance = {},
            std::uint32_t seed = 1, bool check_successive = false) {
    return Feed(Simulated(start, length, disturbance, seed), check_successive);
}

// The pulses of one minute sent from `at` (steady time as sys_seconds),
// carrying `bits`; with `leap`, 61 seconds with a 0 in second 59.
void AddMinute(std::vector<pc::SentByte>& bytes, sys_seconds at, const std::bitset<59>& bits,
               bool leap = false, int lost_second = -1) {
    for (int i = 0; i < (leap ? 60 : 59); ++i) {
        if (i == lost_second) continue;
        const bool one = i < 59 && bits[static_cast<std::size_t>(i)];
        bytes.push_back({at + seconds(i), one ? kLongMarkByte : kShortMarkByte});
    }
}

// The steady time stamps above are the simulated time: a mark's start
// is the UTC second it begins.
PulseClock::time_point Steady(sys_seconds utc) {
    return PulseClock::time_point(utc.time_since_epoch());
}

TEST(Decoder, ACleanSignalGivesEveryMinuteAndEverySecond) {
    const sys_seconds start = Utc(2026, 12, 20, 13, 25, 30);
    const auto seen = Decode(start, minutes(4));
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

// Every mark's second is its true one: the simulated time stamps are UTC.
void ExpectAllTrue(const Seen& seen, const char* what) {
    for (const auto& mark : seen.marks) {
        const auto off = mark.start - Steady(mark.utc);
        ASSERT_LT(abs(off), milliseconds(150))
            << what << ": " << mark.utc.time_since_epoch().count();
    }
}

TEST(Decoder, NoisePulsesLostMarksAndJitterNeverGiveAWrongTime) {
    const struct {
        pc::Disturbance disturbance;
        double decoded;  // the least share of minutes with their telegram
    } cases[] = {
        {{0, 0, milliseconds(40)}, 1.0},
        {{0.2, 0.01, milliseconds(20)}, 0.3},
        {{0.5, 0.02, milliseconds(30)}, 0.15},
        {{2, 0.05, milliseconds(50)}, 0},
    };
    const sys_seconds start = Utc(2026, 7, 1, 9, 59, 50);
    constexpr int kMinutes = 30;
    for (const auto& c : cases) {
        const std::string what = "noise " + std::to_string(c.disturbance.noise) + ", lost " +
                                 std::to_string(c.disturbance.drop);
        for (const bool check : {false, true}) {
            const auto seen =
                Decode(start, minutes(kMinutes) + seconds(11), c.disturbance, 7, check);
            ASSERT_NO_FATAL_FAILURE(ExpectAllTrue(seen, what.c_str()));
            if (!check) {
                EXPECT_GE(static_cast<double>(seen.minutes.size()), c.decoded * kMinutes) << what;
            }
        }
    }
}

TEST(Decoder, ALeapSecondLengthensTheMinute) {
    // The leap second of 2016-12-31: 23:59:60 UTC, after a minute of 61
    // seconds; the announcement is sent through the hour before it.
    const sys_seconds leap_minute = Utc(2016, 12, 31, 23, 59);
    const auto steady = [&](sys_seconds utc) {
        return utc > leap_minute + seconds(59) ? Steady(utc) + seconds(1) : Steady(utc);
    };
    for (const int lost : {-1, 25}) {  // the leap minute's own telegram intact, or lost
        std::vector<pc::SentByte> bytes;
        for (sys_seconds minute = leap_minute - minutes(3); minute <= leap_minute + minutes(1);
             minute += minutes(1)) {
            auto bits = pc::Dcf77Code(minute);
            bits[19] = minute >= Utc(2016, 12, 31, 23, 0) && minute <= leap_minute;
            const sys_seconds at = minute <= leap_minute ? minute : minute + seconds(1);
            AddMinute(bytes, at, bits, minute == leap_minute, minute == leap_minute ? lost : -1);
        }
        const auto seen = Feed(bytes);
        for (const auto& mark : seen.marks) EXPECT_EQ(mark.start, steady(mark.utc)) << lost;
        ASSERT_FALSE(seen.marks.empty());
        EXPECT_EQ(seen.marks.back().utc, Utc(2017, 1, 1, 0, 0) + seconds(58));
        // 23:59:59 is marked, 23:59:60 is not, 00:00:00 comes a second later.
        const auto at = [&](sys_seconds utc) {
            return std::count_if(seen.marks.begin(), seen.marks.end(),
                                 [&](const TimeMark& m) { return m.utc == utc; });
        };
        EXPECT_EQ(at(leap_minute + seconds(59)), 1) << lost;
        EXPECT_EQ(at(Utc(2017, 1, 1, 0, 0)), 1) << lost;
        // 23:58, 23:59 and 00:00 (or only the first two): the stream begins
        // just too late for 23:57.
        EXPECT_EQ(seen.minutes.size(), lost < 0 ? 3u : 2u);
    }
}

TEST(Decoder, ALeapSecondBitOutsideAMonthsEndIsAMisreading) {
    // Bit 19 has no parity: set in the minutes before 14:00 on a December
    // day, it must not shift the count at 14:00.
    std::vector<pc::SentByte> bytes = Simulated(Utc(2026, 12, 20, 13, 56, 50), seconds(10));
    for (int i = 0; i < 5; ++i) {
        const sys_seconds minute = Utc(2026, 12, 20, 13, 57) + minutes(i);
        auto bits = pc::Dcf77Code(minute);
        bits[19] = i < 3;
        // Lose a mark in the telegrams after 14:00 so only the count goes on.
        AddMinute(bytes, minute, bits, false, i >= 3 ? 30 : -1);
    }
    const auto seen = Feed(bytes);
    ASSERT_NO_FATAL_FAILURE(ExpectAllTrue(seen, "misread leap bit"));
    EXPECT_EQ(seen.marks.back().utc, Utc(2026, 12, 20, 14, 1, 58));
}

// A valid telegram with the wrong hour: a later one is refused when it
// disagrees with the count; a first one only with the plausibility check.
TEST(Decoder, ATelegramThatDisagreesWithTheCountIsNotUsed) {
    const sys_seconds first = Utc(2026, 12, 20, 13, 25);
    const auto at = [](int h, int min) { return Utc(2026, 12, 20, h, min); };
    const struct {
        int wrong;  // which of the five telegrams
        bool check;
        std::vector<sys_seconds> minutes;
    } cases[] = {
        {2, false, {at(13, 26), at(13, 27), at(13, 29), at(13, 30)}},
        {2, true, {at(13, 27), at(13, 30)}},
        {0, false, {at(15, 26), at(13, 28), at(13, 29), at(13, 30)}},
        {0, true, {at(13, 28), at(13, 29), at(13, 30)}},
    };
    for (const auto& c : cases) {
        std::vector<pc::SentByte> bytes = Simulated(first - seconds(10), seconds(10));
        for (int i = 0; i < 5; ++i) {
            const sys_seconds minute = first + minutes(i);
            AddMinute(bytes, minute, pc::Dcf77Code(i == c.wrong ? minute + hours(2) : minute));
        }
        bytes.push_back({first + minutes(5), kShortMarkByte});
        const auto seen = Feed(bytes, c.check);
        std::vector<sys_seconds> decoded;
        for (const auto& mark : seen.minutes) decoded.push_back(mark.utc);
        EXPECT_EQ(decoded, c.minutes) << c.wrong << " " << c.check;
        if (c.check) {
            ASSERT_NO_FATAL_FAILURE(ExpectAllTrue(seen, "checked"));
        }
    }
}

TEST(Decoder, AfterAPauseTheRhythmIsFoundAgain) {
    std::vector<pc::SentByte> bytes = Simulated(Utc(2026, 12, 20, 13, 25, 50), minutes(2));
    const auto after = Simulated(Utc(2026, 12, 20, 13, 28, 0), minutes(2) + seconds(1));
    // 10 s later than the count would have it: a receiver that lost its power.
    for (auto sent : after) bytes.push_back({sent.at + seconds(10), sent.byte});
    const auto seen = Feed(bytes);
    // Each part begins just too late for its first minute.
    ASSERT_EQ(seen.minutes.size(), 2u);
    EXPECT_EQ(seen.minutes[0].utc, Utc(2026, 12, 20, 13, 27));
    EXPECT_EQ(seen.minutes[1].utc, Utc(2026, 12, 20, 13, 30));
    EXPECT_EQ(seen.minutes[1].start, Steady(seen.minutes[1].utc) + seconds(10));
    EXPECT_FALSE(std::any_of(seen.marks.begin(), seen.marks.end(), [](const TimeMark& m) {
        return m.utc > Utc(2026, 12, 20, 13, 27, 58) && m.utc < Utc(2026, 12, 20, 13, 30);
    })) << "no count across the pause";
}

}  // namespace
}  // namespace driver::dcf77
