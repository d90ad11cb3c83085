#pragma once
// The simulated receiver's time against the host's clock: the same pace,
// from a chosen start; or, for tests at a higher speed, `speed` times
// faster until two whole minutes have been sent, and at the host's pace from
// the mark that ends them (the driver's TEMPOLINO_DCF77_SPEED does the same:
// at a higher speed it takes its first time from two whole minutes).

#include <chrono>

#include "receiver_simulator/noisy_signal.h"

namespace pc {

using HostTime = std::chrono::sys_time<std::chrono::nanoseconds>;

// Whole minutes sent fast.
inline constexpr int kFastMinutes = 2;

class Timeline {
  public:
    Timeline(SimulatedTime start, HostTime host_start, int speed)
        : start_(start), host_start_(host_start), speed_(speed) {
        using namespace std::chrono;
        // Marks to lock onto before the minute (and time for the driver to
        // open the terminal), then the minute.
        const auto first_minute = ceil<minutes>(start + seconds(10));
        fast_end_ = speed > 1 ? SimulatedTime(first_minute + minutes(kFastMinutes)) : start;
    }

    HostTime HostAt(std::chrono::sys_time<std::chrono::microseconds> at) const {
        if (at <= fast_end_) return host_start_ + (at - start_) / speed_;
        return host_start_ + (fast_end_ - start_) / speed_ + (at - fast_end_);
    }
    // How far the simulated time is ahead of the host's once it runs at the
    // host's pace.
    std::chrono::nanoseconds Offset() const { return fast_end_ - HostAt(fast_end_); }

  private:
    SimulatedTime start_;
    HostTime host_start_;
    int speed_;
    SimulatedTime fast_end_;
};

}  // namespace pc
