// Bytes the terminal receives per scrolling step of a long status text
// (cells moved one column, one new character) against rewriting the whole
// status row for each step. The terminal is a pseudo-terminal whose other
// end is drained and counted. Each scrolling step waits its 400 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "pty_terminal.h"
#include "textui/cursor.h"
#include "textui/layout.h"
#include "textui/screen.h"

namespace {

constexpr int kSteps = 4;

const std::string kText =
    " Bitte legen Sie die Diskette mit dem Treiber in Laufwerk A: ein und druecken Sie "
    "eine Taste.";

struct Terminal {
    bench::PtyTerminal pty;
    std::unique_ptr<console::UseConsole> use;

    Terminal() {
        use = std::make_unique<console::UseConsole>(pty.console());
        textui::set_cursor(textui::cursor_normal);
        textui::set_cursor(textui::cursor_hidden);
        Present();
    }
    // Presents and gives the bytes the terminal received since the last call.
    long Present() {
        pty.console().Present();
        return pty.Drain();
    }
};

Terminal& terminal() {
    static Terminal t;
    return t;
}

// The baseline: the same steps, key tests and cursor showing between them,
// but every cell of the row new at each step (a shifted text would give the
// presenter the same grid as a scroll step, and so the same bytes).
void rewrite_status(const std::string& text) {
    console::Console& con = console::Active();
    const console::ConsoleState caller = con.GetTextInfo();
    textui::show_status(text.substr(0, textui::status_width));
    for (std::size_t k = 1; k + textui::status_width <= text.size() && !con.KeyWaiting(); ++k) {
        con.Window(caller.winleft, caller.wintop, caller.winright, caller.winbottom);
        con.GotoXY(caller.curx, caller.cury);
        textui::set_cursor(textui::cursor_remembered);
        con.Present();
        textui::set_cursor(textui::cursor_hidden);
        con.Window(1, textui::status_row, console::kColumns, textui::status_row);
        con.TextAttr(textui::title_attribute);
        con.GotoXY(2, 1);
        con.CPuts(std::string(textui::status_width, static_cast<char>('A' + k % 26)));
    }
    con.Window(caller.winleft, caller.wintop, caller.winright, caller.winbottom);
    con.TextAttr(caller.attribute);
    con.GotoXY(caller.curx, caller.cury);
}

// Bytes of showing a text that takes kSteps steps, less those of its first
// status_width characters alone, per step.
template <typename Show>
void Measure(benchmark::State& state, Show show) {
    Terminal& t = terminal();
    const std::string text = kText.substr(0, textui::status_width + kSteps);
    long bytes = 0, steps = 0;
    for (auto _ : state) {
        textui::show_status("");
        t.Present();
        textui::show_status(text.substr(0, textui::status_width));
        const long still = t.Present();
        textui::show_status("");
        t.Present();
        show(text);
        bytes += t.Present() - still;
        steps += kSteps;
    }
    state.counters["bytes_per_step"] =
        benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(steps));
}

void BM_StatusScrollStep(benchmark::State& state) {
    Measure(state, [](const std::string& text) { textui::show_status(text); });
}

void BM_StatusFullRowRewrite(benchmark::State& state) {
    Measure(state, rewrite_status);
}

BENCHMARK(BM_StatusScrollStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_StatusFullRowRewrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
