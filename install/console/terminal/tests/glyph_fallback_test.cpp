#include "console/terminal/glyph_fallback.h"

#include <gtest/gtest.h>

namespace {

using console::terminal::FallbackOf;
using console::terminal::StandIn;

// The VT100 line-drawing letters by what they show.
constexpr StandIn kVertical{'x', true}, kHorizontal{'q', true}, kUpperLeft{'l', true},
    kUpperRight{'k', true}, kLowerLeft{'m', true}, kLowerRight{'j', true}, kTeeRight{'t', true},
    kTeeLeft{'u', true}, kTeeDown{'w', true}, kTeeUp{'v', true}, kCross{'n', true},
    kShade{'a', true}, kBlock{'0', true}, kArrowUp{'-', true}, kArrowDown{'.', true},
    kArrowRight{'+', true}, kArrowLeft{',', true}, kDegree{'f', true}, kPlusMinus{'g', true};

TEST(GlyphFallback, FramesBecomeLinesLettersLoseTheirAccents) {
    const std::pair<std::uint8_t, StandIn> cases[] = {
        // ASCII stays.
        {'A', {'A'}},
        {' ', {' '}},
        {'~', {'~'}},
        // Single, double and mixed frames all become the terminal's one line set.
        {0xB3, kVertical},    // │
        {0xBA, kVertical},    // ║
        {0xC4, kHorizontal},  // ─
        {0xCD, kHorizontal},  // ═
        {0xDA, kUpperLeft},   // ┌
        {0xC9, kUpperLeft},   // ╔
        {0xD5, kUpperLeft},   // ╒
        {0xBB, kUpperRight},  // ╗
        {0xBF, kUpperRight},  // ┐
        {0xC8, kLowerLeft},   // ╚
        {0xD3, kLowerLeft},   // ╙
        {0xBC, kLowerRight},  // ╝
        {0xD9, kLowerRight},  // ┘
        {0xC3, kTeeRight},    // ├
        {0xCC, kTeeRight},    // ╠
        {0xB4, kTeeLeft},     // ┤
        {0xB9, kTeeLeft},     // ╣
        {0xC2, kTeeDown},     // ┬
        {0xCB, kTeeDown},     // ╦
        {0xC1, kTeeUp},       // ┴
        {0xCA, kTeeUp},       // ╩
        {0xC5, kCross},       // ┼
        {0xCE, kCross},       // ╬
        // The shade and the blocks.
        {0xB0, kShade},  // ░
        {0xB1, kShade},  // ▒
        {0xB2, kShade},  // ▓
        {0xDB, kBlock},  // █
        {0xDC, kBlock},  // ▄
        {0xDF, kBlock},  // ▀
        // The arrows and the signs the line set has.
        {0x18, kArrowUp},
        {0x19, kArrowDown},
        {0x1A, kArrowRight},
        {0x1B, kArrowLeft},
        {0xF8, kDegree},
        {0xF1, kPlusMinus},
        // German and other accented letters as plain letters.
        {0x84, {'a'}},  // ä
        {0x8E, {'A'}},  // Ä
        {0x94, {'o'}},  // ö
        {0x99, {'O'}},  // Ö
        {0x81, {'u'}},  // ü
        {0x9A, {'U'}},  // Ü
        {0xE1, {'s'}},  // ß
        {0x80, {'C'}},  // Ç
        {0x82, {'e'}},  // é
        // Blanks stay blank; what has no stand-in is a question mark.
        {0x00, {' '}},
        {0xFF, {' '}},
        {0x01, {'?'}},  // ☺
        {0x9B, {'?'}},  // ¢
        {0xE3, {'?'}},  // π
        {0x7F, {'?'}},  // ⌂
    };
    for (const auto& [ch, expected] : cases) {
        const StandIn got = FallbackOf(ch);
        EXPECT_EQ(got, expected) << std::hex << int{ch} << ": got '" << got.ch << "'"
                                 << (got.line_drawing ? " line" : "");
    }
}

}  // namespace
