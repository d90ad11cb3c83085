/*
 * Checks the byte-wise signal over one minute, undisturbed and with each disturbance, and the
 * timeline that maps simulated time to the host's. Both start from the same fixed minute, so the
 * expected values can be worked out by hand.
 */
#include "receiver_simulator/noisy_signal.h"

#include <gtest/gtest.h>

#include "receiver_simulator/timeline.h"

namespace pc {
namespace {

using namespace std::chrono;

const sys_seconds kMinute = sys_days(2026y / December / 20) + hours(13) + minutes(26);

// One signal serves all 60 seconds in order, so its random state carries over from second to
// second.
std::vector<SentByte> Minute(Disturbance disturbance, std::uint32_t seed) {
    NoisySignal signal(Signal::Dcf77, disturbance, seed);
    std::vector<SentByte> bytes;
    for (int s = 0; s < 60; ++s)
        for (const auto& sent : signal.Second(kMinute + seconds(s))) bytes.push_back(sent);
    return bytes;
}

TEST(NoisySignal, DisturbancesAsAskedAndRepeatableBySeed) {
    const auto clean = Minute({}, 1);
    ASSERT_EQ(clean.size(), 59u);  // no mark in second 59
    for (std::size_t s = 0; s < clean.size(); ++s) {
        EXPECT_EQ(clean[s].at, kMinute + seconds(s));
        EXPECT_EQ(clean[s].byte, MarkByte(Signal::Dcf77, kMinute + seconds(s)));
    }
    EXPECT_TRUE(Minute({0, 1, milliseconds(0)}, 1).empty()) << "every mark lost";
    const auto noisy = Minute({3, 0, milliseconds(0)}, 1);
    // A whole rate leaves no fraction to draw for: 3 a second gives 180, and 239 bytes with the 59
    // marks.
    EXPECT_GT(noisy.size(), 59u + 120) << "about 180 spurious pulses";
    EXPECT_LT(noisy.size(), 59u + 240);
    for (const auto& sent : Minute({0, 0, milliseconds(30)}, 2)) {
        // Adding half a second before rounding down finds the nearest second: a mark at 4.970 s
        // becomes 5.470, then 5, and is 30 ms early.
        const auto off = sent.at - floor<seconds>(sent.at + milliseconds(500));
        EXPECT_LE(abs(off), milliseconds(30));
    }
    const auto again = Minute({3, 0.1, milliseconds(30)}, 5);
    const auto same = Minute({3, 0.1, milliseconds(30)}, 5);
    ASSERT_EQ(again.size(), same.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].at, same[i].at);
        EXPECT_EQ(again[i].byte, same[i].byte);
    }
}

TEST(Timeline, FastForTwoWholeMinutesThenAtTheHostsPace) {
    const SimulatedTime start = kMinute + seconds(48);  // 13:26:48
    const HostTime host(seconds(1000));
    const Timeline fast(start, host, 8);
    // 12 s to 13:27:00, two minutes up to 13:29:00: 132 s at 8 times, 16.5 s.
    EXPECT_EQ(fast.HostAt(start + seconds(8)), host + seconds(1));
    EXPECT_EQ(fast.HostAt(kMinute + minutes(3)), host + milliseconds(16500));
    // Past the fast stretch, 5 simulated seconds take 5 host seconds: 16.5 + 5 = 21.5 s.
    EXPECT_EQ(fast.HostAt(kMinute + minutes(3) + seconds(5)), host + milliseconds(21500));
    // The offset is the lead that remains once the fast stretch is over.
    EXPECT_EQ(fast.Offset(), kMinute + minutes(3) - (host + milliseconds(16500)));
    const Timeline plain(start, host, 1);
    EXPECT_EQ(plain.HostAt(start + seconds(100)), host + seconds(100));
    // At speed 1 no lead is gained, so only the difference between the two starts remains.
    EXPECT_EQ(plain.Offset(), start - host);
}

}  // namespace
}  // namespace pc
