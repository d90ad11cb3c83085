#pragma once
// Code page 437: the byte <-> Unicode table, and u8"..."_cp437 which turns a
// UTF-8 literal into CP 437 bytes at compile time, so texts are written
// readably but measured and stored as single bytes. A character that CP 437
// lacks stops the build.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console::cp437 {

// The glyph of every code as the screen shows it: 0x01-0x1F and 0x7F are the
// PC's pictures (0x18-0x1B arrows), not control codes; 0x00 is a blank.
inline constexpr std::array<char32_t, 256> kGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

constexpr char32_t Glyph(std::uint8_t code) {
    return kGlyphs[code];
}

// The CP 437 code of a Unicode character: ASCII (control characters
// included) maps to itself, anything else to the code whose glyph it is.
constexpr std::optional<std::uint8_t> FromUnicode(char32_t c) {
    if (c < 0x80) return static_cast<std::uint8_t>(c);
    for (int code = 0x80; code < 0x100; ++code)
        if (kGlyphs[code] == c) return static_cast<std::uint8_t>(code);
    for (int code = 1; code < 0x20; ++code)
        if (kGlyphs[code] == c) return static_cast<std::uint8_t>(code);
    if (c == kGlyphs[0x7F]) return std::uint8_t{0x7F};
    return std::nullopt;
}

// Appends the UTF-8 form of one character.
inline void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// CP 437 bytes as readable UTF-8 (for messages and test output); control
// codes stay control codes here, unlike on the screen.
inline std::string ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        auto code = static_cast<std::uint8_t>(b);
        AppendUtf8(out, code < 0x80 ? char32_t{code} : kGlyphs[code]);
    }
    return out;
}

// Decodes one UTF-8 sequence at text[pos]; advances pos. Broken input gives
// nullopt and advances past the offending byte.
constexpr std::optional<char32_t> DecodeUtf8(std::u8string_view text, std::size_t& pos) {
    auto lead = static_cast<std::uint8_t>(text[pos++]);
    int extra = lead < 0x80           ? 0
                : (lead >> 5) == 0x6  ? 1
                : (lead >> 4) == 0xE  ? 2
                : (lead >> 3) == 0x1E ? 3
                                      : -1;
    if (extra < 0) return std::nullopt;
    char32_t c = extra == 0   ? lead
                 : extra == 1 ? (lead & 0x1F)
                 : extra == 2 ? (lead & 0x0F)
                              : (lead & 0x07);
    for (int i = 0; i < extra; ++i) {
        if (pos >= text.size()) return std::nullopt;
        auto next = static_cast<std::uint8_t>(text[pos]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
        ++pos;
    }
    return c;
}

// A compile-time CP 437 string: the bytes and a closing zero.
template <std::size_t N>
struct Text {
    std::array<char, N> bytes{};
    std::size_t size = 0;
    constexpr std::string_view view() const { return {bytes.data(), size}; }
    constexpr const char* c_str() const { return bytes.data(); }
    constexpr operator std::string_view() const { return view(); }
};

template <std::size_t N>
struct Utf8Literal {
    char8_t chars[N]{};
    consteval Utf8Literal(const char8_t (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
    }
};

template <std::size_t N>
consteval Text<N> Encode(const char8_t (&s)[N]) {
    Text<N> out;
    std::u8string_view in(s, N - 1);
    std::size_t pos = 0;
    while (pos < in.size()) {
        auto c = DecodeUtf8(in, pos);
        if (!c) throw "broken UTF-8 in a CP 437 literal";
        auto code = FromUnicode(*c);
        if (!code) throw "character not in code page 437";
        out.bytes[out.size++] = static_cast<char>(*code);
    }
    return out;
}

template <Utf8Literal S>
struct Stored {
    static constexpr auto value = Encode(S.chars);
};

}  // namespace console::cp437

namespace console::literals {

// u8"Gerätefehler"_cp437: a static CP 437 string; converts to string_view.
template <cp437::Utf8Literal S>
constexpr const auto& operator""_cp437() {
    return cp437::Stored<S>::value;
}

}  // namespace console::literals
