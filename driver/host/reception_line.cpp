/*
 * Builds the status line piece by piece, returning as soon as nothing more can be said, and cuts
 * text to a width counted in characters, not bytes.
 */
#include "driver/host/reception_line.h"

#include <cstdio>

namespace driver {
namespace {

std::string MinutesAndSeconds(std::chrono::seconds span) {
    char text[48];
    // Minutes do not roll over into hours: 3700 s gives "61:40".
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(span.count() / 60),
                  static_cast<long long>(span.count() % 60));
    return text;
}

}  // namespace

std::string ReceptionLine(int port, const dcf77::Reception& reception,
                          std::chrono::seconds waited) {
    // Short enough for one row of an 80-column terminal.
    std::string line = "ZTRD COM" + std::to_string(port) + ": ";
    if (!reception.second_found)
        return line + "suche den Sekundentakt des Senders (" + MinutesAndSeconds(waited) + ")";
    // A negative second means the minute's start is not found yet, so second and bit count are
    // left out.
    if (reception.second >= 0) line += "Sek. " + std::to_string(reception.second) + ", ";
    line += std::to_string(reception.marks) + "/59 Marken, ";
    if (reception.second >= 0) line += std::to_string(reception.bits) + " Bits, ";
    line += "Empfang " + std::to_string(reception.quality) + " %, ";
    if (reception.time_known) return line + "Zeit sicher empfangen";
    if (reception.second < 0) return line + "suche den Minutenanfang";
    if (reception.expected_wait)
        return line + "Zeit in etwa " + MinutesAndSeconds(*reception.expected_wait) + " min";
    return line + "Zeit nicht absehbar";
}

std::string FitToColumns(const std::string& text, std::size_t columns) {
    // A character is a byte that does not continue a UTF-8 sequence.
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "ä" is two bytes but counts once, at its first.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Cuts before the character that would fill the last column: at 80, 79 remain. With 0
        // columns this never matches and the text stays whole.
        if (++shown == columns) return text.substr(0, i);
    }
    return text;
}

}  // namespace driver
