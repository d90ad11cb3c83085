#pragma once
// The driver's chain without a port or a clock: what a serial line shows
// (modem-line states, bytes) through the pulse reader to the decoder. The
// replay of a capture and the benchmark run it; the live driver wires the
// same reader and decoder with its timebase and outputs. None of it reads a
// clock, so a capture replays at any speed.

#include <cstdint>
#include <vector>

#include "driver/core/pulse_reader.h"
#include "driver/dcf77/decoder.h"

namespace driver {

class DecodingChain final : private PulseSink {
  public:
    DecodingChain(ReceiverSignal signal, bool check_successive)
        : reader_(*this, signal), decoder_(check_successive) {}

    // Events in the order they were seen; each first closes the seconds
    // that ended before it and appends their time marks to `marks`.
    void Lines(PulseClock::time_point at, unsigned lines, std::vector<dcf77::TimeMark>& marks) {
        decoder_.Advance(at, marks);
        reader_.OnLines(at, lines);
    }
    void Byte(PulseClock::time_point at, std::uint8_t byte, std::vector<dcf77::TimeMark>& marks) {
        decoder_.Advance(at, marks);
        reader_.OnByte(at, byte);
    }
    // No event until `now`.
    void Advance(PulseClock::time_point now, std::vector<dcf77::TimeMark>& marks) {
        decoder_.Advance(now, marks);
    }

    const dcf77::Decoder& decoder() const { return decoder_; }

  private:
    void OnPulse(const Pulse& pulse) override { decoder_.OnPulse(pulse); }

    PulseReader reader_;
    dcf77::Decoder decoder_;
};

}  // namespace driver
