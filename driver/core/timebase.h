#pragma once
// The receiver's time against the host's steady clock. They are the same,
// except for tests and demos at a higher speed: there the receiver's seconds
// pass `speed` times faster until the first minute has been received, and
// at the host's pace from that mark on.

#include "driver/core/pulse.h"

namespace driver {

class Timebase {
  public:
    Timebase(PulseClock::time_point origin, int speed)
        : host_origin_(origin), receiver_origin_(origin), speed_(speed) {}

    PulseClock::time_point ToReceiver(PulseClock::time_point host) const {
        return receiver_origin_ + (host - host_origin_) * speed_;
    }
    PulseClock::time_point ToHost(PulseClock::time_point receiver) const {
        return host_origin_ + (receiver - receiver_origin_) / speed_;
    }
    void RealRateFrom(PulseClock::time_point receiver) {
        host_origin_ = ToHost(receiver);
        receiver_origin_ = receiver;
        speed_ = 1;
    }

  private:
    PulseClock::time_point host_origin_;
    PulseClock::time_point receiver_origin_;
    int speed_;
};

}  // namespace driver
