#include "receiver_simulator/uart.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "driver/core/pulse_reader.h"
#include "receiver_simulator/receiver_line.h"

namespace pc {
namespace {

using namespace std::chrono;

const LineTime kStart = sys_days(2030y / May / 1) + hours(8);

// A line of pulses given as (start, length) in milliseconds from kStart.
std::vector<LineEdge> Line(std::initializer_list<std::pair<int, int>> pulses) {
    std::vector<LineEdge> edges;
    for (const auto& [at, length] : pulses) {
        edges.push_back({kStart + milliseconds(at), true});
        edges.push_back({kStart + milliseconds(at + length), false});
    }
    return edges;
}

std::string Text(const std::vector<ReceivedByte>& bytes) {
    std::string text;
    for (const auto& b : bytes) {
        char one[32];
        std::snprintf(one, sizeof one, "%s%02X@%lld%s", text.empty() ? "" : " ", b.byte,
                      static_cast<long long>(duration_cast<milliseconds>(b.at - kStart).count()),
                      b.framing_error ? "!" : "");
        text += one;
    }
    return text;
}

TEST(Uart, AMarkGivesTheByteOfItsLength) {
    // 50 baud: the start bit 0-20 ms, data bit n sampled at 30 + 20n ms, the
    // stop bit at 190 ms. Data bits sampled inside the mark are 0.
    const struct {
        int length;  // ms
        const char* bytes;
    } cases[] = {
        {100, "F0@190"},  // a 0 from DCF77: bits 0-3 inside
        {80, "F8@190"},   {120, "E0@190"},  {140, "C0@190"}, {160, "80@190"},
        {200, "00@190!"},  // a 1: the stop bit inside too
        {180, "00@190"},   // every data bit inside, the stop bit not
        {190, "00@190"},   // a sample at an edge sees the level after it
        {191, "00@190!"}, {90, "F8@190"},   {91, "F0@190"},  {20, "FF@190"},
        {11, "FF@190"},   {10, ""},          // back to idle at the start bit's middle: no frame
        {5, ""},          {700, "00@190!"},  // a break: one byte, not one per frame time
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(ReceiveBytes(Line({{0, c.length}}))), c.bytes) << c.length;
}

TEST(Uart, ASecondPulseWithinAFrameIsSampledNotStarted) {
    const struct {
        const char* what;
        std::vector<LineEdge> line;
        const char* bytes;
    } cases[] = {
        {"in the middle of bit 5", Line({{0, 100}, {125, 10}}), "D0@190"},
        {"between two samples", Line({{0, 100}, {112, 15}}), "F0@190"},
        {"over the stop bit", Line({{0, 100}, {185, 10}}), "F0@190!"},
        {"at the stop bit's sample", Line({{0, 100}, {190, 100}}), "F0@190!"},
        {"just after it: a frame of its own", Line({{0, 100}, {191, 100}}), "F0@190 F0@381"},
        {"after a break, only once the line was idle", Line({{0, 300}, {310, 100}}),
         "00@190! F0@500"},
        {"a mark each second", Line({{0, 100}, {1000, 200}, {2000, 140}}),
         "F0@190 00@1190! C0@2190"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(ReceiveBytes(c.line)), c.bytes) << c.what;
}

TEST(Uart, AByteArrivesAtTheMiddleOfItsStopBit) {
    Uart uart;
    std::vector<ReceivedByte> bytes;
    for (const auto& edge : Line({{0, 100}})) uart.OnEdge(edge, bytes);
    uart.Advance(kStart + milliseconds(190), bytes);
    EXPECT_TRUE(bytes.empty());
    uart.Advance(kStart + milliseconds(190) + microseconds(1), bytes);
    EXPECT_EQ(Text(bytes), "F0@190");
    // Where the driver places a byte's mark: its arrival less one frame.
    EXPECT_EQ(bytes[0].at - milliseconds(driver::kByteDelay), kStart);
}

TEST(Uart, TheBytesOfAReceiversMinute) {
    // The minute from 23:20 UTC on 2027-01-02 (00:21 CET follows): seconds 0
    // to 17 send a 0, 18 a 1 (CET), 19 a 0, 20 a 1 (start of time), 21 a 1
    // (minute 1), 22-25 a 0; second 59 nothing.
    const sys_seconds minute = sys_days(2027y / January / 2) + hours(23) + minutes(20);
    const struct {
        double scale;
        std::uint8_t zero, one;
    } cases[] = {
        {1.0, 0xF0, 0x00},
        {0.8, 0xF8, 0x80},  // 80 and 160 ms
        {1.4, 0xC0, 0x00},  // 140 and 280 ms
        {1.2, 0xE0, 0x00},  // 120 and 240 ms
    };
    for (const auto& c : cases) {
        LineDisturbance d;
        d.length_scale = c.scale;
        ReceiverLine line(Signal::Dcf77, d, minute, 1);
        std::vector<LineEdge> edges;
        line.EdgesUntil(minute + minutes(1), edges);
        const auto bytes = ReceiveBytes(edges);
        ASSERT_EQ(bytes.size(), 59u) << c.scale;
        for (std::size_t s = 0; s <= 25; ++s) {
            const bool one = s == 18 || s == 20 || s == 21;
            EXPECT_EQ(bytes[s].byte, one ? c.one : c.zero) << c.scale << " second " << s;
            EXPECT_EQ(bytes[s].at, minute + seconds(s) + milliseconds(190));
        }
    }
}

}  // namespace
}  // namespace pc
