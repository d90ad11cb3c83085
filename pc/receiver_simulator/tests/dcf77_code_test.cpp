#include "receiver_simulator/dcf77_code.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace pc {
namespace {

using namespace std::chrono;

// Bits `first` to `last` of the code, as '0' and '1' in sending order.
std::string Bits(sys_seconds minute, std::size_t first, std::size_t last) {
    const auto code = Dcf77Code(minute);
    std::string text;
    for (std::size_t i = first; i <= last; ++i) text += code[i] ? '1' : '0';
    return text;
}

// Bits written in groups, for reading.
std::string Plain(std::string_view grouped) {
    std::string bits;
    for (const char c : grouped)
        if (c != ' ') bits += c;
    return bits;
}

sys_seconds Utc(int y, unsigned m, unsigned d, int h, int min) {
    return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min);
}

TEST(Dcf77Code, AWinterMinuteInFull) {
    // Sent from 13:26 UTC on Sunday 2026-12-20: it announces 14:27 CET.
    const std::string expected =
        std::string(16, '0') + Plain(
                                   "0 0 1 0 1"         // no announcement, CET, start of time
                                   "1110 010 0"        // minute 27, parity
                                   "0010 10 0"         // hour 14, parity
                                   "0000 01 111"       // day 20, Sunday
                                   "0100 1 0110 0100"  // month 12, year 26
                                   "1");               // parity over the date
    EXPECT_EQ(Bits(Utc(2026, 12, 20, 13, 26), 0, 58), expected);
}

TEST(Dcf77Code, ZonesAndTheirChanges) {
    const struct {
        const char* what;
        sys_seconds minute;
        const char* zone;  // bits 16-18: announcement, CEST, CET
        const char* hour;  // bits 29-35
    } cases[] = {
        {"an hour before summer time", Utc(2026, 3, 28, 23, 59), "101", "1000001"},  // 01:00 CET
        {"the last minute of winter time", Utc(2026, 3, 29, 0, 58), "101", "1000001"},
        {"summer time begins", Utc(2026, 3, 29, 0, 59), "010", "1100000"},            // 03:00 CEST
        {"summer", Utc(2026, 7, 1, 10, 0), "010", "0100100"},                         // 12:01 CEST
        {"an hour before winter time", Utc(2026, 10, 24, 23, 59), "110", "0100001"},  // 02:00
        {"winter time begins", Utc(2026, 10, 25, 0, 59), "001", "0100001"},           // 02:00 CET
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Bits(c.minute, 16, 18), c.zone) << c.what;
        EXPECT_EQ(Bits(c.minute, 29, 35), c.hour) << c.what;
    }
}

TEST(Dcf77Code, TheNewYearInGermanTime) {
    // 23:00 UTC on 2026-12-31 is already Friday, 1 January 2027, in Germany.
    EXPECT_EQ(Bits(Utc(2026, 12, 31, 22, 59), 21, 58),
              Plain("0000 000 0"        // minute 0, parity
                    "0000 00 0"         // hour 0, parity
                    "1000 00 101"       // day 1, Friday
                    "1000 0 1110 0100"  // month 1, year 27
                    "0"));
}

}  // namespace
}  // namespace pc
