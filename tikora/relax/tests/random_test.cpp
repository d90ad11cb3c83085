#include "relax/random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using relax::RandomGenerator;

// States 1, 134775814, 3698175007, 870078620, 1172187917 follow from
// s := s * 134775813 + 1 mod 2^32 starting at 0; each result is s * n / 2^32.
TEST(RandomGeneratorTest, FirstValuesFromAFreshState) {
    struct Case {
        std::uint16_t n;
        std::uint32_t state;
        std::uint16_t value;
    };
    const Case cases[] = {
        {256, 1u, 0},             // 256 / 2^32
        {256, 134775814u, 8},     // 8.03
        {256, 3698175007u, 220},  // 220.4
        {10, 870078620u, 2},      // 2.03
        {65535, 1172187917u, 17885},
    };
    RandomGenerator g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(g.Next(c.n), c.value);
        EXPECT_EQ(g.State, c.state);
    }
}

// The next state after 1298181734 is 2^32 - 1, the largest: the value is n - 1.
TEST(RandomGeneratorTest, LargestStateGivesNMinusOne) {
    for (std::uint16_t n : {1, 16, 256, 65535}) {
        RandomGenerator g{1298181734u};
        EXPECT_EQ(g.Next(n), n - 1);
        EXPECT_EQ(g.State, 4294967295u);
    }
}

}  // namespace
