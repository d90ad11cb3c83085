#include <gtest/gtest.h>

#include <vector>

#include "driver/pulse_reader.h"
#include "driver/receiver_check.h"

namespace driver {
namespace {

using std::chrono::milliseconds;

PulseClock::time_point At(int ms) {
    return PulseClock::time_point(milliseconds(ms));
}

struct Recorder final : PulseSink {
    void OnPulse(const Pulse& pulse) override { pulses.push_back(pulse); }
    std::vector<Pulse> pulses;
};

TEST(PulseReader, BytesAreMarksWithTheirLength) {
    Recorder seen;
    PulseReader reader(seen);
    reader.OnByte(At(1000), 0xF0);
    reader.OnByte(At(2000), 0x00);
    reader.OnByte(At(3000), 'x');
    ASSERT_EQ(seen.pulses.size(), 3u);
    // A byte at 50 baud is complete 9.5 bit times after its mark began.
    EXPECT_EQ(seen.pulses[0].start, At(1000 - 190));
    EXPECT_EQ(seen.pulses[0].width, milliseconds(100));
    EXPECT_EQ(seen.pulses[1].width, milliseconds(200));
    EXPECT_EQ(seen.pulses[2].start, At(3000 - 190));
    EXPECT_EQ(seen.pulses[2].width, milliseconds(80));  // start bit and 3 low bits
}

// A mark is the short phase of a line, whichever level the receiver gives it.
TEST(PulseReader, ModemLinesGiveTheShortPhasesOfEachLine) {
    Recorder seen;
    PulseReader reader(seen);
    reader.OnLines(At(0), line::kCts);  // the starting state: no pulse
    reader.OnLines(At(1000), line::kCts | line::kDcd);
    reader.OnLines(At(1100), line::kCts);                // DCD: 100 ms high
    reader.OnLines(At(2000), 0);                         // CTS high for 2 s: no pulse
    reader.OnLines(At(2200), line::kCts);                // CTS: 200 ms low
    reader.OnLines(At(3000), line::kCts | line::kRi);    // RI goes up...
    reader.OnLines(At(3800), line::kCts);                // ... for 800 ms: the long phase
    reader.OnLines(At(3900), line::kCts | 0x10 | 0x20);  // other bits are not lines
    ASSERT_EQ(seen.pulses.size(), 2u);
    EXPECT_EQ(seen.pulses[0].start, At(1000));
    EXPECT_EQ(seen.pulses[0].width, milliseconds(100));
    EXPECT_EQ(seen.pulses[1].start, At(2000));
    EXPECT_EQ(seen.pulses[1].width, milliseconds(200));
}

// A receiver set by the host to one line and level, or to bytes alone.
TEST(PulseReader, TheChosenSignalAlone) {
    const struct {
        const char* what;
        ReceiverSignal signal;
        std::vector<int> starts;  // ms
    } cases[] = {
        {"any line, either level, and bytes", {}, {1000, 2000, 2810}},
        {"DCD", {line::kDcd, ReceiverSignal::Level::Either, false}, {1000}},
        {"CTS while off", {line::kCts, ReceiverSignal::Level::Inactive, false}, {2000}},
        {"CTS while on: its long phase is no mark",
         {line::kCts, ReceiverSignal::Level::Active, false},
         {}},
        {"bytes", {0, ReceiverSignal::Level::Either, true}, {2810}},
    };
    for (const auto& c : cases) {
        Recorder seen;
        PulseReader reader(seen, c.signal);
        reader.OnLines(At(0), line::kCts);
        reader.OnLines(At(1000), line::kCts | line::kDcd);
        reader.OnLines(At(1100), line::kCts);  // DCD: 100 ms on
        reader.OnLines(At(2000), 0);
        reader.OnLines(At(2200), line::kCts);  // CTS: 200 ms off
        reader.OnByte(At(3000), 0xF0);
        std::vector<int> starts;
        for (const auto& pulse : seen.pulses)
            starts.push_back(static_cast<int>(
                std::chrono::duration_cast<milliseconds>(pulse.start.time_since_epoch()).count()));
        EXPECT_EQ(starts, c.starts) << c.what;
    }
}

TEST(ReceiverCheck, AnswersOnMarksOneOrTwoSecondsApart) {
    const struct {
        const char* what;
        std::vector<int> starts;  // ms
        bool answered;
    } cases[] = {
        {"nothing", {}, false},
        {"one mark", {1000}, false},
        {"one second", {1000, 2000}, true},
        {"a little late", {1000, 2190}, true},
        {"a little early", {1000, 1810}, true},
        {"across the minute mark", {58000, 60000}, true},
        {"too far apart", {1000, 2300}, false},
        {"between one and two", {1000, 2500}, false},
        {"three seconds", {1000, 4000}, false},
        {"a burst left over, then marks", {0, 1, 2, 3, 1000, 2000}, true},
        {"a burst left over, one mark", {0, 1, 2, 3, 1000}, true},
        {"a flood of bytes", {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100}, false},
        {"two lines moving together", {1000, 1003, 2001, 2004}, true},
        {"noise at 300 ms", {0, 300, 600, 900, 1200, 1500, 1800, 2100}, false},
    };
    for (const auto& c : cases) {
        ReceiverCheck check;
        for (const int start : c.starts) check.OnPulse({At(start), milliseconds(100)});
        EXPECT_EQ(check.answered(), c.answered) << c.what;
    }
}

}  // namespace
}  // namespace driver
