// dcf77_replay: decodes a capture of a receiver's line (a Value Change Dump
// from a logic analyser) offline, as the driver would, and prints what it
// would hand on. Exit codes: 0 a time was decoded, 1 none, 2 the command
// line or the capture was refused.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "driver/capture/replay.h"
#include "driver/core/user_text.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: dcf77_replay DATEI.vcd [--signal NAME] [--level +|-|auto] [/C]\n"
    "        (DATEI - liest die Standardeingabe)\n";

// Refusals of the command line end here, so the usage text follows the reason. A capture that
// cannot be opened or decoded is reported without it.
int Refuse(const std::string& why) {
    std::fprintf(stderr, "dcf77_replay: %s\n%s", why.c_str(), kUsage);
    return driver::capture::kReplayRefused;
}

}  // namespace

int main(int argc, char** argv) {
    using Level = driver::ReceiverSignal::Level;
    driver::capture::ReplayOptions options;
    std::optional<std::string> file;
    bool signal_given = false, level_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // An option as the last word has no value, so its branch is passed over and the word falls
        // through to the refusal at the end of the chain, as a repeated option does.
        const bool has_value = i + 1 < argc;
        if (word == "--signal" && has_value && !signal_given) {
            options.signal = argv[++i];
            signal_given = true;
            if (options.signal.empty()) return Refuse("--signal braucht einen Namen");
        } else if (word == "--level" && has_value && !level_given) {
            // "auto" changes nothing: options.level keeps its default, Either, and the polarity is
            // found while decoding.
            const std::string_view level = argv[++i];
            level_given = true;
            if (level == "+")
                options.level = Level::Active;
            else if (level == "-")
                options.level = Level::Inactive;
            else if (level != "auto")
                return Refuse("--level " + driver::Quoted(level) + ": erlaubt sind +, - und auto");
        } else if (word == "/C" && !options.check_successive) {
            // One lone "-" is a file name here, while other words with a leading dash are refused.
            // A second file name also ends in the refusal, because `file` is already set.
            options.check_successive = true;
        } else if (!file && (word == "-" || !word.starts_with('-'))) {
            file = std::string(word);
        } else {
            return Refuse(driver::Quoted(word) + " ist doppelt, ohne Wert oder unbekannt");
        }
    }
    if (!file) return Refuse("keine Aufnahme angegeben");

    // Stays closed when the capture comes from standard input; it is declared out here because
    // ReplayCapture reads from it further down.
    std::ifstream opened;
    if (*file != "-") {
        opened.open(*file, std::ios::binary);
        if (!opened) {
            std::fprintf(stderr, "dcf77_replay: %s lässt sich nicht lesen\n",
                         driver::Quoted(*file).c_str());
            return driver::capture::kReplayRefused;
        }
    }
    std::string error;
    const int result =
        driver::capture::ReplayCapture(*file == "-" ? std::cin : opened, options, std::cout, error);
    // The decoded lines go out before the reason on stderr, so that on a terminal the reason
    // stands below the times found before the bad line.
    std::cout.flush();
    if (result == driver::capture::kReplayRefused)
        std::fprintf(stderr, "dcf77_replay: %s, %s\n", driver::Quoted(*file).c_str(),
                     error.c_str());
    return result;
}
