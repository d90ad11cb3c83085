#pragma once
// The demo's status row on the bottom row, scrolled one step per "r" as the
// installer's status line scrolls; the terminal test follows it step by step.
// Colours change along the text so that every moved cell carries its own.

#include <array>
#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"

namespace terminal_demo {

inline constexpr int kStatusRow = console::kRows;

inline constexpr std::string_view StatusText() {
    using namespace console::literals;
    return u8"Prüfe Laufwerk A: ░▒▓ Bitte legen Sie die Diskette mit dem Treiber ein, "
           u8"dann weiter mit ↑↓ - äöüß ÄÖÜ ═║╔╗ 0123456789 "_cp437;
}

inline constexpr console::Cell StatusCell(std::size_t index) {
    constexpr std::uint8_t kAttrs[] = {0x1E, 0x1E, 0x1E, 0x4F, 0x1E, 0x9E, 0x70, 0x1E, 0x2A};
    const std::string_view text = StatusText();
    return {static_cast<std::uint8_t>(text[index % text.size()]),
            kAttrs[index % text.size() % std::size(kAttrs)]};
}

// After `step` steps: a blank, 78 cells of the text from `step` on, a blank.
inline std::array<console::Cell, console::kColumns> StatusRow(std::size_t step) {
    std::array<console::Cell, console::kColumns> row;
    row.fill(console::Cell{' ', 0x1E});
    for (int column = 1; column < console::kColumns - 1; ++column)
        row[column] = StatusCell(step + static_cast<std::size_t>(column) - 1);
    return row;
}

}  // namespace terminal_demo
