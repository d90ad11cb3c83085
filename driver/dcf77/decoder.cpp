#include "driver/dcf77/decoder.h"

namespace driver::dcf77 {

// Placeholder while the phase-locked decoder is written: it never knows the time.
struct Decoder::State {};

Decoder::Decoder(bool) : state_(std::make_unique<State>()) {}
Decoder::~Decoder() = default;
void Decoder::OnPulse(const Pulse&) {}
void Decoder::Advance(PulseClock::time_point, std::vector<TimeMark>&) {}
PulseClock::time_point Decoder::NextStep() const {
    return PulseClock::time_point::max();
}
Reception Decoder::reception() const {
    return {};
}

}  // namespace driver::dcf77
