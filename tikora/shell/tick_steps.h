#pragma once
// The frame's 50 ms steps, counted from the moment its timer started: the
// frame ticks its children only at these moments, and only when one of them
// can show something new, so every change appears in the same step as it
// would with a tick at every step.

#include <cstdint>

namespace tikora {

inline constexpr std::int64_t kStepMillis = 50;

// The step that a moment `since_start` ms after the start belongs to: the
// nearest one, since a timer may come a little early or late.
std::int64_t StepAt(std::int64_t since_start);

// Milliseconds from `since_start` to the first step after `last_step` that
// lies at least `due_in` ms ahead.
std::int64_t DelayToStep(std::int64_t since_start, std::int64_t last_step, std::int64_t due_in);

}  // namespace tikora
