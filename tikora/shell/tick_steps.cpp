/*
 * Converts between elapsed milliseconds and step numbers with integer division, which rounds
 * properly only for non-negative times.
 */
#include "shell/tick_steps.h"

#include <algorithm>

namespace tikora {

std::int64_t StepAt(std::int64_t since_start) {
    return (since_start + kStepMillis / 2) / kStepMillis;
}

std::int64_t DelayToStep(std::int64_t since_start, std::int64_t last_step, std::int64_t due_in) {
    const std::int64_t due = since_start + std::max<std::int64_t>(due_in, 0);
    // Rounds up: 951 ms after 100 is 1051, step 22, delay 1000.
    const std::int64_t step = std::max(last_step + 1, (due + kStepMillis - 1) / kStepMillis);
    return std::max<std::int64_t>(step * kStepMillis - since_start, 0);
}

}  // namespace tikora
