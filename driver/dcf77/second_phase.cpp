#include "driver/dcf77/second_phase.h"

#include <cmath>

namespace driver::dcf77 {
namespace {

using namespace std::chrono;

constexpr milliseconds kBin{5};
// The window a mark's leading edge falls into: ±40 ms of jitter.
constexpr int kHalfWindow = 8;
constexpr int kWindow = 2 * kHalfWindow + 1;
// Per second: old pulses count less (a time constant of about half a minute).
constexpr double kFade = 0.97;
// Marks above the noise's share of the window, before the phase is trusted.
constexpr double kLockExcess = 3.5;

// Where in its second `at` lies, in milliseconds.
double Offset(PulseClock::time_point at) {
    const auto into = at.time_since_epoch() % seconds(1);
    const auto positive = into < PulseClock::duration::zero() ? into + seconds(1) : into;
    return duration<double, std::milli>(positive).count();
}

int Wrap(int bin, int bins) {
    return ((bin % bins) + bins) % bins;
}

}  // namespace

void SecondPhase::Add(PulseClock::time_point start) {
    const double offset = Offset(start);
    const auto bin =
        static_cast<std::size_t>(std::min(static_cast<int>(offset / kBin.count()), kBins - 1));
    bins_[bin] += 1;
    offsets_[bin] += offset;
}

void SecondPhase::FadeTo(PulseClock::time_point now) {
    if (!faded_) faded_ = now;
    const auto elapsed = duration<double>(now - *faded_).count();
    if (elapsed < 1) return;
    const double factor = std::pow(kFade, elapsed);
    for (auto& bin : bins_) bin *= factor;
    for (auto& offset : offsets_) offset *= factor;
    faded_ = now;
}

double SecondPhase::Weight(int centre) const {
    double sum = 0;
    for (int i = -kHalfWindow; i <= kHalfWindow; ++i)
        sum += bins_[static_cast<std::size_t>(Wrap(centre + i, kBins))];
    return sum;
}

double SecondPhase::Total() const {
    double sum = 0;
    for (const double bin : bins_) sum += bin;
    return sum;
}

SecondPhase::Window SecondPhase::Best() const {
    Window best;
    double sum = Weight(0);
    best.weight = sum;
    for (int centre = 1; centre < kBins; ++centre) {
        sum += bins_[static_cast<std::size_t>(Wrap(centre + kHalfWindow, kBins))] -
               bins_[static_cast<std::size_t>(Wrap(centre - kHalfWindow - 1, kBins))];
        if (sum > best.weight) best = {centre, sum};
    }
    return best;
}

// The window's weight above what noise spread evenly would put into it.
double SecondPhase::Excess(const Window& window) const {
    const double rest = Total() - window.weight;
    return window.weight - rest * kWindow / (kBins - kWindow);
}

PulseClock::duration SecondPhase::Centroid(int centre) const {
    // The mean of the exact offsets in the window, across the second's end.
    double weight = 0, sum = 0;
    for (int i = centre - kHalfWindow; i <= centre + kHalfWindow; ++i) {
        const auto bin = static_cast<std::size_t>(Wrap(i, kBins));
        const double turn = i < 0 ? -1000.0 : i >= kBins ? 1000.0 : 0.0;
        weight += bins_[bin];
        sum += offsets_[bin] + turn * bins_[bin];
    }
    double mean = weight > 0 ? sum / weight : (centre + 0.5) * kBin.count();
    if (mean < 0) mean += 1000;
    if (mean >= 1000) mean -= 1000;
    return duration_cast<PulseClock::duration>(duration<double, std::milli>(mean));
}

std::optional<PulseClock::duration> SecondPhase::Find() const {
    const Window best = Best();
    if (Excess(best) < kLockExcess) return std::nullopt;
    // The pile must stand out of the noise, not only be large.
    const double rest = Total() - best.weight;
    if (best.weight < 2 * rest * kWindow / (kBins - kWindow)) return std::nullopt;
    return Centroid(best.centre);
}

PulseClock::duration SecondPhase::Refine(PulseClock::duration phase) const {
    const int centre = static_cast<int>(phase / kBin);
    return Weight(centre) > 0 ? Centroid(centre) : phase;
}

bool SecondPhase::MovedAwayFrom(PulseClock::duration phase) const {
    const Window best = Best();
    const int here = static_cast<int>(phase / kBin);
    const int apart = std::abs(Wrap(best.centre - here + kBins / 2, kBins) - kBins / 2);
    if (apart <= kWindow) return false;
    return Excess(best) >= kLockExcess && best.weight > 2 * Weight(here) + 1;
}

}  // namespace driver::dcf77
