#pragma once
// The answers of the individual installation, and the questions that get them.

#include <cstdint>

namespace flow {

// A field that is not asked keeps its default. The standard installation
// uses none of them.
struct driver_options {
    bool check_continuously = true;
    std::int16_t interval_seconds = 300;  // 3 to 999
    bool plausibility_check = false;
    bool only_with_reception = false;
    bool update_date = false;
    bool shift_time = false;
    std::int16_t shift_hours = 0;  // -23 to 23

    friend bool operator==(const driver_options&, const driver_options&) = default;
};

// Asks the questions of the individual installation, one box each, in their
// fixed order; the interval and plausibility questions only for a
// continuous check, the hours only for a shift.
driver_options ask_driver_options();

}  // namespace flow
