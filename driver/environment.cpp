/*
 * Turns environment text into the driver's settings. ReadHostSettings fetches the signal, clock
 * and speed variables in that order, hands each text to its parser and stops at the first one
 * refused, with a message that quotes the value. The parsers return nothing for text they do not
 * understand and leave the wording of the error to their caller.
 */
#include "driver/environment.h"

#include <charconv>

namespace driver {
namespace {

std::optional<int> Number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12x" stops short of the end and is refused, as is a
    // value too large for int.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ReceiverSignal> ParseReceiverSignal(std::string_view text) {
    if (text.empty() || text == "auto") return ReceiverSignal{};
    // Matched before a suffix is looked for, so "DATA+" is cut to "DATA" below, matches no line
    // name and is refused.
    if (text == "DATA") return ReceiverSignal{0, ReceiverSignal::Level::Either, true};
    // Starts with no line, and 0 later means that no name matched. "CTS-" ends as the CTS line
    // alone, level Inactive, without data bytes.
    ReceiverSignal signal{0, ReceiverSignal::Level::Either, false};
    if (text.ends_with('+') || text.ends_with('-')) {
        signal.level =
            text.back() == '+' ? ReceiverSignal::Level::Active : ReceiverSignal::Level::Inactive;
        text.remove_suffix(1);
    }
    const struct {
        std::string_view name;
        unsigned bit;
    } names[] = {{"DCD", line::kDcd}, {"CTS", line::kCts}, {"DSR", line::kDsr}, {"RI", line::kRi}};
    for (const auto& n : names)
        if (text == n.name) signal.lines = n.bit;
    if (signal.lines == 0) return std::nullopt;
    return signal;
}

std::optional<ClockOutputChoice> ParseClockOutput(std::string_view text) {
    using Kind = ClockOutputChoice::Kind;
    if (text.empty() || text == "shm") return ClockOutputChoice{Kind::SharedMemory, 0};
    if (text == "system") return ClockOutputChoice{Kind::System, 0};
    if (!text.starts_with("shm:")) return std::nullopt;
    // "shm:2" gives unit 2; a bare "shm:" is refused, because Number takes no empty text.
    const auto unit = Number(text.substr(4), 0, 255);
    if (!unit) return std::nullopt;
    return ClockOutputChoice{Kind::SharedMemory, *unit};
}

std::optional<HostSettings> ReadHostSettings(int port,
                                             const std::function<const char*(const char*)>& lookup,
                                             std::string& error) {
    // Makes a missing variable look like an empty one. The view points into the text the lookup
    // returned, which must stay valid until it is parsed and quoted.
    const auto value = [&](const std::string& name) {
        const char* text = lookup(name.c_str());
        return std::string_view(text ? text : "");
    };
    HostSettings settings;
    const std::string signal_name = "TEMPOLINO_COM" + std::to_string(port) + "_SIGNAL";
    const auto signal = ParseReceiverSignal(value(signal_name));
    if (!signal) {
        error = signal_name + " is \"" + std::string(value(signal_name)) +
                "\": use auto, DCD, CTS, DSR or RI (each also with + or -) or DATA";
        return std::nullopt;
    }
    settings.signal = *signal;
    const auto clock = ParseClockOutput(value("TEMPOLINO_CLOCK"));
    if (!clock) {
        error = "TEMPOLINO_CLOCK is \"" + std::string(value("TEMPOLINO_CLOCK")) +
                "\": use shm, shm:<unit> (0 to 255) or system";
        return std::nullopt;
    }
    settings.clock = *clock;
    const auto speed_text = value("TEMPOLINO_DCF77_SPEED");
    // The default is chosen here because Number would refuse the empty text.
    const auto speed = speed_text.empty() ? std::optional<int>(1) : Number(speed_text, 1, 20);
    if (!speed) {
        error = "TEMPOLINO_DCF77_SPEED is \"" + std::string(speed_text) + "\": use 1 to 20";
        return std::nullopt;
    }
    settings.speed = *speed;
    return settings;
}

}  // namespace driver
