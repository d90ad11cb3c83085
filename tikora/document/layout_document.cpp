/*
 * Turns a layout into lines of text and reads such text back. Serialise writes a header, the
 * stopwatch counter and one line per clock. Parse hands the text to a Parser, which checks the
 * header, then takes line after line, splits a clock line into name=value fields and checks these
 * against the table of kinds before it converts them. The first fault ends the reading: the
 * helpers record it in a shared error and return false, and no partial layout comes out.
 */
#include "document/layout_document.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>

namespace document {
namespace {

constexpr std::string_view kMagic = "tikora-layout";
constexpr std::string_view kCountKey = "stopwatch-count";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// What one kind of clock line may and must hold. The same table serves both directions: Name is
// written by Serialise and matched by Run, and Keys lists the fields that ReadClock demands.
struct KindInfo {
    ClockKind Kind;
    std::string_view Name;
    std::set<std::string_view> Keys;  // besides the frame's x, y, width, height, minimised
};

// A key added here becomes compulsory in files at once, but it is neither converted nor written
// until ReadClock and Serialise handle it as well.
const KindInfo kKinds[] = {
    {ClockKind::Analogue, "analogue", {"hour-offset", "title"}},
    {ClockKind::Relax, "relax", {}},
    {ClockKind::Stopwatch, "stopwatch", {"preset", "direction", "title"}},
};
const std::set<std::string_view> kFrameKeys = {"x", "y", "width", "height", "minimised"};

std::string_view NameOf(ClockKind kind) {
    for (const KindInfo& k : kKinds)
        if (k.Kind == kind) return k.Name;
    // Reached only for a kind that the table lacks; Serialise would then write a line without its
    // first word.
    return {};
}

// Puts a backslash before quotes and backslashes, the two characters that SplitFields unescapes,
// so a title such as a"b goes out as "a\"b" and comes back unchanged.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

std::string TwoDigits(int value) {
    // The braces make a string of these two characters; with parentheses the first would be taken
    // as a repeat count. Meant for 0 to 99: 7 gives "07".
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A carriage return is dropped at the end only, which is where Windows line ends leave it once the
// text is cut at the newline.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Expects a line without leading blanks, as NextLine gives it; otherwise the word would be empty.
// The rest keeps the blank that ended the word.
std::string_view FirstWord(std::string_view line, std::string_view& rest) {
    std::size_t end = 0;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    rest = line.substr(end);
    return line.substr(0, end);
}

// A whole decimal number, with an optional leading minus.
std::optional<long long> Number(std::string_view text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no plus sign and skips no blanks, so "+1" fails at once. "1.5" stops at the
    // point, short of the end, and a number too large for long long reports an error.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || stop != end || error != std::errc()) return std::nullopt;
    return value;
}

std::string Range(long long low, long long high) {
    return "zwischen " + std::to_string(low) + " und " + std::to_string(high);
}

// Decodes the UTF-8 character at `at` and moves past it; false at the end
// or at a byte that starts no valid character (overlong forms, surrogates
// and values past U+10FFFF are none), with `at` left there.
bool NextCodePoint(std::string_view text, std::size_t& at, char32_t& c) {
    if (at >= text.size()) return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t value = 0, least = 0;
    if (lead < 0x80) {
        c = lead;
        ++at;
        return true;
    }
    // C0 and C1 could only start overlong forms, and leads from F5 up only values past U+10FFFF,
    // so neither has a branch. For "ü", C3 BC, the lead leaves 3, and 3 * 64 + 0x3C gives 0xFC.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return false;
    }
    // Checked before the loop reads on, so that a character cut off at the end of the text is not
    // read past it.
    if (at + static_cast<std::size_t>(length) > text.size()) return false;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) return false;
        value = (value << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule out all bad forms: E0 80 80 passes the bit tests but
    // decodes to less than 0x800.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    c = value;
    at += static_cast<std::size_t>(length);
    return true;
}

// A piece of the file quoted in a message: long ones cut short.
std::string Shortened(std::string_view text) {
    constexpr std::size_t kShown = 20;
    return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "…";
}

// Reads one text once: Run uses up rest_, so a second Run would find nothing left. The parser
// holds a view, and the text must outlive it.
class Parser {
  public:
    explicit Parser(std::string_view text) : rest_(text) {
        // Left in place, the mark would stick to the first word and the header would not match.
        if (rest_.starts_with(kBom)) rest_.remove_prefix(kBom.size());
    }

    std::variant<LayoutDocument, ParseError> Run() {
        if (const std::size_t zero = rest_.find('\0'); zero != std::string_view::npos) {
            const auto line = 1 + std::count(rest_.begin(), rest_.begin() + zero, '\n');
            return NotALayout("Zeile " + std::to_string(line) + " enthält ein Nullbyte.");
        }
        std::string_view line;
        if (!NextLine(line)) return NotALayout("Sie ist leer.");
        std::string_view version_text;
        if (FirstWord(line, version_text) != kMagic)
            return NotALayout("Zeile " + std::to_string(line_) + " beginnt nicht mit „" +
                              std::string(kMagic) + "“.");
        // The version is a plain number: "01" or "+1" is no version.
        version_text = Trim(version_text);
        // Works on the characters and converts nothing, so a version of thirty digits cannot
        // overflow and still counts as a number.
        const bool digits = !version_text.empty() && version_text.front() != '0' &&
                            std::all_of(version_text.begin(), version_text.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
        if (!digits) {
            error_ = Bad("„" + Shortened(version_text) +
                         "“ ist keine Formatversion; die Zeile lautet „" + std::string(kMagic) +
                         " " + std::to_string(kFormatVersion) + "“.");
            // Bad supplies the line number and the text but marks the error as BadContent; the
            // kind has to be corrected afterwards.
            error_.What = ParseError::Kind::NotALayout;
            return error_;
        }
        // With zero and leading zeros ruled out above, a number other than 1 can only be higher.
        // This holds as long as kFormatVersion is 1; once it is raised, older versions arrive here
        // too.
        if (version_text != std::to_string(kFormatVersion)) {
            error_ = Bad("Sie stammt von einer neueren Tikora-Version (Format " +
                         Shortened(version_text) + "); gelesen wird Format " +
                         std::to_string(kFormatVersion) + ".");
            error_.What = ParseError::Kind::NewerVersion;
            return error_;
        }

        LayoutDocument layout;
        bool counted = false;
        int count_line = 0;
        int stopwatches = 0;
        long long area = 0;
        while (NextLine(line)) {
            std::string_view fields;
            const std::string_view word = FirstWord(line, fields);
            // The counter may stand anywhere below the header, even after the stopwatches, which
            // is why it is compared with their number only after the loop.
            if (word == kCountKey) {
                if (counted) return Bad("„" + std::string(kCountKey) + "“ steht doppelt.");
                const std::optional<long long> n = Number(Trim(fields));
                // The upper bound is what makes the cast to 16 bits below lossless.
                if (!n || *n < 1 || *n > INT16_MAX)
                    return Bad("„" + std::string(kCountKey) + "“ braucht eine Zahl " +
                               Range(1, INT16_MAX) + ".");
                layout.StopwatchCount = static_cast<std::int16_t>(*n);
                counted = true;
                count_line = line_;
                continue;
            }
            const KindInfo* kind = nullptr;
            for (const KindInfo& k : kKinds)
                if (k.Name == word) kind = &k;
            if (kind == nullptr) return Bad("unbekannte Zeile „" + std::string(word) + "“.");
            // Tested before the line is read: with 200 windows stored, the next clock line is
            // refused whatever its fields hold.
            if (layout.Clocks.size() == kMaxClocks)
                return Bad("mehr als " + std::to_string(kMaxClocks) + " Fenster.");
            ClockEntry entry;
            entry.Kind = kind->Kind;
            if (!ReadClock(*kind, fields, entry)) return error_;
            stopwatches += entry.Kind == ClockKind::Stopwatch;
            area += static_cast<long long>(entry.Width) * entry.Height;
            // Added up line by line so that the message names the window that crosses the limit.
            // Minimised windows count with their full size, and reaching the limit exactly is
            // allowed.
            if (area > kMaxTotalArea)
                return Bad("mit diesem Fenster sind die Fenster zusammen größer als " +
                           std::to_string(kMaxTotalArea) + " Bildpunkte.");
            layout.Clocks.push_back(std::move(entry));
        }
        if (!counted) {
            line_ = 0;  // no line holds what is missing
            return Bad("Die Angabe „" + std::string(kCountKey) + "“ fehlt.");
        }
        // Equal is not enough: two stopwatches need a counter of at least 3. The line is set back
        // to the counter's, since the reading has reached the end of the text by now.
        if (layout.StopwatchCount <= stopwatches) {
            line_ = count_line;
            return Bad("„" + std::string(kCountKey) + " " + std::to_string(layout.StopwatchCount) +
                       "“ muss größer sein als die Zahl der Stoppuhren (" +
                       std::to_string(stopwatches) + ").");
        }
        return layout;
    }

  private:
    // The next line that is neither blank nor a comment.
    bool NextLine(std::string_view& line) {
        while (!rest_.empty()) {
            const std::size_t end = rest_.find('\n');
            // Without a newline, end is npos and substr takes all that is left, so a last line
            // needs no line end.
            line = Trim(rest_.substr(0, end));
            rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
            // Skipped lines are counted too, so that the numbers in messages match what an editor
            // shows.
            ++line_;
            if (!line.empty() && line.front() != '#') return true;
        }
        return false;
    }

    static ParseError NotALayout(const std::string& why) {
        return {ParseError::Kind::NotALayout, "Sie ist keine Tikora-Anordnung: " + why};
    }

    // Records the error besides returning it. The helpers that return bool drop the result, and
    // Run hands on error_ when ReadClock fails, so a helper must call this before it returns
    // false.
    ParseError Bad(const std::string& reason) {
        const std::string where = line_ > 0 ? "Zeile " + std::to_string(line_) + ": " : "";
        error_ = {ParseError::Kind::BadContent, where + reason, line_};
        return error_;
    }

    // Splits name=value fields; a value in double quotes may hold blanks and
    // \" or \\.
    bool SplitFields(std::string_view text, std::map<std::string, std::string>& fields) {
        std::size_t i = 0;
        while (true) {
            while (i < text.size() && IsBlank(text[i])) ++i;
            if (i == text.size()) return true;
            std::size_t start = i;
            while (i < text.size() && text[i] != '=' && !IsBlank(text[i])) ++i;
            const std::string key(text.substr(start, i - start));
            if (i == text.size() || text[i] != '=') {
                Bad("„" + key + "“ ist keine Angabe der Form name=wert.");
                return false;
            }
            ++i;
            std::string value;
            if (i < text.size() && text[i] == '"') {
                ++i;
                while (i < text.size() && text[i] != '"') {
                    // A backslash before any other character stands for itself, so "a\b" keeps it.
                    // The bound matters for a backslash that ends the line.
                    if (text[i] == '\\' && i + 1 < text.size() &&
                        (text[i + 1] == '"' || text[i + 1] == '\\'))
                        ++i;
                    value += text[i++];
                }
                if (i == text.size()) {
                    Bad("der Wert von „" + key + "“ endet ohne Anführungszeichen.");
                    return false;
                }
                ++i;
                if (i < text.size() && !IsBlank(text[i])) {
                    Bad("nach dem Wert von „" + key + "“ fehlt ein Leerzeichen.");
                    return false;
                }
            } else {
                // An unquoted value runs to the next blank and is taken as it stands, quotes and
                // backslashes included. It may be empty.
                start = i;
                while (i < text.size() && !IsBlank(text[i])) ++i;
                value = text.substr(start, i - start);
            }
            // emplace leaves an existing entry alone and reports false, which is how a repeated
            // name is noticed.
            if (!fields.emplace(key, std::move(value)).second) {
                Bad("„" + key + "“ steht doppelt.");
                return false;
            }
        }
    }

    // Checks names before values: first that no field is foreign to the kind, then that none is
    // missing. The lookups with at() further down rely on this, as they would throw for an absent
    // key.
    bool ReadClock(const KindInfo& kind, std::string_view text, ClockEntry& entry) {
        std::map<std::string, std::string> fields;
        if (!SplitFields(text, fields)) return false;
        for (const auto& [key, value] : fields)
            if (!kFrameKeys.contains(key) && !kind.Keys.contains(key)) {
                Bad("„" + key + "“ gehört nicht zu einem Fenster „" + std::string(kind.Name) +
                    "“.");
                return false;
            }
        for (std::string_view key : kFrameKeys)
            if (!Require(fields, key)) return false;
        for (std::string_view key : kind.Keys)
            if (!Require(fields, key)) return false;

        // The chain stops at the first bad value, so that a later one cannot replace the error
        // already recorded.
        bool ok = Integer(fields, "x", kMinPosition, kMaxPosition, entry.X) &&
                  Integer(fields, "y", kMinPosition, kMaxPosition, entry.Y) &&
                  Integer(fields, "width", 1, kMaxSide, entry.Width) &&
                  Integer(fields, "height", 1, kMaxSide, entry.Height) &&
                  Choice(fields, "minimised", "yes", "no", entry.Minimised);
        if (ok && kind.Keys.contains("hour-offset"))
            ok = Integer(fields, "hour-offset", 0, 23, entry.HourOffset);
        if (ok && kind.Keys.contains("preset")) ok = Preset(fields.at("preset"), entry);
        if (ok && kind.Keys.contains("direction"))
            ok = Choice(fields, "direction", "forward", "backward", entry.Forward);
        if (ok && kind.Keys.contains("title")) ok = Title(fields.at("title"), entry.Title);
        return ok;
    }

    bool Require(const std::map<std::string, std::string>& fields, std::string_view key) {
        if (fields.contains(std::string(key))) return true;
        Bad("die Angabe „" + std::string(key) + "“ fehlt.");
        return false;
    }

    bool Integer(const std::map<std::string, std::string>& fields, const std::string& key, int low,
                 int high, int& out) {
        const std::string& text = fields.at(key);
        const std::optional<long long> n = Number(text);
        if (!n || *n < low || *n > high) {
            Bad(key + "=" + text + ": erlaubt ist eine ganze Zahl " + Range(low, high) + ".");
            return false;
        }
        // The range test ran on the long long, so a number beyond int has been refused rather than
        // cut down to one that fits.
        out = static_cast<int>(*n);
        return true;
    }

    bool Choice(const std::map<std::string, std::string>& fields, const std::string& key,
                std::string_view yes, std::string_view no, bool& out) {
        const std::string& text = fields.at(key);
        if (text != yes && text != no) {
            Bad(key + "=" + text + ": erlaubt ist „" + std::string(yes) + "“ oder „" +
                std::string(no) + "“.");
            return false;
        }
        out = text == yes;
        return true;
    }

    // HH:MM:SS, as the keypad takes it: hours 00 - 23.
    bool Preset(const std::string& text, ClockEntry& entry) {
        // Reads two characters without checking the length; the size test that comes first in the
        // condition below keeps it inside the text. For "12:34:56" it is asked at 0, 3 and 6.
        const auto digits = [&](std::size_t at, int high, int& out) {
            if (text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9')
                return false;
            out = (text[at] - '0') * 10 + (text[at + 1] - '0');
            return out <= high;
        };
        if (text.size() == 8 && text[2] == ':' && text[5] == ':' &&
            digits(0, 23, entry.PresetHour) && digits(3, 59, entry.PresetMinute) &&
            digits(6, 59, entry.PresetSecond))
            return true;
        Bad("preset=" + text + ": erlaubt ist eine Zeit von 00:00:00 bis 23:59:59.");
        return false;
    }

    bool Title(const std::string& text, std::string& out) {
        std::size_t at = 0;
        char32_t c = 0;
        // Ends either at the end of the text or at a byte that starts no valid character, and at
        // tells which. Control characters are tested on decoded values, because U+0085 is stored
        // as the two bytes C2 85.
        while (NextCodePoint(text, at, c))
            if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
                Bad("der Titel enthält ein Steuerzeichen.");
                return false;
            }
        if (at < text.size()) {
            Bad("der Titel ist kein gültiger UTF-8-Text (Byte " + std::to_string(at + 1) +
                " des Titels).");
            return false;
        }
        // The limit counts bytes, as the file holds them: "ü" takes two.
        if (text.size() > kMaxTitleBytes) {
            Bad("der Titel ist " + std::to_string(text.size()) + " Bytes lang; erlaubt sind " +
                std::to_string(kMaxTitleBytes) + " Bytes (in UTF-8, wo etwa „ü“ zwei zählt).");
            return false;
        }
        out = text;
        return true;
    }

    std::string_view rest_;
    // The number of the line last read, from 1. Zero makes Bad leave out the "Zeile" prefix.
    int line_ = 0;
    ParseError error_;
};

}  // namespace

// Checks nothing: a layout beyond the limits is written all the same, and Parse refuses it later.
std::string Serialise(const LayoutDocument& layout) {
    std::string out = std::string(kMagic) + " " + std::to_string(kFormatVersion) + "\n";
    out += std::string(kCountKey) + " " + std::to_string(layout.StopwatchCount) + "\n";
    for (const ClockEntry& c : layout.Clocks) {
        out += NameOf(c.Kind);
        out += " x=" + std::to_string(c.X) + " y=" + std::to_string(c.Y) +
               " width=" + std::to_string(c.Width) + " height=" + std::to_string(c.Height) +
               " minimised=" + (c.Minimised ? "yes" : "no");
        // Kind-specific fields go out for their own kind alone, since ReadClock rejects a name
        // that does not belong to the line's kind.
        if (c.Kind == ClockKind::Analogue)
            out += " hour-offset=" + std::to_string(c.HourOffset) + " title=" + Quoted(c.Title);
        if (c.Kind == ClockKind::Stopwatch)
            out += " preset=" + TwoDigits(c.PresetHour) + ":" + TwoDigits(c.PresetMinute) + ":" +
                   TwoDigits(c.PresetSecond) +
                   " direction=" + (c.Forward ? "forward" : "backward") +
                   " title=" + Quoted(c.Title);
        out += '\n';
    }
    return out;
}

// The text has to last for this call only; titles and reasons in the result are copies.
std::variant<LayoutDocument, ParseError> Parse(std::string_view text) {
    return Parser(text).Run();
}

}  // namespace document
