#pragma once
// The driver's command line: the words after the program name, as the
// installer writes them into AUTOEXEC.BAT (without /N) or starts them itself
// (with /N). Exactly these forms are accepted, in this order:
//
//   COMn [/R /F<seconds> [/C]] /S|/U [/T] [/M<hours>] [/N]
//   COMn /N                              the receiver test
//
// n is 1 to 7, seconds 3 to 999, hours -23 to 23 without 0; numbers are
// plain decimal (no leading zeros, no plus sign). Options are upper case.

#include <optional>
#include <span>
#include <string>

namespace driver {

// How the clock is set, as one line in AUTOEXEC.BAT asks for it.
struct ClockSettings {
    // /R: stay running and set the clock again and again; without it the
    // clock is set once, from the first minute received, and the driver ends.
    bool keep_continuously = false;
    // /F<seconds>, only with /R: the time between two settings.
    int interval_seconds = 0;
    // /C, only with /R: a received minute that disagrees with the driver's
    // own count since the previous one is not used.
    bool plausibility_check = false;
    // /S: set only from a minute received just now. /U: with /R, set also
    // while reception is lost, from the driver's own count since the last
    // minute received.
    bool only_with_reception = false;
    // /T: leave the date alone and set only the time of day.
    bool update_date = true;
    // /M<hours>: the system clock runs this many hours off the received
    // (German) time.
    int shift_hours = 0;

    friend bool operator==(const ClockSettings&, const ClockSettings&) = default;
};

struct DriverCommand {
    int port = 1;  // COM1 ... COM7
    // None: the receiver test, "COMn /N".
    std::optional<ClockSettings> settings;
    // /N: run in the foreground once and end, never stay running.
    bool run_once = false;

    friend bool operator==(const DriverCommand&, const DriverCommand&) = default;
};

// A command, or the reason the words were refused.
struct ParsedCommand {
    std::optional<DriverCommand> command;
    std::string error;
};

ParsedCommand ParseCommandLine(std::span<const std::string> words);

// The forms above, for the refusal message.
extern const char* const kUsage;

}  // namespace driver
