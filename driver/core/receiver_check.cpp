#include "driver/core/receiver_check.h"

namespace driver {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kAlone{500};
// How far a mark may stray from its place: a receiver's edges jitter by a
// few milliseconds, a byte's arrival by the host's scheduling.
constexpr milliseconds kTolerance{200};

PulseClock::duration Distance(PulseClock::time_point a, PulseClock::time_point b) {
    return a > b ? a - b : b - a;
}

bool SecondsApart(PulseClock::duration gap) {
    for (const milliseconds seconds : {milliseconds(1000), milliseconds(2000)})
        if (gap >= seconds - kTolerance && gap <= seconds + kTolerance) return true;
    return false;
}

}  // namespace

void ReceiverCheck::OnPulse(const Pulse& pulse) {
    const bool alone = !last_pulse_ || Distance(pulse.start, *last_pulse_) >= kAlone;
    last_pulse_ = pulse.start;
    if (!alone) return;
    if (last_mark_ && SecondsApart(Distance(pulse.start, *last_mark_))) answered_ = true;
    last_mark_ = pulse.start;
}

}  // namespace driver
