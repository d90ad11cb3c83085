/*
 * Turns the words of the command line into a DriverCommand or a German refusal text.
 * ParseCommandLine walks the words once with a single index and tries each option only at its
 * place in the fixed order, so an absent option is not stepped over and the first word that fits
 * nowhere is handed to Misplaced for the reason. Numbers pass through NumberOption and
 * PlainNumber, which let each value be spelled in one way only.
 */
#include "driver/core/command_line.h"

#include <charconv>
#include <string_view>

#include "driver/core/user_text.h"

namespace driver {
namespace {

// A plain decimal number: an optional minus, then digits without a leading
// zero (except "0" itself).
std::optional<int> PlainNumber(std::string_view text) {
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "12x" fails on the end and a
    // number too large for int on ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (text.starts_with('-') && value == 0) return std::nullopt;  // "-0"
    return value;
}

// The number after an option letter ("/F300" -> 300) when `word` is that
// option with a number in [low, high].
std::optional<int> NumberOption(std::string_view word, std::string_view option, int low, int high) {
    // Another option, a bad number and one out of range all give nothing, so a caller that must
    // tell them apart tests the prefix itself.
    if (!word.starts_with(option)) return std::nullopt;
    const auto value = PlainNumber(word.substr(option.size()));
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

// Why `word` cannot stand where it stands.
std::string Misplaced(std::string_view word) {
    if (word.starts_with("/F") || word == "/C") return Quoted(word) + " gehört direkt hinter /R";
    const auto hours = NumberOption(word, "/M", -23, 23);
    // This must come before the duplicate message: "/M24" is told the range, while a second, valid
    // "/M5" falls through to the next line.
    if (word.starts_with("/M") && (!hours || *hours == 0))
        return Quoted(word) + ": /M braucht eine Verschiebung von -23 bis 23 Stunden, nicht 0";
    if (hours) return Quoted(word) + " ist doppelt oder an falscher Stelle";
    for (std::string_view known : {"/R", "/S", "/U", "/T", "/N"})
        if (word == known) return Quoted(word) + " ist doppelt oder an falscher Stelle";
    if (word.starts_with("COM")) return Quoted(word) + ": nur eine Schnittstelle, als erstes Wort";
    return "unbekannte Option " + Quoted(word);
}

}  // namespace

const char* const kUsage =
    "Aufruf: ZTRD COMn [/R /F<Sekunden> [/C]] /S|/U [/T] [/M<Stunden>] [/N]\n"
    "        ZTRD COMn /N   (Empfängertest)\n";

ParsedCommand ParseCommandLine(std::span<const std::string> words) {
    if (words.empty())
        return {std::nullopt, "keine Schnittstelle angegeben: das erste Wort ist COM1 bis COM7"};
    const std::string& port = words[0];
    // The size is tested first because port[3] is read afterwards; it also refuses "COM10".
    if (port.size() != 4 || !port.starts_with("COM") || port[3] < '1' || port[3] > '7')
        return {std::nullopt,
                Quoted(port) + " ist keine Schnittstelle: das erste Wort ist COM1 bis COM7"};
    DriverCommand command;
    command.port = port[3] - '0';
    std::size_t i = 1;
    // False past the last word, so options can be asked for without a bounds check.
    const auto at = [&](std::string_view option) { return i < words.size() && words[i] == option; };

    // Leaving settings empty is what marks the receiver test.
    if (at("/N") && i + 1 == words.size()) {
        command.run_once = true;
        return {command, ""};
    }
    ClockSettings settings;
    if (at("/R")) {
        settings.keep_continuously = true;
        ++i;
        const auto seconds =
            i < words.size() ? NumberOption(words[i], "/F", 3, 999) : std::optional<int>();
        if (!seconds) return {std::nullopt, "/R braucht direkt danach /F mit 3 bis 999 Sekunden"};
        settings.interval_seconds = *seconds;
        ++i;
        if (at("/C")) settings.plausibility_check = true, ++i;
    }
    if (at("/S")) {
        settings.only_with_reception = true;
    } else if (!at("/U")) {
        // A word that may follow /S or /U shows that this choice was left out, as in "COM1 /T";
        // any other word is itself the mistake.
        if (i < words.size() && words[i] != "/T" && !words[i].starts_with("/M") && words[i] != "/N")
            return {std::nullopt, Misplaced(words[i])};
        return {std::nullopt, "/S oder /U fehlt (nach der Schnittstelle und /R /F /C)"};
    }
    ++i;
    if (at("/T")) settings.update_date = false, ++i;
    if (i < words.size() && words[i].starts_with("/M")) {
        const auto hours = NumberOption(words[i], "/M", -23, 23);
        if (!hours || *hours == 0) return {std::nullopt, Misplaced(words[i])};
        settings.shift_hours = *hours;
        ++i;
    }
    if (at("/N")) command.run_once = true, ++i;
    // Catches repeats and wrong order alike: in "COM1 /S /N /T" the index stops at /T.
    if (i < words.size()) return {std::nullopt, Misplaced(words[i])};
    command.settings = settings;
    return {command, ""};
}

}  // namespace driver
