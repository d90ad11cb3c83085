#include "driver/dcf77/mark_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace driver::dcf77 {
namespace {

// The line of one second, at the mark level from `from` to `to` ms after its start.
SecondLine Mark(int from, int to) {
    SecondLine line;
    for (int ms = std::max(from, -50); ms < to; ms += 5)
        line.set(static_cast<std::size_t>((ms + 50) / 5));
    return line;
}

MarkReader Learnt() {
    MarkReader reader;
    for (int i = 0; i < 60; ++i) reader.Learn(i % 3 ? Mark(0, 100) : Mark(0, 200));
    return reader;
}

TEST(MarkReader, ReadsShortAndLongMarksAndNoneSurely) {
    const MarkReader reader = Learnt();
    EXPECT_EQ(reader.Soft(Mark(0, 100)), -1.0f);
    EXPECT_EQ(reader.Soft(Mark(0, 200)), 1.0f);
    EXPECT_EQ(reader.Soft(SecondLine()), 0.0f) << "no mark, no bit";
    EXPECT_LT(reader.Presence(SecondLine()), 0.1);
    EXPECT_GT(reader.Presence(Mark(0, 100)), 0.9);
}

// A break byte of 50 baud that began 89 ms early (noise ran into the mark)
// lasted 200 ms at least: bare after it does not mean a short mark.
TEST(MarkReader, AMarkOfUnknownLengthTellsNoBit) {
    const MarkReader reader = Learnt();
    const SecondLine line = Mark(-89, 111);
    EXPECT_EQ(reader.Soft(line, 111.0), 0.0f);
    EXPECT_LT(reader.Soft(line), 0.0f) << "read as a whole pulse it looks short";
    EXPECT_EQ(reader.Soft(Mark(0, 200), 200.0), 1.0f) << "a long mark's break still covers it";
}

}  // namespace
}  // namespace driver::dcf77
