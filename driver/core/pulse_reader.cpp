#include "driver/core/pulse_reader.h"

#include <bit>
#include <cmath>
#include <iterator>
#include <vector>

namespace driver {
namespace {

using std::chrono::milliseconds;

// Longer than any mark, but not than a mark that noise lengthened: dropping
// those would lose more 1-pulses (longer already) than 0-pulses, and bias
// every bit towards 0.
constexpr milliseconds kLongestMark{750};
constexpr milliseconds kBitTime{20};  // 50 baud
// How long the share of each level is looked at: long enough that a few
// spikes do not decide, short enough to follow a receiver that is swapped.
constexpr double kShareSeconds = 10;
// A level is judged once a whole second, a mark and its pause, was seen.
constexpr milliseconds kJudgeAfter{1000};
// Once judged, the mark level changes only when it holds clearly more.
constexpr double kSwitchShare = 0.6;
constexpr milliseconds kRemembered{10'000};
// How far two marks may stray from whole seconds apart: edges jitter by
// tens of milliseconds.
constexpr milliseconds kRhythmTolerance{200};
constexpr milliseconds kAlone{500};

double Seconds(PulseClock::duration d) {
    return std::chrono::duration<double>(d).count();
}

bool SecondsApart(PulseClock::duration gap) {
    for (const milliseconds seconds : {milliseconds(1000), milliseconds(2000)})
        if (gap >= seconds - kRhythmTolerance && gap <= seconds + kRhythmTolerance) return true;
    return false;
}

}  // namespace

std::chrono::milliseconds MarkLengthOfByte(std::uint8_t byte) {
    if (byte == 0) return 10 * kBitTime;  // the whole frame, stop bit and all
    return (1 + std::countr_zero(byte)) * kBitTime;
}

PulseReader::PulseReader(PulseSink& sink, ReceiverSignal signal) : sink_(sink), signal_(signal) {}

void PulseReader::Weigh(Line& line, PulseClock::time_point at) const {
    const double elapsed = Seconds(at - line.weighed);
    if (elapsed <= 0) return;
    const double kept = std::exp(-elapsed / kShareSeconds);
    const double added = kShareSeconds * (1 - kept);
    line.active_weight = line.active_weight * kept + (line.active ? added : 0);
    line.weight = line.weight * kept + added;
    line.weighed = at;
}

void PulseReader::DecideLevel(Line& line, PulseClock::time_point at) const {
    if (signal_.level != ReceiverSignal::Level::Either) {
        line.mark_active = signal_.level == ReceiverSignal::Level::Active;
        return;
    }
    if (at - opened_at_ < kJudgeAfter || line.weight <= 0) return;
    const double active_share = line.active_weight / line.weight;
    if (!line.mark_active) {
        line.mark_active = active_share < 0.5;
        return;
    }
    const double mark_share = *line.mark_active ? active_share : 1 - active_share;
    if (mark_share > kSwitchShare) line.mark_active = !*line.mark_active;
}

// How many of the line's marks follow another by one or two seconds. A
// mark stands alone: no other pulse of its level less than half a second
// before it.
int PulseReader::RhythmOf(const Line& line) const {
    if (!line.mark_active) return 0;
    auto& marks = marks_;
    marks.clear();
    std::optional<PulseClock::time_point> previous;
    for (const Phase& phase : line.short_phases) {
        if (phase.active != *line.mark_active) continue;
        if (!previous || phase.start - *previous >= kAlone) marks.push_back(phase.start);
        previous = phase.start;
    }
    int count = 0;
    for (std::size_t i = 0; i < marks.size(); ++i)
        for (std::size_t j = i; j-- > 0;) {
            const auto gap = marks[i] - marks[j];
            if (gap > milliseconds(2000) + kRhythmTolerance) break;
            if (SecondsApart(gap)) {
                ++count;
                break;
            }
        }
    return count;
}

void PulseReader::DecideCarrier() {
    if (std::popcount(signal_.lines) == 1) {
        carrier_ = std::countr_zero(signal_.lines);
        return;
    }
    std::array<int, 4> rhythm{};
    int best = -1;
    for (int n = 0; n < 4; ++n) {
        if (!(signal_.lines & (1u << n))) continue;
        rhythm[n] = RhythmOf(lines_[n]);
        if (best < 0 || rhythm[n] > rhythm[best]) best = n;
    }
    if (best < 0 || rhythm[best] == 0) return;
    if (carrier_ < 0 || rhythm[carrier_] == 0 || rhythm[best] >= rhythm[carrier_] + 2)
        carrier_ = best;
}

void PulseReader::Emit() {
    if (carrier_ < 0) return;
    const Line& line = lines_[carrier_];
    if (!line.mark_active) return;
    // Those after the last pulse given, which are at the end.
    const auto& phases = line.short_phases;
    auto next = phases.end();
    while (next != phases.begin() && (!last_start_ || std::prev(next)->start > *last_start_))
        --next;
    for (; next != phases.end(); ++next) {
        if (next->active != *line.mark_active) continue;
        sink_.OnPulse({next->start, next->width});
        last_start_ = next->start;
    }
}

void PulseReader::OnLines(PulseClock::time_point at, unsigned lines) {
    lines &= signal_.lines;
    if (!opened_) {
        opened_ = true;
        opened_at_ = at;
        for (unsigned n = 0; n < lines_.size(); ++n) {
            lines_[n].active = (lines >> n) & 1u;
            lines_[n].since = at;
            lines_[n].weighed = at;
        }
        return;
    }
    bool new_phase = false;
    for (unsigned n = 0; n < lines_.size(); ++n) {
        if (!(signal_.lines & (1u << n))) continue;
        Line& line = lines_[n];
        Weigh(line, at);
        const bool active = (lines >> n) & 1u;
        if (active != line.active) {
            if (line.since_known && at - line.since < kLongestMark) {
                line.short_phases.push_back({line.since, at - line.since, line.active});
                new_phase = true;
            }
            line.active = active;
            line.since = at;
            line.since_known = true;
        }
        while (!line.short_phases.empty() && line.short_phases.front().start < at - kRemembered)
            line.short_phases.pop_front();
        DecideLevel(line, at);
    }
    // The rhythm changes only with a new pulse.
    if (new_phase) DecideCarrier();
    Emit();
}

void PulseReader::OnByte(PulseClock::time_point at, std::uint8_t byte) {
    if (!signal_.bytes) return;
    sink_.OnPulse({at - kByteDelay, MarkLengthOfByte(byte), byte == 0});
}

}  // namespace driver
