/*
 * Turns environment variables, fetched through the caller's lookup, into the settings for one
 * port. ParseReceiverSignal and ParseClockOutput judge only the text and answer a refusal with
 * nothing; ReadPortSettings and ReadHostSettings, with ReadSignal, add the variable's name and the
 * allowed values. They stop at the first value refused, so error holds a single reason, and on
 * success it is left untouched.
 */
#include "driver/core/environment.h"

#include <charconv>

#include "driver/core/user_text.h"

namespace driver {
namespace {

// Refuses empty text, trailing characters and overflow, but is laxer than the command line's
// numbers: "007" gives 7.
std::optional<int> Number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ReceiverSignal> ParseReceiverSignal(std::string_view text) {
    if (text.empty() || text == "auto") return ReceiverSignal{};
    // Compared before a sign is cut off, so "DATA+" gets past this line and is refused below,
    // where no name matches.
    if (text == "DATA") return ReceiverSignal{0, ReceiverSignal::Level::Either, true};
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
    // Still 0 means that no name matched, which relies on every bit in the table being nonzero; a
    // lone "+" ends here as well.
    if (signal.lines == 0) return std::nullopt;
    return signal;
}

std::optional<ClockOutputChoice> ParseClockOutput(std::string_view text) {
    using Kind = ClockOutputChoice::Kind;
    if (text.empty() || text == "shm") return ClockOutputChoice{Kind::SharedMemory, 0};
    if (text == "system") return ClockOutputChoice{Kind::System, 0};
    if (!text.starts_with("shm:")) return std::nullopt;
    // "shm:2" gives unit 2, but "shm:" leaves empty text, which Number refuses instead of falling
    // back to unit 0.
    const auto unit = Number(text.substr(4), 0, 255);
    if (!unit) return std::nullopt;
    return ClockOutputChoice{Kind::SharedMemory, *unit};
}

namespace {

using Lookup = std::function<const char*(const char*)>;

// The view borrows the characters lookup returned, so they must stay valid while it is used. Null
// becomes empty, which makes unset and empty variables the same to the callers.
std::string_view Value(const Lookup& lookup, const std::string& name) {
    const char* text = lookup(name.c_str());
    return std::string_view(text ? text : "");
}

std::string Refusal(const std::string& name, std::string_view value, const char* allowed) {
    return name + " ist " + Quoted(value) + ": erlaubt " + allowed;
}

std::optional<ReceiverSignal> ReadSignal(int port, const Lookup& lookup, std::string& error) {
    const std::string name = "TEMPOLINO_COM" + std::to_string(port) + "_SIGNAL";
    const auto signal = ParseReceiverSignal(Value(lookup, name));
    if (!signal)
        error = Refusal(name, Value(lookup, name),
                        "sind auto, DCD, CTS, DSR oder RI (jede auch mit + oder -) und DATA");
    return signal;
}

}  // namespace

std::optional<PortSettings> ReadPortSettings(int port, const Lookup& lookup, std::string& error) {
    PortSettings settings;
    const auto ports_text = Value(lookup, "TEMPOLINO_SERIAL_PORTS");
    if (!ports_text.empty()) {
        const auto ports = Number(ports_text, 0, 7);
        if (!ports) {
            error = Refusal("TEMPOLINO_SERIAL_PORTS", ports_text, "ist eine Zahl von 0 bis 7");
            return std::nullopt;
        }
        settings.serial_ports = *ports;
    }
    // A port beyond the count is no refusal: with 2 ports, port 3 gives settings with present
    // false. Its signal is still read below, so a bad value there is refused even then.
    settings.present = port >= 1 && port <= settings.serial_ports;
    const auto device = Value(lookup, "TEMPOLINO_COM" + std::to_string(port));
    settings.device = device.empty() ? "/dev/ttyS" + std::to_string(port - 1) : std::string(device);
    const auto signal = ReadSignal(port, lookup, error);
    if (!signal) return std::nullopt;
    settings.signal = *signal;
    return settings;
}

std::optional<HostSettings> ReadHostSettings(int port, const Lookup& lookup, std::string& error) {
    HostSettings settings;
    const auto signal = ReadSignal(port, lookup, error);
    if (!signal) return std::nullopt;
    settings.signal = *signal;
    const auto clock_text = Value(lookup, "TEMPOLINO_CLOCK");
    const auto clock = ParseClockOutput(clock_text);
    if (!clock) {
        error = Refusal("TEMPOLINO_CLOCK", clock_text,
                        "sind shm, shm:<Einheit> (0 bis 255) und system");
        return std::nullopt;
    }
    settings.clock = *clock;
    const auto speed_text = Value(lookup, "TEMPOLINO_DCF77_SPEED");
    // The default is supplied here because Number refuses empty text.
    const auto speed = speed_text.empty() ? std::optional<int>(1) : Number(speed_text, 1, 20);
    if (!speed) {
        error = Refusal("TEMPOLINO_DCF77_SPEED", speed_text, "ist eine Zahl von 1 bis 20");
        return std::nullopt;
    }
    settings.speed = *speed;
    return settings;
}

}  // namespace driver
