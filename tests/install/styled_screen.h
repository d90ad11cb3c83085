#pragma once
// A tmux pane's screen read back cell by cell with its colours (capture-pane
// -e -N), as the installer's cells: the glyph and the DOS attribute the
// colours stand for. Expected screens are written the same way, so a test
// compares every cell it fixes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"

namespace styled {

using console::kColumns;
using console::kRows;

struct Cell {
    std::string glyph = " ";  // one UTF-8 character
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};
using Screen = std::array<std::array<Cell, kColumns>, kRows>;

// The UTF-8 characters of a text, one per cell.
inline std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// to the PC's (black, blue, green, cyan, red, magenta, brown, light grey).
inline int PcColour(int ansi) {
    constexpr int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return map[ansi & 7];
}

// Rows of `capture-pane -p -e -N`: SGR sequences set the colours of the
// characters after them.
inline Screen Parse(const std::vector<std::string>& rows) {
    Screen screen;
    int fg = 7, bg = 0;
    bool blink = false;
    for (int r = 0; r < kRows && r < static_cast<int>(rows.size()); ++r) {
        const std::string& line = rows[r];
        int column = 0;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
                const std::size_t end = line.find('m', i);
                if (end == std::string::npos) break;
                std::vector<int> params;
                std::string number;
                for (std::size_t k = i + 2; k <= end; ++k) {
                    if (line[k] == ';' || line[k] == 'm') {
                        params.push_back(number.empty() ? 0 : std::stoi(number));
                        number.clear();
                    } else {
                        number += line[k];
                    }
                }
                for (std::size_t k = 0; k < params.size(); ++k) {
                    const int p = params[k];
                    if (p == 0)
                        fg = 7, bg = 0, blink = false;
                    else if (p == 5)
                        blink = true;
                    else if (p == 25)
                        blink = false;
                    else if (p >= 30 && p <= 37)
                        fg = PcColour(p - 30);
                    else if (p == 39)
                        fg = 7;
                    else if (p >= 40 && p <= 47)
                        bg = PcColour(p - 40);
                    else if (p == 49)
                        bg = 0;
                    else if (p >= 90 && p <= 97)
                        fg = PcColour(p - 90) + 8;
                    else if (p >= 100 && p <= 107)
                        bg = PcColour(p - 100);
                    else if ((p == 38 || p == 48) && k + 2 < params.size() && params[k + 1] == 5) {
                        const int n = params[k + 2];
                        const int colour = n < 8 ? PcColour(n) : n < 16 ? PcColour(n - 8) + 8 : 7;
                        if (p == 38)
                            fg = colour;
                        else
                            bg = colour & 7;
                        k += 2;
                    }
                }
                i = end + 1;
                continue;
            }
            const auto lead = static_cast<unsigned char>(line[i]);
            const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            if (column < kColumns)
                screen[r][column] =
                    Cell{line.substr(i, n),
                         static_cast<std::uint8_t>((blink ? 0x80 : 0) | bg << 4 | fg)};
            ++column;
            i += n;
        }
    }
    return screen;
}

// What a test expects: only the cells it sets are compared.
class Expected {
  public:
    // `text` from column `column` of `row` (screen coordinates from 1).
    Expected& Text(int row, int column, const std::string& text, std::uint8_t attr) {
        for (const std::string& glyph : Characters(text)) Set(row, column++, Cell{glyph, attr});
        return *this;
    }
    Expected& Fill(int row, int from, int to, const std::string& glyph, std::uint8_t attr) {
        for (int column = from; column <= to; ++column) Set(row, column, Cell{glyph, attr});
        return *this;
    }
    // Title row, the shaded work area.
    Expected& Frame() {
        Fill(1, 1, kColumns, " ", 0x1E);
        Text(1, 23, " Installation tempolino für DCF77", 0x1E);
        for (int row = 2; row < kRows; ++row) Fill(row, 1, kColumns, "░", 0x38);
        return *this;
    }
    // A framed box with a blank interior.
    Expected& Box(int left, int top, int right, int bottom, std::uint8_t frame,
                  std::uint8_t interior) {
        Fill(top, left + 1, right - 1, "═", frame);
        Fill(bottom, left + 1, right - 1, "═", frame);
        Text(top, left, "╔", frame).Text(top, right, "╗", frame);
        Text(bottom, left, "╚", frame).Text(bottom, right, "╝", frame);
        for (int row = top + 1; row < bottom; ++row) {
            Text(row, left, "║", frame).Text(row, right, "║", frame);
            Fill(row, left + 1, right - 1, " ", interior);
        }
        return *this;
    }
    // Cells whose content the test does not fix (a running clock).
    Expected& Skip(int row, int from, int to) {
        for (int column = from; column <= to; ++column)
            if (row >= 1 && row <= kRows && column >= 1 && column <= kColumns)
                cells_[row - 1][column - 1].reset();
        return *this;
    }
    Expected& Status(const std::string& text) {
        Fill(kRows, 1, kColumns, " ", 0x1E);
        return Text(kRows, 1, " " + text, 0x1E);
    }

    // Every cell set here as on `screen`; each mismatch names its cell.
    void Check(const Screen& screen, const std::string& moment) const {
        int wrong = 0;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                if (cells_[r][c] && !(*cells_[r][c] == screen[r][c]) && ++wrong <= 10)
                    ADD_FAILURE() << moment << ": column " << c + 1 << ", row " << r + 1 << " is \""
                                  << screen[r][c].glyph << "\" in " << std::hex
                                  << int(screen[r][c].attr) << ", not \"" << cells_[r][c]->glyph
                                  << "\" in " << int(cells_[r][c]->attr);
    }

  private:
    void Set(int row, int column, const Cell& cell) {
        if (row >= 1 && row <= kRows && column >= 1 && column <= kColumns)
            cells_[row - 1][column - 1] = cell;
    }
    std::array<std::array<std::optional<Cell>, kColumns>, kRows> cells_;
};

}  // namespace styled
