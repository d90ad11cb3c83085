#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "driver/core/pulse_reader.h"
#include "driver/core/receiver_check.h"
#include "driver/tests/clean_receiver.h"

namespace driver {
namespace {

using std::chrono::milliseconds;
using testing::At;
using testing::LineEvent;

struct Recorder final : PulseSink {
    void OnPulse(const Pulse& pulse) override { pulses.push_back(pulse); }
    std::vector<Pulse> pulses;
};

int Ms(PulseClock::time_point at) {
    return static_cast<int>(
        std::chrono::duration_cast<milliseconds>(at.time_since_epoch()).count());
}

// Pulses as {start, width} in ms, for comparing.
std::vector<std::pair<int, int>> Seen(const Recorder& recorder) {
    std::vector<std::pair<int, int>> seen;
    for (const auto& p : recorder.pulses)
        seen.emplace_back(Ms(p.start), static_cast<int>(p.width / milliseconds(1)));
    return seen;
}

// The bytes a receiver's 0-pulses and 1-pulses arrive as, 20 ms a bit.
TEST(PulseReader, BytesAreMarksWithTheirLength) {
    const struct {
        std::uint8_t byte;
        int width;  // ms
    } cases[] = {
        {0xF8, 80},  {0xF0, 100}, {0xE0, 120}, {0xC0, 140},  // 0-pulses of 80 to 140 ms
        {0x80, 160}, {0x00, 200},                            // 1-pulses
        {0xFF, 20},  {0xFE, 40},  {0xFC, 60},                // spikes: the start bit and a few
        {0x78, 80},  {0xF4, 60},  {0x01, 20},                // the lowest 1 ends the mark
    };
    for (const auto& c : cases) {
        Recorder seen;
        PulseReader reader(seen);
        reader.OnByte(At(5000), c.byte);
        ASSERT_EQ(seen.pulses.size(), 1u);
        // A byte at 50 baud is complete 9.5 bit times after its mark began.
        EXPECT_EQ(seen.pulses[0].start, At(5000 - 190)) << int(c.byte);
        EXPECT_EQ(seen.pulses[0].width, milliseconds(c.width)) << int(c.byte);
    }
}

// Every mark length, through the UART's sampling and back: within half a
// bit of the truth; a mark past the last data bit (170 ms) is a 1-pulse's
// whole frame.
TEST(PulseReader, AByteTellsItsMarkWithinHalfABit) {
    for (int ms = 11; ms <= 170; ++ms) {
        if (ms % 20 == 10) continue;  // right at a sample: either bit
        const auto width = MarkLengthOfByte(static_cast<std::uint8_t>(testing::ByteForMark(ms)));
        EXPECT_LE(std::abs(width.count() - ms), 10) << ms << " ms";
    }
    for (const int ms : {171, 189, 190, 200, 260, 400})
        EXPECT_EQ(MarkLengthOfByte(static_cast<std::uint8_t>(testing::ByteForMark(ms))),
                  milliseconds(200))
            << ms << " ms";
}

// Opened at every moment of a second, the phase already running at the
// opening is never a pulse, whatever its level; the marks after it are.
TEST(PulseReader, TheOpeningIsNoChange) {
    const std::vector<testing::Mark> marks = {{0, 100}, {1000, 200}, {2000, 100}, {3000, 100}};
    for (const bool mark_active : {true, false}) {
        const auto events = testing::OnModemLine(marks, line::kDcd, mark_active);
        for (int open = -990; open < 1000; open += 10) {
            Recorder seen;
            PulseReader reader(seen);
            const bool in_mark = (open >= 0 && open < 100);
            reader.OnLines(At(open), (in_mark == mark_active) ? line::kDcd : 0);
            for (const auto& e : events)
                if (e.at > At(open)) reader.OnLines(e.at, e.value);
            std::vector<std::pair<int, int>> expected;
            for (const auto& m : marks)
                if (m.start > open) expected.emplace_back(m.start, m.width);
            // Pulses that began before the opening are not known.
            EXPECT_EQ(Seen(seen), expected)
                << "opened at " << open << ", mark " << (mark_active ? "on" : "off");
        }
    }
}

// A spike in the long phase splits it into halves shorter than half a
// second: they are of the long phase's level, no marks.
TEST(PulseReader, TheMarkLevelIsTheShorterShare) {
    for (const bool mark_active : {true, false}) {
        std::vector<testing::Mark> marks;
        for (int s = 0; s < 12; ++s) {
            marks.push_back({s * 1000, s % 3 ? 100 : 200});
            if (s % 2) marks.push_back({s * 1000 + 450, 20});  // a spike 350 ms after a mark
        }
        Recorder seen;
        PulseReader reader(seen);
        reader.OnLines(At(-500), mark_active ? 0 : line::kCts);
        for (const auto& e : testing::OnModemLine(marks, line::kCts, mark_active))
            reader.OnLines(e.at, e.value);
        std::vector<std::pair<int, int>> expected;
        for (const auto& m : marks) expected.emplace_back(m.start, m.width);
        EXPECT_EQ(Seen(seen), expected) << (mark_active ? "on" : "off");
    }
}

// A poor receiver: spurious pulses of any length in the pauses, one to
// three a second. Every pulse the reader gives is of the mark level (the
// marks and the spurious ones), never a piece of a pause.
TEST(PulseReader, SpuriousPulsesDoNotTurnTheLevel) {
    std::mt19937 random(7);
    const struct {
        int per_second;
        int longest;  // ms
    } levels[] = {{1, 400}, {2, 200}, {3, 120}};
    for (const auto& level : levels)
        for (const bool mark_active : {true, false}) {
            std::vector<testing::Mark> pulses;
            for (int s = 0; s < 60; ++s) {
                const int mark = s % 3 ? 100 : 200;
                pulses.push_back({s * 1000, mark});
                // Spurious pulses in the pause, 30 ms clear of each other and of the marks.
                int from = s * 1000 + mark + 30;
                for (int k = 0; k < level.per_second; ++k) {
                    const int room = s * 1000 + 1000 - 30 - from;
                    const int width = 10 + int(random() % unsigned(level.longest - 10));
                    const int slack = room / (level.per_second - k) - width - 30;
                    if (slack <= 0) break;
                    const int start = from + int(random() % unsigned(slack));
                    pulses.push_back({start, width});
                    from = start + width + 30;
                }
            }
            Recorder seen;
            PulseReader reader(seen, {line::kRi, ReceiverSignal::Level::Either, false});
            reader.OnLines(At(-300), mark_active ? 0 : line::kRi);
            for (const auto& e : testing::OnModemLine(pulses, line::kRi, mark_active))
                reader.OnLines(e.at, e.value);
            std::vector<std::pair<int, int>> expected;
            for (const auto& p : pulses) expected.emplace_back(p.start, p.width);
            EXPECT_EQ(Seen(seen), expected)
                << level.per_second << " a second up to " << level.longest << " ms, mark "
                << (mark_active ? "on" : "off");
        }
}

// A mark that noise joined into one long pulse is still a pulse: dropping
// it would lose 1-pulses (longer already) more often than 0-pulses.
TEST(PulseReader, AMarkThatNoiseLengthenedIsKept) {
    const std::vector<testing::Mark> marks = {{0, 200},    {1000, 600}, {2000, 100},
                                              {3000, 700}, {4000, 100}, {5000, 200}};
    Recorder seen;
    PulseReader reader(seen, {line::kDcd, ReceiverSignal::Level::Active, false});
    reader.OnLines(At(-500), 0);
    for (const auto& e : testing::OnModemLine(marks, line::kDcd, true))
        reader.OnLines(e.at, e.value);
    std::vector<std::pair<int, int>> expected;
    for (const auto& m : marks) expected.emplace_back(m.start, m.width);
    EXPECT_EQ(Seen(seen), expected);
}

// A receiver whose line, with long spurious pulses in every pause, is at
// the mark level most of the time: the marks are still told by where in
// the second they begin (one place), not the pauses (where marks of either
// length end).
TEST(PulseReader, TheMarkLevelKeepsTheSecondUnderHeavyNoise) {
    std::mt19937 random(3);
    for (const bool mark_active : {true, false}) {
        std::vector<testing::Mark> pulses;
        for (int s = 0; s < 60; ++s) {
            const int mark = s % 3 ? 100 : 200;
            pulses.push_back({s * 1000, mark});
            // 550 ms of noise somewhere in the pause, 40 ms clear of the marks.
            pulses.push_back(
                {s * 1000 + mark + 40 + int(random() % unsigned(900 - mark - 590)), 550});
        }
        Recorder seen;
        PulseReader reader(seen, {line::kCts, ReceiverSignal::Level::Either, false});
        reader.OnLines(At(-500), mark_active ? 0 : line::kCts);
        for (const auto& e : testing::OnModemLine(pulses, line::kCts, mark_active))
            reader.OnLines(e.at, e.value);
        const auto given = Seen(seen);
        for (int s = 40; s < 60; ++s) {
            const std::pair<int, int> mark{s * 1000, s % 3 ? 100 : 200};
            EXPECT_NE(std::find(given.begin(), given.end(), mark), given.end())
                << "the mark of second " << s << ", mark " << (mark_active ? "on" : "off");
            for (const auto& [start, width] : given)
                EXPECT_NE(start, mark.first + mark.second) << "a pause given as a pulse";
        }
    }
}

// Of several lines moving, the one whose marks stand alone a second (or
// two) apart is heard: not a line with a pulse every 330 ms (which are a
// second apart too, three at a time), not a copy of the marks a little
// later, not a line switched on once.
TEST(PulseReader, OfSeveralLinesTheOneWithTheMarks) {
    struct Change {
        int at;
        unsigned line;
        bool on;
    };
    std::vector<Change> changes;
    std::vector<std::pair<int, int>> expected;
    for (int s = 0; s < 10; ++s) {
        const int start = s * 1000 + 37, width = s % 2 ? 200 : 100;
        expected.emplace_back(start, width);
        changes.push_back({start, line::kDsr, false});  // DSR is off during a mark
        changes.push_back({start + width, line::kDsr, true});
        changes.push_back({start + 5, line::kDcd, false});  // DCD copies it
        changes.push_back({start + width + 5, line::kDcd, true});
    }
    for (int t = 0; t < 10'000; t += 330) {
        changes.push_back({t, line::kCts, true});
        changes.push_back({t + 60, line::kCts, false});
    }
    changes.push_back({2500, line::kRi, true});
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return a.at < b.at; });
    Recorder seen;
    PulseReader reader(seen);
    unsigned state = line::kDsr | line::kDcd;
    reader.OnLines(At(-1), state);
    for (const auto& c : changes) {
        state = c.on ? (state | c.line) : (state & ~c.line);
        reader.OnLines(At(c.at), state);
    }
    EXPECT_EQ(Seen(seen), expected);
}

// A receiver set by the host to one line and level, or to bytes alone.
TEST(PulseReader, TheChosenSignalAlone) {
    using Level = ReceiverSignal::Level;
    const struct {
        const char* what;
        ReceiverSignal signal;
        std::vector<int> starts;  // ms
    } cases[] = {
        {"any line, either level, and bytes: the first line with marks",
         {},
         {0, 1000, 2000, 3000, 4810}},
        {"DCD", {line::kDcd, Level::Either, false}, {0, 1000, 2000, 3000}},
        {"CTS", {line::kCts, Level::Either, false}, {500, 1500, 2500, 3500}},
        {"CTS while off", {line::kCts, Level::Inactive, false}, {500, 1500, 2500, 3500}},
        {"CTS while on: its long phases are no marks", {line::kCts, Level::Active, false}, {}},
        {"DSR, which does not move", {line::kDsr, Level::Either, false}, {}},
        {"bytes", {0, Level::Either, true}, {4810}},
    };
    for (const auto& c : cases) {
        Recorder seen;
        PulseReader reader(seen, c.signal);
        reader.OnLines(At(-500), line::kCts);
        for (int s = 0; s < 4; ++s) {
            reader.OnLines(At(s * 1000), line::kCts | line::kDcd);
            reader.OnLines(At(s * 1000 + 100), line::kCts);  // DCD: 100 ms on
            reader.OnLines(At(s * 1000 + 500), 0);
            reader.OnLines(At(s * 1000 + 700), line::kCts);  // CTS: 200 ms off
        }
        reader.OnByte(At(5000), 0xF0);
        std::vector<int> starts;
        for (const auto& pulse : seen.pulses) starts.push_back(Ms(pulse.start));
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
