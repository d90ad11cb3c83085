#pragma once
// What the simulated receiver sends in each second, with the disturbances
// of a real reception: spurious pulses (noise), lost marks and marks that
// come early or late (jitter). Pure and repeatable: the same seed gives the
// same disturbances.

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "receiver_simulator/mark_byte.h"

namespace pc {

using SimulatedTime = std::chrono::sys_time<std::chrono::milliseconds>;

struct Disturbance {
    double noise = 0;                     // spurious pulses a second, on average
    double drop = 0;                      // the share of marks lost, 0 to 1
    std::chrono::milliseconds jitter{0};  // marks begin up to this much early or late
};

struct SentByte {
    SimulatedTime at;  // when the pulse begins (the byte is complete later)
    std::uint8_t byte;
};

class NoisySignal {
  public:
    NoisySignal(Signal signal, Disturbance disturbance, std::uint32_t seed)
        : signal_(signal), disturbance_(disturbance), random_(seed) {}

    // The pulses of `second`, in order. A spurious pulse is a 0, a 1 or a
    // byte of any value, as likely each.
    std::vector<SentByte> Second(std::chrono::sys_seconds second);

  private:
    double Uniform() { return std::uniform_real_distribution<double>(0, 1)(random_); }

    Signal signal_;
    Disturbance disturbance_;
    std::mt19937 random_;
};

}  // namespace pc
