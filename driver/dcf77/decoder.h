#pragma once
// From second marks to time: the decoder locks onto the one-second rhythm
// of the marks, ignores pulses off that rhythm (noise), reads each second's
// bit from its mark's length (100 ms a 0, 200 ms a 1), finds the minute at
// the missing mark of second 59 (second 60 in a minute with a leap second)
// and then knows the UTC second each later mark begins, by counting.
//
// Pure: it sees only the pulses and their time stamps.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "driver/dcf77/telegram.h"
#include "driver/pulse.h"

namespace driver::dcf77 {

// A mark whose time is known.
struct TimeMark {
    PulseClock::time_point start;  // where the locked rhythm places the mark
    std::chrono::sys_seconds utc;  // the UTC second it begins
    MinuteTime minute;             // the last telegram used
    bool telegram = false;         // second 0 of a minute whose telegram came just now
};

// How far pulses may stray from the rhythm and still count: receiver edges
// and the host's scheduling jitter by tens of milliseconds.
struct Rhythm {
    std::chrono::milliseconds follow{150};  // still followed, though perhaps noise
    std::chrono::milliseconds mark{90};     // a mark; further off is noise
};

class Decoder {
  public:
    // Without the check, the first telegram is used, and later ones that
    // agree with the count from it (or two in a row that agree with each
    // other). `check_successive` (/C): a telegram is used only when it
    // agrees with the one before it and the seconds counted between them.
    explicit Decoder(bool check_successive = false, Rhythm rhythm = {})
        : check_successive_(check_successive), rhythm_(rhythm) {}

    // The time of the second this pulse begins, once it is known.
    std::optional<TimeMark> OnPulse(const Pulse& pulse);

    bool locked() const { return locked_; }

  private:
    enum class Bit : std::uint8_t { Zero, One, Unknown };
    struct Slot {
        bool observed = false;  // seen while locked
        bool mark = false;      // a mark came in it
        Bit bit = Bit::Unknown;
    };
    struct Candidate {
        PulseClock::time_point start;
        int chain;  // marks about a second apart, ending with this one
    };
    struct Reference {
        std::int64_t slot;
        MinuteTime minute;
    };

    static std::optional<Bit> Classify(const Pulse& pulse);
    void Acquire(PulseClock::time_point start, Bit bit);
    void Commit(const Slot& slot);
    std::optional<MinuteTime> TelegramBefore(std::int64_t gap) const;
    bool Agrees(const Reference& earlier, const Reference& later) const;
    std::optional<std::chrono::sys_seconds> Count(std::int64_t slot) const;

    bool check_successive_;
    Rhythm rhythm_;
    bool locked_ = false;
    std::deque<Candidate> recent_;  // while not locked
    PulseClock::time_point phase_{};
    std::int64_t current_ = 0;  // the slot of the latest mark
    // Of the pulses in the current slot, the one nearest the rhythm.
    Bit current_bit_ = Bit::Unknown;
    PulseClock::duration current_off_{};
    std::array<Slot, 62> ring_{};  // the slots before current_, by index % size
    std::optional<Reference> reference_;
    std::optional<Reference> last_telegram_;
};

}  // namespace driver::dcf77
