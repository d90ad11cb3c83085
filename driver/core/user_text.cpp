/*
 * Walks the value from the front, one UTF-8 sequence at a time: decoding gives a length and a code
 * point, the code point decides between copying and escaping, and the length says how far to
 * advance.
 */
#include "driver/core/user_text.h"

#include <cstdint>
#include <cstdio>

namespace driver {
namespace {

// The length of the well-formed UTF-8 sequence at `text` and its code
// point, or 0 when there is none.
std::size_t Utf8At(std::string_view text, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    // Reads byte 0 before any size check, so `text` must not be empty; the loop in Quoted ensures
    // that.
    const std::uint8_t first = byte(0);
    std::size_t length = 0;
    char32_t lowest = 0;
    if (first < 0x80) {
        code = first;
        return 1;
    }
    if ((first & 0xE0) == 0xC0) {
        length = 2, code = first & 0x1F, lowest = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, code = first & 0x0F, lowest = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4, code = first & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // `lowest` rejects overlong forms: C0 AF decodes to 0x2F, which is below 0x80 and belongs in
    // one byte. Surrogates are refused too.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool Harmless(char32_t code) {
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return false;  // C0, DEL, C1
    if (code >= 0x202A && code <= 0x202E) return false;               // embeddings and overrides
    if (code >= 0x2066 && code <= 0x2069) return false;               // isolates
    if (code == 0x2028 || code == 0x2029 || code == 0x200E || code == 0x200F) return false;
    return true;
}

// Works byte by byte, so U+202E comes out as \xE2\x80\xAE.
void Escape(std::string_view bytes, std::string& out) {
    for (const char c : bytes) {
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                // Four characters and the terminating null.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<std::uint8_t>(c));
                out += hex;
            }
        }
    }
}

}  // namespace

std::string Quoted(std::string_view value) {
    std::string out = "\"";
    while (!value.empty()) {
        char32_t code = 0;
        std::size_t length = Utf8At(value, code);
        if (length == 0) {
            Escape(value.substr(0, 1), out);
            // Only the offending byte is consumed, so decoding resumes at the next one; a length
            // left at 0 would loop forever.
            length = 1;
        } else if (Harmless(code)) {
            out += value.substr(0, length);
        } else {
            Escape(value.substr(0, length), out);
        }
        value.remove_prefix(length);
    }
    return out + "\"";
}

}  // namespace driver
