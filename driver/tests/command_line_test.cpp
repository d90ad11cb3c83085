/*
 * Checks ParseCommandLine with tables of whole command lines, which Words cuts into arguments as a
 * shell would for plain text. One test takes full driver lines and compares port, settings and the
 * run-once flag; one takes the short form of port and /N, which carries no settings; the last
 * takes faulty lines and looks for the reason in the error text. Together they fix one order of
 * options: port, /R with /F and perhaps /C, then /S or /U, /T, /M and /N.
 */
#include "driver/core/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace driver {
namespace {

// Splits at white space only, with no quoting, so "/U;reboot" stays one word. An empty line gives
// an empty list, which is a start without arguments.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

ClockSettings Settings(bool r, int f, bool c, bool s, bool update_date, int m) {
    return {r, f, c, s, update_date, m};
}

// The installer's driver lines (after the program name), each with and
// without the /N of a start by the installer.
TEST(CommandLine, AcceptsTheInstallersLines) {
    // The rows include the outermost accepted values: /F3 and /F999, /M23 and /M-23. The refusal
    // table holds their neighbours, such as /F2 and /M24.
    const struct {
        const char* line;
        ClockSettings settings;
    } cases[] = {
        {"COM1 /U", Settings(false, 0, false, false, true, 0)},
        {"COM1 /R /F300 /U /T", Settings(true, 300, false, false, false, 0)},
        {"COM1 /R /F60 /C /S /M-1", Settings(true, 60, true, true, true, -1)},
        {"COM1 /U /T", Settings(false, 0, false, false, false, 0)},
        {"COM7 /R /F3 /S", Settings(true, 3, false, true, true, 0)},
        {"COM2 /R /F999 /C /U /T /M23", Settings(true, 999, true, false, false, 23)},
        {"COM3 /S /M-23", Settings(false, 0, false, true, true, -23)},
        {"COM4 /U /T /M5", Settings(false, 0, false, false, false, 5)},
    };
    for (const auto& c : cases) {
        for (const bool once : {false, true}) {
            const std::string line = std::string(c.line) + (once ? " /N" : "");
            const auto parsed = ParseCommandLine(Words(line));
            ASSERT_TRUE(parsed.command) << line << ": " << parsed.error;
            // The port is the single digit at index 3, so "COM7 /R /F3 /S" gives '7' - '0' = 7.
            EXPECT_EQ(parsed.command->port, line[3] - '0') << line;
            EXPECT_EQ(parsed.command->settings, c.settings) << line;
            EXPECT_EQ(parsed.command->run_once, once) << line;
        }
    }
}

// /N straight after the port is the one accepted form without /S or /U; "COM1" alone is refused.
// The missing settings must be nullopt, not a set of defaults, so that the two kinds of start can
// be told apart.
TEST(CommandLine, TheReceiverTestHasNoSettings) {
    for (int port = 1; port <= 7; ++port) {
        const auto parsed = ParseCommandLine(Words("COM" + std::to_string(port) + " /N"));
        ASSERT_TRUE(parsed.command) << parsed.error;
        // The parentheses around DriverCommand are needed: the preprocessor does not group by
        // braces and would take its commas as separators of macro arguments.
        EXPECT_EQ(*parsed.command, (DriverCommand{port, std::nullopt, true}));
    }
}

// The reason depends on where parsing stops, not only on which option is odd: "/T /U" reports a
// missing /S or /U, because /T stands where one of them is due, while "/U /T /T" reports the
// second /T as doubled or misplaced. Numbers must be written plainly, so /F0300, /F+300, /M01 and
// /M+1 fail although their values would be in range. Control bytes from the line must appear in
// the message as escapes.
TEST(CommandLine, RefusesEverythingElseAndSaysWhy) {
    const struct {
        const char* line;
        const char* reason;  // part of the message
    } cases[] = {
        {"", "keine Schnittstelle angegeben"},
        {"/N", "\"/N\" ist keine Schnittstelle"},
        {"COM0 /N", "\"COM0\" ist keine Schnittstelle"},
        {"COM8 /N", "\"COM8\" ist keine Schnittstelle"},
        {"com1 /n", "\"com1\" ist keine Schnittstelle"},
        {"COM1 /n", "\"/n\""},
        {"COM12 /U", "\"COM12\" ist keine Schnittstelle"},
        {"LPT1 /U", "\"LPT1\" ist keine Schnittstelle"},
        {"COM1", "/S oder /U fehlt"},
        {"COM1 /T", "/S oder /U fehlt"},
        {"COM1 /R /U", "/R braucht direkt danach /F"},
        {"COM1 /R", "/R braucht direkt danach /F"},
        {"COM1 /R /F2 /U", "/R braucht direkt danach /F"},
        {"COM1 /R /F1000 /U", "/R braucht direkt danach /F"},
        {"COM1 /R /F0300 /U", "/R braucht direkt danach /F"},
        {"COM1 /R /F+300 /U", "/R braucht direkt danach /F"},
        {"COM1 /R /F30x /U", "/R braucht direkt danach /F"},
        {"COM1 /R /F /U", "/R braucht direkt danach /F"},
        {"COM1 /F300 /U", "\"/F300\" gehört direkt hinter /R"},
        {"COM1 /C /U", "\"/C\" gehört direkt hinter /R"},
        {"COM1 /U /R /F300", "\"/R\" ist doppelt oder an falscher Stelle"},
        {"COM1 /R /F300 /C /C /U", "\"/C\" gehört direkt hinter /R"},
        {"COM1 /U /S", "\"/S\" ist doppelt oder an falscher Stelle"},
        {"COM1 /U /U", "\"/U\" ist doppelt oder an falscher Stelle"},
        {"COM1 /T /U", "/S oder /U fehlt"},
        {"COM1 /U /T /T", "\"/T\" ist doppelt oder an falscher Stelle"},
        {"COM1 /U /M0", "\"/M0\": /M braucht eine Verschiebung"},
        {"COM1 /U /M-0", "\"/M-0\": /M braucht eine Verschiebung"},
        {"COM1 /U /M24", "\"/M24\": /M braucht eine Verschiebung"},
        {"COM1 /U /M-24", "\"/M-24\": /M braucht eine Verschiebung"},
        {"COM1 /U /M+1", "\"/M+1\": /M braucht eine Verschiebung"},
        {"COM1 /U /M01", "\"/M01\": /M braucht eine Verschiebung"},
        {"COM1 /U /M", "\"/M\": /M braucht eine Verschiebung"},
        {"COM1 /U /M1 /M2", "\"/M2\" ist doppelt oder an falscher Stelle"},
        {"COM1 /U /M1 /T", "\"/T\" ist doppelt oder an falscher Stelle"},
        {"COM1 /U /N /N", "\"/N\" ist doppelt oder an falscher Stelle"},
        {"COM1 /N /U", "/S oder /U fehlt"},
        {"COM1 /U /N /T", "\"/T\" ist doppelt oder an falscher Stelle"},
        {"COM1 /U COM2", "nur eine Schnittstelle"},
        {"COM1 /U /X", "unbekannte Option \"/X\""},
        {"COM1 /X /U", "unbekannte Option \"/X\""},
        {"COM1 /U extra", "unbekannte Option \"extra\""},
        {"COM1 /U;reboot", "unbekannte Option \"/U;reboot\""},
        {"COM1 /U /X\x1b[2J", "unbekannte Option \"/X\\x1B[2J\""},
        {"COM\x1b", "\"COM\\x1B\" ist keine Schnittstelle"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseCommandLine(Words(c.line));
        EXPECT_FALSE(parsed.command) << c.line;
        // Only a part of the message is compared, so its remaining wording may change without
        // touching the table.
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos)
            << "[" << c.line << "] gave: " << parsed.error;
    }
}

}  // namespace
}  // namespace driver
