// A start the benchmark found: bytes of a 50-baud receiver with a spurious
// pulse a second, on which the evidence, asked during the running minute
// as well as at its end, once took 07:30 for 18:30. Asked at minutes' ends
// only, as on every noisy line now, it hands on no wrong second.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "driver/dcf77/decoding_chain.h"
#include "receiver_simulator/receiver_line.h"
#include "receiver_simulator/uart.h"

namespace driver {
namespace {

using namespace std::chrono;

TEST(NoisyBytes, AskingTheEvidenceOftenGivesNoWrongTime) {
    const pc::LineTime start =
        sys_days(2011y / January / 28) + hours(7) + minutes(26) + seconds(23) + milliseconds(151);
    const pc::LineTime end = start + minutes(15);
    pc::LineDisturbance noise;
    noise.spurious = 1;
    pc::ReceiverLine line(pc::Signal::Dcf77, noise, start, 3445369679u);
    std::vector<pc::LineEdge> edges;
    line.EdgesUntil(end, edges);
    DecodingChain chain({0, ReceiverSignal::Level::Either, true}, false);
    const auto at = [](pc::LineTime t) { return PulseClock::time_point(t.time_since_epoch()); };
    std::vector<dcf77::TimeMark> marks;
    for (const auto& byte : pc::ReceiveBytes(edges))
        if (byte.at < end) chain.Byte(at(byte.at), byte.byte, marks);
    chain.Advance(at(end), marks);
    int right = 0;
    for (const auto& mark : marks) {
        // The line's time stamps are UTC itself: a mark names the second it begins.
        const auto second = round<seconds>(sys_time<nanoseconds>(mark.start.time_since_epoch()));
        ASSERT_EQ(mark.utc, second) << "a wrong time handed on";
        ++right;
    }
    EXPECT_GT(right, 0) << "the time comes within the quarter of an hour";
}

}  // namespace
}  // namespace driver
