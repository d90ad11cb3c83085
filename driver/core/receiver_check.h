#pragma once
// The receiver test's verdict: the receiver answers when two of its marks
// begin about one second apart, or about two seconds apart across the
// missing mark before each minute. A mark stands alone: a pulse with
// another one less than half a second away (noise, a flood of bytes, power
// coming up, a second line moving with the first) is no mark.

#include <optional>

#include "driver/core/pulse.h"

namespace driver {

class ReceiverCheck final : public PulseSink {
  public:
    void OnPulse(const Pulse& pulse) override;
    bool answered() const { return answered_; }

  private:
    std::optional<PulseClock::time_point> last_pulse_;
    std::optional<PulseClock::time_point> last_mark_;
    bool answered_ = false;
};

}  // namespace driver
