#pragma once
// Settings a Linux host gives the driver through its environment, beside
// the DOS command line (which must stay exactly as the installer writes it).
// The PC as the DOS layer describes it to every program it starts:
//
//   TEMPOLINO_SERIAL_PORTS the serial ports the PC has, 0 to 7 (1): a port
//                          beyond them is not there
//   TEMPOLINO_COMn         the host device of port n (/dev/ttyS0 for COM1
//                          ... /dev/ttyS6 for COM7)
//
// and the driver's own:
//
//   TEMPOLINO_COMn_SIGNAL  where port n's receiver shows its marks: auto (the
//                          default), DCD, CTS, DSR or RI (either level),
//                          the same with + (mark while the line is on) or -
//                          (mark while it is off), or DATA (one byte a mark)
//   TEMPOLINO_CLOCK        how the clock is set: shm (the default: the NTP
//                          shared-memory reference clock, unit 0), shm:<unit>
//                          (0 to 255), or system (set it directly; needs the
//                          privilege to set the time)
//   TEMPOLINO_DCF77_SPEED  for tests and demos: the receiver's seconds come
//                          this many times faster (1 to 20) until the first
//                          minute is received, as the simulator's --speed
//                          sends them
//
// A missing or empty variable means the default; a value not understood is
// refused with the reason.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "driver/core/pulse_reader.h"

namespace driver {

struct ClockOutputChoice {
    enum class Kind { SharedMemory, System };
    Kind kind = Kind::SharedMemory;
    int unit = 0;

    friend bool operator==(const ClockOutputChoice&, const ClockOutputChoice&) = default;
};

// The port a command names, on the PC the environment describes.
struct PortSettings {
    std::string device;
    int serial_ports = 1;
    bool present = true;  // within the serial ports
    ReceiverSignal signal;
};

struct HostSettings {
    ReceiverSignal signal;
    ClockOutputChoice clock;
    int speed = 1;
};

// The settings for `port` (1 to 7), read through `lookup` (a variable's
// value or nullptr); nothing and the reason in `error` when one is refused.
// The receiver test needs only the port's; keeping the clock all.
std::optional<PortSettings> ReadPortSettings(int port,
                                             const std::function<const char*(const char*)>& lookup,
                                             std::string& error);
std::optional<HostSettings> ReadHostSettings(int port,
                                             const std::function<const char*(const char*)>& lookup,
                                             std::string& error);

std::optional<ReceiverSignal> ParseReceiverSignal(std::string_view text);
std::optional<ClockOutputChoice> ParseClockOutput(std::string_view text);

}  // namespace driver
