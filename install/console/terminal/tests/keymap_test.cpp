/*
 * Checks the two translations into key words, the 16-bit values the program reads as keys.
 * FromCharacter takes a Unicode character and FromCursesKey a curses key code; both return an
 * empty optional for input that has no key word. Each test is a table of inputs and expected
 * words, and no terminal is needed.
 */
#include "console/terminal/keymap.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <optional>

#include "console/keys.h"

namespace {

using console::terminal::FromCharacter;
using console::terminal::FromCursesKey;
using Word = std::optional<std::uint16_t>;

TEST(KeyMap, CharactersBecomeKeyWordsWithScanCodes) {
    // The high byte is the scan code, the low byte the character in the DOS code page. a and A
    // share scan code 0x1E and differ only below it, 0x1E61 and 0x1E41; Ctrl+A is 0x1E01. é and °
    // have a DOS character but scan code 0, while € has no DOS character and gives nothing.
    const std::pair<char32_t, Word> cases[] = {
        {U'\r', 0x1C0D},      {U'\n', 0x1C0D},      {0x1B, 0x011B},       {U'\t', 0x0F09},
        {0x7F, 0x0E08},       {0x08, 0x0E08},       {U' ', 0x3920},       {U'a', 0x1E61},
        {U'A', 0x1E41},       {U'q', 0x1071},       {U'm', 0x326D},       {U'z', 0x2C7A},
        {U'1', 0x0231},       {U'0', 0x0B30},       {U'!', 0x0221},       {U':', 0x273A},
        {U'\\', 0x2B5C},      {U'?', 0x353F},       {U'~', 0x297E},       {U'_', 0x0C5F},
        {0x01, 0x1E01},       {0x1A, 0x2C1A},       {U'ä', 0x2884},       {U'Ä', 0x288E},
        {U'ö', 0x2794},       {U'Ö', 0x2799},       {U'ü', 0x1A81},       {U'Ü', 0x1A9A},
        {U'ß', 0x0CE1},       {U'é', 0x0082},       {U'°', 0x00F8},       {U'€', std::nullopt},
        {U'☺', std::nullopt}, {0x80, std::nullopt}, {0x1C, std::nullopt},
    };
    for (const auto& [c, expected] : cases)
        EXPECT_EQ(FromCharacter(c), expected) << "U+" << std::hex << static_cast<int>(c);
}

TEST(KeyMap, FunctionKeysBecomeZeroPlusScanCode) {
    // KEY_A1, KEY_B2 and KEY_C3 are the keypad's upper left, centre and lower right, hence Home,
    // Center and PgDn. Mouse and resize events and function keys past F12 give no word.
    const std::pair<int, Word> cases[] = {
        {KEY_UP, console::key::Up},         {KEY_DOWN, console::key::Down},
        {KEY_LEFT, console::key::Left},     {KEY_RIGHT, console::key::Right},
        {KEY_PPAGE, console::key::PgUp},    {KEY_NPAGE, console::key::PgDn},
        {KEY_HOME, console::key::Home},     {KEY_END, console::key::End},
        {KEY_IC, console::key::Ins},        {KEY_DC, console::key::Del},
        {KEY_F(1), console::key::F1},       {KEY_F(5), console::key::F5},
        {KEY_F(10), console::key::F10},     {KEY_F(11), console::key::F11},
        {KEY_F(12), console::key::F12},     {KEY_B2, console::key::Center},
        {KEY_A1, console::key::Home},       {KEY_C3, console::key::PgDn},
        {KEY_ENTER, console::key::Enter},   {KEY_BACKSPACE, console::key::Backspace},
        {KEY_BTAB, console::key::ShiftTab}, {KEY_MOUSE, std::nullopt},
        {KEY_RESIZE, std::nullopt},         {KEY_F(13), std::nullopt},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(FromCursesKey(code), expected) << code;
}

}  // namespace
