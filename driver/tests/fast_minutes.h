#pragma once
// The simulator's options for a fast start: the DCF77 code at `speed`, from
// 12 seconds before a minute (so the start is short), ahead of the host's
// clock by about `ahead`.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace driver {

inline std::vector<std::string> FastMinutes(int speed, std::chrono::seconds ahead) {
    using namespace std::chrono;
    const auto start = floor<minutes>(system_clock::now() + ahead) + seconds(48);
    const auto day = floor<days>(start);
    const year_month_day date(day);
    const hh_mm_ss time(start - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    return {"--dcf77", "--time", text, "--speed", std::to_string(speed)};
}

}  // namespace driver
