#include "receiver_simulator/receiver_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace pc {
namespace {

using namespace std::chrono;

sys_seconds Utc(int y, unsigned m, unsigned d, int h, int min) {
    return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min);
}

struct Pulse {
    LineTime start;
    microseconds width;
};

// The pulses of a line, checking that its edges alternate, beginning with
// a mark, at rising moments.
std::vector<Pulse> Pulses(const std::vector<LineEdge>& edges) {
    std::vector<Pulse> pulses;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        EXPECT_EQ(edges[i].mark, i % 2 == 0) << "edge " << i;
        if (i > 0) {
            EXPECT_LT(edges[i - 1].at, edges[i].at) << "edge " << i;
        }
        if (i % 2 == 1) pulses.push_back({edges[i - 1].at, edges[i].at - edges[i - 1].at});
    }
    return pulses;
}

std::vector<LineEdge> Line(Signal signal, const LineDisturbance& disturbance, LineTime start,
                           LineTime end, std::uint32_t seed = 7) {
    ReceiverLine line(signal, disturbance, start, seed);
    std::vector<LineEdge> edges;
    line.EdgesUntil(end, edges);
    return edges;
}

// Each second of the minute as the line shows it: '0' a 100 ms mark at its
// start, '1' a 200 ms one, '-' nothing, '?' anything else.
std::string Seconds(const std::vector<LineEdge>& edges, sys_seconds minute) {
    std::string text(60, '-');
    for (const auto& pulse : Pulses(edges)) {
        const auto in_minute = floor<seconds>(pulse.start) - minute;
        if (in_minute < seconds(0) || in_minute >= minutes(1)) continue;
        char& c = text[static_cast<std::size_t>(in_minute.count())];
        const bool at_start = pulse.start == floor<seconds>(pulse.start);
        c = c != '-' || !at_start              ? '?'
            : pulse.width == milliseconds(100) ? '0'
            : pulse.width == milliseconds(200) ? '1'
                                               : '?';
    }
    return text;
}

std::string Plain(std::string_view grouped) {
    std::string bits;
    for (const char c : grouped)
        if (c != ' ') bits += c;
    return bits;
}

TEST(ReceiverLine, ACleanLineSendsTheTelegramsMarkByMark) {
    // Written out from the DCF77 format: bits 0-15 are 0; then announcement,
    // CEST, CET, leap second, start of time; minute, parity; hour, parity;
    // day, weekday, month, year, parity; BCD least significant bit first.
    // Second 59 has no mark.
    const struct {
        const char* what;
        sys_seconds minute;
        const char* tail;  // bits 16-58
    } cases[] = {
        {"00:21 CET on Sunday 2027-01-03", Utc(2027, 1, 2, 23, 20),
         "00101 1000010 0 000000 0 110000 111 10000 11100100 0"},
        {"14:35 CEST on Tuesday 2031-07-15", Utc(2031, 7, 15, 12, 34),
         "01001 1010110 0 001010 0 101010 010 11100 10001100 0"},
        {"11:01 CET on the leap day, Tuesday 2000-02-29", Utc(2000, 2, 29, 10, 0),
         "00101 1000000 1 100010 0 100101 010 01000 00000000 1"},
        {"23:59 CET on Thursday 2099-12-31", Utc(2099, 12, 31, 22, 58),
         "00101 1001101 0 110001 1 100011 001 01001 10011001 0"},
    };
    for (const auto& c : cases) {
        // From a moment within the second before, so the line has to find the
        // second's start itself.
        const auto edges =
            Line(Signal::Dcf77, {}, c.minute - milliseconds(700), c.minute + minutes(1));
        EXPECT_EQ(Seconds(edges, c.minute), std::string(16, '0') + Plain(c.tail) + "-") << c.what;
    }
}

TEST(ReceiverLine, MarkLengthsAreScaled) {
    const sys_seconds minute = Utc(2027, 1, 2, 23, 20);  // second 17 a 0, second 18 a 1
    const struct {
        double scale;
        milliseconds zero, one;
    } cases[] = {{0.7, milliseconds(70), milliseconds(140)},
                 {0.8, milliseconds(80), milliseconds(160)},
                 {1.3, milliseconds(130), milliseconds(260)},
                 {1.4, milliseconds(140), milliseconds(280)}};
    for (const auto& c : cases) {
        LineDisturbance scaled;
        scaled.length_scale = c.scale;
        const auto pulses =
            Pulses(Line(Signal::Dcf77, scaled, minute + seconds(17), minute + seconds(19)));
        ASSERT_EQ(pulses.size(), 2u) << c.scale;
        EXPECT_EQ(pulses[0].start, minute + seconds(17));
        EXPECT_EQ(pulses[0].width, c.zero) << c.scale;
        EXPECT_EQ(pulses[1].start, minute + seconds(18));
        EXPECT_EQ(pulses[1].width, c.one) << c.scale;
    }
}

TEST(ReceiverLine, EachEdgeOfAMarkMovesOnItsOwn) {
    LineDisturbance jittered;
    jittered.edge_jitter = milliseconds(40);
    const sys_seconds start = Utc(2030, 5, 1, 8, 0);
    const int count = 4000;
    const auto pulses = Pulses(Line(Signal::Pulses, jittered, start, start + seconds(count)));
    ASSERT_EQ(pulses.size(), static_cast<std::size_t>(count));
    double lead_sum = 0, trail_sum = 0, product = 0, lead_square = 0, trail_square = 0;
    microseconds shortest = seconds(1), longest{0};
    for (const auto& pulse : pulses) {
        const auto second = round<seconds>(pulse.start);
        const double lead = duration<double, std::milli>(pulse.start - second).count();
        const double trail =
            duration<double, std::milli>(pulse.start + pulse.width - second - milliseconds(100))
                .count();
        ASSERT_LE(std::abs(lead), 40.0);
        ASSERT_LE(std::abs(trail), 40.0);
        lead_sum += lead;
        trail_sum += trail;
        product += lead * trail;
        lead_square += lead * lead;
        trail_square += trail * trail;
        shortest = std::min(shortest, pulse.width);
        longest = std::max(longest, pulse.width);
    }
    // A whole pulse moved would keep its 100 ms.
    EXPECT_LT(shortest, milliseconds(30));
    EXPECT_GT(longest, milliseconds(170));
    // Uniform in +-40 ms: mean 0, variance 40^2/3; the two edges uncorrelated.
    const double n = count;
    EXPECT_NEAR(lead_sum / n, 0, 2);
    EXPECT_NEAR(trail_sum / n, 0, 2);
    EXPECT_NEAR(lead_square / n, 1600.0 / 3, 40);
    const double correlation = (product / n - lead_sum / n * trail_sum / n) /
                               std::sqrt(lead_square / n * trail_square / n);
    EXPECT_LT(std::abs(correlation), 0.1);
}

TEST(ReceiverLine, EdgesMovedPastEachOtherLeaveNoPulse) {
    // 30 ms marks moved by up to 40 ms each: the trailing edge is at times
    // before the leading one.
    LineDisturbance d;
    d.length_scale = 0.3;
    d.edge_jitter = milliseconds(40);
    const sys_seconds start = Utc(2030, 5, 1, 8, 0);
    const auto pulses = Pulses(Line(Signal::Pulses, d, start, start + seconds(2000)));
    EXPECT_LT(pulses.size(), 2000u);
    EXPECT_GT(pulses.size(), 1000u);
    for (const auto& pulse : pulses) EXPECT_GT(pulse.width, microseconds(0));
}

TEST(ReceiverLine, ALostMarkLeavesItsSecondIdle) {
    const sys_seconds start = Utc(2030, 5, 1, 8, 0);
    const int count = 5000;
    LineDisturbance d;
    d.lost = 0.2;
    const auto pulses = Pulses(Line(Signal::Pulses, d, start, start + seconds(count)));
    // Every pulse is a whole mark at its second's start; the rest are idle.
    for (const auto& pulse : pulses) {
        EXPECT_EQ(pulse.start, floor<seconds>(pulse.start));
        EXPECT_EQ(pulse.width, milliseconds(100));
    }
    // 1000 lost on average, 28 the standard deviation.
    const auto lost = count - static_cast<int>(pulses.size());
    EXPECT_GT(lost, 880);
    EXPECT_LT(lost, 1120);

    d.lost = 1;
    EXPECT_TRUE(Line(Signal::Pulses, d, start, start + seconds(100)).empty());
}

TEST(ReceiverLine, SpuriousPulsesComeAsThePoissonRateAndLengthsSay) {
    // No marks, and so few pulses that they seldom overlap.
    LineDisturbance d;
    d.lost = 1;
    d.spurious = 0.05;
    const sys_seconds start = Utc(2030, 5, 1, 8, 0);
    const auto pulses = Pulses(Line(Signal::Pulses, d, start, start + seconds(20000)));
    // 1000 on average, 32 the standard deviation.
    EXPECT_GT(pulses.size(), 870u);
    EXPECT_LT(pulses.size(), 1130u);
    double sum = 0;
    int alone = 0;
    for (const auto& pulse : pulses) {
        EXPECT_GE(pulse.width, milliseconds(5));
        if (pulse.width <= milliseconds(400)) {
            sum += duration<double, std::milli>(pulse.width).count();
            ++alone;
        }
    }
    EXPECT_GT(alone, 0.97 * static_cast<double>(pulses.size()));
    EXPECT_NEAR(sum / alone, 202.5, 10);  // uniform 5-400 ms
}

TEST(ReceiverLine, SpuriousPulsesMergeWithTheMarks) {
    LineDisturbance d;
    d.spurious = 1;
    const sys_seconds start = Utc(2030, 5, 1, 8, 0);
    const int count = 4000;
    const auto edges = Line(Signal::Pulses, d, start, start + seconds(count));
    const auto pulses = Pulses(edges);
    // Every mark is whole inside a pulse of the line: the line is on while a
    // mark or a spurious pulse is on.
    std::size_t next = 0;
    microseconds on{0};
    for (int s = 0; s < count; ++s) {
        const LineTime mark = start + seconds(s);
        while (next < pulses.size() && pulses[next].start + pulses[next].width <= mark) ++next;
        ASSERT_LT(next, pulses.size());
        EXPECT_LE(pulses[next].start, mark) << s;
        EXPECT_GE(pulses[next].start + pulses[next].width, mark + milliseconds(100)) << s;
    }
    for (const auto& pulse : pulses) on += pulse.width;
    // Outside the marks, a moment is on when a pulse began in the length
    // before it: 1 - exp(-rate * mean length), 0.183 at 1/s and 202.5 ms.
    const double share = duration<double>(on).count() / count;
    EXPECT_NEAR(share, 0.1 + 0.9 * (1 - std::exp(-0.2025)), 0.015);
    // Fewer pulses than marks and spurious ones: some have merged.
    EXPECT_LT(pulses.size(), static_cast<std::size_t>(count) * 2 * 95 / 100);
}

TEST(ReceiverLine, TheGapShowsNothing) {
    LineDisturbance d;
    d.spurious = 2;
    d.gap = seconds(120);
    d.gap_within = seconds(780);
    const sys_seconds start = Utc(2030, 5, 1, 8, 0);
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        ReceiverLine line(Signal::Dcf77, d, start, seed);
        std::vector<LineEdge> edges;
        line.EdgesUntil(start + minutes(15), edges);
        const LineTime gap = line.gap_start();
        EXPECT_GE(gap, LineTime(start));
        EXPECT_LE(gap, start + seconds(780));
        bool before = false, after = false;
        for (const auto& edge : edges) {
            if (edge.at < gap) before = true;
            if (edge.at > gap + seconds(120)) after = true;
            if (edge.at > gap && edge.at < gap + seconds(120)) ADD_FAILURE() << "seed " << seed;
        }
        // Idle through it, and marks on both sides (at least 2 s before it or after it).
        const auto last = std::find_if(edges.rbegin(), edges.rend(),
                                       [&](const LineEdge& e) { return e.at <= gap; });
        if (last != edges.rend()) {
            EXPECT_FALSE(last->mark) << "seed " << seed;
        }
        EXPECT_TRUE(before || gap < start + seconds(2)) << "seed " << seed;
        EXPECT_TRUE(after || gap > start + seconds(778)) << "seed " << seed;
    }
}

TEST(ReceiverLine, InPiecesAsInOneAndTheSameFromTheSameSeed) {
    LineDisturbance d;
    d.lost = 0.1;
    d.edge_jitter = milliseconds(60);
    d.length_scale = 1.2;
    d.spurious = 3;
    d.spurious_longest = milliseconds(1500);
    d.gap = seconds(20);
    d.gap_within = seconds(200);
    const LineTime start = Utc(2044, 2, 29, 23, 58) + microseconds(123'456);
    const LineTime end = start + minutes(5);
    const auto whole = Line(Signal::Dcf77, d, start, end, 99);
    ASSERT_GT(whole.size(), 150u);  // much of it covered by long spurious pulses
    EXPECT_EQ(Line(Signal::Dcf77, d, start, end, 99), whole);
    EXPECT_NE(Line(Signal::Dcf77, d, start, end, 100), whole);

    ReceiverLine line(Signal::Dcf77, d, start, 99);
    std::vector<LineEdge> pieces;
    std::mt19937 steps(5);
    for (LineTime until = start; until < end;) {
        until = std::min(end, until + microseconds(steps() % 1'500'000));
        const auto before = pieces.size();
        line.EdgesUntil(until, pieces);
        for (auto i = before; i < pieces.size(); ++i) EXPECT_LT(pieces[i].at, until);
    }
    EXPECT_EQ(pieces, whole);
}

TEST(ReceiverLine, DisturbancesOutsideTheModelAreRefused) {
    const auto with = [](auto change) {
        LineDisturbance d;
        change(d);
        return d;
    };
    EXPECT_TRUE(Valid({}));
    EXPECT_TRUE(Valid(with([](LineDisturbance& d) {
        d.lost = 1;
        d.edge_jitter = milliseconds(499);
        d.length_scale = 4;
        d.spurious_shortest = d.spurious_longest = seconds(10);
    })));
    const LineDisturbance refused[] = {
        with([](LineDisturbance& d) { d.lost = -0.1; }),
        with([](LineDisturbance& d) { d.lost = 1.1; }),
        with([](LineDisturbance& d) { d.edge_jitter = milliseconds(-1); }),
        with([](LineDisturbance& d) { d.edge_jitter = milliseconds(500); }),
        with([](LineDisturbance& d) { d.length_scale = 0; }),
        with([](LineDisturbance& d) { d.length_scale = 4.5; }),
        with([](LineDisturbance& d) { d.spurious = -1; }),
        with([](LineDisturbance& d) { d.spurious_shortest = milliseconds(0); }),
        with([](LineDisturbance& d) { d.spurious_shortest = milliseconds(500); }),
        with([](LineDisturbance& d) { d.spurious_longest = seconds(11); }),
        with([](LineDisturbance& d) { d.gap = seconds(-1); }),
        with([](LineDisturbance& d) { d.gap_within = seconds(-1); }),
    };
    for (std::size_t i = 0; i < std::size(refused); ++i) EXPECT_FALSE(Valid(refused[i])) << i;
}

}  // namespace
}  // namespace pc
