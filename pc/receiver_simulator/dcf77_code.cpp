/*
 * Converts the minute after the given one to German time and writes it as bits. The zone bits are
 * set by index, but the fields and parities are appended at one running position. The order of
 * those calls is therefore the layout.
 */
#include "receiver_simulator/dcf77_code.h"

namespace pc {
namespace {

using namespace std::chrono;

// 01:00 UTC on the last Sunday of `m`.
sys_seconds ZoneChange(year y, month m) {
    return sys_days(year_month_weekday_last(y, m, Sunday[last])) + hours(1);
}

bool SummerTime(sys_seconds utc) {
    const year y = year_month_day(floor<days>(utc)).year();
    return utc >= ZoneChange(y, March) && utc < ZoneChange(y, October);
}

}  // namespace

std::bitset<59> Dcf77Code(sys_seconds minute) {
    const sys_seconds next = minute + minutes(1);
    const bool summer = SummerTime(next);
    const sys_seconds local = next + hours(summer ? 2 : 1);
    const sys_days day = floor<days>(local);
    const year_month_day date(day);
    const hh_mm_ss time(local - day);

    std::bitset<59> code;
    // Set for the sixty minutes whose announced time lies less than an hour before a change, or
    // exactly an hour before it.
    code[16] = summer != SummerTime(next + hours(1));
    code[17] = summer;
    code[18] = !summer;
    code[20] = true;
    std::size_t bit = 21;
    const auto field = [&](unsigned value, std::size_t width) {
        // 27 becomes 0x27, which goes out lowest bit first in seven bits as 1110010.
        const unsigned bcd = value / 10 << 4 | value % 10;
        for (std::size_t i = 0; i < width; ++i) code[bit++] = (bcd >> i & 1) != 0;
    };
    const auto parity = [&](std::size_t first) {
        bool odd = false;
        // Stops before `bit`, which is the parity's own place.
        for (std::size_t i = first; i < bit; ++i) odd ^= code[i];
        code[bit++] = odd;
    };
    field(static_cast<unsigned>(time.minutes().count()), 7);
    parity(21);
    field(static_cast<unsigned>(time.hours().count()), 6);
    parity(29);
    field(static_cast<unsigned>(date.day()), 6);
    field(weekday(day).iso_encoding(), 3);
    field(static_cast<unsigned>(date.month()), 5);
    field(static_cast<unsigned>(static_cast<int>(date.year()) % 100), 8);
    parity(36);
    return code;
}

}  // namespace pc
