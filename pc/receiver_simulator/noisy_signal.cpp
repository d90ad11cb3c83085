/*
 * Builds one second's bytes: the regular mark, unless it is dropped, then the spurious ones, all
 * sorted by time. Each draw advances the one generator, so a result depends on the seed and on the
 * calls made before it.
 */
#include "receiver_simulator/noisy_signal.h"

#include <algorithm>
#include <cmath>

#include "driver/core/pulse_reader.h"

namespace pc {

using namespace std::chrono;

std::vector<SentByte> NoisySignal::Second(sys_seconds second) {
    std::vector<SentByte> bytes;
    const auto mark = MarkByte(signal_, second);
    // Uniform() stays below 1, so a drop of 1 loses every mark and a drop of 0 none.
    if (mark && Uniform() >= disturbance_.drop) {
        const auto jitter = disturbance_.jitter.count();
        const auto shift = static_cast<long long>(std::lround((2 * Uniform() - 1) * jitter));
        bytes.push_back({second + milliseconds(shift), *mark});
    }
    // A noise of 2.3 gives 2 pulses, and a third with probability 0.3.
    const double whole = std::floor(disturbance_.noise);
    const int spurious = static_cast<int>(whole) + (Uniform() < disturbance_.noise - whole ? 1 : 0);
    for (int i = 0; i < spurious; ++i) {
        const auto at = second + milliseconds(static_cast<long long>(Uniform() * 1000));
        const double kind = Uniform();
        const auto byte = kind < 1.0 / 3   ? driver::kShortMarkByte
                          : kind < 2.0 / 3 ? driver::kLongMarkByte
                                           : static_cast<std::uint8_t>(Uniform() * 256);
        bytes.push_back({at, byte});
    }
    std::sort(bytes.begin(), bytes.end(),
              [](const SentByte& a, const SentByte& b) { return a.at < b.at; });
    return bytes;
}

}  // namespace pc
