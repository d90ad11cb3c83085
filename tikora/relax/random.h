#pragma once
// The program's one random number generator. Its state starts at 0 and is
// never seeded from the clock, so every start replays the same sequence.

#include <cstdint>

namespace relax {

struct RandomGenerator {
    std::uint32_t State = 0;

    // A number from 0 to n - 1 (n >= 1): the state moves on once, and its
    // share of 2^32 scales n.
    std::uint16_t Next(std::uint16_t n);
};

// The generator the figures draw from; nothing else draws from it.
RandomGenerator& ProgramRandom();

}  // namespace relax
