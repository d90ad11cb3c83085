#include "console/terminal/attribute_look.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using console::terminal::Colours;
using console::terminal::Look;
using console::terminal::LookOf;
using console::terminal::PairOf;
using console::terminal::PairsFor;

// curses' colour numbers; a look without them keeps the terminal's own.
constexpr int kBlack = 0, kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4, kMagenta = 5, kCyan = 6,
              kWhite = 7, kBright = 8;

TEST(AttributeLook, DosColoursOnEachKindOfTerminal) {
    struct Case {
        std::uint8_t attribute;
        Colours colours;
        Look expected;
    };
    const Case cases[] = {
        // Yellow on blue, the title row.
        {0x1E, Colours::Sixteen, {.foreground = kYellow + kBright, .background = kBlue}},
        {0x1E, Colours::Eight, {.foreground = kYellow, .background = kBlue, .bold = true}},
        {0x1E, Colours::None, {.bold = true}},
        // Dark grey on cyan, the shade.
        {0x38, Colours::Sixteen, {.foreground = kBlack + kBright, .background = kCyan}},
        {0x38, Colours::Eight, {.foreground = kBlack, .background = kCyan, .bold = true}},
        // Brown is DOS colour 6, dark yellow on a terminal.
        {0x06, Colours::Sixteen, {.foreground = kYellow, .background = kBlack}},
        {0x05, Colours::Sixteen, {.foreground = kMagenta, .background = kBlack}},
        {0x2A, Colours::Sixteen, {.foreground = kGreen + kBright, .background = kGreen}},
        {0x4F, Colours::Sixteen, {.foreground = kWhite + kBright, .background = kRed}},
        {0x4F, Colours::Eight, {.foreground = kWhite, .background = kRed, .bold = true}},
        // Light grey on black, the default.
        {0x07, Colours::Sixteen, {.foreground = kWhite, .background = kBlack}},
        {0x07, Colours::Eight, {.foreground = kWhite, .background = kBlack}},
        {0x07, Colours::None, {}},
        // Bit 7 blinks; the background has only eight colours.
        {0x9E,
         Colours::Sixteen,
         {.foreground = kYellow + kBright, .background = kBlue, .blink = true}},
        {0x9E,
         Colours::Eight,
         {.foreground = kYellow, .background = kBlue, .bold = true, .blink = true}},
        {0xF0, Colours::Sixteen, {.foreground = kBlack, .background = kWhite, .blink = true}},
        // Without colours only a light grey background is reverse video.
        {0x70, Colours::None, {.reverse = true}},
        {0x7F, Colours::None, {.bold = true, .reverse = true}},
        {0x17, Colours::None, {}},
        {0x1F, Colours::None, {.bold = true}},
        {0x60, Colours::None, {}},
    };
    for (const auto& c : cases) {
        const Look got = LookOf(c.attribute, c.colours);
        EXPECT_EQ(got, c.expected)
            << std::hex << int{c.attribute} << " on " << static_cast<int>(c.colours) << ": "
            << std::dec << got.foreground << "/" << got.background << (got.bold ? " bold" : "")
            << (got.blink ? " blink" : "") << (got.reverse ? " reverse" : "");
    }
}

// Every attribute's colours have a pair of their own among those set up.
TEST(AttributeLook, EveryColourCombinationHasItsOwnPair) {
    for (const Colours colours : {Colours::Sixteen, Colours::Eight}) {
        std::map<short, std::pair<short, short>> pairs;
        for (const auto& pair : PairsFor(colours)) {
            EXPECT_GT(pair.number, 0);
            EXPECT_TRUE(
                pairs.emplace(pair.number, std::pair{pair.foreground, pair.background}).second)
                << "pair " << pair.number << " twice";
        }
        EXPECT_LT(pairs.size(), colours == Colours::Sixteen ? 129u : 64u);
        // Pair 0 is the terminal's default, made light grey on black.
        if (colours == Colours::Eight) pairs[0] = {kWhite, kBlack};
        std::map<std::pair<int, int>, short> seen;
        for (int attribute = 0; attribute < 256; ++attribute) {
            const Look look = LookOf(static_cast<std::uint8_t>(attribute), colours);
            const short pair = PairOf(look, colours);
            ASSERT_TRUE(pairs.count(pair)) << attribute;
            EXPECT_EQ(pairs[pair], (std::pair<short, short>(look.foreground, look.background)))
                << attribute;
            const auto where = seen.emplace(std::pair{look.foreground, look.background}, pair);
            EXPECT_EQ(where.first->second, pair) << attribute;
        }
        EXPECT_EQ(seen.size(), colours == Colours::Sixteen ? 128u : 64u);
    }
}

}  // namespace
