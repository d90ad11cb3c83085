// The line a user placing the antenna reads: every state of the reception
// in German, short enough to be rewritten in place in one row of the
// installer's 80-column screen.

#include "driver/host/reception_line.h"

#include <gtest/gtest.h>

#include <string>

namespace driver {
namespace {

using namespace std::chrono;

// Characters, not bytes: what a terminal's row holds.
std::size_t Columns(const std::string& text) {
    std::size_t n = 0;
    // A UTF-8 byte of the form 10xxxxxx continues a character; the others begin one, so counting
    // those counts characters. "Größe" has 7 bytes, of which 2 are continuations: 5 columns.
    for (const unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// The cases follow the reception as it improves: no second found, the start of the minute still
// missing (second is -1), a wait that can be estimated, one that cannot (no expected_wait), and
// the time known. A wait of 101 seconds must read as 1:41 min.
TEST(ReceptionLine, EveryStateFitsOneRowOfEightyColumns) {
    const struct {
        dcf77::Reception reception;
        const char* line;
    } cases[] = {
        {.reception = {}, .line = "ZTRD COM1: suche den Sekundentakt des Senders (0:07)"},
        {.reception = {.second_found = true,
                       .second = -1,
                       .marks = 19,
                       .bits = 0,
                       .quality = 32,
                       .time_known = false,
                       .expected_wait = std::nullopt},
         .line = "ZTRD COM1: 19/59 Marken, Empfang 32 %, suche den Minutenanfang"},
        {.reception = {.second_found = true,
                       .second = 18,
                       .marks = 59,
                       .bits = 18,
                       .quality = 100,
                       .time_known = false,
                       .expected_wait = seconds(101)},
         .line = "ZTRD COM1: Sek. 18, 59/59 Marken, 18 Bits, Empfang 100 %, Zeit in etwa 1:41 min"},
        {.reception = {.second_found = true,
                       .second = 58,
                       .marks = 3,
                       .bits = 1,
                       .quality = 4,
                       .time_known = false,
                       .expected_wait = std::nullopt},
         .line = "ZTRD COM1: Sek. 58, 3/59 Marken, 1 Bits, Empfang 4 %, Zeit nicht absehbar"},
        {.reception = {.second_found = true,
                       .second = 42,
                       .marks = 59,
                       .bits = 42,
                       .quality = 100,
                       .time_known = true,
                       .expected_wait = seconds(0)},
         .line = "ZTRD COM1: Sek. 42, 59/59 Marken, 42 Bits, Empfang 100 %, Zeit sicher empfangen"},
    };
    for (const auto& c : cases) {
        // The 7 seconds appear only in the first case, as (0:07); the other states have to ignore
        // them.
        const std::string line = ReceptionLine(1, c.reception, seconds(7));
        EXPECT_EQ(line, c.line);
        // The limit is strict, so the last column stays free. The two lines with 100 % reception
        // are exactly 79 characters long: one more character in the wording breaks this check.
        EXPECT_LT(Columns(line), 80u) << line;
    }
}

TEST(ReceptionLine, ANarrowerTerminalGetsTheLineCut) {
    // One column less than the width is used: 11 columns leave 10 characters, and 4 columns leave
    // the 3 of "Grö".
    EXPECT_EQ(FitToColumns("ZTRD COM1: Sek. 18", 11), "ZTRD COM1:");
    EXPECT_EQ(FitToColumns("Zeit in etwa", 80), "Zeit in etwa");
    // Cut between characters, never inside one.
    EXPECT_EQ(FitToColumns("Größe", 4), "Grö");
    // An empty text must pass through at the smallest width, where no character would fit.
    EXPECT_EQ(FitToColumns("", 1), "");
}

}  // namespace
}  // namespace driver
