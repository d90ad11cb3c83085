#include "driver/dcf77/decoder.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <deque>
#include <cstdio>
#include <cstdlib>

#include "driver/dcf77/second_phase.h"
#include "driver/dcf77/time_evidence.h"

namespace driver::dcf77 {
namespace {

using namespace std::chrono;

constexpr milliseconds kBin{5};
// A second's line is kept from 50 ms before its start to 950 ms after.
constexpr milliseconds kBefore{50};
constexpr int kProfileBins = 200;
// After its mark the rest of a second shows how much noise covers the line.
constexpr double kQuietFrom = 400;
constexpr double kQuietTo = 900;
constexpr int kBuckets = 5;
// The buckets of coverage, the full one parted by where the line falls: near
// where long marks end, or elsewhere (noise that covers the window, or
// a mark that noise lengthened).
constexpr int kClasses = kBuckets + 1;
// A second is closed this long after it began: its mark has ended by then,
// a byte for it has arrived, and any noise pulse in its rest has ended.
constexpr milliseconds kClose{1450};
// Seconds kept: enough to score the minutes again when the minute's phase
// is found late.
constexpr std::int64_t kRing = 16 * 60;
constexpr seconds kKeptUnlocked{90};
// Log-odds each field of the time must reach: e^-12, about one in 160000,
// against all its other values together.
constexpr double kSure = 12;
// How much the missing mark's place must lead before the minute is found.
constexpr double kMinuteMargin = 2.5;
// The weight of bits 0 (always 0) and 20 (always 1) for the minute's phase.
constexpr double kFixedBitWeight = 0.5;
// Without any mark for this long the count is no longer trusted.
constexpr std::int64_t kLongestSilence = 30 * 60;
// A bit's log-likelihood ratio is capped at the weight TimeEvidence gives a sure bit.
constexpr double kBitWeightCap = 2.5;
// Log-likelihood ratios below this tell too little to be trusted.
constexpr double kWeakHint = 0.7;
// Mark lengths are learnt from this many marks on.
constexpr double kEdgesToLearn = 15;

std::int64_t Mod(std::int64_t value, std::int64_t divisor) {
    return ((value % divisor) + divisor) % divisor;
}

struct Slot {
    std::int64_t n = INT64_MIN;
    bool observed = false;
    std::bitset<kProfileBins> line;  // the mark level in 5 ms steps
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
    std::vector<Slot> ring = std::vector<Slot>(kRing);

    // Where marks end: the two lengths, learnt from the marks.
    std::array<double, 80> edges{};  // 5 ms bins
    double edge_total = 0;
    int edges_since_fit = 0;
    double zero_end = 100;  // ms after the second's start
    double one_end = 200;
    double zero_spread = 15;  // how far the ends stray
    double one_spread = 15;
    // How the part of a second that tells 0 from 1 looks without a long
    // mark: the coverage of quiet windows of the same width, in buckets.
    std::array<double, kClasses> quiet{};
    double quiet_total = 0;
    double quiet_cover = 0;  // the share of the line that noise covers
    std::array<double, kClasses> bit_weight{};  // log-likelihood ratio of 1 against 0

    std::array<double, 60> gap_scores{};
    std::optional<std::int64_t> minute_gap;  // slot index mod 60 of second 59

    TimeEvidence evidence;
    std::optional<std::int64_t> first_gap;  // the gap after minute 0
    SoftBits last_bits{};
    std::optional<std::int64_t> last_minute_gap;
    int zone_against = 0;  // minutes in a row whose zone bits disagree
    // The last whole minutes read bit by bit, for /C.
    std::deque<std::pair<std::int64_t, std::optional<MinuteTime>>> whole;

    bool confirmed = false;
    std::int64_t base_slot = 0;
    sys_seconds base_utc{};
    bool summer = false;
    bool zone_announced = false;
    std::optional<sys_seconds> leap_at;
    std::int64_t last_mark = 0;

    PulseClock::time_point Start(std::int64_t n) const {
        return PulseClock::time_point(n * PulseClock::duration(seconds(1)) + phase);
    }
    Slot& At(std::int64_t n) { return ring[static_cast<std::size_t>(Mod(n, kRing))]; }
    const Slot* Seen(std::int64_t n) const {
        const Slot& slot = ring[static_cast<std::size_t>(Mod(n, kRing))];
        return slot.n == n && slot.observed ? &slot : nullptr;
    }

    double Coverage(const Slot& slot, double from_ms, double to_ms) const {
        const int first = std::clamp(static_cast<int>((from_ms + 50) / 5), 0, kProfileBins);
        const int last = std::clamp(static_cast<int>((to_ms + 50) / 5), first + 1, kProfileBins);
        int on = 0;
        for (int i = first; i < last; ++i) on += slot.line[static_cast<std::size_t>(i)];
        return static_cast<double>(on) / (last - first);
    }
    // How surely a mark began this second: 0 none, 1 sure.
    double Presence(const Slot& slot) const {
        return Coverage(slot, 10, std::max(zero_end - 30, 40.0));
    }
    // The bit: -1 a sure 0, +1 a sure 1, 0 no mark or no telling.
    float Soft(const Slot& slot) const {
        const double present = std::clamp((Presence(slot) - 0.25) / 0.45, 0.0, 1.0);
        return static_cast<float>(present * bit_weight[Class(slot, zero_end + 15, one_end - 15)]);
    }
    double EndBand() const { return 2.5 * one_spread + 5; }
    // The window's bucket; a full one parted by where the line falls after it.
    std::size_t Class(const Slot& slot, double from, double to) const {
        const std::size_t bucket = Bucket(Coverage(slot, from, to));
        if (bucket < kBuckets - 1) return bucket;
        int end = std::clamp(static_cast<int>((to + 50) / 5), 0, kProfileBins);
        while (end < kProfileBins && slot.line[static_cast<std::size_t>(end)]) ++end;
        const double fall = end * 5.0 - 50;
        return std::abs(fall - (to + 15)) <= EndBand() ? bucket : bucket + 1;
    }
    static std::size_t Bucket(double coverage) {
        return static_cast<std::size_t>(std::clamp(static_cast<int>(coverage * kBuckets), 0, kBuckets - 1));
    }
    void LearnNoise(const Slot& slot);

    void Reset(PulseClock::time_point at);
    void ForgetMinutes();
    void ForgetTime();
    void Lock(PulseClock::duration found);
    void Close(std::int64_t n, std::vector<TimeMark>& marks);
    void LearnEdge(const Slot& slot);
    void FindMinute(std::int64_t n);
    void EndOfMinute(std::int64_t gap, int extra);
    void Check(std::int64_t gap, const SoftBits& bits);
    sys_seconds Count(std::int64_t n) const {
        return base_utc + seconds(n - base_slot);
    }
    MinuteTime MinuteOf(sys_seconds utc) const;
    std::optional<sys_seconds> Told(std::int64_t gap) const;
};

Decoder::Decoder(bool check_successive, bool whole_minutes_only)
    : state_(std::make_unique<State>(check_successive, whole_minutes_only)) {}
Decoder::~Decoder() = default;

void Decoder::State::ForgetTime() {
    evidence.Clear();
    first_gap.reset();
    last_minute_gap.reset();
    zone_against = 0;
    whole.clear();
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
    next_slot = duration_cast<seconds>(from.time_since_epoch() + seconds(1) - PulseClock::duration(1)).count();
    last_mark = next_slot;
}

void Decoder::OnPulse(const Pulse& pulse) {
    State& s = *state_;
    if (pulse.width <= PulseClock::duration::zero()) return;
    if (!s.observed_since) s.observed_since = s.complete_from = pulse.start;
    auto at = s.pulses.end();
    while (at != s.pulses.begin() && std::prev(at)->start > pulse.start) --at;
    s.pulses.insert(at, pulse);
    if (pulse.width >= milliseconds(15)) s.phase_finder.Add(pulse.start);
    if (getenv("DCF_PULSES")) fprintf(stderr, "pulse %.3f %.3f locked %d\n", duration<double>(pulse.start.time_since_epoch()).count(), duration<double>(pulse.width).count(), s.locked);
}

void Decoder::Advance(PulseClock::time_point now, std::vector<TimeMark>& marks) {
    State& s = *state_;
    if (now < s.now) return;
    s.now = now;
    if (!s.observed_since) s.observed_since = s.complete_from = now;
    s.phase_finder.FadeTo(now);
    if (!s.locked) {
        while (!s.pulses.empty() && s.pulses.front().start < now - kKeptUnlocked) {
            s.complete_from = std::max(s.complete_from, s.pulses.front().start + s.pulses.front().width);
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
    slot = Slot{n, start - kBefore >= std::max(*observed_since, complete_from), {}};
    for (const auto& pulse : pulses) {
        if (pulse.start >= start + kProfileBins * kBin - kBefore) break;
        const auto end = pulse.start + pulse.width;
        if (end <= start - kBefore) continue;
        const int first = static_cast<int>(std::max<PulseClock::duration>(
                              pulse.start - (start - kBefore) + kBin / 2, {}) / kBin);
        const int last = static_cast<int>(std::min<PulseClock::duration>(
                             end - (start - kBefore) + kBin / 2, kProfileBins * kBin) / kBin);
        for (int i = first; i < last; ++i) slot.line.set(static_cast<std::size_t>(i));
    }
    while (!pulses.empty() && pulses.front().start + pulses.front().width < start + seconds(1) - kBefore &&
           pulses.front().start < start + seconds(1) - kBefore)
        pulses.pop_front();

    const double presence = slot.observed ? Presence(slot) : 0;
    if (getenv("DCF_CLOSE")) fprintf(stderr, "close %lld start %.3f pulses %zu first %.3f now %.3f\n", (long long)n, duration<double>(start.time_since_epoch()).count(), pulses.size(), pulses.empty() ? 0.0 : duration<double>(pulses.front().start.time_since_epoch()).count(), duration<double>(now.time_since_epoch()).count());
    if (getenv("DCF_SLOTS") && slot.observed)
        fprintf(stderr, "slot %lld %zu %.2f %.2f %.3f\n", (long long)llround(duration<double>(start.time_since_epoch()).count()), Class(slot, zero_end + 15, one_end - 15), presence, Soft(slot));
    if (slot.observed) {
        LearnEdge(slot);
        LearnNoise(slot);
        const double absent = std::clamp((0.6 - presence) / 0.35 * 2 - 1, -1.0, 1.0);
        const float bit = Soft(slot);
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
    const auto within = PulseClock::duration(Mod(phase.count(), PulseClock::duration(seconds(1)).count()));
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
            leap_at.reset();
            EndOfMinute(n, 1);
            return;
        }
    }
    FindMinute(n);
    if (minute_gap && Mod(n, 60) == *minute_gap) EndOfMinute(n, 0);
    if (confirmed && n >= base_slot) {
        const sys_seconds utc = Count(n);
        const bool second_zero = Mod(n - 1, 60) == *minute_gap;
        marks.push_back({start, utc, MinuteOf(utc), second_zero, presence >= 0.5});
    }
}

void Decoder::State::LearnEdge(const Slot& slot) {
    // The mark that begins near the second's start (the line bare just
    // before it) and ends before 400 ms: where it ends.
    constexpr int kEarliest = (50 - 45) / 5, kLatest = (50 + 45) / 5;
    int begin = kEarliest;
    while (begin <= kLatest && !slot.line[static_cast<std::size_t>(begin)]) ++begin;
    if (begin > kLatest || slot.line[static_cast<std::size_t>(begin - 1)]) return;
    int end = begin;
    while (end < kProfileBins && slot.line[static_cast<std::size_t>(end)]) ++end;
    const double ms = end * 5.0 - 50;
    if (ms >= 400 || ms < 30) return;
    for (auto& bin : edges) bin *= 0.995;
    edge_total = edge_total * 0.995 + 1;
    edges[static_cast<std::size_t>(ms / 5)] += 1;
    if (edge_total < kEdgesToLearn) return;
    // Two groups of mark ends, found by expectation maximisation from where
    // they were last seen, beside noise spread evenly: receivers make their
    // marks longer or shorter than 100 and 200 ms.
    if (++edges_since_fit < 10) return;
    edges_since_fit = 0;
    double mean[2] = {zero_end, one_end};
    double spread[2] = {25, 25};
    double share[3] = {0.45, 0.45, 0.1};
    for (int round = 0; round < 15; ++round) {
        double w[3] = {}, m[2] = {}, v[2] = {};
        for (std::size_t i = 0; i < edges.size(); ++i) {
            if (edges[i] <= 0) continue;
            const double x = i * 5.0 + 2.5;
            double p[3];
            for (int k = 0; k < 2; ++k)
                p[k] = share[k] / spread[k] * std::exp(-0.5 * std::pow((x - mean[k]) / spread[k], 2));
            p[2] = share[2] / 400 * 2.5;
            const double sum = p[0] + p[1] + p[2];
            for (int k = 0; k < 3; ++k) {
                const double r = edges[i] * p[k] / sum;
                w[k] += r;
                if (k < 2) m[k] += r * x, v[k] += r * x * x;
            }
        }
        const double total = w[0] + w[1] + w[2];
        for (int k = 0; k < 2; ++k) {
            if (w[k] < 1e-6) continue;
            mean[k] = m[k] / w[k];
            spread[k] = std::clamp(std::sqrt(std::max(v[k] / w[k] - mean[k] * mean[k], 0.0)), 8.0, 40.0);
        }
        for (int k = 0; k < 3; ++k) share[k] = std::max(w[k] / total, 0.02);
    }
    if (mean[1] - mean[0] >= 30 && mean[0] >= 40 && mean[1] <= 320) {
        zero_end = mean[0], one_end = mean[1];
        zero_spread = spread[0], one_spread = spread[1];
    }
}

void Decoder::State::LearnNoise(const Slot& slot) {
    const double width = std::max(one_end - zero_end - 30, 20.0);
    for (double from = kQuietFrom; from + width <= kQuietTo; from += width) {
        for (auto& bucket : quiet) bucket *= 0.998;
        quiet_total = quiet_total * 0.998 + 1;
        quiet_cover = quiet_cover * 0.998 + Coverage(slot, from, from + width);
        quiet[Class(slot, from, from + width)] += 1;
    }
    // Where marks end says how much of that part a short or a long mark
    // covers; noise on the line adds its own cover, and the line shows the
    // more of the two.
    const double from = zero_end + 15, to = one_end - 15;
    const auto cover = [&](double end, double spread) {
        std::array<double, kBuckets> shares{};
        double sum = 0;
        for (double e = end - 3 * spread; e <= end + 3 * spread; e += 1) {
            const double w = std::exp(-0.5 * std::pow((e - end) / spread, 2));
            shares[Bucket(std::clamp((e - from) / (to - from), 0.0, 1.0))] += w;
            sum += w;
        }
        for (auto& share : shares) share /= sum;
        return shares;
    };
    const auto short_mark = cover(zero_end, zero_spread);
    const auto long_mark = cover(one_end, one_spread);
    std::array<double, kBuckets> noise{};
    for (std::size_t b = 0; b < kBuckets; ++b)
        noise[b] = quiet_total > 0 ? quiet[b] / quiet_total : (b == 0 ? 1 : 0);
    noise[kBuckets - 1] += quiet_total > 0 ? quiet[kBuckets] / quiet_total : 0;
    const double full = quiet[kBuckets - 1] + quiet[kBuckets];
    const double noise_near = full > 0 ? quiet[kBuckets - 1] / full : 0;
    const double cover_share = quiet_total > 0 ? quiet_cover / quiet_total : 0;
    const auto with_noise = [&](const std::array<double, kBuckets>& mark) {
        std::array<double, kBuckets> seen{};
        double mark_below = 0, noise_below = 0, both_below = 0;
        for (std::size_t b = 0; b < kBuckets; ++b) {
            mark_below += mark[b];
            noise_below += noise[b];
            const double both = mark_below * noise_below;
            seen[b] = both - both_below;
            both_below = both;
        }
        return seen;
    };
    const auto zero_buckets = with_noise(short_mark);
    const auto one_buckets = with_noise(long_mark);
    std::array<double, kClasses> zero{}, one{};
    for (std::size_t b = 0; b + 1 < kBuckets; ++b) zero[b] = zero_buckets[b], one[b] = one_buckets[b];
    // A short mark covered fully is covered by noise, falling where noise
    // falls; a long mark falls at its end unless noise goes on after it.
    zero[kBuckets - 1] = zero_buckets[kBuckets - 1] * noise_near;
    zero[kBuckets] = zero_buckets[kBuckets - 1] * (1 - noise_near);
    const double own_end = 0.98 * (1 - cover_share);
    one[kBuckets - 1] = one_buckets[kBuckets - 1] * own_end;
    one[kBuckets] = one_buckets[kBuckets - 1] * (1 - own_end);
    // A weak hint is worth less than the error in estimating it: it would
    // add up over minutes to a bias. Only clear hints count.
    for (std::size_t b = 0; b < kClasses; ++b) {
        const double ratio = std::log((one[b] + 1e-4) / (zero[b] + 1e-4));
        bit_weight[b] = std::abs(ratio) < kWeakHint ? 0 : std::clamp(ratio / kBitWeightCap, -1.0, 1.0);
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
        bits[static_cast<std::size_t>(i)] = Soft(*slot);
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

    if (seen == 59) {
        std::bitset<59> hard;
        bool clear = true;
        for (std::size_t i = 0; i < 59; ++i) {
            hard[i] = bits[i] > 0;
            clear = clear && (i < 16 || std::abs(bits[i]) >= 0.2f);
        }
        whole.emplace_back(gap, clear ? DecodeTelegram(hard) : std::nullopt);
        if (whole.size() > 2) whole.pop_front();
    }
    Check(gap, bits);
    if (getenv("DCF_DATES")) {
        const auto& d = evidence.date_scores();
        std::vector<int> order(d.size());
        for (size_t i = 0; i < d.size(); ++i) order[i] = (int)i;
        std::partial_sort(order.begin(), order.begin() + 4, order.end(), [&](int a, int b) { return d[a] > d[b]; });
        fprintf(stderr, "dates idx %d:", index);
        for (int i = 0; i < 4; ++i) fprintf(stderr, " %d=%.1f", order[i], d[order[i]]);
        fprintf(stderr, " tod %d\n", evidence.time_of_day());
        for (int b = 36; b < 59; ++b) fprintf(stderr, "%+.1f ", bits[b]);
        fprintf(stderr, "\n");
    }
    if (getenv("DCF_DEBUG"))
        fprintf(stderr, "gap %lld idx %d seen %d tod %.1f date %.1f zone %.1f conf %d gapm %.1f edges %.0f/%.0f w %.2f %.2f %.2f %.2f %.2f\n", (long long)gap, index, seen,
                evidence.time_of_day_sureness(), evidence.date_sureness(), evidence.zone_sureness(), confirmed, 0.0, zero_end, one_end,
                bit_weight[0], bit_weight[1], bit_weight[2], bit_weight[3], bit_weight[4]);
}

std::optional<sys_seconds> Decoder::State::Told(std::int64_t gap) const {
    if (!first_gap) return std::nullopt;
    const auto index = (gap - *first_gap) / 60;
    const local_days date = local_days(2000y / January / 1) + days(evidence.date());
    const local_seconds local = date + minutes(evidence.time_of_day() + index);
    return sys_seconds(local.time_since_epoch()) - hours(evidence.summer_time() ? 2 : 1);
}

void Decoder::State::Check(std::int64_t gap, const SoftBits& bits) {
    const bool sure = evidence.time_of_day_sureness() >= kSure && evidence.date_sureness() >= kSure &&
                      evidence.zone_sureness() >= kSure;
    const auto told = Told(gap);
    if (confirmed) {
        if (sure && *told != Count(gap + 1)) {
            // Sure evidence against the count: neither is trusted any more.
            ForgetTime();
            return;
        }
        if (sure) summer = evidence.summer_time();
    } else {
        if (!sure) return;
        if (check_successive) {
            // Two whole minutes in a row, each read bit by bit, agreeing with the evidence.
            if (whole.size() < 2 || whole[0].first + 60 != whole[1].first) return;
            for (const auto& [at, minute] : whole)
                if (!minute || minute->utc != *Told(at)) return;
        }
        confirmed = true;
        base_slot = gap + 1;
        base_utc = *told;
        summer = evidence.summer_time();
    }
    zone_announced = bits[16] > 0.3f;
    leap_at.reset();
    if (bits[19] > 0.3f) leap_at = LeapSecondAfter(Count(gap + 1));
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
        if (s.Presence(*slot) >= 0.5) ++r.marks;
        clarity += std::abs(s.Soft(*slot));
    }
    r.quality = counted ? static_cast<int>(std::lround(100 * clarity / counted)) : 0;
    if (!s.minute_gap) return r;
    const auto now_slot = duration_cast<seconds>(s.now - s.Start(0)).count();
    r.second = static_cast<int>(Mod(now_slot - *s.minute_gap - 1, 60));
    for (std::int64_t n = now_slot - r.second; n <= last; ++n)
        if (const Slot* slot = s.Seen(n); slot && s.Presence(*slot) >= 0.5) ++r.bits;
    if (s.confirmed) {
        r.expected_wait = seconds(0);
        return r;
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
