#pragma once
// Turns what the serial port shows into pulses.
//
// Modem-status lines (DCD, CTS, DSR, RI): a receiver holds one of them at
// one level and flips it for the length of each mark. A pulse is a phase of
// the mark level shorter than half a second, from the change that began it
// to the one that ended it; the phase running when the port was opened has
// no known beginning and is none. Which level is the mark differs between
// receivers: unless the host says, it is the level a line holds for the
// smaller share of the time (a mark holds it for a tenth to a fifth of each
// second), so a spike inside the long phase does not turn its halves into
// pulses. Of several lines moving, the one whose pulses come a second (or
// two, across the minute's missing mark) apart carries the marks; the
// others are not heard. Until the line and its level are clear (about the
// second mark after opening), its pulses wait, then come in order.
//
// Data bytes: receivers without modem lines, and the receiver simulator on
// a pseudo-terminal, send one byte per mark, read at 50 baud, 8N1: the mark
// holds the line at the start bit's level, so the start bit and the data
// bits below the lowest 1 are the mark, 20 ms each. A 100 ms mark arrives
// as 0xF0, 80 ms as 0xF8, 120 ms as 0xE0, 140 ms as 0xC0, 160 ms as 0x80;
// a mark that holds the whole frame (a 200 ms one) as 0x00, with a framing
// error or as a break. A byte is complete at the middle of its stop bit,
// 9.5 bit times after the mark began, so the pulse starts that much before
// the byte arrived.
//
// A ReceiverSignal narrows this down to one line, and to one level of it,
// or to the data bytes alone.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "driver/core/pulse.h"

namespace driver {

// Modem-status lines as bits of the `lines` word.
namespace line {
inline constexpr unsigned kDcd = 1;
inline constexpr unsigned kCts = 2;
inline constexpr unsigned kDsr = 4;
inline constexpr unsigned kRi = 8;
}  // namespace line

inline constexpr std::uint8_t kShortMarkByte = 0xF0;  // 100 ms: bit 0
inline constexpr std::uint8_t kLongMarkByte = 0x00;   // 200 ms: bit 1
inline constexpr std::chrono::milliseconds kByteDelay{190};

// The mark a byte stands for: the start bit and the data bits below its
// lowest 1, 20 ms each; 0x00 a whole frame, 200 ms.
std::chrono::milliseconds MarkLengthOfByte(std::uint8_t byte);

// Where the receiver's marks come: on any line, at either level, or in
// bytes (the default, for receivers that need no setting); or only on one
// line, at one level or either; or only in bytes.
struct ReceiverSignal {
    enum class Level { Either, Active, Inactive };
    unsigned lines = line::kDcd | line::kCts | line::kDsr | line::kRi;
    Level level = Level::Either;
    bool bytes = true;

    friend bool operator==(const ReceiverSignal&, const ReceiverSignal&) = default;
};

class PulseReader {
  public:
    explicit PulseReader(PulseSink& sink, ReceiverSignal signal = {});

    // The state of the modem lines at `at`; the first call is the state at
    // the opening, no change.
    void OnLines(PulseClock::time_point at, unsigned lines);
    // One byte received at `at`.
    void OnByte(PulseClock::time_point at, std::uint8_t byte);

  private:
    struct Phase {
        PulseClock::time_point start;
        PulseClock::duration width;
        bool active;  // the level the line held
    };
    struct Line {
        bool active = false;
        PulseClock::time_point since;  // the last change, or the opening
        bool since_known = false;      // false until the first change
        // Time at each level, weighted to fade over some seconds.
        double active_weight = 0;
        double weight = 0;
        PulseClock::time_point weighed;  // up to here
        std::optional<bool> mark_active;
        // Where in the second the phases of each level began, [inactive, active].
        std::array<std::array<double, 50>, 2> starts{};
        PulseClock::time_point piled;    // faded up to here
        std::deque<Phase> short_phases;  // of the last seconds
    };

    void Weigh(Line& line, PulseClock::time_point at) const;
    void DecideLevel(Line& line, PulseClock::time_point at) const;
    static void CountStart(Line& line, PulseClock::time_point at, bool active);
    static double Pile(const Line& line, bool active);
    int RhythmOf(const Line& line) const;
    void DecideCarrier();
    void Emit();

    PulseSink& sink_;
    ReceiverSignal signal_;
    bool opened_ = false;
    PulseClock::time_point opened_at_;
    std::array<Line, 4> lines_;
    int carrier_ = -1;                                   // the line that carries the marks
    std::optional<PulseClock::time_point> last_start_;   // of the last pulse from a line
    mutable std::vector<PulseClock::time_point> marks_;  // RhythmOf's, kept for its memory
};

}  // namespace driver
