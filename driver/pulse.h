#pragma once
// The receiver's second marks as the driver sees them: DCF77 lowers its
// carrier at the start of every second but the 59th, for 100 ms (bit 0) or
// 200 ms (bit 1). A receiver shows each mark as a pulse on a modem-status
// line or as one byte. Whatever listens (the receiver test now, the time
// decoder later) takes pulses from a PulseSink.

#include <chrono>
#include <optional>

namespace driver {

using PulseClock = std::chrono::steady_clock;

struct Pulse {
    PulseClock::time_point start;  // the rising edge, or when the byte arrived
    // The falling edge is start + width; unknown for a byte of another value.
    std::optional<std::chrono::milliseconds> width;
};

class PulseSink {
  public:
    virtual ~PulseSink() = default;
    virtual void OnPulse(const Pulse& pulse) = 0;
};

}  // namespace driver
