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
        {100, 2, 0, 50},      // due now: the next step, never the one just ticked
        {101, 2, 0, 49},      // a timer a millisecond late
        {130, 2, 0, 20},      // a click between two steps
        {100, 2, 950, 950},   // a second boundary that falls on a step
        {100, 2, 951, 1000},  // just after a step: the step after it
        {98, 2, 10, 52},      // a timer 2 ms early: its step is taken
        {130, 0, 0, 20},      // steps passed without ticks
        {130, 2, -5, 20},     // an answer already due
    };
    for (const Case& c : cases)
        EXPECT_EQ(DelayToStep(c.since_start, c.last_step, c.due_in), c.delay)
            << "at " << c.since_start << " after step " << c.last_step << ", due in " << c.due_in;
}

}  // namespace
