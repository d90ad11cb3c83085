#pragma once
// From pulses to time, as the signal is built: the second's phase from all
// pulses together, each second's bit as a soft value from the pulse in its
// window, the minute's phase from the missing mark over several minutes, and
// the time from the evidence of several minutes, given that it advances one
// minute a minute. A time comes out only when that evidence is sure; once
// found it is counted on through lost marks and noise.
//
// Pure: it sees only the pulses and their time stamps, and is told how far
// time has gone (Advance), so it runs at any speed in tests and replays.

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "driver/core/pulse.h"
#include "driver/dcf77/telegram.h"

namespace driver::dcf77 {

// A second whose time is known.
struct TimeMark {
    PulseClock::time_point start;  // where the locked phase places the second's start
    std::chrono::sys_seconds utc;  // the UTC second it begins
    MinuteTime minute;             // the minute it belongs to
    bool telegram = false;         // second 0 of a minute
    bool received = false;         // a mark came in it (not only counted)
};

// What a user placing the antenna wants to know.
struct Reception {
    bool second_found = false;  // the second's phase is locked
    int second = -1;            // the second of the minute, once the minute is found
    int marks = 0;              // marks seen in the last 60 seconds
    int bits = 0;               // bits of the running minute received so far
    int quality = 0;            // percent: how clean the marks of the last minute were
    bool time_known = false;    // the time is sure and handed on
    // How long until the time is likely sure, when it can be told.
    std::optional<std::chrono::seconds> expected_wait;
};

class Decoder {
  public:
    // `check_successive` (/C): a time is sure only when, besides, two
    // minutes in a row each tell it on their own. `whole_minutes_only`: the
    // part of a minute seen at the start counts for nothing and the evidence
    // is asked at minutes' ends only, so a clean signal gives its time with
    // the second whole minute, whenever it began (a fast simulated receiver
    // switches to the host's pace there).
    explicit Decoder(bool check_successive = false, bool whole_minutes_only = false);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Pulses in the order of their start.
    void OnPulse(const Pulse& pulse);
    // Closes every second that has ended by `now` and appends those whose
    // time is known to `marks`.
    void Advance(PulseClock::time_point now, std::vector<TimeMark>& marks);
    // When Advance has a second to close next (time_point::max() when none).
    PulseClock::time_point NextStep() const;

    Reception reception() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace driver::dcf77
