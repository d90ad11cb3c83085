#pragma once
// Where a stopwatch puts its characters for a given client size, and how
// large it asks its digit font to be. No window, no drawing.

#include <array>
#include <cstdint>

namespace stopwatch {

// Character cells in the window's order of positions.
enum Cell : int {
    kPosColonMinSec,
    kPosColonHourMin,
    kPosSecondUnits,
    kPosSecondTens,
    kPosMinuteUnits,
    kPosMinuteTens,
    kPosHourUnits,
    kPosHourTens,
    kPosCount
};

struct CellPos {
    std::int16_t X = 0;
    std::int16_t Y = 0;
    friend bool operator==(const CellPos&, const CellPos&) = default;
};

struct StopwatchLayout {
    std::uint16_t TextRow = 0;
    std::array<CellPos, kPosCount> Cells{};
    int FontHeight = 0;  // client height div 3; 0 lets the font mapper choose
    int FontWidth = 0;   // client width div 12
};

StopwatchLayout ComputeLayout(std::uint16_t width, std::uint16_t height);

}  // namespace stopwatch
