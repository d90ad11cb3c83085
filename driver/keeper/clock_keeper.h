#pragma once
// When the clock is set, and to what, as the driver's options ask for it:
// once from the first time received, or (/R) again every /F seconds; with
// /S only from seconds whose mark came, with /U also from the driver's own
// count while reception is lost; /M shifted; /T on the system's own date.
// Pure: time marks and moments in, settings out.

#include <chrono>
#include <optional>

#include "driver/core/command_line.h"
#include "driver/dcf77/decoder.h"

namespace driver {

using SystemTime = std::chrono::sys_time<std::chrono::nanoseconds>;

struct ClockSetting {
    PulseClock::time_point at;  // a moment of the receiver's time ...
    SystemTime time;            // ... and what the system clock should read then
    bool received = true;       // false: from the own count
    bool leap_second_announced = false;
};

class ClockKeeper {
  public:
    explicit ClockKeeper(const ClockSettings& settings) : settings_(settings) {}

    // A mark whose time the decoder knows; `system_now` is what the system
    // clock reads now (for /T).
    std::optional<ClockSetting> OnMark(const dcf77::TimeMark& mark, SystemTime system_now);
    // No mark has come for a while: with /R /U, a setting from the own count.
    std::optional<ClockSetting> OnIdle(PulseClock::time_point now, SystemTime system_now);

    // Set once and nothing more to do (without /R).
    bool done() const { return done_; }

  private:
    struct Known {
        PulseClock::time_point at;
        std::chrono::sys_seconds utc;
    };
    bool Due(PulseClock::time_point at) const;
    ClockSetting Setting(PulseClock::time_point at, SystemTime utc, bool received, bool leap,
                         SystemTime system_now);

    ClockSettings settings_;
    std::optional<Known> last_mark_;
    std::optional<PulseClock::time_point> last_set_;
    bool done_ = false;
};

}  // namespace driver
