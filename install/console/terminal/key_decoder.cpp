#include "console/terminal/key_decoder.h"

#include "console/keys.h"
#include "console/terminal/keymap.h"

namespace console::terminal {

namespace {

constexpr char kEsc = '\x1b';
// No key's sequence is longer; a longer one that never ends is dropped.
constexpr std::size_t kLongestSequence = 32;

constexpr std::uint16_t Scan(std::uint8_t scan) {
    return static_cast<std::uint16_t>(scan << 8);
}

// Alt with a letter or a digit row key: the BIOS gives the key's scan code
// without a character (digits and - = have scan codes of their own).
std::optional<std::uint16_t> WithAlt(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) {
        const auto word = FromCharacter(c);
        return Scan(key::Scan(*word));
    }
    if (c >= U'1' && c <= U'9') return Scan(static_cast<std::uint8_t>(0x78 + (c - U'1')));
    if (c == U'0') return Scan(0x81);
    if (c == U'-') return Scan(0x82);
    if (c == U'=') return Scan(0x83);
    return std::nullopt;
}

// A complete CSI or SS3 sequence without its Esc: "[1~", "OH", "[1;5A".
// Modifiers (a second parameter) are ignored: Shift+Home is Home.
std::optional<std::uint16_t> CommonSequence(std::string_view sequence) {
    if (sequence == "[[A") return key::F1;  // the Linux console's F1-F5
    if (sequence == "[[B") return key::F2;
    if (sequence == "[[C") return key::F3;
    if (sequence == "[[D") return key::F4;
    if (sequence == "[[E") return key::F5;
    const char final_byte = sequence.back();
    const std::string_view parameters = sequence.substr(1, sequence.size() - 2);
    int first = 0;
    for (const char c : parameters) {
        if (c < '0' || c > '9') break;
        first = first * 10 + (c - '0');
        if (first > 1000) return std::nullopt;
    }
    switch (final_byte) {
        case 'A':
            return key::Up;
        case 'B':
            return key::Down;
        case 'C':
            return key::Right;
        case 'D':
            return key::Left;
        case 'H':
            return key::Home;
        case 'F':
            return key::End;
        case 'E':  // the keypad's middle key
        case 'G':
            return key::Center;
        case 'P':
            return key::F1;
        case 'Q':
            return key::F2;
        case 'R':
            return key::F3;
        case 'S':
            return key::F4;
        case 'Z':
            return key::ShiftTab;
        case 'M':
            if (sequence[0] == 'O') return key::Enter;  // the keypad's Enter
            return std::nullopt;
        case '~':
            break;
        default:
            return std::nullopt;
    }
    switch (first) {
        case 1:
        case 7:
            return key::Home;
        case 2:
            return key::Ins;
        case 3:
            return key::Del;
        case 4:
        case 8:
            return key::End;
        case 5:
            return key::PgUp;
        case 6:
            return key::PgDn;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return static_cast<std::uint16_t>(key::F1 + ((first - 11) << 8));
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return static_cast<std::uint16_t>(key::F6 + ((first - 17) << 8));
        case 23:
            return key::F11;
        case 24:
            return key::F12;
        default:
            return std::nullopt;
    }
}

// The length of a CSI or SS3 sequence at the start of `bytes` (after its
// Esc, from the '[' or 'O'): parameter and intermediate bytes, then one
// final byte. 0: not complete yet. npos: broken off by a byte that cannot
// be in it, which is left for the next key.
std::size_t ControlSequenceLength(std::string_view bytes) {
    std::size_t at = 1;
    if (bytes[0] == '[' && bytes.size() > 1 && bytes[1] == '[') {
        // The Linux console's function keys: "[[" and one letter.
        return bytes.size() > 2 ? 3 : 0;
    }
    for (; at < bytes.size(); ++at) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c >= 0x40 && c <= 0x7E) return at + 1;
        if (c < 0x20 || c > 0x3F) return std::string_view::npos;
    }
    return 0;
}

}  // namespace

KeyDecoder::KeyDecoder(bool utf8, Table terminal_keys)
    : utf8_(utf8), terminal_keys_(std::move(terminal_keys)) {}

void KeyDecoder::Feed(std::string_view bytes) {
    buffer_.append(bytes);
    Decode(false);
}

void KeyDecoder::Settle() {
    Decode(true);
}

std::optional<std::uint16_t> KeyDecoder::Take() {
    if (keys_.empty()) return std::nullopt;
    const std::uint16_t key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyDecoder::Decode(bool settled) {
    // The rest of an overlong sequence goes up to its final byte.
    while (discarding_ && !buffer_.empty()) {
        const auto c = static_cast<unsigned char>(buffer_[0]);
        if (c >= 0x20 && c <= 0x7E) buffer_.erase(0, 1);
        if (c < 0x20 || c > 0x3F) discarding_ = false;
    }
    while (!buffer_.empty()) {
        std::optional<std::uint16_t> key;
        const std::size_t used = DecodeOne(settled, key);
        if (used == 0) {
            // Longer than any key's sequence: no key, dropped up to its end.
            if (buffer_.size() > kLongestSequence) {
                buffer_.clear();
                discarding_ = true;
            }
            return;
        }
        buffer_.erase(0, used);
        if (key) keys_.push_back(*key);
    }
}

std::size_t KeyDecoder::DecodeOne(bool settled, std::optional<std::uint16_t>& key) const {
    if (buffer_[0] == kEsc) return DecodeEscape(settled, key);
    std::optional<char32_t> c;
    const std::size_t used = DecodeCharacter(0, settled, c);
    if (c) key = FromCharacter(*c);
    return used;
}

// One character from `at`: its length, 0 when it is not complete yet. A
// byte that cannot start or continue UTF-8 is dropped alone.
std::size_t KeyDecoder::DecodeCharacter(std::size_t at, bool settled,
                                        std::optional<char32_t>& c) const {
    const auto lead = static_cast<unsigned char>(buffer_[at]);
    if (!utf8_ || lead < 0x80) {
        c = lead;
        return 1;
    }
    const std::size_t length = lead >= 0xF0 && lead < 0xF5   ? 4
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 1;
    if (length == 1) return 1;
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= buffer_.size()) return settled ? buffer_.size() - at : 0;
        const auto next = static_cast<unsigned char>(buffer_[at + i]);
        if ((next & 0xC0) != 0x80) return i;
        value = value << 6 | (next & 0x3F);
    }
    c = value;
    return length;
}

std::size_t KeyDecoder::DecodeEscape(bool settled, std::optional<std::uint16_t>& key) const {
    const std::string_view bytes = buffer_;
    if (bytes.size() == 1) {
        if (settled) key = key::Esc;
        return settled ? 1 : 0;
    }
    // Esc Esc: the first is a prefix (Alt, or a second Esc typed at once);
    // what follows decides.
    if (bytes[1] == kEsc) return 1;
    // The terminal's own sequences first, longest first, and whether the
    // bytes so far may still become one of them.
    std::size_t matched = 0;
    bool longer_possible = false;
    for (const auto& [sequence, word] : terminal_keys_) {
        if (bytes.substr(0, sequence.size()) == sequence && sequence.size() > matched) {
            matched = sequence.size();
            key = word;
        } else if (sequence.size() > bytes.size() && sequence.substr(0, bytes.size()) == bytes) {
            longer_possible = true;
        }
    }
    if (longer_possible && !settled) {
        key.reset();
        return 0;
    }
    if (matched > 0) return matched;

    if (bytes[1] == '[' || bytes[1] == 'O') {
        const std::size_t length = ControlSequenceLength(bytes.substr(1));
        if (length == 0) {
            // "Esc O" alone is Alt+O once the delay has passed.
            if (settled && bytes.size() == 2 && bytes[1] == 'O') {
                key = WithAlt(U'O');
                return 2;
            }
            return settled ? bytes.size() : 0;
        }
        if (length == std::string_view::npos) {
            // Broken off: drop what came so far, keep the byte that broke it.
            std::size_t at = 2;
            while (static_cast<unsigned char>(bytes[at]) >= 0x20 &&
                   static_cast<unsigned char>(bytes[at]) <= 0x3F)
                ++at;
            return at;
        }
        key = CommonSequence(bytes.substr(1, length));
        return 1 + length;
    }
    // Alt with a character: the letters and the digit row have Alt codes,
    // anything else with Alt is dropped whole.
    std::optional<char32_t> c;
    const std::size_t used = DecodeCharacter(1, settled, c);
    if (used == 0) return 0;
    if (c) key = WithAlt(*c);
    return 1 + used;
}

}  // namespace console::terminal
