#pragma once
// The driver's clock keeping on a serial port: the receiver's pulses through
// the decoder to the clock, until it is set once (without /R, or with /N) or
// until the driver is stopped (SIGTERM, SIGINT). While it waits it shows how
// the reception goes: on a terminal one line, new every second; elsewhere
// (the journal) a line a minute.

#include <chrono>
#include <string>

#include "driver/core/command_line.h"
#include "driver/core/environment.h"
#include "driver/host/clock_output.h"

namespace driver {

// With /N, the longest wait for a sure time: a clean signal gives it two
// minutes after the first mark, and a few seconds later in bytes (each is
// read 190 ms after its mark began, a second is closed 1.45 s after its
// start); /C asks a minute whose 30 clear bits come by second 50 or so.
inline constexpr std::chrono::seconds kOnceWait{130};
inline constexpr std::chrono::seconds kOnceWaitChecked{185};
// Handing the time to chronyd or ntpd once: a sample every second for this
// long after the first (four polls of chronyd's `poll 4`), so that they take
// it; cut short when nobody has read one by kNoReader. At a test speed
// both are as many times shorter.
inline constexpr std::chrono::seconds kHandOff{64};
inline constexpr std::chrono::seconds kNoReader{16};

enum class KeepResult {
    Set,      // the clock was set (at least once)
    NoTime,   // with /N: no sure time within the wait
    Stopped,  // stopped by a signal
    Failed,   // the device or the clock failed; `why` says how
};

KeepResult KeepClock(int port, const std::string& device, const ClockSettings& settings,
                     bool run_once, const HostSettings& host, ClockOutput& output,
                     std::string& why);

// The wait of a start with /N, in the receiver's time, at the receiver's
// `speed` (1 for real time).
std::chrono::seconds OnceWait(const ClockSettings& settings, int speed);

}  // namespace driver
