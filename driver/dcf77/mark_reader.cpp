#include "driver/dcf77/mark_reader.h"

#include <algorithm>
#include <cmath>

namespace driver::dcf77 {
namespace {

// After its mark the rest of a second shows how much noise covers the line.
constexpr double kQuietFrom = 400;
constexpr double kQuietTo = 900;
// A bit's log-likelihood ratio is capped at the weight the time's evidence
// gives a sure bit.
constexpr double kBitWeightCap = 2.5;
// Log-likelihood ratios below this tell too little to be trusted.
constexpr double kWeakHint = 0.7;
// For a short mark noise is taken as this much more frequent than measured:
// a short mark that noise makes look long is the error that adds up.
constexpr double kMoreNoise = 1.5;
// Mark lengths are learnt from this many marks on.
constexpr double kEndsToLearn = 15;

}  // namespace

void MarkReader::Learn(const SecondLine& line, std::optional<double> open_from) {
    // Where the line may be at the mark's level unseen, neither a mark's end
    // nor the noise can be read.
    if (!open_from || *open_from >= 400) LearnEnd(line);
    if (!open_from || *open_from < kQuietFrom - 300 || *open_from >= kQuietTo) LearnNoise(line);
}

double MarkReader::Coverage(const SecondLine& line, double from_ms, double to_ms) {
    const int first = std::clamp(static_cast<int>((from_ms + 50) / 5), 0, kLineBins);
    const int last = std::clamp(static_cast<int>((to_ms + 50) / 5), first + 1, kLineBins);
    int on = 0;
    for (int i = first; i < last; ++i) on += line[static_cast<std::size_t>(i)];
    return static_cast<double>(on) / (last - first);
}

std::size_t MarkReader::Bucket(double coverage) {
    return static_cast<std::size_t>(
        std::clamp(static_cast<int>(coverage * kBuckets), 0, kBuckets - 1));
}

std::size_t MarkReader::Class(const SecondLine& line, double from, double to) const {
    const std::size_t bucket = Bucket(Coverage(line, from, to));
    if (bucket < kBuckets - 1) return bucket;
    int end = std::clamp(static_cast<int>((to + 50) / 5), 0, kLineBins);
    while (end < kLineBins && line[static_cast<std::size_t>(end)]) ++end;
    const double fall = end * 5.0 - 50;
    return std::abs(fall - (to + 15)) <= EndBand() ? bucket : bucket + 1;
}

double MarkReader::Presence(const SecondLine& line) const {
    return Coverage(line, 10, std::max(zero_end_ - 30, 40.0));
}

float MarkReader::Soft(const SecondLine& line, std::optional<double> open_from) const {
    // Bare where the line may have been at the mark's level: no telling.
    if (open_from && *open_from < one_end_ - 20) return 0;
    const double present = std::clamp((Presence(line) - 0.25) / 0.45, 0.0, 1.0);
    return static_cast<float>(present * bit_weight_[Class(line, zero_end_ + 15, one_end_ - 15)]);
}

void MarkReader::LearnEnd(const SecondLine& line) {
    // The mark that begins near the second's start (the line bare just
    // before it) and ends before 400 ms: where it ends.
    constexpr int kEarliest = (50 - 45) / 5, kLatest = (50 + 45) / 5;
    int begin = kEarliest;
    while (begin <= kLatest && !line[static_cast<std::size_t>(begin)]) ++begin;
    if (begin > kLatest || line[static_cast<std::size_t>(begin - 1)]) return;
    int end = begin;
    while (end < kLineBins && line[static_cast<std::size_t>(end)]) ++end;
    const double ms = end * 5.0 - 50;
    if (ms >= 400 || ms < 30) return;
    for (auto& bin : ends_) bin *= 0.995;
    end_total_ = end_total_ * 0.995 + 1;
    ends_[static_cast<std::size_t>(ms / 5)] += 1;
    if (end_total_ < kEndsToLearn) return;
    // Two groups of mark ends, found by expectation maximisation from where
    // they were last seen, beside noise spread evenly: receivers make their
    // marks longer or shorter than 100 and 200 ms.
    if (++ends_since_fit_ < 10) return;
    ends_since_fit_ = 0;
    double mean[2] = {zero_end_, one_end_};
    double spread[2] = {25, 25};
    double share[3] = {0.45, 0.45, 0.1};
    for (int round = 0; round < 15; ++round) {
        double w[3] = {}, m[2] = {}, v[2] = {};
        for (std::size_t i = 0; i < ends_.size(); ++i) {
            if (ends_[i] <= 0) continue;
            const double x = i * 5.0 + 2.5;
            double p[3];
            for (int k = 0; k < 2; ++k)
                p[k] =
                    share[k] / spread[k] * std::exp(-0.5 * std::pow((x - mean[k]) / spread[k], 2));
            p[2] = share[2] / 400 * 2.5;
            const double sum = p[0] + p[1] + p[2];
            for (int k = 0; k < 3; ++k) {
                const double r = ends_[i] * p[k] / sum;
                w[k] += r;
                if (k < 2) m[k] += r * x, v[k] += r * x * x;
            }
        }
        const double total = w[0] + w[1] + w[2];
        for (int k = 0; k < 2; ++k) {
            if (w[k] < 1e-6) continue;
            mean[k] = m[k] / w[k];
            spread[k] =
                std::clamp(std::sqrt(std::max(v[k] / w[k] - mean[k] * mean[k], 0.0)), 8.0, 40.0);
        }
        for (int k = 0; k < 3; ++k) share[k] = std::max(w[k] / total, 0.02);
    }
    if (mean[1] - mean[0] >= 30 && mean[0] >= 40 && mean[1] <= 320) {
        zero_end_ = mean[0], one_end_ = mean[1];
        zero_spread_ = spread[0], one_spread_ = spread[1];
    }
}

void MarkReader::LearnNoise(const SecondLine& line) {
    bool began = false;
    for (int i = static_cast<int>((kQuietFrom + 50) / 5) + 1;
         i < static_cast<int>((kQuietTo + 50) / 5); ++i)
        began =
            began || (line[static_cast<std::size_t>(i)] && !line[static_cast<std::size_t>(i - 1)]);
    quiet_seconds_ = quiet_seconds_ * 0.995 + 1;
    quiet_starts_ = quiet_starts_ * 0.995 + (began ? 1 : 0);
    const double width = std::max(one_end_ - zero_end_ - 30, 20.0);
    for (double from = kQuietFrom; from + width <= kQuietTo; from += width) {
        for (auto& bucket : quiet_) bucket *= 0.998;
        quiet_total_ = quiet_total_ * 0.998 + 1;
        quiet_cover_ = quiet_cover_ * 0.998 + Coverage(line, from, from + width);
        quiet_[Class(line, from, from + width)] += 1;
    }
    // Where marks end says how much of that part a short or a long mark
    // covers; noise on the line adds its own cover. How the two combine is
    // taken the way that makes a 1 look less sure: for a short mark they
    // add up, for a long one the line shows only the more of the two.
    const double from = zero_end_ + 15, to = one_end_ - 15;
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
    const auto short_mark = cover(zero_end_, zero_spread_);
    const auto long_mark = cover(one_end_, one_spread_);
    std::array<double, kBuckets> noise{};
    for (std::size_t b = 0; b < kBuckets; ++b)
        noise[b] = quiet_total_ > 0 ? quiet_[b] / quiet_total_ : (b == 0 ? 1 : 0);
    noise[kBuckets - 1] += quiet_total_ > 0 ? quiet_[kBuckets] / quiet_total_ : 0;
    const double full = quiet_[kBuckets - 1] + quiet_[kBuckets];
    const double noise_near = full > 0 ? quiet_[kBuckets - 1] / full : 0;
    const double cover_share = quiet_total_ > 0 ? quiet_cover_ / quiet_total_ : 0;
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
    std::array<double, kBuckets> more_noise{};
    double rest = 1;
    for (std::size_t b = 1; b < kBuckets; ++b)
        rest -= more_noise[b] = std::min(kMoreNoise * noise[b], rest);
    more_noise[0] = rest;
    const double more_near = std::min(1.0, kMoreNoise * noise_near);
    const auto added_noise = [&](const std::array<double, kBuckets>& mark) {
        std::array<double, kBuckets> seen{};
        for (std::size_t m = 0; m < kBuckets; ++m)
            for (std::size_t n = 0; n < kBuckets; ++n)
                seen[std::min<std::size_t>(m + n, kBuckets - 1)] += mark[m] * more_noise[n];
        return seen;
    };
    const auto zero_buckets = added_noise(short_mark);
    const auto one_buckets = with_noise(long_mark);
    std::array<double, kClasses> zero{}, one{};
    for (std::size_t b = 0; b + 1 < kBuckets; ++b)
        zero[b] = zero_buckets[b], one[b] = one_buckets[b];
    // A short mark covered fully is covered by noise, falling where noise
    // falls; a long mark falls at its end unless noise goes on after it.
    zero[kBuckets - 1] = zero_buckets[kBuckets - 1] * more_near;
    zero[kBuckets] = zero_buckets[kBuckets - 1] * (1 - more_near);
    const double own_end = 0.98 * (1 - cover_share);
    one[kBuckets - 1] = one_buckets[kBuckets - 1] * own_end;
    one[kBuckets] = one_buckets[kBuckets - 1] * (1 - own_end);
    // A weak hint, worth less than the error in estimating it, counts not at
    // all (it would add up over minutes to a bias).
    for (std::size_t b = 0; b < kClasses; ++b) {
        const double ratio = std::log((one[b] + 1e-4) / (zero[b] + 1e-4));
        bit_weight_[b] =
            std::abs(ratio) < kWeakHint ? 0 : std::clamp(ratio / kBitWeightCap, -1.0, 1.0);
    }
}

}  // namespace driver::dcf77
