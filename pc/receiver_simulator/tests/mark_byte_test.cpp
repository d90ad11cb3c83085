/*
 * Checks MarkByte for single seconds of one fixed UTC minute: a table pairs a signal and a second
 * with the expected byte, and one loop compares them.
 */
#include "receiver_simulator/mark_byte.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

using namespace std::chrono;

TEST(MarkByte, EachSecondAsTheDriverReadsIt) {
    // The minute from 13:26 UTC on 2026-12-20 (14:27 CET follows).
    const sys_seconds minute = sys_days(2026y / December / 20) + hours(13) + minutes(26);
    // std::nullopt means that nothing is sent. The date parity is even: day 20, weekday 7, month
    // 12 and year 26 in BCD have 1 + 3 + 2 + 3 = 9 one bits, so second 58 carries a 1.
    const struct {
        Signal signal;
        int second;
        std::optional<std::uint8_t> byte;
    } cases[] = {
        {Signal::Pulses, 0, 0xF0},         {Signal::Pulses, 20, 0xF0},
        {Signal::Pulses, 59, 0xF0},        {Signal::Dcf77, 0, 0xF0},   // start of minute: 0
        {Signal::Dcf77, 18, 0x00},                                     // CET: 1
        {Signal::Dcf77, 19, 0xF0},         {Signal::Dcf77, 20, 0x00},  // start of time: 1
        {Signal::Dcf77, 58, 0x00},                                     // date parity: 1
        {Signal::Dcf77, 59, std::nullopt},                             // the minute mark
        {Signal::Silent, 0, std::nullopt}, {Signal::Silent, 20, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkByte(c.signal, minute + seconds(c.second)), c.byte)
            << static_cast<int>(c.signal) << " second " << c.second;
}

}  // namespace
}  // namespace pc
