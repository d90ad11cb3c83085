// Bytes the terminal presenter sends for a change: one cell, one row, and a
// status-row scrolling step (cells moved one column left, one new one)
// against a row whose every cell is new. The terminal is a pseudo-terminal
// whose other end is drained and counted after each presentation; its type
// is xterm-256color, or BENCH_TERM (tmux-256color shows the fallback where
// the terminal cannot erase in colour, so the cells are sent again).

#include <benchmark/benchmark.h>

#include <string>

#include "pty_terminal.h"

namespace {

struct Pty : bench::PtyTerminal {
    Pty() {
        console().Present();
        Drain();
    }
};

Pty& Terminal() {
    static Pty pty;
    return pty;
}

// Runs `change` then a presentation per iteration; reports bytes sent.
template <typename Change>
void Measure(benchmark::State& state, Change change) {
    Pty& pty = Terminal();
    console::Console& con = pty.console();
    con.Window(1, 1, console::kColumns, console::kRows);
    con.TextAttr(0x1E);
    con.ClrScr();
    con.Present();
    pty.Drain();
    long bytes = 0, step = 0;
    for (auto _ : state) {
        change(con, step++);
        con.Present();
        bytes += pty.Drain();
    }
    state.counters["bytes_per_present"] =
        benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(step));
}

const std::string kText =
    " Bitte legen Sie die Diskette mit dem Treiber in Laufwerk A: ein und druecken "
    "Sie eine Taste, um die Installation fortzusetzen. ";

// The status row scrolls in the column before the last.
constexpr int kStatusRow = console::kRows;
constexpr int kLastColumn = console::kColumns - 1;

char Letter(long step, int column) {
    return kText[static_cast<std::size_t>(step + column) % kText.size()];
}

void BM_OneCell(benchmark::State& state) {
    Measure(state, [](console::Console& con, long step) {
        con.GotoXY(40, 12);
        con.PutCh(step % 2 ? 'x' : 'o');
    });
}

void BM_OneRow(benchmark::State& state) {
    Measure(state, [](console::Console& con, long step) {
        con.GotoXY(1, 12);
        for (int column = 1; column <= console::kColumns; ++column) con.PutCh(step % 2 ? 'x' : 'o');
    });
}

void BM_ScrollStep(benchmark::State& state) {
    Measure(state, [](console::Console& con, long step) {
        con.MoveText(3, kStatusRow, kLastColumn, kStatusRow, 2, kStatusRow);
        con.GotoXY(kLastColumn, kStatusRow);
        con.PutCh(static_cast<std::uint8_t>(Letter(step, kLastColumn - 1)));
    });
}

void BM_RowAllNew(benchmark::State& state) {
    Measure(state, [](console::Console& con, long step) {
        con.GotoXY(2, kStatusRow);
        for (int column = 0; column < kLastColumn - 1; ++column)
            con.PutCh(static_cast<std::uint8_t>(Letter(step * 7, column)));
    });
}

BENCHMARK(BM_OneCell);
BENCHMARK(BM_OneRow);
BENCHMARK(BM_ScrollStep);
BENCHMARK(BM_RowAllNew);

}  // namespace
