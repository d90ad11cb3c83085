#pragma once
// The bytes a terminal sends for keys, as BIOS key words. Escape sequences
// are recognised whole: those the terminal description names, and the
// common xterm and VT ones (arrows, Home, End, Insert, Delete, PgUp, PgDn,
// F1-F12) whatever the description says. Esc with a letter or digit is that
// key with Alt (its BIOS Alt scan code, no character). What stays unknown
// is dropped whole: it never becomes Esc and never types its bytes. Only a
// lone Esc, when the short delay passed without more bytes, is Esc.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace console::terminal {

class KeyDecoder {
  public:
    // Sequences (starting with Esc) that the terminal description names.
    using Table = std::vector<std::pair<std::string, std::uint16_t>>;

    // `utf8`: characters arrive as UTF-8; otherwise each byte is one
    // character (Latin-1).
    explicit KeyDecoder(bool utf8, Table terminal_keys = {});

    // Takes bytes as they came; complete keys become waiting.
    void Feed(std::string_view bytes);
    // True while the bytes so far may be the start of a longer key: the
    // caller waits the short delay for more, then calls Settle.
    bool Unsettled() const { return !buffer_.empty(); }
    // The delay passed without more bytes: a lone Esc is Esc, the rest of
    // an unfinished sequence is dropped.
    void Settle();

    std::optional<std::uint16_t> Take();
    // Keys complete and not yet taken.
    std::size_t Count() const { return keys_.size(); }

  private:
    // One key (or nothing) from the front of the buffer: the bytes it
    // used, 0 when more bytes are needed to decide.
    std::size_t DecodeOne(bool settled, std::optional<std::uint16_t>& key) const;
    std::size_t DecodeEscape(bool settled, std::optional<std::uint16_t>& key) const;
    std::size_t DecodeCharacter(std::size_t at, bool settled, std::optional<char32_t>& c) const;
    void Decode(bool settled);

    bool utf8_;
    Table terminal_keys_;
    std::string buffer_;
    bool discarding_ = false;  // within an overlong sequence
    std::deque<std::uint16_t> keys_;
};

}  // namespace console::terminal
