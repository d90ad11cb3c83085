#pragma once
// A receiver's line, edge by edge, as a poor reception shows it: DCF77
// lowers its carrier at the start of each second but the 59th, for 100 ms
// (bit 0) or 200 ms (bit 1), and the receiver shows each such mark as one
// phase of its line. A real receiver loses marks, moves each edge on its
// own, makes every mark systematically shorter or longer, shows pulses that
// are no marks and at times nothing at all. Pure and repeatable: the same
// seed gives the same line.

#include <bitset>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "receiver_simulator/mark_byte.h"

namespace pc {

using LineTime = std::chrono::sys_time<std::chrono::microseconds>;

struct LineEdge {
    LineTime at;
    bool mark = false;  // the level from here on: a mark (or a spurious pulse) is on

    friend bool operator==(const LineEdge&, const LineEdge&) = default;
};

struct LineDisturbance {
    double lost = 0;                           // the share of marks lost, 0 to 1
    std::chrono::milliseconds edge_jitter{0};  // each edge moved on its own by up to this
    double length_scale = 1;                   // every mark this much longer (1.3) or shorter
    double spurious = 0;                       // spurious pulses a second, on average (Poisson)
    std::chrono::milliseconds spurious_shortest{5};  // their lengths, uniform between these
    std::chrono::milliseconds spurious_longest{400};
    // The receiver shows nothing for `gap`, beginning at a uniformly random
    // moment within `gap_within` of the line's start.
    std::chrono::seconds gap{0};
    std::chrono::seconds gap_within{0};
};

// Whether `disturbance` is one the model can make: shares and rates not
// negative, lost at most 1, at most 1000 spurious pulses a second, edges
// moved by less than half a second, lengths scaled by more than 0 and at
// most 4, spurious lengths 0 < shortest <= longest <= 10 s.
bool Valid(const LineDisturbance& disturbance);

class ReceiverLine {
  public:
    // The line from `start` on, idle until the first mark; `disturbance`
    // must be Valid.
    ReceiverLine(Signal signal, const LineDisturbance& disturbance, LineTime start,
                 std::uint32_t seed);

    // Appends the edges before `until` not given yet, in order; the line
    // alternates between idle and mark, and no two edges share a moment.
    void EdgesUntil(LineTime until, std::vector<LineEdge>& edges);

    // When the silent gap begins (the start when there is none).
    LineTime gap_start() const { return gap_start_; }

  private:
    struct Pulse {
        LineTime start;
        LineTime end;
    };

    void MakeSecond(std::chrono::sys_seconds second);
    std::chrono::milliseconds Length(std::chrono::sys_seconds second);
    void Add(LineTime start, LineTime end);
    std::chrono::microseconds Uniform(std::chrono::microseconds low,
                                      std::chrono::microseconds high);

    Signal signal_;
    LineDisturbance disturbance_;
    LineTime start_;
    LineTime gap_start_;
    LineTime gap_end_;
    std::mt19937 random_;
    std::chrono::sys_seconds next_second_;  // the first second not made yet
    std::vector<Pulse> pending_;            // made, their trailing edge not given
    std::chrono::sys_seconds code_minute_;  // whose code is in `code_` (none: one before the start)
    std::bitset<59> code_;
    bool on_ = false;  // the last edge given was to the mark level
};

// The mark DCF77 sends at the start of `second` (0 when none), as
// `signal` sends it.
std::chrono::milliseconds MarkLength(Signal signal, std::chrono::sys_seconds second);

}  // namespace pc
