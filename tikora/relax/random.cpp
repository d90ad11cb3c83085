/*
 * A linear congruential generator behind one shared instance: each draw advances the same state,
 * so call order decides the results.
 */
#include "relax/random.h"

namespace relax {

std::uint16_t RandomGenerator::Next(std::uint16_t n) {
    State = State * 134775813u + 1u;  // unsigned arithmetic is modulo 2^32
    return static_cast<std::uint16_t>((std::uint64_t{State} * n) >> 32);
}

RandomGenerator& ProgramRandom() {
    static RandomGenerator generator;
    return generator;
}

}  // namespace relax
