#pragma once
// The DCF77 time code: the 59 bits sent in the seconds 0 to 58 of a minute
// (second 59 has no mark). They describe German legal time (CET, or CEST
// from the last Sunday of March to the last Sunday of October, changing at
// 01:00 UTC) at the start of the next minute:
//
//   0 always 0, 1-15 warnings and call bit (0 here), 16 change of zone
//   announced within the hour, 17 CEST, 18 CET, 19 leap second announced
//   (0 here), 20 always 1, 21-27 minute, 28 parity, 29-34 hour, 35 parity,
//   36-41 day, 42-44 weekday (1 Monday .. 7 Sunday), 45-49 month,
//   50-57 year in the century, 58 parity over 36-57.
//
// Numbers are BCD, least significant bit first; each parity bit makes the
// count of ones in its field even.

#include <bitset>
#include <chrono>

namespace pc {

// The bits sent during the minute that begins at `minute` (UTC, on a
// minute boundary).
std::bitset<59> Dcf77Code(std::chrono::sys_seconds minute);

}  // namespace pc
