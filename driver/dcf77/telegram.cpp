/*
 * Tests a telegram in stages, fixed bits and parities first, then number ranges, then the
 * calendar, and builds the time only when all have passed. A failure at any stage gives nothing,
 * never a partly filled time. The helpers keep no state and work on bit positions in the telegram.
 */
#include "driver/dcf77/telegram.h"

namespace driver::dcf77 {
namespace {

using namespace std::chrono;

// The range includes the parity bit itself: three ones in the data and a parity bit of 1 make
// four, which is even.
bool EvenParity(const std::bitset<59>& bits, std::size_t first, std::size_t parity_bit) {
    bool odd = false;
    for (std::size_t i = first; i <= parity_bit; ++i) odd ^= bits[i];
    return !odd;
}

// The BCD number in bits [first, first + width), or nothing when a digit
// is above 9 or the number is outside [low, high].
std::optional<unsigned> Bcd(const std::bitset<59>& bits, std::size_t first, std::size_t width,
                            unsigned low, unsigned high) {
    unsigned raw = 0;
    for (std::size_t i = 0; i < width; ++i) raw |= (bits[first + i] ? 1u : 0u) << i;
    const unsigned units = raw & 0xF;
    const unsigned tens = raw >> 4;
    // Tens need no test of their own: ten or more give at least 100, above every `high` passed
    // below.
    if (units > 9) return std::nullopt;
    const unsigned value = tens * 10 + units;
    if (value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace

std::optional<MinuteTime> DecodeTelegram(const std::bitset<59>& bits) {
    if (bits[0] || !bits[20] || bits[17] == bits[18]) return std::nullopt;
    if (!EvenParity(bits, 21, 28) || !EvenParity(bits, 29, 35) || !EvenParity(bits, 36, 58))
        return std::nullopt;
    const auto minute = Bcd(bits, 21, 7, 0, 59);
    const auto hour = Bcd(bits, 29, 6, 0, 23);
    const auto day_number = Bcd(bits, 36, 6, 1, 31);
    const auto weekday_number = Bcd(bits, 42, 3, 1, 7);
    const auto month_number = Bcd(bits, 45, 5, 1, 12);
    const auto year_number = Bcd(bits, 50, 8, 0, 99);
    if (!minute || !hour || !day_number || !weekday_number || !month_number || !year_number)
        return std::nullopt;
    const year_month_day date{year(2000 + static_cast<int>(*year_number)), month(*month_number),
                              day(*day_number)};
    // Must come before the weekday test, because sys_days would turn 31 April into 1 May.
    if (!date.ok()) return std::nullopt;
    if (weekday(sys_days(date)).iso_encoding() != *weekday_number) return std::nullopt;

    MinuteTime time;
    time.summer_time = bits[17];
    time.zone_change_announced = bits[16];
    time.leap_second_announced = bits[19];
    time.local = local_days(date) + hours(*hour) + minutes(*minute);
    // Subtracting on the time line carries over midnight: 00:30 CET on 1 January becomes 23:30 UTC
    // on 31 December.
    time.utc = sys_seconds(time.local.time_since_epoch()) - hours(time.summer_time ? 2 : 1);
    return time;
}

}  // namespace driver::dcf77
