#pragma once
// Where a setting of the clock goes: the NTP shared-memory reference clock
// that chronyd and ntpd read (they then steer the system clock), or the
// system clock itself (with the privilege to set it).

#include <memory>
#include <optional>
#include <string>

#include "driver/core/environment.h"
#include "driver/keeper/clock_keeper.h"

namespace driver {

class ClockOutput {
  public:
    virtual ~ClockOutput() = default;
    // `setting` for the moment `host_at` of the host's steady clock. False
    // and the reason when it could not be handed on.
    virtual bool Set(PulseClock::time_point host_at, const ClockSetting& setting,
                     std::string& error) = 0;
    // How many of the settings handed on a reader has taken: chronyd and
    // ntpd clear a shared-memory sample when they read it. Nothing for the
    // system clock, which takes each setting at once.
    virtual std::optional<int> taken() const { return std::nullopt; }
};

// The shared memory is attached at the first setting; a failure then
// (no privilege, a segment of another size) is that setting's error.
std::unique_ptr<ClockOutput> OpenClockOutput(const ClockOutputChoice& choice);

// The System V key of shared-memory unit `unit`, as chronyd and ntpd use it.
inline constexpr int ShmKey(int unit) {
    return 0x4e545030 + unit;
}

// The segment's layout, shared with chronyd and ntpd; mode 1: the writer
// counts up before and after writing, a reader uses a sample only when the
// count did not change while it read.
struct ShmTime {
    int mode;
    volatile int count;
    long clock_seconds;  // time_t
    int clock_microseconds;
    long receive_seconds;  // time_t
    int receive_microseconds;
    int leap;
    int precision;
    int samples;
    volatile int valid;
    unsigned clock_nanoseconds;
    unsigned receive_nanoseconds;
    int unused[8];
};

}  // namespace driver
