/*
 * Keeps the program's time of day as the host clock plus an offset, so setting the time changes
 * only the offset. ClockMillis is the common source: GetTime splits its value into fields, and
 * while a HoldTime lives it returns the stored reading without asking the host.
 */
#include "framework/time_of_day.h"

#include <chrono>
#include <ctime>

namespace fw {
namespace {

constexpr std::int64_t kDay = ScriptedClock::kDay;

class RealClock : public HostClock {
  public:
    std::int64_t MillisSinceMidnight() override {
        using namespace std::chrono;
        const auto now = system_clock::now();
        const std::time_t t = system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&t, &local);
        const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
        return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + ms;
    }
};

RealClock real_clock;
HostClock* host = &real_clock;
std::int64_t offset_ms = 0;  // program clock minus host clock, 0 .. kDay-1
bool held = false;           // a HoldTime is alive
std::int64_t held_reading = 0;

std::int64_t Wrap(std::int64_t ms) {
    // The added day makes negative input wrap too: -1000 becomes 86,399,000, where % alone leaves
    // -1000.
    return ((ms % kDay) + kDay) % kDay;
}

std::int64_t ReadClock() {
    return Wrap(host->MillisSinceMidnight() + offset_ms);
}

}  // namespace

std::int64_t ClockMillis() {
    return held ? held_reading : ReadClock();
}

HoldTime::HoldTime() : outer_held_(held), outer_reading_(held_reading) {
    // Bypasses ClockMillis, which would hand a nested hold the outer reading.
    held_reading = ReadClock();
    held = true;
}

HoldTime::~HoldTime() {
    held = outer_held_;
    held_reading = outer_reading_;
}

DosTime GetTime() {
    const std::int64_t cs = ClockMillis() / 10;
    // 13:05:07.25 is 4,710,725 hundredths: 13 hours, 785 % 60 = 5 minutes, 47,107 % 60 = 7
    // seconds, 25 left.
    return DosTime{static_cast<std::uint16_t>(cs / 360000),
                   static_cast<std::uint16_t>(cs / 6000 % 60),
                   static_cast<std::uint16_t>(cs / 100 % 60), static_cast<std::uint16_t>(cs % 100)};
}

bool SetTime(const DosTime& t) {
    if (t.Hour > 23 || t.Minute > 59 || t.Second > 59 || t.Hundredths > 99) return false;
    const std::int64_t wanted =
        ((t.Hour * 60LL + t.Minute) * 60 + t.Second) * 1000 + t.Hundredths * 10;
    // Host 23:00, wanted 01:00: -22 hours wraps to +2.
    offset_ms = Wrap(wanted - host->MillisSinceMidnight());
    if (held) held_reading = ReadClock();  // the new time counts at once
    return true;
}

void InstallHostClock(HostClock* clock) {
    host = clock != nullptr ? clock : &real_clock;
    offset_ms = 0;
}

}  // namespace fw
