#pragma once
// One DCF77 minute telegram: the bits of the seconds 0 to 58, which tell the
// German legal time (CET or CEST) at the start of the following minute.
//
//   16 zone change announced, 17 CEST, 18 CET, 19 leap second announced,
//   20 always 1, 21-27 minute, 28 parity, 29-34 hour, 35 parity, 36-41 day,
//   42-44 weekday (1 Monday .. 7 Sunday), 45-49 month, 50-57 year in the
//   century, 58 parity over 36-57. BCD, least significant bit first; each
//   parity bit makes its field's count of ones even.

#include <chrono>

namespace driver::dcf77 {

struct MinuteTime {
    std::chrono::local_seconds local;  // German time at the minute's start
    std::chrono::sys_seconds utc;      // the same moment in UTC
    bool summer_time = false;          // CEST (UTC+2), otherwise CET (UTC+1)
    bool zone_change_announced = false;
    bool leap_second_announced = false;

    friend bool operator==(const MinuteTime&, const MinuteTime&) = default;
};

}  // namespace driver::dcf77
