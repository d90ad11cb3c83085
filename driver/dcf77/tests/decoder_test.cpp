// The decoder against a receiver's line built here from the DCF77 format:
// each second's mark from the simulator's encoder (itself checked against
// telegrams written out bit by bit), each edge of it moved on its own, noise
// pulses of any length merged in. Time stamps are fed directly: the steady
// clock's reading of a moment is its UTC, so a time mark is right when its
// second is the one its start lies in.

#include "driver/dcf77/decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "receiver_simulator/dcf77_code.h"

namespace driver::dcf77 {
namespace {

using namespace std::chrono;

sys_seconds Utc(int y, unsigned m, unsigned d, int h, int min, int s = 0) {
    return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min) + seconds(s);
}

PulseClock::time_point Steady(sys_seconds utc) {
    return PulseClock::time_point(utc.time_since_epoch());
}

struct Disturbance {
    double lost = 0;          // share of marks lost
    double spurious = 0;      // noise pulses a second, each 5 to 400 ms long
    milliseconds jitter{0};   // each edge moved by up to this, early or late
    double length = 1;        // marks this many times 100 and 200 ms long
    seconds silent_from{-1};  // the receiver shows nothing from here ...
    seconds silent_for{0};    // ... for this long
};

// The bits sent in the minute that begins at `minute`.
using Code = std::function<std::bitset<59>(sys_seconds minute)>;

// The receiver's line from `start` for `length`: the intervals in which it
// shows a lowered carrier, merged where marks and noise overlap.
std::vector<Pulse> Line(sys_seconds start, seconds length, const Disturbance& d,
                        std::uint32_t seed = 1, const Code& code = pc::Dcf77Code) {
    std::mt19937 random(seed);
    const auto uniform = [&] { return std::uniform_real_distribution<double>(0, 1)(random); };
    const auto moved = [&] {
        return duration_cast<PulseClock::duration>(d.jitter * (2 * uniform() - 1));
    };
    std::vector<Pulse> pulses;
    for (seconds i{0}; i < length; ++i) {
        const sys_seconds second = start + i;
        if (i >= d.silent_from && i < d.silent_from + d.silent_for) continue;
        const sys_seconds minute = floor<minutes>(second);
        const auto s = static_cast<std::size_t>((second - minute).count());
        if (s < 59 && uniform() >= d.lost) {
            const auto width = duration_cast<PulseClock::duration>(
                milliseconds(code(minute)[s] ? 200 : 100) * d.length);
            const auto begin = Steady(second) + moved();
            const auto end = Steady(second) + width + moved();
            if (end > begin) pulses.push_back({begin, end - begin});
        }
        for (int n = std::poisson_distribution<int>(d.spurious)(random); n > 0; --n) {
            const auto begin =
                Steady(second) + duration_cast<PulseClock::duration>(seconds(1) * uniform());
            pulses.push_back({begin, duration_cast<PulseClock::duration>(milliseconds(5) *
                                                                         (1 + 79 * uniform()))});
        }
    }
    std::sort(pulses.begin(), pulses.end(),
              [](const Pulse& a, const Pulse& b) { return a.start < b.start; });
    std::vector<Pulse> line;
    for (const auto& pulse : pulses) {
        if (!line.empty() && pulse.start <= line.back().start + line.back().width)
            line.back().width =
                std::max(line.back().start + line.back().width, pulse.start + pulse.width) -
                line.back().start;
        else
            line.push_back(pulse);
    }
    return line;
}

// Each pulse given when it has ended, as a receiver's line shows it.
std::vector<TimeMark> Decode(const std::vector<Pulse>& line, PulseClock::time_point end,
                             bool check_successive = false, Decoder* decoder = nullptr) {
    Decoder own(check_successive);
    Decoder& d = decoder ? *decoder : own;
    std::vector<TimeMark> marks;
    for (const auto& pulse : line) {
        d.Advance(pulse.start + pulse.width, marks);
        d.OnPulse(pulse);
    }
    d.Advance(end, marks);
    return marks;
}

// The second a mark's start lies in, and how far from its beginning.
void ExpectRight(const std::vector<TimeMark>& marks, const std::string& what) {
    for (const auto& mark : marks) {
        const auto second = floor<seconds>(mark.start.time_since_epoch() + milliseconds(500));
        ASSERT_EQ(mark.utc.time_since_epoch(), second)
            << what << ": a wrong time " << mark.utc.time_since_epoch().count() << " at "
            << duration<double>(mark.start.time_since_epoch()).count();
        ASSERT_LT(abs(mark.start.time_since_epoch() - second), milliseconds(60)) << what;
    }
}

// A time needs each of its bits received in two minutes: those the start
// saw of the minute it began in, the first whole minute, and the rest from
// the next one as they come. So a clean signal gives it two minutes after
// the start at the latest, at the end of the first whole minute when the
// start saw all of the time's bits (from second 17 on).
TEST(Decoder, ACleanSignalGivesItsTimeTwoMinutesAfterItsStartAtTheLatest) {
    const struct {
        int start_second;  // of 13:25 UTC
        int first_second;  // the first time: this second of 13:27
    } cases[] = {
        {.start_second = 3, .first_second = 0},    // with the end of 13:26
        {.start_second = 30, .first_second = 30},  // 13:27's bits 17 to 30 confirm
        {.start_second = 58, .first_second = 58},  // 13:27's bits 17 to 57 confirm
    };
    for (const auto& c : cases) {
        const sys_seconds start = Utc(2026, 12, 20, 13, 25, c.start_second);
        const auto marks = Decode(Line(start, minutes(5), {}), Steady(start + minutes(5)));
        const std::string what = "start at second " + std::to_string(c.start_second);
        ASSERT_NO_FATAL_FAILURE(ExpectRight(marks, what));
        ASSERT_FALSE(marks.empty()) << what;
        EXPECT_EQ(marks.front().utc, Utc(2026, 12, 20, 13, 27, c.first_second)) << what;
        EXPECT_EQ(marks.front().telegram, c.first_second == 0) << what;
        // From then on every second, 59 of each minute too, counted.
        for (std::size_t i = 1; i < marks.size(); ++i)
            EXPECT_EQ(marks[i].utc, marks[i - 1].utc + seconds(1)) << what;
        EXPECT_EQ(marks.back().utc, start + minutes(5) - seconds(2)) << what;
        EXPECT_FALSE(marks.front().minute.summer_time);
        EXPECT_EQ(marks.front().minute.local,
                  local_days(2026y / December / 20) + hours(14) + minutes(27));
    }
}

// Two bits flipped in one parity group leave a telegram valid that tells
// another time: 13:27 read as 13:24 (minute bits 1 and 2). Neither that
// minute alone nor a tie with the next one is enough.
TEST(Decoder, TwoFlippedBitsNeverGiveAWrongTime) {
    const sys_seconds start = Utc(2026, 12, 20, 13, 25, 40);
    for (const sys_seconds flipped : {Utc(2026, 12, 20, 13, 26), Utc(2026, 12, 20, 13, 27)}) {
        const Code code = [&](sys_seconds minute) {
            auto bits = pc::Dcf77Code(minute);
            if (minute == flipped) bits.flip(22), bits.flip(23);
            return bits;
        };
        const auto marks = Decode(Line(start, minutes(8), {}, 1, code), Steady(start + minutes(8)));
        ASSERT_NO_FATAL_FAILURE(ExpectRight(marks, "flipped pair"));
        EXPECT_FALSE(marks.empty()) << "later minutes outweigh the flipped one";
    }
}

TEST(Decoder, OneWholeMinuteAloneIsNeverEnough) {
    // The start misses the time bits of 13:25; 13:26 is whole; then nothing.
    const sys_seconds start = Utc(2026, 12, 20, 13, 25, 40);
    Disturbance silent;
    silent.silent_from = seconds(81);
    silent.silent_for = minutes(10);
    EXPECT_TRUE(Decode(Line(start, minutes(12), silent), Steady(start + minutes(12))).empty());
}

TEST(Decoder, PoorReceptionNeverGivesAWrongTimeAndMostlyARightOne) {
    constexpr int kStarts = 12;
    const struct {
        const char* what;
        Disturbance disturbance;
        int right;  // of the starts at least, within 15 minutes
    } cases[] = {
        {"20 % of the marks lost", {0.2}, kStarts - 1},
        {"a noise pulse a second", {0, 1}, kStarts - 1},
        // Slow to be sure (see the benchmark), but never wrong.
        {"three noise pulses a second", {0, 3}, 0},
        {"each edge moved up to 40 ms", {0, 0, milliseconds(40)}, kStarts - 1},
        {"marks 30 % shorter", {0, 0, {}, 0.7}, kStarts - 1},
        {"marks 30 % longer", {0, 0, {}, 1.3}, kStarts - 1},
        {"all of it a little, and two minutes silent",
         {0.05, 0.5, milliseconds(20), 1.1, minutes(5), minutes(2)},
         kStarts - 1},
    };
    for (const auto& c : cases) {
        int right = 0;
        for (int i = 0; i < kStarts; ++i) {
            const sys_seconds start = Utc(2026, 6, 1, 0, 0) + hours(i * 997) + seconds(i * 13);
            const auto marks = Decode(Line(start, minutes(15), c.disturbance, 100 + i),
                                      Steady(start + minutes(15)));
            ASSERT_NO_FATAL_FAILURE(ExpectRight(marks, c.what));
            right += !marks.empty();
        }
        EXPECT_GE(right, c.right) << c.what;
    }
}

// Clean marks whose bits tell no time (each one random): some time may lead
// by chance, none agrees with nearly every bit, so none is handed on.
TEST(Decoder, BitsThatTellNoTimeGiveNone) {
    const sys_seconds start = Utc(2026, 12, 20, 13, 25, 3);
    std::mt19937 random(7);
    std::vector<std::bitset<59>> minutes_sent;
    const Code code = [&](sys_seconds minute) {
        const auto index = static_cast<std::size_t>((minute - floor<minutes>(start)) / minutes(1));
        while (minutes_sent.size() <= index) {
            std::bitset<59> bits;
            for (std::size_t b = 0; b < 59; ++b) bits[b] = random() & 1;
            minutes_sent.push_back(bits);
        }
        return minutes_sent[index];
    };
    EXPECT_TRUE(Decode(Line(start, hours(3), {}, 1, code), Steady(start + hours(3))).empty());
}

// The leap second of 2016-12-31: the minute 23:59 UTC has 61 seconds, with
// a 0 in second 59 and no mark in second 60; bit 19 announces it through the
// hour before.
TEST(Decoder, ALeapSecondLengthensTheMinuteAndTheAnnouncementEnds) {
    const sys_seconds leap_minute = Utc(2016, 12, 31, 23, 59);
    const sys_seconds start = leap_minute - minutes(5) + seconds(10);
    std::vector<Pulse> line;
    for (sys_seconds second = start; second < leap_minute + minutes(3); second += seconds(1)) {
        const sys_seconds minute = floor<minutes>(second);
        const auto s = static_cast<std::size_t>((second - minute).count());
        // After the leap second everything comes a second later.
        const auto at =
            Steady(second) + (second > leap_minute + seconds(59) ? seconds(1) : seconds(0));
        auto bits = pc::Dcf77Code(minute);
        bits[19] = minute >= Utc(2016, 12, 31, 23, 0) && minute <= leap_minute;
        if (s < 59) line.push_back({at, milliseconds(bits[s] ? 200 : 100)});
        if (minute == leap_minute && s == 59) line.push_back({at, milliseconds(100)});
    }
    const auto marks = Decode(line, Steady(leap_minute + minutes(3) + seconds(1)));
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.back().utc, leap_minute + minutes(2) + seconds(58));
    EXPECT_EQ(marks.front().utc, leap_minute - minutes(3)) << "with the first whole minute";
    for (const auto& mark : marks) {
        const auto shift = mark.utc > leap_minute + seconds(59) ? seconds(1) : seconds(0);
        EXPECT_LT(abs(mark.start - Steady(mark.utc) - shift), milliseconds(1))
            << mark.utc.time_since_epoch().count();
        EXPECT_EQ(mark.minute.leap_second_announced, mark.utc <= leap_minute + seconds(59))
            << mark.utc.time_since_epoch().count();
    }
    // 23:59:59, then 00:00:00 two seconds after it: 23:59:60 has no time of its own.
    const auto last_before = std::find_if(marks.begin(), marks.end(), [&](const TimeMark& m) {
        return m.utc == leap_minute + seconds(59);
    });
    ASSERT_NE(last_before, marks.end());
    ASSERT_NE(last_before + 1, marks.end());
    EXPECT_EQ((last_before + 1)->utc, Utc(2017, 1, 1, 0, 0));
    EXPECT_LT(abs((last_before + 1)->start - last_before->start - seconds(2)), milliseconds(1));
}

// CET to CEST on 2027-03-28 at 01:00 UTC: the time of day the telegrams
// tell jumps by an hour; the count goes on, and the zone follows.
TEST(Decoder, AChangeOfZoneKeepsTheCount) {
    const sys_seconds change = Utc(2027, 3, 28, 1, 0);
    const sys_seconds start = change - minutes(8) + seconds(5);
    const auto marks = Decode(Line(start, minutes(16), {}), Steady(start + minutes(16)));
    ASSERT_NO_FATAL_FAILURE(ExpectRight(marks, "zone change"));
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.back().utc, start + minutes(16) - seconds(2));
    EXPECT_FALSE(marks.front().minute.summer_time);
    EXPECT_TRUE(marks.back().minute.summer_time) << "CEST again sure after the change";
}

// A receiver that lost its power for a moment comes back 400 ms later in the
// second: its old count is not trusted, its time is found again.
TEST(Decoder, SecondsThatMoveAreFoundAgainWithoutAWrongTime) {
    const sys_seconds start = Utc(2026, 12, 20, 13, 25, 5);
    auto line = Line(start, minutes(4), {});
    for (auto pulse : Line(start + minutes(4) + seconds(10), minutes(8), {}, 2)) {
        pulse.start += milliseconds(400);
        line.push_back(pulse);
    }
    Decoder decoder;
    const auto marks = Decode(line, Steady(start + minutes(12) + seconds(10)), false, &decoder);
    // Counted on the old seconds until they are given up, then on the new ones.
    for (const auto& mark : marks) {
        const auto off = mark.start - Steady(mark.utc);
        ASSERT_TRUE(abs(off) < milliseconds(60) || abs(off - milliseconds(400)) < milliseconds(60))
            << mark.utc.time_since_epoch().count();
    }
    ASSERT_FALSE(marks.empty());
    EXPECT_LT(abs(marks.back().start - Steady(marks.back().utc) - milliseconds(400)),
              milliseconds(60));
    EXPECT_GE(marks.back().utc, start + minutes(12)) << "the moved seconds give the time again";
    EXPECT_TRUE(decoder.reception().time_known);
}

// /C: besides the evidence, two minutes in a row that each tell the time on
// their own: 30 of its bits or more received clearly, none of them against
// it.
TEST(Decoder, WithTheCheckTwoMinutesInARowTellTheTime) {
    const struct {
        const char* what;
        int start_second;  // of 13:25 UTC
        int flipped_bit;   // in the minute 13:26 sends (-1: none)
        int first_minute;  // the first time: second 0 of this minute of 13:xx
    } cases[] = {
        {"the running minute's time bits seen", 3, -1, 27},
        {"only its date bits seen: two whole minutes", 40, -1, 28},
        {"one clear bit against the time: the next two minutes", 3, 45, 29},
    };
    for (const auto& c : cases) {
        const sys_seconds start = Utc(2026, 12, 20, 13, 25, c.start_second);
        const Code code = [&](sys_seconds minute) {
            auto bits = pc::Dcf77Code(minute);
            if (minute == Utc(2026, 12, 20, 13, 26) && c.flipped_bit >= 0) bits.flip(c.flipped_bit);
            return bits;
        };
        const auto marks =
            Decode(Line(start, minutes(5), {}, 1, code), Steady(start + minutes(5)), true);
        ASSERT_NO_FATAL_FAILURE(ExpectRight(marks, c.what));
        ASSERT_FALSE(marks.empty()) << c.what;
        EXPECT_EQ(marks.front().utc, Utc(2026, 12, 20, 13, c.first_minute)) << c.what;
    }
}

// A minute need not be whole for /C: with one mark in ten lost (almost no
// minute has all 59) the check still gives the time, and never a wrong one.
TEST(Decoder, WithTheCheckLostMarksStillGiveTheTime) {
    const sys_seconds start = Utc(2026, 12, 20, 13, 25, 17);
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        const auto marks = Decode(Line(start, minutes(10), {.lost = 0.1}, seed),
                                  Steady(start + minutes(10)), true);
        ASSERT_NO_FATAL_FAILURE(ExpectRight(marks, "checked, 10 % lost"));
        EXPECT_FALSE(marks.empty()) << "seed " << seed;
    }
}

TEST(Decoder, ReceptionTellsTheSecondMarksAndBits) {
    // Begun at second 50: the time is not sure before second 50 of 13:27.
    const sys_seconds start = Utc(2026, 12, 20, 13, 25, 50);
    Decoder decoder;
    EXPECT_FALSE(decoder.reception().second_found);
    // Lose the marks of seconds 10 and 11 of 13:27.
    auto line = Line(start, minutes(1) + seconds(52), {});
    std::erase_if(line, [&](const Pulse& p) {
        return p.start >= Steady(Utc(2026, 12, 20, 13, 27, 10)) &&
               p.start < Steady(Utc(2026, 12, 20, 13, 27, 12));
    });
    Decode(line, Steady(Utc(2026, 12, 20, 13, 27, 41)) + milliseconds(500), false, &decoder);
    const auto reception = decoder.reception();
    EXPECT_TRUE(reception.second_found);
    EXPECT_EQ(reception.second, 41);
    EXPECT_EQ(reception.bits, 39) << "40 seconds closed, two lost, one not yet closed";
    EXPECT_EQ(reception.marks, 57) << "of the last 60 seconds but 59: two lost";
    EXPECT_FALSE(reception.time_known);
    // The start missed 13:25's bits to second 50: they come again in 13:27,
    // the last of them closed at 13:27:51.
    EXPECT_EQ(reception.expected_wait, seconds(10));
}

}  // namespace
}  // namespace driver::dcf77
