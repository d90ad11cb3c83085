#pragma once
// A capture of a receiver's line decoded offline, in virtual time and as
// fast as it goes, through the same chain as the driver: what the driver
// would hand on, a line at the first time and at each minute, with the
// moment of the capture it applies to, then a summary.

#include <iosfwd>
#include <string>

#include "driver/core/pulse_reader.h"
#include "driver/dcf77/decoder.h"

namespace driver::capture {

struct ReplayOptions {
    std::string signal;  // its name; empty: the capture's only 1-bit signal
    // The mark while the signal is 1 (Active), 0 (Inactive), or found.
    ReceiverSignal::Level level = ReceiverSignal::Level::Either;
    bool check_successive = false;  // /C
};

// The report of what is handed on; the capture's time 0 is the time
// point 0 of the chain's clock.
class ReplayReport {
  public:
    explicit ReplayReport(std::ostream& out) : out_(out) {}

    // Each second whose time the decoder handed on, in order: the first
    // and each second 0 give a line, and so does any second whose time
    // does not follow from the one before it (a jump: a wrong time).
    void OnMark(const dcf77::TimeMark& mark);
    void Finish(PulseClock::duration end, long changes);

    bool time_found() const { return seconds_ > 0; }

  private:
    std::ostream& out_;
    long seconds_ = 0;
    long minutes_ = 0;
    long jumps_ = 0;
    dcf77::TimeMark first_{};
    dcf77::TimeMark base_{};  // the last mark before a jump, or the first
};

// Exit codes of the replay: a time decoded, none, the capture refused.
inline constexpr int kReplayTime = 0;
inline constexpr int kReplayNoTime = 1;
inline constexpr int kReplayRefused = 2;

// Replays the capture read from `in`; the reason in `error` when it is
// refused (with the line where it happened).
int ReplayCapture(std::istream& in, const ReplayOptions& options, std::ostream& out,
                  std::string& error);

// "62,190 s": a moment of the capture, in German notation.
std::string CaptureTime(PulseClock::duration since_start);

}  // namespace driver::capture
