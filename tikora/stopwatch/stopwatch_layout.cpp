#include "stopwatch/stopwatch_layout.h"

namespace stopwatch {

StopwatchLayout ComputeLayout(std::uint16_t width, std::uint16_t height) {
    // Steps of a tenth of the width, counted back from the right edge.
    static constexpr std::array<int, kPosCount> kStepsFromRight = {4, 7, 2, 3, 5, 6, 8, 9};
    StopwatchLayout layout;
    layout.TextRow = static_cast<std::uint16_t>(height / 2);
    layout.FontHeight = height / 3;
    layout.FontWidth = width / 12;
    const int tenth = width / 10;
    const auto row = static_cast<std::int16_t>(height - height / 2);
    for (int cell = 0; cell < kPosCount; ++cell) {
        layout.Cells[cell] = {static_cast<std::int16_t>(width - kStepsFromRight[cell] * tenth),
                              row};
    }
    return layout;
}

}  // namespace stopwatch
