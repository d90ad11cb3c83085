/*
 * Turns a signal into the level changes of a line. EdgesUntil has MakeSecond draw the pulses of
 * each second that could matter yet, Add cuts them to the line's start and around the gap, and
 * overlapping pulses are then merged into edges. Pulses whose trailing edge is not settled wait in
 * `pending_` for the next call. The draws follow the order of the seconds, not of the calls, so
 * asking in smaller steps gives the same line.
 */
#include "receiver_simulator/receiver_line.h"

#include <algorithm>
#include <cmath>

#include "receiver_simulator/dcf77_code.h"

namespace pc {

using namespace std::chrono;

bool Valid(const LineDisturbance& d) {
    // Jitter below half a second keeps the leading edges of neighbouring seconds' marks in order.
    return d.lost >= 0 && d.lost <= 1 && d.edge_jitter >= milliseconds(0) &&
           d.edge_jitter < milliseconds(500) && d.length_scale > 0 && d.length_scale <= 4 &&
           d.spurious >= 0 && d.spurious <= 1000 && d.spurious_shortest > milliseconds(0) &&
           d.spurious_shortest <= d.spurious_longest && d.spurious_longest <= seconds(10) &&
           d.gap >= seconds(0) && d.gap_within >= seconds(0);
}

milliseconds MarkLength(Signal signal, sys_seconds second) {
    const auto byte = MarkByte(signal, second);
    if (!byte) return milliseconds(0);
    // A byte of 0x00 is the long mark.
    return milliseconds(*byte == 0 ? 200 : 100);
}

ReceiverLine::ReceiverLine(Signal signal, const LineDisturbance& disturbance, LineTime start,
                           std::uint32_t seed)
    : signal_(signal),
      disturbance_(disturbance),
      start_(start),
      gap_start_(start),
      gap_end_(start),
      random_(seed),
      next_second_(ceil<seconds>(start)),
      code_minute_(floor<minutes>(next_second_) - minutes(1)) {
    // Without a gap both its ends stay at the line's start. Add lets no pulse begin before that,
    // so its first branch then takes each pulse whole.
    if (disturbance_.gap > seconds(0)) {
        gap_start_ = start + Uniform(microseconds(0), disturbance_.gap_within);
        gap_end_ = gap_start_ + disturbance_.gap;
    }
}

// Both bounds can be drawn, so equal bounds give exactly that value.
microseconds ReceiverLine::Uniform(microseconds low, microseconds high) {
    return microseconds(
        std::uniform_int_distribution<microseconds::rep>(low.count(), high.count())(random_));
}

void ReceiverLine::Add(LineTime start, LineTime end) {
    // Jitter can put the first mark's leading edge before the line begins.
    start = std::max(start, start_);
    // Nothing shows during the gap, whatever was on.
    const auto add = [&](LineTime from, LineTime to) {
        if (from < to) pending_.push_back({from, to});
    };
    if (end <= gap_start_ || start >= gap_end_) {
        add(start, end);
    } else {
        // A pulse from 9.8 to 11.3 s with a gap from 10 to 11 s leaves 9.8 to 10 and 11 to 11.3 s.
        // A part that would be empty or reversed is dropped by `add`.
        add(start, gap_start_);
        add(gap_end_, end);
    }
}

milliseconds ReceiverLine::Length(sys_seconds second) {
    if (signal_ != Signal::Dcf77) return MarkLength(signal_, second);
    // The code once a minute, not once a second.
    const sys_seconds minute = floor<minutes>(second);
    if (minute != code_minute_) {
        code_ = Dcf77Code(minute);
        code_minute_ = minute;
    }
    const auto in_minute = static_cast<std::size_t>((second - minute).count());
    if (in_minute == 59) return milliseconds(0);
    return milliseconds(code_[in_minute] ? 200 : 100);
}

void ReceiverLine::MakeSecond(sys_seconds second) {
    const LineTime begin = second;
    if (const auto length = Length(second); length > milliseconds(0)) {
        const microseconds jitter = disturbance_.edge_jitter;
        // The edges below are drawn for a lost mark too, so changing only the share of lost marks
        // leaves the other draws as they were.
        const bool lost = std::uniform_real_distribution<double>(0, 1)(random_) < disturbance_.lost;
        const auto scaled = microseconds(std::llround(
            static_cast<double>(microseconds(length).count()) * disturbance_.length_scale));
        const LineTime leading = begin + Uniform(-jitter, jitter);
        const LineTime trailing = begin + scaled + Uniform(-jitter, jitter);
        // Edges moved past each other leave no pulse.
        if (!lost && leading < trailing) Add(leading, trailing);
    }
    if (disturbance_.spurious > 0) {
        const int count = std::poisson_distribution<int>(disturbance_.spurious)(random_);
        for (int i = 0; i < count; ++i) {
            // The upper bound is included, so 999'999 keeps the beginning within this second.
            const LineTime at = begin + Uniform(microseconds(0), microseconds(999'999));
            Add(at, at + Uniform(disturbance_.spurious_shortest, disturbance_.spurious_longest));
        }
    }
}

void ReceiverLine::EdgesUntil(LineTime until, std::vector<LineEdge>& edges) {
    // A second's pulses begin no earlier than its start less the jitter, so
    // every pulse still to come begins after `until`.
    while (LineTime(next_second_) - disturbance_.edge_jitter <= until) {
        // With 60 ms of jitter and `until` at 5.95 s, second 6 is made as well, as its mark may
        // begin at 5.94 s.
        MakeSecond(next_second_);
        next_second_ += seconds(1);
    }
    std::sort(pending_.begin(), pending_.end(),
              [](const Pulse& a, const Pulse& b) { return a.start < b.start; });
    // The line is at mark level wherever any pulse is on.
    std::size_t done = 0;
    while (done < pending_.size() && pending_[done].start < until) {
        LineTime end = pending_[done].end;
        std::size_t next = done + 1;
        // Pulses that only touch are joined too; otherwise a trailing and a leading edge would
        // share a moment.
        while (next < pending_.size() && pending_[next].start <= end)
            end = std::max(end, pending_[next++].end);
        // When `on_` is already set, an earlier call gave this group's leading edge.
        if (!on_) edges.push_back({pending_[done].start, true});
        on_ = true;
        if (end >= until) break;  // still on: its end may grow with pulses to come
        edges.push_back({end, false});
        on_ = false;
        done = next;
    }
    // A group that is still on was not counted in `done`, so it stays and is merged again with
    // later pulses.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
}

}  // namespace pc
