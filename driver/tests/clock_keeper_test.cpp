/*
 * Checks when, and to what time, a ClockKeeper sets the clock, and which host settings are read
 * from environment variables. The keeper tests build synthetic seconds with Mark, pass them to
 * OnMark or, for a silent decoder, call OnIdle instead, and look at the optional setting that
 * comes back. Steady time and UTC advance together by one second a step, so a setting can be
 * checked by the constant distance between the two. The host-settings test hands ReadHostSettings
 * a lookup function in place of the real environment and takes an expected speed of 0 as a
 * refusal.
 */
#include "driver/keeper/clock_keeper.h"

#include <gtest/gtest.h>

#include <vector>

#include "driver/core/environment.h"

namespace driver {
namespace {

using namespace std::chrono;

sys_seconds Utc(int y, unsigned m, unsigned d, int h, int min, int s = 0) {
    return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min) + seconds(s);
}

// The literal `false` is the /C field, which stays off in these tests. `s` true stands for /S and
// false for /U, `update_date` false for /T, and `m` is a shift in whole hours.
ClockSettings Settings(bool r, int f, bool s, bool update_date = true, int m = 0) {
    return {r, f, false, s, update_date, m};
}

// The second `second` seconds after 13:27 UTC, at steady time `second`;
// its mark came unless `lost`.
dcf77::TimeMark Mark(int second, bool lost = false) {
    // Second 150 gives the minute 13:29, a UTC of 13:29:30 and no start-of-minute flag; seconds 0,
    // 60, 120 and 180 have the flag set.
    dcf77::MinuteTime minute;
    minute.utc = Utc(2026, 12, 20, 13, 27) + minutes(second / 60);
    return {PulseClock::time_point(seconds(second)), Utc(2026, 12, 20, 13, 27) + seconds(second),
            minute, second % 60 == 0, !lost};
}

// Seven minutes behind the received time but on the same date, so a setting taken from the
// system's clock instead of the telegram would show.
const SystemTime kSystemNow = Utc(2026, 12, 20, 13, 20);

// Which of the seconds 0..`last` give settings, as seconds after the
// telegram: counted by the decoder without their marks from `lost_from` on,
// and, from `silent_from` on, without the decoder (idle moments each second).
std::vector<int> SettingSeconds(const ClockSettings& settings, int last, int silent_from = 10000,
                                int lost_from = 10000) {
    // One keeper sees the whole run, because a spacing such as /F3 depends on what happened in
    // earlier seconds.
    ClockKeeper keeper(settings);
    std::vector<int> at;
    for (int second = 0; second <= last; ++second) {
        const auto setting =
            second < silent_from
                ? keeper.OnMark(Mark(second, second >= lost_from), kSystemNow)
                : keeper.OnIdle(PulseClock::time_point(seconds(second)), kSystemNow);
        if (!setting) continue;
        // Second 60 must give 13:28:00 at steady time 60 s; taking those 60 s off leaves 13:27, as
        // it does for every other second.
        EXPECT_EQ(setting->time - setting->at.time_since_epoch(), Utc(2026, 12, 20, 13, 27))
            << "the received time, or the count from it";
        // A lost mark and an idle moment must both give false here, even though /U still sets the
        // clock from the count.
        EXPECT_EQ(setting->received, second < silent_from && second < lost_from);
        at.push_back(second);
    }
    return at;
}

TEST(ClockKeeper, WhenTheClockIsSet) {
    const struct {
        const char* what;
        ClockSettings settings;
        int silent_from;
        std::vector<int> at;
        int lost_from = 10000;
    } cases[] = {
        {"/U: once", Settings(false, 0, false), 10000, {0}},
        {"/S: once", Settings(false, 0, true), 10000, {0}},
        {"/R /F60 /U: every minute", Settings(true, 60, false), 10000, {0, 60, 120, 180}},
        {"/R /F3 /S: every third second", Settings(true, 3, true), 10, {0, 3, 6, 9}},
        {"/R /F3 /U: on from the own count", Settings(true, 3, false), 10, {0, 3, 6, 9, 12, 15}},
        {"/R /F60 /S: not while the marks are lost",
         Settings(true, 60, true),
         10000,
         {0, 60, 120},
         150},
        {"/R /F60 /U: counted on while the marks are lost",
         Settings(true, 60, false),
         10000,
         {0, 60, 120, 180},
         150},
    };
    for (const auto& c : cases) {
        // Runs with a silent decoder end at second 15, which leaves room for the counted settings
        // at 12 and 15; the others go on to 180 to pass three whole minutes. The default of 10000
        // lies beyond both ends and so means never.
        const int last = c.silent_from < 10000 ? 15 : 180;
        EXPECT_EQ(SettingSeconds(c.settings, last, c.silent_from, c.lost_from), c.at) << c.what;
    }
}

// With /T only the time of day comes from the telegram. At 00:05 on 2 March, 13:27 of 1 March is
// 10 h 38 min back but 13:27 of 2 March is 13 h 22 min ahead, so the earlier day wins. With /M11
// the shift comes first: 13:27 becomes 00:27, and the one nearest to 23:50 is 37 minutes later, on
// 2 March.
TEST(ClockKeeper, ShiftAndTheSystemsDate) {
    const struct {
        const char* what;
        ClockSettings settings;
        SystemTime system_now;
        SystemTime expected;
    } cases[] = {
        {"/M-1", Settings(false, 0, false, true, -1), kSystemNow, Utc(2026, 12, 20, 12, 27)},
        {"/M23", Settings(false, 0, false, true, 23), kSystemNow, Utc(2026, 12, 21, 12, 27)},
        {"/T: the system's date", Settings(false, 0, false, false), Utc(2025, 3, 1, 9, 0),
         Utc(2025, 3, 1, 13, 27)},
        {"/T: the nearest day, the one before", Settings(false, 0, false, false),
         Utc(2025, 3, 2, 0, 5), Utc(2025, 3, 1, 13, 27)},
        {"/T /M11: the time of day shifted", Settings(false, 0, false, false, 11),
         Utc(2025, 3, 1, 23, 50), Utc(2025, 3, 2, 0, 27)},
    };
    for (const auto& c : cases) {
        ClockKeeper keeper(c.settings);
        const auto setting = keeper.OnMark(Mark(0), c.system_now);
        ASSERT_TRUE(setting) << c.what;
        EXPECT_EQ(setting->time, c.expected) << c.what;
    }
}

TEST(HostSettings, FromTheEnvironment) {
    using Level = ReceiverSignal::Level;
    // Null is an unset variable and gives the default. The rows fix the limits: units up to 255
    // and speeds from 1 to 20 are taken, 256, 0 and 21 are not, and names must match in case.
    const struct {
        const char* signal;
        const char* clock;
        const char* speed;
        std::optional<ReceiverSignal> expected_signal;
        std::optional<ClockOutputChoice> expected_clock;
        int expected_speed;
    } cases[] = {
        {nullptr, nullptr, nullptr, ReceiverSignal{}, ClockOutputChoice{}, 1},
        {"auto", "shm", "1", ReceiverSignal{}, ClockOutputChoice{}, 1},
        {"DCD", "shm:2", "20", ReceiverSignal{line::kDcd, Level::Either, false},
         ClockOutputChoice{ClockOutputChoice::Kind::SharedMemory, 2}, 20},
        {"CTS+", "system", "", ReceiverSignal{line::kCts, Level::Active, false},
         ClockOutputChoice{ClockOutputChoice::Kind::System, 0}, 1},
        {"RI-", "shm:255", nullptr, ReceiverSignal{line::kRi, Level::Inactive, false},
         ClockOutputChoice{ClockOutputChoice::Kind::SharedMemory, 255}, 1},
        {"DATA", nullptr, nullptr, ReceiverSignal{0, Level::Either, true}, ClockOutputChoice{}, 1},
        {"dcd", nullptr, nullptr, std::nullopt, {}, 0},
        {"DSR*", nullptr, nullptr, std::nullopt, {}, 0},
        {"DATA+", nullptr, nullptr, std::nullopt, {}, 0},
        {nullptr, "shm:256", nullptr, {}, std::nullopt, 0},
        {nullptr, "shm:", nullptr, {}, std::nullopt, 0},
        {nullptr, "SYSTEM", nullptr, {}, std::nullopt, 0},
        {nullptr, nullptr, "21", {}, {}, 0},
        {nullptr, nullptr, "0", {}, {}, 0},
    };
    for (const auto& c : cases) {
        const auto lookup = [&](const char* name) -> const char* {
            const std::string n = name;
            if (n == "TEMPOLINO_COM3_SIGNAL") return c.signal;
            if (n == "TEMPOLINO_CLOCK") return c.clock;
            if (n == "TEMPOLINO_DCF77_SPEED") return c.speed;
            return nullptr;
        };
        std::string error;
        const auto settings = ReadHostSettings(3, lookup, error);
        // Null has to become "-" first, since building a std::string from a null pointer is
        // undefined.
        const std::string what = std::string(c.signal ? c.signal : "-") + " " +
                                 (c.clock ? c.clock : "-") + " " + (c.speed ? c.speed : "-");
        // Refused rows hold empty optionals, so the loop must move on before the dereferences
        // below.
        if (c.expected_speed == 0) {
            EXPECT_FALSE(settings) << what;
            EXPECT_FALSE(error.empty()) << what;
            continue;
        }
        ASSERT_TRUE(settings) << what << ": " << error;
        EXPECT_EQ(settings->signal, *c.expected_signal) << what;
        EXPECT_EQ(settings->clock, *c.expected_clock) << what;
        EXPECT_EQ(settings->speed, c.expected_speed) << what;
    }
}

}  // namespace
}  // namespace driver
