#include "driver/dcf77/time_evidence.h"

#include <gtest/gtest.h>

#include <bitset>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace driver::dcf77 {
namespace {

using namespace std::chrono;

// A telegram written as in the broadcast's documentation: bits 16 to 58 in
// groups (the unused bits 0 to 15 are 0).
std::bitset<59> Bits(std::string_view from_16) {
    std::bitset<59> bits;
    std::size_t i = 16;
    for (const char c : from_16) {
        if (c == ' ') continue;
        // The leftmost digit becomes the lowest bit, so numbers read lowest weight first: "1110
        // 010" is 1 + 2 + 4 and 20, minute 27.
        bits[i++] = c == '1';
    }
    // Exactly 43 digits must fill bits 16 to 58; a miscounted literal is reported here with its
    // text.
    EXPECT_EQ(i, 59u) << from_16;
    return bits;
}

// Groups: announcement, CEST, CET, leap second, start of time; minute and
// parity; hour and parity; day, weekday, month, year, parity. Each is the
// broadcast's coding of the German time it tells: what the evidence scores
// every minute against.
TEST(Telegram, TheEvidenceScoresTheBroadcastsOwnCode) {
    const struct {
        const char* what;
        const char* bits;
        int year;
        unsigned month, day;
        int hour, minute;
    } cases[] = {
        {"a winter afternoon, 14:27 CET on Sunday 2026-12-20",
         "0 0 1 0 1  1110 010 0  0010 10 0  0000 01 111 0100 1 0110 0100 1", 2026, 12, 20, 14, 27},
        {"the last minute of winter time is announced, 01:59 CET on 2026-03-29",
         "1 0 1 0 1  1001 101 0  1000 00 1  1001 01 111 1100 0 0110 0100 1", 2026, 3, 29, 1, 59},
        {"summer time begins, 03:00 CEST",
         "0 1 0 0 1  0000 000 0  1100 00 0  1001 01 111 1100 0 0110 0100 1", 2026, 3, 29, 3, 0},
        {"the last minute of summer time, 02:59 CEST on 2026-10-25",
         "1 1 0 0 1  1001 101 0  0100 00 1  1010 01 111 0000 1 0110 0100 0", 2026, 10, 25, 2, 59},
        {"winter time begins, 02:00 CET for the second time",
         "0 0 1 0 1  0000 000 0  0100 00 1  1010 01 111 0000 1 0110 0100 0", 2026, 10, 25, 2, 0},
        {"New Year, 00:00 CET on Friday 2027-01-01",
         "0 0 1 0 1  0000 000 0  0000 00 0  1000 00 101 1000 0 1110 0100 0", 2027, 1, 1, 0, 0},
        {"after the leap second, 01:00 CET on Sunday 2017-01-01, still announced",
         "0 0 1 1 1  0000 000 0  1000 00 1  1000 00 111 1000 0 1110 1000 1", 2017, 1, 1, 1, 0},
    };
    for (const auto& c : cases) {
        const std::bitset<59> bits = Bits(c.bits);
        std::uint32_t time = 0, date = 0;
        for (std::size_t i = 0; i < 15; ++i) time |= (bits[21 + i] ? 1u : 0u) << i;
        for (std::size_t i = 0; i < 23; ++i) date |= (bits[36 + i] ? 1u : 0u) << i;
        const auto day = sys_days(year(c.year) / month(c.month) / std::chrono::day(c.day)) -
                         sys_days(2000y / January / 1);
        EXPECT_EQ(TimeOfDayCode(c.hour * 60 + c.minute), time) << c.what;
        EXPECT_EQ(DateCode(static_cast<int>(day.count())), date) << c.what;
    }
}

}  // namespace
}  // namespace driver::dcf77
