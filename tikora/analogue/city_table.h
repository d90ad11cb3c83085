#pragma once
// The sixteen world cities of the world-time dialog, in the list box's
// sorted order, so a list position is also an index into this table.

#include <array>
#include <cstdint>
#include <string_view>

namespace analogue {

struct City {
    std::string_view Name;
    // Hours added to the system hour, 0-23; 23 means one hour back.
    std::int16_t Offset;
};

inline constexpr std::array<City, 16> kCities{{
    {"Amsterdam", 0},
    {"Berlin", 0},
    {"Dakar", 23},
    {"Hawaii", 13},
    {"Hongkong", 7},
    {"Istanbul", 1},
    {"Johannesburg", 1},
    {"Lissabon", 23},
    {"Los Angeles", 15},
    {"Moskau", 2},
    {"New York", 18},
    {"Paris", 0},
    {"Rio de Janeiro", 20},
    {"Rom", 0},
    {"Sydney", 9},
    {"Tokio", 8},
}};

}  // namespace analogue
