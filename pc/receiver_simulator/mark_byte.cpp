/*
 * Picks the byte for one UTC second: none for a silent receiver, the short mark for plain pulses,
 * otherwise whichever mark the minute's code asks for.
 */
#include "receiver_simulator/mark_byte.h"

#include "driver/core/pulse_reader.h"
#include "receiver_simulator/dcf77_code.h"

namespace pc {

std::optional<std::uint8_t> MarkByte(Signal signal, std::chrono::sys_seconds second) {
    using namespace std::chrono;
    if (signal == Signal::Silent) return std::nullopt;
    if (signal == Signal::Pulses) return driver::kShortMarkByte;
    const auto minute = floor<minutes>(second);
    const auto in_minute = static_cast<std::size_t>((second - minute).count());
    // The code's bits are numbered 0 to 58, so second 59 has to leave before the lookup.
    if (in_minute == 59) return std::nullopt;
    return Dcf77Code(minute)[in_minute] ? driver::kLongMarkByte : driver::kShortMarkByte;
}

}  // namespace pc
