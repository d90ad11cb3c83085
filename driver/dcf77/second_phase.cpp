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

int Bin(PulseClock::time_point at, int bins) {
    const auto into = at.time_since_epoch() % seconds(1);
    const auto positive = into < PulseClock::duration::zero() ? into + seconds(1) : into;
    return static_cast<int>(positive / kBin) % bins;
}

int Wrap(int bin, int bins) {
    return ((bin % bins) + bins) % bins;
}

}  // namespace

void SecondPhase::Add(PulseClock::time_point start) {
    bins_[static_cast<std::size_t>(Bin(start, kBins))] += 1;
}

void SecondPhase::FadeTo(PulseClock::time_point now) {
    if (!faded_) faded_ = now;
    const auto elapsed = duration<double>(now - *faded_).count();
    if (elapsed < 1) return;
    const double factor = std::pow(kFade, elapsed);
    for (auto& bin : bins_) bin *= factor;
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
    double sum = 0, moment = 0;
    for (int i = -kHalfWindow; i <= kHalfWindow; ++i) {
        const double w = bins_[static_cast<std::size_t>(Wrap(centre + i, kBins))];
        sum += w;
        moment += w * i;
    }
    const double offset = sum > 0 ? moment / sum : 0;
    // The middle of the bins, not their start.
    const auto at = duration<double, std::milli>((centre + offset) * kBin.count() + 2.5);
    auto phase = duration_cast<PulseClock::duration>(at);
    if (phase < PulseClock::duration::zero()) phase += seconds(1);
    if (phase >= seconds(1)) phase -= seconds(1);
    return phase;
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
