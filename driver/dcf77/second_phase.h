#pragma once
// Where in the host's second the receiver's seconds begin, from all pulses
// together: each pulse's start falls into one of 200 bins of 5 ms around
// the second; the marks pile up in one place (their leading edges jitter by
// tens of milliseconds), noise spreads evenly. Old pulses fade, so the phase
// follows a slow drift, and a pile somewhere else means the receiver's
// seconds moved.

#include <array>
#include <chrono>
#include <optional>

#include "driver/core/pulse.h"

namespace driver::dcf77 {

class SecondPhase {
  public:
    void Add(PulseClock::time_point start);
    // Fades what was added by the time `now`.
    void FadeTo(PulseClock::time_point now);

    // The phase (an offset into the second, 0 to 1 s) once the marks stand
    // out clearly from the noise.
    std::optional<PulseClock::duration> Find() const;
    // The phase near `phase` (within a bin window), refined.
    PulseClock::duration Refine(PulseClock::duration phase) const;
    // True when a pile elsewhere outweighs the one at `phase` clearly.
    bool MovedAwayFrom(PulseClock::duration phase) const;

  private:
    static constexpr int kBins = 200;
    struct Window {
        int centre = 0;
        double weight = 0;
    };
    Window Best() const;
    double Weight(int centre) const;
    double Total() const;
    double Excess(const Window& window) const;
    PulseClock::duration Centroid(int centre) const;

    std::array<double, kBins> bins_{};
    std::array<double, kBins> offsets_{};  // the sum of the exact offsets (ms) in each bin
    std::optional<PulseClock::time_point> faded_;
};

}  // namespace driver::dcf77
