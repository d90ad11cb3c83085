#include "console/terminal/glyph_fallback.h"

#include <cstring>

namespace console::terminal {

namespace {

constexpr StandIn Line(char letter) {
    return {letter, true};
}

}  // namespace

StandIn FallbackOf(std::uint8_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return {static_cast<char>(ch)};
    // Single and double lines share the terminal's one set of lines.
    auto in = [ch](const char* codes) { return ch && std::strchr(codes, static_cast<char>(ch)); };
    // strchr also finds a string's closing null, so the lambda turns 0 away first. Otherwise 0x00
    // would match this group and show as a vertical line instead of a blank.
    if (in("\xB3\xBA")) return Line('x');
    if (in("\xC4\xCD")) return Line('q');
    if (in("\xDA\xC9\xD5\xD6")) return Line('l');
    if (in("\xBF\xBB\xB7\xB8")) return Line('k');
    if (in("\xC0\xC8\xD3\xD4")) return Line('m');
    if (in("\xD9\xBC\xBD\xBE")) return Line('j');
    if (in("\xC3\xCC\xC6\xC7")) return Line('t');
    if (in("\xB4\xB9\xB5\xB6")) return Line('u');
    if (in("\xC2\xCB\xD1\xD2")) return Line('w');
    if (in("\xC1\xCA\xCF\xD0")) return Line('v');
    if (in("\xC5\xCE\xD7\xD8")) return Line('n');
    if (in("\xB0\xB1\xB2")) return Line('a');
    if (in("\xDB\xDC\xDD\xDE\xDF")) return Line('0');
    switch (ch) {
        case 0x00:
        case 0xFF:
            return {' '};
        case 0x18:
            return Line('-');
        case 0x19:
            return Line('.');
        case 0x1A:
            return Line('+');
        case 0x1B:
            return Line(',');
        case 0xF8:
            return Line('f');
        case 0xF1:
            return Line('g');
        case 0xE1:
            return {'s'};
        default:
            break;
    }
    // The accented letters at the start of the upper half, without accents.
    static constexpr char kLatin[] = "CueaaaaceeeiiiAAEaAooouuyOU";
    // The - 1 leaves out the closing null: 27 letters cover 0x80 to 0x9A, so 0x81 gives index 1,
    // 'u'.
    if (ch >= 0x80 && ch < 0x80 + sizeof kLatin - 1) return {kLatin[ch - 0x80]};
    return {'?'};
}

}  // namespace console::terminal
