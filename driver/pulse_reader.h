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
// Any other byte is a mark of unknown length. A byte is complete at the
// middle of its stop bit, 9.5 bit times after the mark began, so the
// pulse starts that much before the byte arrived.
//
// A ReceiverSignal narrows this down to one line, and to one level of it,
// or to the data bytes alone.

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
inline constexpr std::chrono::milliseconds kByteDelay{190};

// Where the receiver's marks come: on any line, at either level, or in
// bytes (the default, for receivers that need no setting); or only on one
// line, at one level or either; or only in bytes.
struct ReceiverSignal {
    enum class Level { Either, Active, Inactive };
    unsigned lines = line::kDcd | line::kCts | line::kDsr | line::kRi;
    Level level = Level::Either;
    bool bytes = true;

    friend bool operator==(const ReceiverSignal&, const ReceiverSignal&) = default;
};

class PulseReader {
  public:
    explicit PulseReader(PulseSink& sink, ReceiverSignal signal = {})
        : sink_(sink), signal_(signal) {}

    // The state of the modem lines at `at`; the first call only sets the
    // starting state.
    void OnLines(PulseClock::time_point at, unsigned lines);
    // One byte received at `at`.
    void OnByte(PulseClock::time_point at, std::uint8_t byte);

  private:
    PulseSink& sink_;
    ReceiverSignal signal_;
    bool known_ = false;
    unsigned lines_ = 0;
    std::array<PulseClock::time_point, 4> changed_{};  // last change of each line
};

}  // namespace driver
