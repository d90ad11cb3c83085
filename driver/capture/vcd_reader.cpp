/*
 * Reads a Value Change Dump word by word and yields the 0 and 1 values of one chosen signal with
 * their times in nanoseconds. ReadHeader collects signals and the time unit, Choose fixes the
 * identifier code to follow, and Next then returns one value per call until the end; they must be
 * called in that order. Peek and Advance feed Token and SkipBlock, which also count lines for the
 * error messages. A false or empty result can mean the end or a refusal, and error_ tells them
 * apart: once it is set, Next yields nothing more.
 */
#include "driver/capture/vcd_reader.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include "driver/core/user_text.h"

namespace driver::capture {
namespace {

// Bounds no capture of a receiver comes near.
constexpr std::size_t kLongestToken = 256;
constexpr std::size_t kDeepestScope = 16;
constexpr std::size_t kMostSignals = 4096;
constexpr long kWidestSignal = 1 << 20;

// Takes an int because it is handed the result of Peek and Advance, which can also be EOF.
bool IsBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// x and z are legal in a capture, but Next returns no value for them, so the caller goes on with
// the level it had.
bool IsValue(char c) {
    return c == '0' || c == '1' || c == 'x' || c == 'X' || c == 'z' || c == 'Z';
}

// A plain decimal number without sign.
template <typename Number>
std::optional<Number> Decimal(std::string_view text) {
    Number value{};
    // from_chars would take a minus sign for a signed type, so the first character must be a
    // digit. Trailing characters ("12a") and numbers too large for the type are refused below.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// Only the first reason is kept, so a caller may add its own message after a failed Token without
// hiding the real cause. The line named is the one where the last word began. It returns false so
// that callers can return it directly.
bool VcdReader::Fail(const std::string& why) {
    if (error_.empty()) error_ = "Zeile " + std::to_string(token_line_) + ": " + why;
    return false;
}

// Keeps the first reason: a word too long is refused as that.
std::optional<VcdValue> VcdReader::Refused(const std::string& why) {
    Fail(why);
    return std::nullopt;
}

// The stream's buffer, read directly for speed; a read error (a folder, a
// device that fails) may come as an exception from it, and ends the capture.
int VcdReader::Peek() {
    try {
        auto* buffer = in_.rdbuf();
        // sgetc looks at the next character without consuming it; snextc in Advance consumes it
        // and gives the one after. Advance is used only after a character was seen, so the buffer
        // exists there.
        return buffer ? buffer->sgetc() : EOF;
    } catch (...) {
        return Unreadable();
    }
}

int VcdReader::Advance() {
    try {
        return in_.rdbuf()->snextc();
    } catch (...) {
        return Unreadable();
    }
}

// EOF ends the reading loops as at a normal end; the error set here is what makes them report
// failure.
int VcdReader::Unreadable() {
    token_line_ = line_;
    Fail("die Aufnahme lässt sich nicht weiter lesen");
    return EOF;
}

// The next blank-separated word; false at the end or when it is too long.
bool VcdReader::Token(std::string& token) {
    token.clear();
    int c = Peek();
    for (; c != EOF && IsBlank(c); c = Advance())
        if (c == '\n') ++line_;
    // Set after the blanks, so that an error names the word's own line. The blank that ends a word
    // stays unread, and a newline there is counted by the next call.
    token_line_ = line_;
    for (; c != EOF && !IsBlank(c); c = Advance()) {
        if (token.size() == kLongestToken)
            return Fail("ein Wort ist länger als " + std::to_string(kLongestToken) + " Zeichen");
        token += static_cast<char>(c);
    }
    // A word cut short by a read error is not empty, hence the second test. A last word without a
    // newline after it is accepted.
    return !token.empty() && error_.empty();
}

// Free text up to $end.
bool VcdReader::SkipBlock(std::string_view keyword) {
    const long start = token_line_;
    // Words of free text may be of any length: read them a character at a time.
    int c = Peek();
    std::string word;
    for (; c != EOF; c = Advance()) {
        // Returns before the blank is counted or consumed; the next Token does both, so a newline
        // after $end counts once.
        if (IsBlank(c) && word == "$end") return true;
        if (c == '\n') ++line_;
        if (IsBlank(c)) {
            word.clear();
        } else if (word.size() < 8) {
            word += static_cast<char>(c);
        } else {
            // The dash keeps the rest of a long word from matching: whatever is appended to it,
            // the result cannot become "$end".
            word = "-";  // longer than $end: not it
        }
    }
    if (word == "$end" && error_.empty()) return true;
    // Names the line of the keyword that opened the block, as the end of the file would not help
    // to find it.
    token_line_ = start;
    return Fail(std::string(keyword) + " ohne $end");
}

bool VcdReader::ReadTimescale() {
    if (timescale_seen_) return Fail("$timescale steht zweimal im Kopf");
    timescale_seen_ = true;
    // Words are joined without blanks, so "10 us" and "10us" read the same.
    std::string text, token;
    while (Token(token) && token != "$end") text += token;
    if (!error_.empty()) return false;
    if (token != "$end") return Fail("$timescale ohne $end");
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    const std::string_view number = std::string_view(text).substr(0, digits);
    const std::string_view unit = std::string_view(text).substr(digits);
    int factor = 0;
    if (number == "1") factor = 1;
    if (number == "10") factor = 10;
    if (number == "100") factor = 100;
    const struct {
        std::string_view name;
        int exponent;  // of ten, in nanoseconds
    } units[] = {{"s", 9}, {"ms", 6}, {"us", 3}, {"ns", 0}, {"ps", -3}, {"fs", -6}};
    for (const auto& u : units) {
        if (unit != u.name || factor == 0) continue;
        std::int64_t scale = factor;
        for (int e = 0; e < u.exponent; ++e) scale *= 10;
        // Units below a nanosecond use up the zeros of the factor first and then grow divide_. 100
        // ps takes three steps: 100 to 10, 10 to 1, then one factor of ten in divide_, a tenth of
        // a nanosecond per count. For 10 us the loop above gives 10000 instead.
        for (int e = 0; e > u.exponent; --e) {
            if (scale % 10 == 0)
                scale /= 10;
            else
                divide_ *= 10;
        }
        multiply_ = scale;
        return true;
    }
    return Fail("$timescale " + Quoted(text) +
                ": erwartet 1, 10 oder 100 und s, ms, us, ns, ps oder fs");
}

bool VcdReader::ReadVar() {
    std::string type, size, code, reference, token;
    if (!Token(type) || !Token(size) || !Token(code) || !Token(reference))
        return error_.empty() ? Fail("$var ist unvollständig") : false;
    const auto width = Decimal<long>(size);
    if (!width || *width < 1 || *width > kWidestSignal)
        return Fail("$var " + Quoted(code) + ": die Breite " + Quoted(size) +
                    " ist keine Zahl von 1 bis " + std::to_string(kWidestSignal));
    // This also catches a missing field, where $end would be taken for the code.
    if (code.starts_with('$')) return Fail("$var: die Kennung " + Quoted(code) + " beginnt mit $");
    if (!Token(token)) return error_.empty() ? Fail("$var ohne $end") : false;
    if (token != "$end") {
        // A bit range after the reference: [3] or [7:0].
        if (!token.starts_with('[') || !token.ends_with(']'))
            return Fail("$var " + Quoted(code) + ": " + Quoted(token) + " statt $end");
        // "data [3]" and "data[3]" thus get the same name.
        reference += token;
        if (!Token(token) || token != "$end")
            return error_.empty() ? Fail("$var " + Quoted(code) + " ohne $end") : false;
    }
    if (signals_.size() == kMostSignals)
        return Fail("mehr als " + std::to_string(kMostSignals) + " Signale");
    // The full name carries its scopes, as in "top.rx", while the bare reference is kept as the
    // label; Choose accepts either.
    std::string name;
    for (const auto& scope : scopes_) name += scope + ".";
    by_code_.emplace(code, signals_.size());  // a second $var with the code is the same signal
    signals_.push_back({code, name + reference, reference, *width});
    return true;
}

bool VcdReader::ReadHeader() {
    std::string token;
    while (Token(token)) {
        if (token == "$date" || token == "$version" || token == "$comment") {
            if (!SkipBlock(token)) return false;
        } else if (token == "$timescale") {
            if (!ReadTimescale()) return false;
        } else if (token == "$scope") {
            std::string type, name, end;
            if (!Token(type) || !Token(name) || !Token(end) || end != "$end")
                return error_.empty() ? Fail("$scope braucht Art, Name und $end") : false;
            // Checked before the push, so sixteen nested scopes pass and the seventeenth is
            // refused.
            if (scopes_.size() == kDeepestScope)
                return Fail("mehr als " + std::to_string(kDeepestScope) + " Ebenen von $scope");
            scopes_.push_back(name);
        } else if (token == "$upscope") {
            if (!Token(token) || token != "$end")
                return error_.empty() ? Fail("$upscope ohne $end") : false;
            if (scopes_.empty()) return Fail("$upscope ohne $scope");
            scopes_.pop_back();
        } else if (token == "$var") {
            if (!ReadVar()) return false;
        } else if (token == "$enddefinitions") {
            if (!Token(token) || token != "$end")
                return error_.empty() ? Fail("$enddefinitions ohne $end") : false;
            if (!scopes_.empty())
                return Fail("$scope " + Quoted(scopes_.back()) + " ohne $upscope");
            if (signals_.empty()) return Fail("der Kopf nennt kein Signal ($var)");
            return true;
        } else {
            return Fail(Quoted(token) + " gehört nicht in den Kopf");
        }
    }
    if (!error_.empty()) return false;
    token_line_ = line_;
    return Fail("die Datei endet vor $enddefinitions");
}

// Without a name every 1-bit signal is a candidate, and exactly one must remain. Two entries with
// the same code count as one; if "top.rx" and "top.sub.rx" have different codes, "rx" is ambiguous
// but the full name is not.
bool VcdReader::Choose(std::string_view name) {
    std::vector<const VcdSignal*> found;
    for (const auto& signal : signals_) {
        if (signal.width != 1) continue;
        if (name.empty() || signal.name == name || signal.label == name) {
            bool known = false;  // the same signal under a second name
            for (const auto* f : found) known = known || f->code == signal.code;
            if (!known) found.push_back(&signal);
        }
    }
    std::string names;
    for (const auto* f : found) names += (names.empty() ? "" : ", ") + f->name;
    if (found.size() == 1) {
        chosen_ = found.front()->code;
        return true;
    }
    // Set directly instead of through Fail, as the choice concerns no single line of the capture.
    error_.clear();
    if (found.empty() && name.empty())
        error_ = "die Aufnahme hat kein 1-Bit-Signal";
    else if (found.empty())
        error_ = "kein 1-Bit-Signal heißt " + Quoted(name);
    else
        error_ = (name.empty() ? std::string("mehrere Signale")
                               : "mehrere Signale heißen " + Quoted(name)) +
                 " (" + names + "): eines mit --signal wählen";
    return false;
}

bool VcdReader::ReadTime(std::string_view token) {
    const auto count = Decimal<std::uint64_t>(token.substr(1));
    if (!count) return Fail("der Zeitpunkt " + Quoted(token) + " ist keine Zahl");
    constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Tests the product before it is formed: with multiply_ at 1000000, a quotient above the
    // largest 64-bit value divided by 1000000 would overflow. Dividing first costs only fractions
    // of a nanosecond, since ReadTimescale raises divide_ only with multiply_ at 1.
    if (*count / static_cast<std::uint64_t>(divide_) >
        kMost / static_cast<std::uint64_t>(multiply_))
        return Fail("der Zeitpunkt " + Quoted(token) + " ist zu groß");
    const auto at = std::chrono::nanoseconds(static_cast<std::int64_t>(
        *count / static_cast<std::uint64_t>(divide_) * static_cast<std::uint64_t>(multiply_)));
    // Equal times are allowed; only a step back is refused, so the caller gets values in time
    // order.
    if (at < time_) return Fail("der Zeitpunkt " + Quoted(token) + " geht zurück");
    time_ = at;
    return true;
}

// Each call goes on where the last one stopped, possibly inside a dump block, which is why
// dump_blocks_ is a member. Values of other signals are checked as well, so a malformed one
// refuses the capture even though it would not be returned.
std::optional<VcdValue> VcdReader::Next() {
    if (ended_ || !error_.empty()) return std::nullopt;
    std::string token;
    while (Token(token)) {
        const char first = token.front();
        if (first == '#') {
            if (!ReadTime(token)) return std::nullopt;
        } else if (token == "$dumpvars" || token == "$dumpall" || token == "$dumpon" ||
                   token == "$dumpoff") {
            // Blocks do not nest, so the count is 0 or 1.
            if (dump_blocks_ > 0) return Refused(Quoted(token) + " in einem anderen Block");
            ++dump_blocks_;
        } else if (token == "$end") {
            if (dump_blocks_ == 0) return Refused("$end ohne Block");
            --dump_blocks_;
        } else if (token == "$comment") {
            if (!SkipBlock(token)) return std::nullopt;
        } else if (IsValue(first)) {
            // A scalar value is joined to its code: "1!" sets the signal with code "!" to 1.
            const std::string code = token.substr(1);
            const auto found = by_code_.find(code);
            if (code.empty()) return Refused(Quoted(token) + ": die Kennung fehlt");
            if (found == by_code_.end())
                return Refused(Quoted(token) + ": die Kennung " + Quoted(code) +
                               " nennt kein Signal");
            if (signals_[found->second].width != 1)
                return Refused(Quoted(token) + ": " + Quoted(signals_[found->second].name) +
                               " ist kein 1-Bit-Signal");
            if (chosen_ && code == *chosen_ && (first == '0' || first == '1'))
                return VcdValue{time_, first == '1'};
        } else if (first == 'b' || first == 'B' || first == 'r' || first == 'R') {
            const std::string_view value = std::string_view(token).substr(1);
            bool valid = !value.empty();
            if (first == 'b' || first == 'B') {
                for (const char c : value) valid = valid && IsValue(c);
            } else {
                const std::string text(value);
                char* end = nullptr;
                std::strtod(text.c_str(), &end);
                // strtod must have used the whole text, so "1.5x" is refused.
                valid = valid && end == text.c_str() + text.size();
            }
            if (!valid) return Refused(Quoted(token) + " ist kein Wert");
            std::string code;
            // A vector or real value is followed by its code as a separate word. It needs its own
            // string, because `value` still points into `token`.
            if (!Token(code)) return Refused(Quoted(token) + ": die Kennung fehlt");
            const auto found = by_code_.find(code);
            if (found == by_code_.end())
                return Refused(Quoted(token) + ": die Kennung " + Quoted(code) +
                               " nennt kein Signal");
            // A 1-bit signal written as a vector.
            if (chosen_ && code == *chosen_ && (first == 'b' || first == 'B') &&
                value.size() == 1 && (value[0] == '0' || value[0] == '1'))
                return VcdValue{time_, value[0] == '1'};
        } else {
            return Refused(Quoted(token) + " ist weder Zeitpunkt noch Wert");
        }
    }
    // Token stops the loop both at the end and on an error, so the error is looked at first.
    if (!error_.empty()) return std::nullopt;
    if (dump_blocks_ > 0) {
        token_line_ = line_;
        return Refused("die Datei endet in einem $dump-Block ohne $end");
    }
    // Reached only at a proper end: error_ stays empty, by which ReplayCapture knows that the
    // capture is complete.
    ended_ = true;
    return std::nullopt;
}

}  // namespace driver::capture
