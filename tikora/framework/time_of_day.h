#pragma once
// The program's system clock: the host's local time of day plus an offset
// that setting the time changes. Setting never touches the host clock.

#include <cstdint>

namespace fw {

// One reading as DOS function 2Ch gives it.
struct DosTime {
    std::uint16_t Hour = 0;        // 0-23
    std::uint16_t Minute = 0;      // 0-59
    std::uint16_t Second = 0;      // 0-59
    std::uint16_t Hundredths = 0;  // 0-99
    friend bool operator==(const DosTime&, const DosTime&) = default;
};

// Where the host's local time of day comes from; tests install a scripted one.
class HostClock {
  public:
    virtual ~HostClock() = default;
    // Milliseconds since local midnight, 0 .. 86'399'999.
    virtual std::int64_t MillisSinceMidnight() = 0;
};

// Reads the program's system clock (DOS 2Ch).
DosTime GetTime();
// The same clock to the millisecond: 0 .. 86'399'999 since midnight.
std::int64_t ClockMillis();

// While one is alive, GetTime and ClockMillis answer the one reading it took
// when it was made: the frame reads the clock once for all the windows it
// ticks. A nested one takes a fresh reading and gives the outer one back.
class HoldTime {
  public:
    HoldTime();
    ~HoldTime();
    HoldTime(const HoldTime&) = delete;
    HoldTime& operator=(const HoldTime&) = delete;

  private:
    bool outer_held_;
    std::int64_t outer_reading_;
};
// Sets the program's system clock (DOS 2Dh); false for a time out of range.
bool SetTime(const DosTime& time);

// Replaces the host clock (nullptr restores the real one) and clears the offset.
void InstallHostClock(HostClock* clock);

// A host clock that tests move by hand.
class ScriptedClock : public HostClock {
  public:
    explicit ScriptedClock(const DosTime& start = {}) { Set(start); }
    void Set(const DosTime& t) {
        now_ = ((t.Hour * 60 + t.Minute) * 60 + t.Second) * 1000LL + t.Hundredths * 10LL;
    }
    void AdvanceMillis(std::int64_t ms) { now_ = (now_ + ms) % kDay; }
    std::int64_t MillisSinceMidnight() override { return now_; }

    static constexpr std::int64_t kDay = 86'400'000;

  private:
    std::int64_t now_ = 0;
};

}  // namespace fw
