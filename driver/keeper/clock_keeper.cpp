#include "driver/keeper/clock_keeper.h"

namespace driver {
namespace {

using namespace std::chrono;

// Marks come every second; a longer pause means reception is lost.
constexpr seconds kMarkPause{2};
constexpr milliseconds kMarkWander{200};

// `time` with its time of day put on the date of `system_now` (the day
// nearest to it, so that a setting just after midnight keeps its day).
SystemTime OnSystemDate(SystemTime time, SystemTime system_now) {
    const auto of_day = time - floor<days>(time);
    SystemTime on_date = floor<days>(system_now) + of_day;
    if (on_date - system_now > hours(12)) on_date -= days(1);
    if (system_now - on_date > hours(12)) on_date += days(1);
    return on_date;
}

}  // namespace

std::optional<ClockSetting> ClockKeeper::OnMark(const dcf77::TimeMark& mark,
                                                SystemTime system_now) {
    if (done_) return std::nullopt;
    last_mark_ = Known{mark.start, mark.utc};
    if (settings_.only_with_reception && !mark.received) return std::nullopt;
    if (!Due(mark.start)) return std::nullopt;
    return Setting(mark.start, mark.utc, mark.received, mark.minute.leap_second_announced,
                   system_now);
}

std::optional<ClockSetting> ClockKeeper::OnIdle(PulseClock::time_point now, SystemTime system_now) {
    if (done_ || !settings_.keep_continuously || settings_.only_with_reception || !last_mark_)
        return std::nullopt;
    if (now - last_mark_->at < kMarkPause || !Due(now)) return std::nullopt;
    return Setting(now, last_mark_->utc + (now - last_mark_->at), false, false, system_now);
}

bool ClockKeeper::Due(PulseClock::time_point at) const {
    // Marks wander by milliseconds: the mark about /F seconds on is due.
    return !last_set_ || at - *last_set_ >= seconds(settings_.interval_seconds) - kMarkWander;
}

ClockSetting ClockKeeper::Setting(PulseClock::time_point at, SystemTime utc, bool received,
                                  bool leap, SystemTime system_now) {
    last_set_ = at;
    done_ = !settings_.keep_continuously;
    SystemTime time = utc + hours(settings_.shift_hours);
    if (!settings_.update_date) time = OnSystemDate(time, system_now);
    return {at, time, received, leap};
}

}  // namespace driver
