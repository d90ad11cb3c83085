#pragma once
// What the simulated receiver sends at the start of each second, in the
// byte format the driver reads (see driver/pulse_reader.h).

#include <chrono>
#include <cstdint>
#include <optional>

namespace pc {

enum class Signal {
    Pulses,  // a 100 ms mark every second
    Dcf77,   // the code of the current minute; no mark in second 59
    Silent,  // never a mark
};

std::optional<std::uint8_t> MarkByte(Signal signal, std::chrono::sys_seconds second);

}  // namespace pc
