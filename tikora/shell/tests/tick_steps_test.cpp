#include "shell/tick_steps.h"

#include <gtest/gtest.h>

namespace {

using tikora::DelayToStep;
using tikora::StepAt;

TEST(TickSteps, ATimerALittleEarlyOrLateBelongsToItsStep) {
    EXPECT_EQ(StepAt(0), 0);
    EXPECT_EQ(StepAt(98), 2);
    EXPECT_EQ(StepAt(100), 2);
    EXPECT_EQ(StepAt(103), 2);
    EXPECT_EQ(StepAt(124), 2);
    EXPECT_EQ(StepAt(125), 3);
}

TEST(TickSteps, TheTickComesAtTheFirstStepOnceTheChangeIsDue) {
    struct Case {
        std::int64_t since_start, last_step, due_in, delay;
    };
    const Case cases[] = {
        // due now: the next step, never the one just ticked
        {.since_start = 100, .last_step = 2, .due_in = 0, .delay = 50},
        // a timer a millisecond late
        {.since_start = 101, .last_step = 2, .due_in = 0, .delay = 49},
        // a click between two steps
        {.since_start = 130, .last_step = 2, .due_in = 0, .delay = 20},
        // a second boundary that falls on a step
        {.since_start = 100, .last_step = 2, .due_in = 950, .delay = 950},
        // just after a step: the step after it
        {.since_start = 100, .last_step = 2, .due_in = 951, .delay = 1000},
        // a timer 2 ms early: its step is taken
        {.since_start = 98, .last_step = 2, .due_in = 10, .delay = 52},
        // steps passed without ticks
        {.since_start = 130, .last_step = 0, .due_in = 0, .delay = 20},
        {.since_start = 130, .last_step = 2, .due_in = -5, .delay = 20},  // an answer already due
    };
    for (const Case& c : cases)
        EXPECT_EQ(DelayToStep(c.since_start, c.last_step, c.due_in), c.delay)
            << "at " << c.since_start << " after step " << c.last_step << ", due in " << c.due_in;
}

}  // namespace
