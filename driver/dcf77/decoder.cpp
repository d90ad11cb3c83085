#include "driver/dcf77/decoder.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <deque>

#include "driver/dcf77/mark_reader.h"
#include "driver/dcf77/second_phase.h"
#include "driver/dcf77/time_evidence.h"

namespace driver::dcf77 {
namespace {

using namespace std::chrono;

constexpr milliseconds kBin{kLineStep};
constexpr milliseconds kBefore{kLineBefore};
// A second is closed this long after it began: its mark has ended by then,
// a byte for it has arrived, and any noise pulse in its rest has ended.
constexpr milliseconds kClose{1450};
// Seconds kept: enough to score the minutes again when the minute's phase
// is found late.
constexpr std::int64_t kRing = 16 * 60;
constexpr seconds kKeptUnlocked{90};
// Log-odds each field of the time must reach: e^-14, about one in 1.2 million,
// against all its other values together.
constexpr double kSure = 14;
// More the more often noise comes (+5 where it comes in every second).
constexpr double kSureForNoise = 5;
// Besides, the best time must agree with nearly every clear bit it explains,
// and there must be enough of them.
constexpr double kAgreeing = 0.9;
constexpr int kClearBits = 40;
// Before a minute's end the evidence is asked only where noise begins in
// fewer of the seconds' quiet halves than this: asked more often, it would
// more often be wrong by chance where noise makes the bits' weights rough.
constexpr double kEarlyNoise = 0.05;
// With /C each of two minutes in a row must have this many clear bits of
// its time (of the 41 it has), all agreeing.
constexpr int kCheckedBits = 30;
// How much the missing mark's place must lead before the minute is found.
constexpr double kMinuteMargin = 2.5;
// The weight of bits 0 (always 0) and 20 (always 1) for the minute's phase.
constexpr double kFixedBitWeight = 0.5;
// Without any mark for this long the count is no longer trusted.
constexpr std::int64_t kLongestSilence = 30 * 60;

std::int64_t Mod(std::int64_t value, std::int64_t divisor) {
    return ((value % divisor) + divisor) % divisor;
}

struct Slot {
    std::int64_t n = INT64_MIN;
    bool observed = false;
    SecondLine line;
    // Where a pulse of unknown length ends in it (ms after the start): the
    // line may have stayed at the mark's level after that.
    std::optional<double> open_from;
};

// Leap seconds end a UTC month (in practice June or December); bit 19 has
// no parity, so an announcement at any other time is a misread bit.
std::optional<sys_seconds> LeapSecondAfter(sys_seconds minute_told) {
    const sys_seconds hour_end = ceil<hours>(minute_told - seconds(59));
    const auto day = floor<days>(hour_end);
    if (hour_end != day || year_month_day(day).day() != std::chrono::day(1)) return std::nullopt;
    return hour_end;
}

}  // namespace

struct Decoder::State {
    State(bool check, bool whole) : check_successive(check), whole_minutes_only(whole) {}

    bool check_successive;
    bool whole_minutes_only;
    SecondPhase phase_finder;
    std::deque<Pulse> pulses;
    std::optional<PulseClock::time_point> observed_since;
    PulseClock::time_point complete_from{};  // no pulse dropped after this
    PulseClock::time_point now{};

    bool locked = false;
    PulseClock::duration phase{};
    std::int64_t next_slot = 0;
    std::int64_t first_slot = 0;  // the first second looked at since the lock
    std::vector<Slot> ring = std::vector<Slot>(kRing);

    MarkReader reader;

    std::array<double, 60> gap_scores{};
    std::optional<std::int64_t> minute_gap;  // slot index mod 60 of second 59

    TimeEvidence evidence;
    std::optional<std::int64_t> first_gap;  // the gap after minute 0
    SoftBits last_bits{};
    std::optional<std::int64_t> last_minute_gap;
    int zone_against = 0;  // minutes in a row whose zone bits disagree

    bool confirmed = false;
    std::int64_t base_slot = 0;
    sys_seconds base_utc{};
    bool summer = false;
    bool zone_announced = false;
    std::optional<sys_seconds> leap_at;
    std::optional<sys_seconds> inserted_leap;  // the minute that lasted 61 seconds told it too
    std::int64_t last_mark = 0;

    PulseClock::time_point Start(std::int64_t n) const {
        return PulseClock::time_point(n * PulseClock::duration(seconds(1)) + phase);
    }
    Slot& At(std::int64_t n) { return ring[static_cast<std::size_t>(Mod(n, kRing))]; }
    const Slot* Seen(std::int64_t n) const {
        const Slot& slot = ring[static_cast<std::size_t>(Mod(n, kRing))];
        return slot.n == n && slot.observed ? &slot : nullptr;
    }

    void Reset(PulseClock::time_point at);
    void ForgetMinutes();
    void ForgetTime();
    void Lock(PulseClock::duration found);
    void Close(std::int64_t n, std::vector<TimeMark>& marks);
    void FindMinute(std::int64_t n);
    void EndOfMinute(std::int64_t gap, int extra);
    void Check(std::int64_t gap, const SoftBits& bits);
    void CheckEarly(std::int64_t n);
    // Whether the evidence is asked during the running minute too: on a
    // quiet line, where more asking does not make a wrong time likelier.
    bool AsksEarly() const { return !whole_minutes_only && reader.noise() <= kEarlyNoise; }
    // The second of the minute the first second looked at was.
    std::int64_t Began() const { return Mod(first_slot - *minute_gap - 1, 60); }
    bool Sure(const TimeEvidence& e, std::int64_t gap) const;
    void Confirm(std::int64_t gap, const TimeEvidence& e);
    void ReadFlags(std::int64_t gap, const SoftBits& bits);
    sys_seconds Count(std::int64_t n) const { return base_utc + seconds(n - base_slot); }
    MinuteTime MinuteOf(sys_seconds utc) const;
    std::optional<sys_seconds> Told(const TimeEvidence& e, std::int64_t gap) const;
};

Decoder::Decoder(bool check_successive, bool whole_minutes_only)
    : state_(std::make_unique<State>(check_successive, whole_minutes_only)) {}
Decoder::~Decoder() = default;

void Decoder::State::ForgetTime() {
    evidence.Clear();
    first_gap.reset();
    last_minute_gap.reset();
    zone_against = 0;
    confirmed = false;
    leap_at.reset();
}

void Decoder::State::ForgetMinutes() {
    gap_scores.fill(0);
    minute_gap.reset();
    ForgetTime();
}

// The receiver's seconds moved, or were not seen for long: start again.
void Decoder::State::Reset(PulseClock::time_point at) {
    ForgetMinutes();
    phase_finder = SecondPhase();
    pulses.clear();
    locked = false;
    observed_since = at;
    complete_from = at;
    for (auto& slot : ring) slot = Slot();
}

void Decoder::State::Lock(PulseClock::duration found) {
    locked = true;
    phase = found;
    // The seconds since the pulses were kept are looked at now.
    const auto from = std::max(*observed_since, complete_from) + kBefore - phase;
    next_slot =
        duration_cast<seconds>(from.time_since_epoch() + seconds(1) - PulseClock::duration(1))
            .count();
    last_mark = next_slot;
    first_slot = next_slot;
}

void Decoder::OnPulse(const Pulse& pulse) {
    State& s = *state_;
    if (pulse.width <= PulseClock::duration::zero()) return;
    if (!s.observed_since) s.observed_since = s.complete_from = pulse.start;
    auto at = s.pulses.end();
    while (at != s.pulses.begin() && std::prev(at)->start > pulse.start) --at;
    s.pulses.insert(at, pulse);
    if (pulse.width >= milliseconds(15)) s.phase_finder.Add(pulse.start);
}

void Decoder::Advance(PulseClock::time_point now, std::vector<TimeMark>& marks) {
    State& s = *state_;
    if (now < s.now) return;
    s.now = now;
    if (!s.observed_since) s.observed_since = s.complete_from = now;
    s.phase_finder.FadeTo(now);
    if (!s.locked) {
        while (!s.pulses.empty() && s.pulses.front().start < now - kKeptUnlocked) {
            s.complete_from =
                std::max(s.complete_from, s.pulses.front().start + s.pulses.front().width);
            s.pulses.pop_front();
        }
        const auto found = s.phase_finder.Find();
        if (!found) return;
        s.Lock(*found);
    }
    while (s.locked && s.Start(s.next_slot) + kClose <= now) s.Close(s.next_slot++, marks);
}

PulseClock::time_point Decoder::NextStep() const {
    const State& s = *state_;
    return s.locked ? s.Start(s.next_slot) + kClose : PulseClock::time_point::max();
}

void Decoder::State::Close(std::int64_t n, std::vector<TimeMark>& marks) {
    const auto start = Start(n);
    Slot& slot = At(n);
    slot = Slot{n, start - kBefore >= std::max(*observed_since, complete_from), {}, {}};
    for (const auto& pulse : pulses) {
        if (pulse.start >= start + kLineBins * kBin - kBefore) break;
        const auto end = pulse.start + pulse.width;
        if (end <= start - kBefore) continue;
        const int first = static_cast<int>(
            std::max<PulseClock::duration>(pulse.start - (start - kBefore) + kBin / 2, {}) / kBin);
        const int last = static_cast<int>(
            std::min<PulseClock::duration>(end - (start - kBefore) + kBin / 2, kLineBins * kBin) /
            kBin);
        for (int i = first; i < last; ++i) slot.line.set(static_cast<std::size_t>(i));
        if (pulse.at_least && last < kLineBins)
            slot.open_from = duration<double, std::milli>(end - start).count();
    }
    while (!pulses.empty() &&
           pulses.front().start + pulses.front().width < start + seconds(1) - kBefore &&
           pulses.front().start < start + seconds(1) - kBefore)
        pulses.pop_front();

    const double presence = slot.observed ? reader.Presence(slot.line) : 0;
    if (slot.observed) {
        reader.Learn(slot.line, slot.open_from);
        const double absent = std::clamp((0.6 - presence) / 0.35 * 2 - 1, -1.0, 1.0);
        const float bit = reader.Soft(slot.line, slot.open_from);
        gap_scores[static_cast<std::size_t>(Mod(n, 60))] += absent;
        gap_scores[static_cast<std::size_t>(Mod(n - 1, 60))] -= kFixedBitWeight * bit;
        gap_scores[static_cast<std::size_t>(Mod(n - 21, 60))] += kFixedBitWeight * bit;
        if (presence >= 0.5) last_mark = n;
    }
    if (n - last_mark > kLongestSilence) {
        Reset(start);
        return;
    }
    if (phase_finder.MovedAwayFrom(Mod(phase.count(), PulseClock::duration(seconds(1)).count()) *
                                   PulseClock::duration(1))) {
        Reset(start);
        return;
    }
    // Follow a slow drift of the receiver's seconds against the host's.
    const auto within =
        PulseClock::duration(Mod(phase.count(), PulseClock::duration(seconds(1)).count()));
    auto moved = phase_finder.Refine(within) - within;
    if (moved > milliseconds(500)) moved -= seconds(1);
    if (moved < -milliseconds(500)) moved += seconds(1);
    phase += moved;

    if (confirmed && leap_at) {
        const sys_seconds utc = Count(n);
        if (utc == *leap_at - seconds(1)) {
            // Second 59 of a minute with a leap second: a mark, the gap comes next.
            marks.push_back({start, utc, MinuteOf(utc), false, presence >= 0.5});
            return;
        }
        if (utc == *leap_at) {
            // 23:59:60: no mark, no time of its own; everything after it comes a second later.
            ++base_slot;
            minute_gap = Mod(*minute_gap + 1, 60);
            std::rotate(gap_scores.rbegin(), gap_scores.rbegin() + 1, gap_scores.rend());
            if (first_gap) ++*first_gap;
            if (last_minute_gap) ++*last_minute_gap;
            inserted_leap = leap_at;
            leap_at.reset();
            EndOfMinute(n, 1);
            return;
        }
    }
    FindMinute(n);
    if (minute_gap && Mod(n, 60) == *minute_gap) EndOfMinute(n, 0);
    CheckEarly(n);
    if (confirmed && n >= base_slot) {
        const sys_seconds utc = Count(n);
        const bool second_zero = Mod(n - 1, 60) == *minute_gap;
        marks.push_back({start, utc, MinuteOf(utc), second_zero, presence >= 0.5});
    }
}

void Decoder::State::FindMinute(std::int64_t n) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < gap_scores.size(); ++i)
        if (gap_scores[i] > gap_scores[best]) best = i;
    double second = -1e300;
    for (std::size_t i = 0; i < gap_scores.size(); ++i)
        if (i != best) second = std::max(second, gap_scores[i]);
    const double margin = gap_scores[best] - second;
    if (margin < kMinuteMargin || gap_scores[best] < 1) return;
    if (minute_gap == static_cast<std::int64_t>(best)) return;
    // Once the time is counted a rival must lead by far.
    if (confirmed && margin < 2 * kMinuteMargin) return;
    minute_gap = static_cast<std::int64_t>(best);
    ForgetTime();
    // Score the minutes already seen, oldest first.
    std::int64_t gap = n - 1 - Mod(n - 1 - *minute_gap, 60);
    while (gap - 60 > n - kRing + 60) gap -= 60;
    for (; gap < n; gap += 60) EndOfMinute(gap, 0);
}

// The minute ending at the missing mark `gap` (one second later with a leap
// second, `extra`).
void Decoder::State::EndOfMinute(std::int64_t gap, int extra) {
    SoftBits bits{};
    int seen = 0;
    for (int i = 0; i < 59; ++i) {
        const Slot* slot = Seen(gap - 59 - extra + i);
        if (!slot) continue;
        ++seen;
        bits[static_cast<std::size_t>(i)] = reader.Soft(slot->line, slot->open_from);
    }
    if (seen == 0 || (whole_minutes_only && seen < 59)) return;
    if (!first_gap) first_gap = gap;
    const int index = static_cast<int>((gap - *first_gap) / 60);

    // A change of zone moves the time of day by an hour: what was scored
    // before it no longer fits.
    const double zone_vote = bits[17] - bits[18];
    const bool against = evidence.minutes() >= 2 && evidence.zone_sureness() >= kSure &&
                         (zone_vote > 0) != evidence.summer_time() && std::abs(zone_vote) >= 1;
    zone_against = against ? zone_against + 1 : 0;
    if (zone_against >= 2 && last_minute_gap) {
        const bool was_confirmed = confirmed;
        const auto kept = std::make_tuple(base_slot, base_utc, summer);
        const SoftBits before = last_bits;
        const std::int64_t before_gap = *last_minute_gap;
        ForgetTime();
        first_gap = before_gap;
        evidence.Add(0, before);
        if (was_confirmed) std::tie(base_slot, base_utc, summer) = kept, confirmed = true;
        EndOfMinute(gap, extra);
        return;
    }
    evidence.Add(index, bits);
    last_bits = bits;
    last_minute_gap = gap;
    Check(gap, bits);
}

std::optional<sys_seconds> Decoder::State::Told(const TimeEvidence& e, std::int64_t gap) const {
    if (!first_gap) return std::nullopt;
    const auto index = (gap - *first_gap) / 60;
    const local_days date = local_days(2000y / January / 1) + days(e.date());
    const local_seconds local = date + minutes(e.time_of_day() + index);
    return sys_seconds(local.time_since_epoch()) - hours(e.summer_time() ? 2 : 1);
}

// Whether `e`, the minute that ends at `gap` scored last, is sure of the time.
bool Decoder::State::Sure(const TimeEvidence& e, std::int64_t gap) const {
    const auto fit = e.fit();
    // The noisier the line, the rougher the bits' weights: ask for more.
    const double needed = kSure + kSureForNoise * reader.noise();
    if (e.time_of_day_sureness() < needed || e.date_sureness() < needed ||
        e.zone_sureness() < needed || fit.agreeing < kAgreeing || fit.clear_bits < kClearBits)
        return false;
    if (confirmed || !check_successive) return true;
    // Two minutes in a row, each telling the time on its own: enough of its
    // bits received clearly, and none of them against it.
    const int index = static_cast<int>((gap - *first_gap) / 60);
    for (const int minute : {index - 1, index}) {
        const auto own = e.fit_of(minute);
        if (own.clear_bits < kCheckedBits || own.agreeing < 1) return false;
    }
    return true;
}

// From the second after `gap` on, the time `e` tells is counted.
void Decoder::State::Confirm(std::int64_t gap, const TimeEvidence& e) {
    confirmed = true;
    base_slot = gap + 1;
    base_utc = *Told(e, gap);
    summer = e.summer_time();
}

// The announcements of the minute that ends at `gap`.
void Decoder::State::ReadFlags(std::int64_t gap, const SoftBits& bits) {
    zone_announced = bits[16] > 0.3f;
    leap_at.reset();
    if (bits[19] > 0.3f) leap_at = LeapSecondAfter(Count(gap + 1));
    if (leap_at == inserted_leap) leap_at.reset();
}

void Decoder::State::Check(std::int64_t gap, const SoftBits& bits) {
    const bool sure = Sure(evidence, gap);
    if (confirmed) {
        if (sure && *Told(evidence, gap) != Count(gap + 1)) {
            // Sure evidence against the count: neither is trusted any more.
            ForgetTime();
            return;
        }
        if (sure) summer = evidence.summer_time();
    } else {
        if (!sure) return;
        Confirm(gap, evidence);
    }
    ReadFlags(gap, bits);
}

// The running minute's bits may confirm the time the last minute told
// before the running one ends: the evidence, scored with them on a copy, is
// asked as at a minute's end once the running minute has brought its time
// bits (to second 35), and each second from the one the start began in
// (the bits the first minute missed) on to that. So a clean start has its
// time about 120 seconds later, whatever second it began in.
void Decoder::State::CheckEarly(std::int64_t n) {
    if (confirmed || !AsksEarly() || !minute_gap || !last_minute_gap) return;
    const std::int64_t gap = *last_minute_gap;
    if (n - gap >= 60) return;
    const auto began = Began();
    const auto second = n - gap;  // the running minute's bits 0 to second - 1 are in
    const bool time_bits_in = second == 36;
    const bool missed_bits_in =
        second >= std::max<std::int64_t>(began, 19) && (second <= 36 || second == began);
    if (!time_bits_in && !missed_bits_in) return;
    SoftBits bits{};
    for (int i = 0; i < second; ++i)
        if (const Slot* slot = Seen(gap + 1 + i))
            bits[static_cast<std::size_t>(i)] = reader.Soft(slot->line, slot->open_from);
    TimeEvidence with_running = evidence;
    with_running.Add(static_cast<int>((gap + 60 - *first_gap) / 60), bits);
    if (!Sure(with_running, gap + 60)) return;
    Confirm(gap, with_running);
    ReadFlags(gap, last_bits);
}

MinuteTime Decoder::State::MinuteOf(sys_seconds utc) const {
    MinuteTime minute;
    minute.utc = floor<std::chrono::minutes>(utc);
    minute.summer_time = summer;
    minute.local = local_seconds(minute.utc.time_since_epoch()) + hours(summer ? 2 : 1);
    minute.zone_change_announced = zone_announced;
    minute.leap_second_announced = leap_at && minute.utc < *leap_at;
    return minute;
}

Reception Decoder::reception() const {
    const State& s = *state_;
    Reception r;
    r.second_found = s.locked;
    r.time_known = s.confirmed;
    if (!s.locked) return r;
    const std::int64_t last = s.next_slot - 1;
    double clarity = 0;
    int counted = 0;
    for (std::int64_t n = last - 59; n <= last; ++n) {
        const Slot* slot = s.Seen(n);
        if (s.minute_gap && Mod(n, 60) == *s.minute_gap) continue;
        ++counted;
        if (!slot) continue;
        if (s.reader.Presence(slot->line) >= 0.5) ++r.marks;
        clarity += std::abs(s.reader.Soft(slot->line, slot->open_from));
    }
    r.quality = counted ? static_cast<int>(std::lround(100 * clarity / counted)) : 0;
    if (!s.minute_gap) return r;
    const auto now_slot = duration_cast<seconds>(s.now - s.Start(0)).count();
    r.second = static_cast<int>(Mod(now_slot - *s.minute_gap - 1, 60));
    for (std::int64_t n = now_slot - r.second; n <= last; ++n)
        if (const Slot* slot = s.Seen(n); slot && s.reader.Presence(slot->line) >= 0.5) ++r.bits;
    if (s.confirmed) {
        r.expected_wait = seconds(0);
        return r;
    }
    // On a quiet line the time comes once each of its bits has come in two
    // minutes: at the end of the first whole minute where the start saw all
    // of them (from second 19 on), else at the second the start began in,
    // two minutes later.
    if (s.AsksEarly()) {
        const auto began = s.Began();
        const auto due = s.first_slot + 120 - (began < 19 ? began : 0);
        if (due > now_slot) {
            r.expected_wait = seconds(due - now_slot);
            return r;
        }
    }
    // From what each minute has added so far, how many more are needed.
    const double least = std::min({s.evidence.time_of_day_sureness(), s.evidence.date_sureness(),
                                   s.evidence.zone_sureness()});
    const int scored = s.evidence.minutes();
    int more = 2;
    if (scored > 0) {
        const double gain = std::max(least, 0.0) / scored;
        if (gain < 0.5) return r;
        more = std::max(1, static_cast<int>(std::ceil((kSure - least) / gain)));
        if (least >= kSure) more = 1;
    }
    r.expected_wait = seconds(60 - r.second + 60 * (more - 1));
    return r;
}

}  // namespace driver::dcf77
