/*
 * Checks DecodeTelegram from both sides: telegrams that must decode to an exact local time, UTC
 * and flags, and altered ones that must give nothing. Bits turns the readable strings into the
 * bitset the decoder takes, while Local and Utc build the two expected times separately, so a
 * wrong zone offset shows up. The refused telegrams come mostly from flipping bits in one good
 * telegram.
 */
#include "driver/dcf77/telegram.h"

#include <gtest/gtest.h>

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

local_seconds Local(int y, unsigned m, unsigned d, int h, int min) {
    return local_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min);
}

// Local time alone is ambiguous on 2026-10-25, when 02:00 to 02:59 runs twice. UTC tells the two
// apart: 02:59 CEST is 00:59, and the 02:00 CET after it is 01:00.
sys_seconds Utc(int y, unsigned m, unsigned d, int h, int min) {
    return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min);
}

// Groups: announcement, CEST, CET, leap second, start of time; minute and
// parity; hour and parity; day, weekday, month, year, parity.
TEST(Telegram, RealMinutes) {
    const struct {
        const char* what;
        const char* bits;
        // Filled by position: local time, UTC, then summer time, zone change announced, leap
        // second announced.
        MinuteTime time;
    } cases[] = {
        {"a winter afternoon, 14:27 CET on Sunday 2026-12-20",
         "0 0 1 0 1  1110 010 0  0010 10 0  0000 01 111 0100 1 0110 0100 1",
         {Local(2026, 12, 20, 14, 27), Utc(2026, 12, 20, 13, 27), false, false, false}},
        {"the last minute of winter time is announced, 01:59 CET on 2026-03-29",
         "1 0 1 0 1  1001 101 0  1000 00 1  1001 01 111 1100 0 0110 0100 1",
         {Local(2026, 3, 29, 1, 59), Utc(2026, 3, 29, 0, 59), false, true, false}},
        {"summer time begins, 03:00 CEST",
         "0 1 0 0 1  0000 000 0  1100 00 0  1001 01 111 1100 0 0110 0100 1",
         {Local(2026, 3, 29, 3, 0), Utc(2026, 3, 29, 1, 0), true, false, false}},
        {"the last minute of summer time, 02:59 CEST on 2026-10-25",
         "1 1 0 0 1  1001 101 0  0100 00 1  1010 01 111 0000 1 0110 0100 0",
         {Local(2026, 10, 25, 2, 59), Utc(2026, 10, 25, 0, 59), true, true, false}},
        {"winter time begins, 02:00 CET for the second time",
         "0 0 1 0 1  0000 000 0  0100 00 1  1010 01 111 0000 1 0110 0100 0",
         {Local(2026, 10, 25, 2, 0), Utc(2026, 10, 25, 1, 0), false, false, false}},
        {"New Year, 00:00 CET on Friday 2027-01-01",
         "0 0 1 0 1  0000 000 0  0000 00 0  1000 00 101 1000 0 1110 0100 0",
         {Local(2027, 1, 1, 0, 0), Utc(2026, 12, 31, 23, 0), false, false, false}},
        {"after the leap second, 01:00 CET on Sunday 2017-01-01, still announced",
         "0 0 1 1 1  0000 000 0  1000 00 1  1000 00 111 1000 0 1110 1000 1",
         {Local(2017, 1, 1, 1, 0), Utc(2017, 1, 1, 0, 0), false, false, true}},
    };
    for (const auto& c : cases) {
        const auto time = DecodeTelegram(Bits(c.bits));
        ASSERT_TRUE(time) << c.what;
        EXPECT_EQ(*time, c.time) << c.what;
    }
}

TEST(Telegram, InconsistentTelegramsGiveNoTime) {
    const std::bitset<59> good =
        Bits("0 0 1 0 1  1110 010 0  0010 10 0  0000 01 111 0100 1 0110 0100 1");
    // Without this, a decoder that refuses everything would pass the cases below.
    ASSERT_TRUE(DecodeTelegram(good));
    // Flips a fresh copy, so changes do not add up between cases. One flip under a parity bit
    // breaks the parity; two under the same one keep it, leaving the refusal to a check of the
    // values: bits 45 and 50 turn month 12 into 13 and year 26 into 27, both under bit 58.
    const auto with = [&](std::initializer_list<std::size_t> flipped) {
        std::bitset<59> bits = good;
        for (const auto i : flipped) bits.flip(i);
        return bits;
    };
    const struct {
        const char* what;
        std::bitset<59> bits;
    } cases[] = {
        {"bit 0 set", with({0})},
        {"no start of time", with({20})},
        {"both zones", with({17})},
        {"no zone", with({18})},
        {"minute parity", with({21})},
        {"minute parity bit", with({28})},
        {"hour parity", with({30})},
        {"date parity", with({36})},
        {"date parity bit", with({58})},
        {"minute 1E, parity kept", with({21, 24})},  // units 0111
        {"minute 67 (a 6 in the tens), parity kept", with({25, 27})},
        {"hour 24, parity kept", with({33, 34})},  // tens 1 -> 2
        {"day 30 of February, parity kept", Bits("0 0 1 0 1  1110 010 0  0010 10 0  0000 11 "
                                                 "111 0100 0 0110 0100 1")},
        {"a Monday that is a Sunday", with({42, 43})},  // weekday 7 -> 4, parity kept
        {"month 13, parity kept", with({45, 50})},      // and year 27
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeTelegram(c.bits)) << c.what;
}

}  // namespace
}  // namespace driver::dcf77
