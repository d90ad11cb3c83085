#pragma once
// The receiver's second marks as the driver sees them: DCF77 lowers its
// carrier at the start of every second but the 59th, for 100 ms (bit 0) or
// 200 ms (bit 1). A receiver shows each mark as a pulse on a modem-status
// line or as one byte; a poor one also shows pulses that are no marks, and
// moves each edge of a mark by tens of milliseconds. Whatever listens (the
// receiver test, the time decoder) takes pulses from a PulseSink.

#include <chrono>

namespace driver {

using PulseClock = std::chrono::steady_clock;

struct Pulse {
    PulseClock::time_point start;  // the leading edge
    PulseClock::duration width;    // to the trailing edge
    // The line may have stayed at the mark's level after `width`: a byte of
    // 50 baud that is all mark (a break) cannot tell how long it lasted.
    bool at_least = false;
};

class PulseSink {
  public:
    virtual ~PulseSink() = default;
    virtual void OnPulse(const Pulse& pulse) = 0;
};

}  // namespace driver
