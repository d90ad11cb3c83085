/*
 * Tests the time keeper alone, without a window, under a clock set by hand. The displayed time is
 * the preset plus or minus the seconds since the start, worked out anew from the clock and not
 * added up tick by tick. The keeper does this only in a window of hundredths around the start
 * fraction, and once per window, so the tests cover the window's edges, the ticks between windows
 * and the delays it asks for. Most tests go through StartAt, since the preset has to be set before
 * the start.
 */
#include "stopwatch/time_keeper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "framework/time_of_day.h"

namespace {

using namespace stopwatch;

using fw::DosTime;

std::string Shown(const TTimeKeeper& k) {
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned{k.Hour}, unsigned{k.Minute},
                  unsigned{k.Second});
    return text;
}

class TimeKeeperTest : public ::testing::Test {
  protected:
    void SetUp() override { fw::InstallHostClock(&clock_); }
    void TearDown() override { fw::InstallHostClock(nullptr); }

    // Starts the keeper at `at` after setting the preset from `entry`.
    void StartAt(const DosTime& at, const char* entry = "000000", bool forward = true) {
        // A failed assertion leaves only this helper, not the test that called it. That is why the
        // callers wrap StartAt in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(keeper_.ParseEntry(entry));
        keeper_.Forward = forward;
        // The clock is set before Start, which takes its starting moment from it.
        clock_.Set(at);
        keeper_.Start();
    }
    // Lets `ms` pass in 50 ms ticks, as the frame's timer would.
    void TickFor(std::int64_t ms) {
        // The clock moves first, so the last Update sees the whole time passed.
        for (std::int64_t t = 0; t < ms; t += 50) {
            clock_.AdvanceMillis(50);
            keeper_.Update();
        }
    }

    fw::ScriptedClock clock_;
    TTimeKeeper keeper_;
};

TEST(TotalSecondsTest, NoSixteenBitWrap) {
    EXPECT_EQ(TotalSeconds(0, 0, 0), 0);
    // 19 hours are 68400 s, the first full hour count above 65535, the limit of a 16-bit value.
    EXPECT_EQ(TotalSeconds(19, 0, 0), 68400);
    EXPECT_EQ(TotalSeconds(23, 59, 59), 86399);
}

TEST_F(TimeKeeperTest, ResetShowsZeroCountingUp) {
    keeper_.Reset();
    EXPECT_EQ(Shown(keeper_), "00:00:00");
    EXPECT_TRUE(keeper_.Forward);
    EXPECT_FALSE(keeper_.Started);
    EXPECT_FALSE(keeper_.Running);
}

TEST_F(TimeKeeperTest, ParseEntryAcceptsOnlyValidTimes) {
    struct Case {
        const char* entry;
        bool accepted;
        const char* shown;
    };
    // Hours go up to 23, minutes and seconds up to 59. "195959" is accepted because a 9 may follow
    // a 1 in the hours, while "240000" fails on the 4 after the 2.
    const Case cases[] = {
        {"235959", true, "23:59:59"},
        {"000000", true, "00:00:00"},
        {"195959", true, "19:59:59"},
        {"1234567", true, "12:34:56"},  // beyond the sixth character nothing counts
        {"240000", false, ""},
        {"300000", false, ""},
        {"126000", false, ""},
        {"120060", false, ""},
        {"12a000", false, ""},
        {"12345", false, ""},  // the terminator stands in sixth place
        {"", false, ""},
        {" 12345", false, ""},
        {"\xe4"
         "12345",
         false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        TTimeKeeper k;
        k.Reset();
        // A known preset comes first, so that a refused entry can be seen to leave both the
        // display and PresetTotal as they were.
        ASSERT_TRUE(k.ParseEntry("010203"));
        k.Forward = false;
        EXPECT_EQ(k.ParseEntry(c.entry), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(Shown(k), c.shown);
            EXPECT_EQ(k.PresetTotal, TotalSeconds(k.Hour, k.Minute, k.Second));
        } else {
            EXPECT_EQ(Shown(k), "01:02:03");
            EXPECT_EQ(k.PresetTotal, 3723);
        }
        EXPECT_FALSE(k.Forward);  // the direction is the caller's business
    }
    TTimeKeeper k;
    // A null entry is refused like an empty one.
    EXPECT_FALSE(k.ParseEntry(nullptr));
}

TEST_F(TimeKeeperTest, CountsFromThePresetAndWrapsAtADay) {
    struct Case {
        const char* preset;
        bool forward;
        DosTime start;
        int seconds;
        const char* shown;
    };
    // Results are taken modulo 86400 s. Counting down from 5 for 6 s gives -1, which becomes 86399
    // or 23:59:59; counting up from 23:59:58 for 2 s gives 86400, which becomes 0. Across midnight
    // the clock's own difference is negative: 30 - 86370 = -86340, and adding a day gives the 60 s
    // that passed.
    const Case cases[] = {
        {.preset = "000005",
         .forward = false,
         .start = {12, 0, 0, 30},
         .seconds = 5,
         .shown = "00:00:00"},
        {.preset = "000005",
         .forward = false,
         .start = {12, 0, 0, 30},
         .seconds = 6,
         .shown = "23:59:59"},
        {.preset = "001000",
         .forward = false,
         .start = {8, 0, 0, 0},
         .seconds = 1,
         .shown = "00:09:59"},
        {.preset = "001000",
         .forward = false,
         .start = {8, 0, 0, 0},
         .seconds = 601,
         .shown = "23:59:59"},
        {.preset = "235958",
         .forward = true,
         .start = {12, 0, 0, 50},
         .seconds = 2,
         .shown = "00:00:00"},
        // across midnight
        {.preset = "000000",
         .forward = true,
         .start = {23, 59, 30, 0},
         .seconds = 60,
         .shown = "00:01:00"},
        {.preset = "000000",
         .forward = true,
         .start = {10, 0, 0, 0},
         .seconds = 3661,
         .shown = "01:01:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.preset << (c.forward ? " up " : " down ") << c.seconds);
        // A new keeper for each case, so no flag or preset carries over from the one before.
        keeper_ = TTimeKeeper{};
        keeper_.Reset();
        ASSERT_NO_FATAL_FAILURE(StartAt(c.start, c.preset, c.forward));
        TickFor(c.seconds * 1000LL);
        EXPECT_EQ(Shown(keeper_), c.shown);
        // The total and the three separate fields must describe the same time, after a wrap too.
        EXPECT_EQ(keeper_.ValueTotal, TotalSeconds(keeper_.Hour, keeper_.Minute, keeper_.Second));
    }
}

TEST_F(TimeKeeperTest, RecomputesOnlyNearTheStartFraction) {
    struct Case {
        std::uint16_t start_hundredths;
        std::uint16_t now_hundredths;
        bool recomputed;
    };
    // Recomputes when the two fractions differ by at most 9: for 95 that is 86 to 99, for 3 it is
    // 0 to 12. The window is cut off at the ends of the second, so 0 is 95 away from 95, not 5.
    const Case cases[] = {
        {.start_hundredths = 95, .now_hundredths = 85, .recomputed = false},
        {.start_hundredths = 95, .now_hundredths = 86, .recomputed = true},
        {.start_hundredths = 95, .now_hundredths = 99, .recomputed = true},
        {.start_hundredths = 95, .now_hundredths = 0, .recomputed = false},  // no wrap at 100
        {.start_hundredths = 3, .now_hundredths = 0, .recomputed = true},
        {.start_hundredths = 3, .now_hundredths = 12, .recomputed = true},
        {.start_hundredths = 3, .now_hundredths = 13, .recomputed = false},
        {.start_hundredths = 3, .now_hundredths = 99, .recomputed = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start_hundredths << " at " << c.now_hundredths);
        keeper_ = TTimeKeeper{};
        keeper_.Reset();
        ASSERT_NO_FATAL_FAILURE(StartAt({10, 0, 0, c.start_hundredths}));
        // Only whole seconds are subtracted. From 0.95 to 5.86 just 4.91 s pass, yet the display
        // says 5.
        clock_.Set({10, 0, 5, c.now_hundredths});
        keeper_.Update();
        EXPECT_EQ(Shown(keeper_), c.recomputed ? "00:00:05" : "00:00:00");
    }
}

TEST_F(TimeKeeperTest, OneRecomputationPerWindow) {
    keeper_.Reset();
    ASSERT_NO_FATAL_FAILURE(StartAt({10, 0, 0, 50}));
    clock_.Set({10, 0, 3, 50});
    keeper_.Update();
    EXPECT_EQ(Shown(keeper_), "00:00:03");
    // No tick fell outside the window since, so the same window still counts as done.
    clock_.Set({10, 0, 9, 55});
    keeper_.Update();
    EXPECT_EQ(Shown(keeper_), "00:00:03");
    // 20 is 30 away from the start fraction 50, so this Update falls outside the window. It
    // computes nothing but lets the next window count again.
    clock_.Set({10, 0, 10, 20});
    keeper_.Update();
    clock_.Set({10, 0, 11, 50});
    keeper_.Update();
    EXPECT_EQ(Shown(keeper_), "00:00:11");
}

TEST_F(TimeKeeperTest, PauseFreezesTheDisplayButNotTheCount) {
    keeper_.Reset();
    ASSERT_NO_FATAL_FAILURE(StartAt({9, 0, 0, 0}));
    TickFor(10'000);
    EXPECT_EQ(Shown(keeper_), "00:00:10");
    keeper_.Pause();
    EXPECT_TRUE(keeper_.Started);
    TickFor(20'000);
    EXPECT_EQ(Shown(keeper_), "00:00:10");
    keeper_.Resume();
    TickFor(1'000);
    // 10 + 20 + 1 = 31 s: the value comes from the starting moment, so the frozen 20 s are
    // included.
    EXPECT_EQ(Shown(keeper_), "00:00:31");
}

TEST_F(TimeKeeperTest, PresetWhileRunningStopsAtOnce) {
    keeper_.Reset();
    ASSERT_NO_FATAL_FAILURE(StartAt({9, 0, 0, 0}));
    TickFor(5'000);
    ASSERT_TRUE(keeper_.ParseEntry("000500"));
    // An accepted entry clears both flags, so the ticks that follow leave the new preset on
    // display.
    EXPECT_FALSE(keeper_.Started);
    EXPECT_FALSE(keeper_.Running);
    EXPECT_EQ(Shown(keeper_), "00:05:00");
    TickFor(3'000);
    EXPECT_EQ(Shown(keeper_), "00:05:00");
}

TEST_F(TimeKeeperTest, DirectionChangeKeepsPresetAndStart) {
    keeper_.Reset();
    ASSERT_NO_FATAL_FAILURE(StartAt({9, 0, 0, 0}, "001000", false));
    TickFor(5'000);
    EXPECT_EQ(Shown(keeper_), "00:09:55");
    // The direction is read at each recomputation and applied to the whole time since the start.
    // The display jumps from 600 - 5 = 595 s to 600 + 6 = 606 s, that is from 00:09:55 to
    // 00:10:06.
    keeper_.Forward = true;
    TickFor(1'000);
    EXPECT_EQ(Shown(keeper_), "00:10:06");
}

// When the frame must tick a running watch: at the start of the window around
// the start fraction (hundredths within 9) until it has recomputed, then once
// outside it, so that it can recompute again a second later: any tick after
// the window does, so it asks for one half-way to the next window.
TEST(TimeKeeperNextUpdate, AtTheWindowAroundTheStartFractionThenAfterIt) {
    struct Case {
        std::uint16_t start_hundredths;
        bool updated;
        std::int32_t now_ms;
        std::int32_t due_in;
    };
    // A window of 41 to 59 hundredths covers 410 to 599 ms. Before the recomputation the answer is
    // the time to the next start of a window, or 0 inside one. Afterwards it is the time to the
    // middle of the gap: (600 + 1410) / 2 = 1005, and 1005 - 450 = 555. Windows cut off at an end
    // of the second have a longer gap: for 95 it runs from 1000 to 1860, the middle is 1430, and
    // from 900 that is 530.
    const Case cases[] = {
        // before the window 41..59: at 410 ms
        {.start_hundredths = 50, .updated = false, .now_ms = 100, .due_in = 310},
        {.start_hundredths = 50, .updated = false, .now_ms = 410, .due_in = 0},  // inside: at once
        {.start_hundredths = 50, .updated = false, .now_ms = 599, .due_in = 0},  // still inside
        // past it: the next second's window
        {.start_hundredths = 50, .updated = false, .now_ms = 600, .due_in = 810},
        // recomputed: half-way from 600 to 1410 ms
        {.start_hundredths = 50, .updated = true, .now_ms = 450, .due_in = 555},
        {.start_hundredths = 50, .updated = true, .now_ms = 600, .due_in = 0},    // already outside
        {.start_hundredths = 14, .updated = true, .now_ms = 100, .due_in = 545},  // window 5..23
        {.start_hundredths = 13, .updated = true, .now_ms = 100, .due_in = 535},  // window 4..22
        // window 0..12 starts with the second
        {.start_hundredths = 3, .updated = false, .now_ms = 500, .due_in = 500},
        // the next window starts with the next second
        {.start_hundredths = 3, .updated = true, .now_ms = 20, .due_in = 545},
        {.start_hundredths = 95, .updated = false, .now_ms = 0, .due_in = 860},   // window 86..99
        {.start_hundredths = 95, .updated = true, .now_ms = 900, .due_in = 530},  // window 86..99
    };
    for (const Case& c : cases) {
        TTimeKeeper keeper;
        // The state is set field by field, as the answer depends only on it and on the time passed
        // in, not on the clock.
        keeper.Running = true;
        keeper.Started = true;
        keeper.StartHundredths = c.start_hundredths;
        keeper.Updated = c.updated;
        EXPECT_EQ(keeper.MillisToNextUpdate(c.now_ms), c.due_in)
            << "start " << c.start_hundredths << (c.updated ? " updated" : "") << " at "
            << c.now_ms;
    }
}

TEST(TimeKeeperNextUpdate, AStoppedOrFrozenWatchWaitsForAClick) {
    TTimeKeeper keeper;
    keeper.Reset();
    // No value means that no tick is needed at all, unlike 0, which asks for one at once.
    EXPECT_FALSE(keeper.MillisToNextUpdate(0).has_value());
    keeper.Started = true;  // frozen: started, not running
    EXPECT_FALSE(keeper.MillisToNextUpdate(500).has_value());
}

// Ticked only when it asks, at the frame's step at or up to 49 ms after the
// moment, a watch shows a new second every second.
TEST_F(TimeKeeperTest, TickedOnlyWhenItAsksItCountsEverySecond) {
    // 3 and 95 have windows cut off at one end of the second, the others have full ones. 49 ms
    // late must still land inside the window or, for the second request, inside the gap.
    for (const std::uint16_t start : {3, 13, 14, 37, 95})
        for (const std::int32_t late : {0, 49}) {
            ASSERT_NO_FATAL_FAILURE(StartAt({10, 0, 0, start}));
            for (int second = 0; second < 5; ++second) {
                // Two requests make up a second: the first tick lands in the window and
                // recomputes, the second lands outside it and readies the keeper for the next
                // window.
                for (int asked = 0; asked < 2; ++asked) {
                    const std::int32_t into = static_cast<std::int32_t>(fw::ClockMillis() % 1000);
                    const std::optional<std::int32_t> due = keeper_.MillisToNextUpdate(into);
                    ASSERT_TRUE(due.has_value());
                    clock_.AdvanceMillis(*due + late);
                    keeper_.Update();
                }
                // The first round asks right after the start, inside the window, and so shows 0.
                // Each later round must show exactly one second more.
                EXPECT_EQ(keeper_.Second, second)
                    << "start " << start << ", " << late << " ms late";
            }
        }
}

}  // namespace
