#pragma once
// The driver's clock keeping on a serial port: the receiver's pulses through
// the decoder to the clock, until it is set once (without /R, or with /N) or
// until the driver is stopped (SIGTERM, SIGINT).

#include <chrono>
#include <string>

#include "driver/clock_output.h"
#include "driver/command_line.h"
#include "driver/environment.h"

namespace driver {

// With /N, the longest wait for a minute: time to see a whole minute after
// the start, which may come just too late for the minute that is running.
inline constexpr std::chrono::seconds kOnceWait{125};

enum class KeepResult {
    Set,      // the clock was set (at least once)
    NoTime,   // with /N: no valid minute within kOnceWait
    Stopped,  // stopped by a signal
    Failed,   // the device or the clock failed; `why` says how
};

KeepResult KeepClock(const std::string& device, const ClockSettings& settings, bool run_once,
                     const HostSettings& host, ClockOutput& output, std::string& why);

}  // namespace driver
