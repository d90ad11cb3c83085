#include "driver/host/reception_line.h"

#include <cstdio>

namespace driver {
namespace {

std::string MinutesAndSeconds(std::chrono::seconds span) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(span.count() / 60),
                  static_cast<long long>(span.count() % 60));
    return text;
}

}  // namespace

std::string ReceptionLine(int port, const dcf77::Reception& reception,
                          std::chrono::seconds waited) {
    std::string line = "ZTRD COM" + std::to_string(port) + ": ";
    if (!reception.second_found)
        return line + "suche den Sekundentakt des Senders (" + MinutesAndSeconds(waited) + ")";
    if (reception.second >= 0) line += "Sekunde " + std::to_string(reception.second) + ", ";
    line += std::to_string(reception.marks) + " von 59 Marken, ";
    if (reception.second >= 0) line += std::to_string(reception.bits) + " Bits dieser Minute, ";
    line += "Empfang " + std::to_string(reception.quality) + " %";
    if (reception.time_known) return line + ", Zeit sicher empfangen";
    if (reception.second < 0) return line + ", suche den Minutenanfang";
    if (reception.expected_wait)
        return line + ", Zeit in etwa " + MinutesAndSeconds(*reception.expected_wait) + " min";
    return line + ", Empfang zu schwach für eine Schätzung";
}

}  // namespace driver
