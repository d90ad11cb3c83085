/*
 * Checks the _cp437 literal suffix and the two lookups between code page 437 codes and Unicode
 * characters, FromUnicode and Glyph.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

namespace {

using namespace console::literals;
using console::cp437::FromUnicode;
using console::cp437::Glyph;

TEST(Cp437, LiteralsAreSingleBytes) {
    constexpr std::string_view title = u8" Installation tempolino für DCF77"_cp437;
    // In UTF-8 the ü takes two bytes, here only one, so the 33 characters give size 33 and the ü
    // sits at index 25.
    static_assert(title.size() == 33);
    EXPECT_EQ(title[25], '\x81');
    constexpr std::string_view all = u8"ÄÖÜäöüß░═║╔╗╚╝\n\r\a"_cp437;
    EXPECT_EQ(all, "\x8E\x99\x9A\x84\x94\x81\xE1\xB0\xCD\xBA\xC9\xBB\xC8\xBC\n\r\a");
    EXPECT_EQ(u8"Gerätefehler"_cp437.c_str()[12], '\0');
}

TEST(Cp437, EveryCodeRoundTripsThroughItsGlyph) {
    for (int code = 1; code < 256; ++code) {
        if (code < 0x20 || code == 0x7F) continue;  // ASCII control codes map to themselves
        EXPECT_EQ(FromUnicode(Glyph(static_cast<std::uint8_t>(code))), code) << code;
    }
    // These codes must show as pictures; a glyph below 0xA0 would be a control character or plain
    // ASCII.
    for (int code = 0x01; code < 0x20; ++code)
        EXPECT_GE(Glyph(static_cast<std::uint8_t>(code)), 0xA0u)
            << "control code shown raw: " << code;
    EXPECT_EQ(Glyph(0x18), U'↑');
    EXPECT_EQ(Glyph(0x1B), U'←');
    EXPECT_EQ(FromUnicode(U'→'), 0x1A);
    EXPECT_EQ(FromUnicode(U'€'), std::nullopt);
}

}  // namespace
