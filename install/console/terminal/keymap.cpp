/*
 * Builds 16-bit key words, scan code in the high byte and character in the low byte. FromCharacter
 * looks ASCII up in a table computed at compile time and takes other characters through code page
 * 437, while FromCursesKey maps curses codes to ready-made words. Neither keeps state, and an
 * empty result means the input has no key word.
 */
#include "console/terminal/keymap.h"

#include <curses.h>

#include <array>

#include "console/cp437.h"
#include "console/keys.h"

namespace console::terminal {

namespace {

// Scan codes of the printable ASCII characters, from 0x20 on.
constexpr std::array<std::uint8_t, 0x5F> kAsciiScan = [] {
    std::array<std::uint8_t, 0x5F> scan{};
    auto set = [&](const char* chars, std::uint8_t code) {
        // Each string lists the characters of one key, so both get the same code. The table is
        // constexpr, so a character outside 0x20..0x7E would fail the build.
        for (; *chars; ++chars) scan[static_cast<unsigned char>(*chars) - 0x20] = code;
    };
    set(" ", 0x39);
    set("1!", 0x02), set("2@", 0x03), set("3#", 0x04), set("4$", 0x05), set("5%", 0x06);
    set("6^", 0x07), set("7&", 0x08), set("8*", 0x09), set("9(", 0x0A), set("0)", 0x0B);
    set("-_", 0x0C), set("=+", 0x0D), set("[{", 0x1A), set("]}", 0x1B), set(";:", 0x27);
    set("'\"", 0x28), set("`~", 0x29), set("\\|", 0x2B), set(",<", 0x33), set(".>", 0x34);
    set("/?", 0x35);
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const std::uint8_t starts[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i) {
            // Scan codes run on along a letter row: 'w' is 0x10 + 1 = 0x11.
            const auto code = static_cast<std::uint8_t>(starts[r] + i);
            scan[rows[r][i] - 0x20] = code;
            scan[rows[r][i] - 'a' + 'A' - 0x20] = code;
        }
    return scan;
}();

constexpr std::uint16_t Word(std::uint8_t scan, std::uint8_t ch) {
    return static_cast<std::uint16_t>(scan << 8 | ch);
}

}  // namespace

std::optional<std::uint16_t> FromCharacter(char32_t c) {
    // Must come before the control range below, or Tab (9) and Enter (10, 13) would turn into
    // Ctrl-I, Ctrl-J and Ctrl-M.
    switch (c) {
        case U'\r':
        case U'\n':
            return key::Enter;
        case key::EscChar:
            return key::Esc;
        case U'\t':
            return key::Tab;
        case key::BackspaceChar:
        case 0x7F:  // DEL, what most terminals send for Backspace
            return key::Backspace;
        default:
            break;
    }
    if (c >= 0x20 && c < 0x7F) return Word(kAsciiScan[c - 0x20], static_cast<std::uint8_t>(c));
    // Ctrl with a letter keeps that letter's scan code: 3 finds 'c' and gives 0x2E03.
    if (c >= 1 && c <= 26)
        return Word(kAsciiScan['a' + c - 1 - 0x20], static_cast<std::uint8_t>(c));
    if (c < 0x80) return std::nullopt;
    const auto code = cp437::FromUnicode(c);
    if (!code || *code < 0x80) return std::nullopt;  // the PC's pictures are not typed
    switch (c) {
        case U'ä':
        case U'Ä':
            return Word(0x28, *code);
        case U'ö':
        case U'Ö':
            return Word(0x27, *code);
        case U'ü':
        case U'Ü':
            return Word(0x1A, *code);
        case U'ß':
            return Word(0x0C, *code);
        default:
            // No key is known for it, so the scan code is 0 and only the character counts.
            return Word(0, *code);
    }
}

std::optional<std::uint16_t> FromCursesKey(int code) {
    // Consecutive keys differ by one in the high byte; F11 and F12 are outside this run and have
    // their own cases.
    if (code >= KEY_F(1) && code <= KEY_F(10))
        return static_cast<std::uint16_t>(key::F1 + ((code - KEY_F(1)) << 8));
    switch (code) {
        case KEY_UP:
            return key::Up;
        case KEY_DOWN:
            return key::Down;
        case KEY_LEFT:
            return key::Left;
        case KEY_RIGHT:
            return key::Right;
        case KEY_PPAGE:
        case KEY_A3:
            return key::PgUp;
        case KEY_NPAGE:
        case KEY_C3:
            return key::PgDn;
        case KEY_HOME:
        case KEY_A1:
            return key::Home;
        case KEY_END:
        case KEY_C1:
            return key::End;
        case KEY_B2:
            return key::Center;
        case KEY_IC:
            return key::Ins;
        case KEY_DC:
            return key::Del;
        case KEY_F(11):
            return key::F11;
        case KEY_F(12):
            return key::F12;
        case KEY_BTAB:
            return key::ShiftTab;
        case KEY_ENTER:
            return key::Enter;
        case KEY_BACKSPACE:
            return key::Backspace;
        default:
            // TerminalKeys tries the whole range of curses codes and skips those that end here.
            return std::nullopt;
    }
}

}  // namespace console::terminal
