#pragma once
// Turns what the serial port shows into pulses.
//
// Modem-status lines (DCD, CTS, DSR, RI): a receiver holds one of them at
// one level and flips it for the length of each mark. Which level is the
// mark differs between receivers, so a pulse is any phase of one line that
// lasts less than half a second, from the change that began it to the one
// that ended it.
//
// Data bytes: receivers without modem lines, and the receiver simulator on
// a pseudo-terminal, send one byte per mark, read at 50 baud, 8 data bits:
// a 100 ms mark holds the start bit and the four low data bits, 0xF0; a
// 200 ms mark holds the whole frame, 0x00 (often with a framing error).
// Any other byte is a mark of unknown length.

#include <array>
#include <cstdint>

#include "driver/pulse.h"

namespace driver {

// Modem-status lines as bits of the `lines` word.
namespace line {
inline constexpr unsigned kDcd = 1;
inline constexpr unsigned kCts = 2;
inline constexpr unsigned kDsr = 4;
inline constexpr unsigned kRi = 8;
}  // namespace line

inline constexpr std::uint8_t kShortMarkByte = 0xF0;  // 100 ms: bit 0
inline constexpr std::uint8_t kLongMarkByte = 0x00;   // 200 ms: bit 1

class PulseReader {
  public:
    explicit PulseReader(PulseSink& sink) : sink_(sink) {}

    // The state of the modem lines at `at`; the first call only sets the
    // starting state.
    void OnLines(PulseClock::time_point at, unsigned lines);
    // One byte received at `at`.
    void OnByte(PulseClock::time_point at, std::uint8_t byte);

  private:
    PulseSink& sink_;
    bool known_ = false;
    unsigned lines_ = 0;
    std::array<PulseClock::time_point, 4> changed_{};  // last change of each line
};

}  // namespace driver
