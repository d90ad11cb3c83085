#include "console/escaped.h"

#include <cstdint>

#include "console/cp437.h"

namespace console {
namespace {

void PutHex(std::string& out, std::uint8_t byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

// The bytes UTF-8 spends on `c` at the least: longer forms are not UTF-8.
std::size_t ShortestLength(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

bool Harmless(char32_t c) {
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    return !control && !surrogate && c != '\\' && c <= 0x10FFFF;
}

}  // namespace

std::string Escaped(std::string_view text) {
    const std::u8string_view bytes(reinterpret_cast<const char8_t*>(text.data()), text.size());
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t start = at;
        const auto c = cp437::DecodeUtf8(bytes, at);
        if (c && at - start == ShortestLength(*c) && Harmless(*c)) {
            out.append(text.substr(start, at - start));
            continue;
        }
        // A harmful character is written byte by byte; of a broken sequence
        // only the first byte, and decoding goes on behind it, so that a bad
        // byte hides no good character.
        const bool whole = c && at - start == ShortestLength(*c);
        if (!whole) at = start + 1;
        for (std::size_t i = start; i < at; ++i) PutHex(out, static_cast<std::uint8_t>(text[i]));
    }
    return out;
}

}  // namespace console
