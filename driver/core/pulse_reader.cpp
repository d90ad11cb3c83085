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
// Where in the second each level's phases begin, in bins of 20 ms, fading
// over this: marks begin at one place every second, pauses where marks of
// either length end (two places), and noise anywhere, alike at both levels.
constexpr double kPhaseSeconds = 30;
// Once a level's starts pile up this much more in one place (three bins)
// than spread evenly, the piles decide the level, not the share: under
// heavy noise the line is at the mark level about half the time.
constexpr double kPileToJudge = 6;
// Once judged, the other level's pile must be this much taller to swap.
constexpr double kSwitchPile = 1.3;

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

void PulseReader::CountStart(Line& line, PulseClock::time_point at, bool active) {
    const double kept = std::exp(-Seconds(at - line.piled) / kPhaseSeconds);
    for (auto& level : line.starts)
        for (auto& bin : level) bin *= kept;
    line.piled = at;
    constexpr PulseClock::duration kSecond = std::chrono::seconds(1);
    const auto within = (at.time_since_epoch() % kSecond + kSecond) % kSecond;
    line.starts[active][static_cast<std::size_t>(within / milliseconds(20))] += 1;
}

// How far the tallest pile of a level's starts (three bins) stands above
// what an even spread would put there.
double PulseReader::Pile(const Line& line, bool active) {
    const auto& bins = line.starts[active];
    double total = 0, tallest = 0;
    for (std::size_t b = 0; b < bins.size(); ++b) {
        total += bins[b];
        tallest = std::max(tallest, bins[b] + bins[(b + 1) % bins.size()] +
                                        bins[(b + bins.size() - 1) % bins.size()]);
    }
    return tallest - total * 3 / static_cast<double>(bins.size());
}

void PulseReader::DecideLevel(Line& line, PulseClock::time_point at) const {
    if (signal_.level != ReceiverSignal::Level::Either) {
        line.mark_active = signal_.level == ReceiverSignal::Level::Active;
        return;
    }
    if (at - opened_at_ < kJudgeAfter || line.weight <= 0) return;
    const double active_pile = Pile(line, true), inactive_pile = Pile(line, false);
    if (std::max(active_pile, inactive_pile) >= kPileToJudge) {
        const bool taller = active_pile > inactive_pile;
        const double ratio = taller ? active_pile / std::max(inactive_pile, 1.0)
                                    : inactive_pile / std::max(active_pile, 1.0);
        if (!line.mark_active || (taller != *line.mark_active && ratio >= kSwitchPile))
            line.mark_active = taller;
        return;
    }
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
            CountStart(line, at, active);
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
