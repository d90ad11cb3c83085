/*
 * Both inputs end in sink_.OnPulse: line changes are timed per line against the stored previous
 * state, while a byte yields its pulse alone, without state.
 */
#include "driver/pulse_reader.h"

#include <bit>

namespace driver {
namespace {

constexpr std::chrono::milliseconds kLongestMark{500};

}  // namespace

void PulseReader::OnLines(PulseClock::time_point at, unsigned lines) {
    lines &= signal_.lines;
    if (!known_) {
        known_ = true;
        lines_ = lines;
        // A phase already under way is timed from this first call, since its real start is
        // unknown.
        changed_.fill(at);
        return;
    }
    for (unsigned n = 0; n < changed_.size(); ++n) {
        const unsigned bit = 1u << n;
        if ((lines ^ lines_) & bit) {
            const auto phase = at - changed_[n];
            const bool active = (lines_ & bit) != 0;  // the level the phase had
            const bool wanted = signal_.level == ReceiverSignal::Level::Either ||
                                active == (signal_.level == ReceiverSignal::Level::Active);
            // After a 200 ms mark the idle phase lasts 800 ms, so even Either drops it.
            if (phase < kLongestMark && wanted)
                sink_.OnPulse(
                    {changed_[n], std::chrono::duration_cast<std::chrono::milliseconds>(phase)});
            changed_[n] = at;
        }
    }
    lines_ = lines;
}

void PulseReader::OnByte(PulseClock::time_point at, std::uint8_t byte) {
    using std::chrono::milliseconds;
    if (!signal_.bytes) return;
    // The start bit and the data bits below the lowest 1 are the mark.
    const int low = byte == 0 ? 9 : 1 + std::countr_zero(byte);
    // 0xF0 has four low zeros, so low is 5 and the width 100 ms; 0x00 gives 180 ms.
    sink_.OnPulse({at - kByteDelay, milliseconds(20 * low)});
}

}  // namespace driver
