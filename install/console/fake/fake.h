#pragma once
// The console without a terminal, for tests: a Display that keeps what was
// presented, a scripted Keyboard on a virtual clock, and a Process that
// records standard output.
//
// Use:
//   console::fake::Machine pc;             // 80 x 25 blanks in 0x07, active
//   pc.keyboard.Push(console::key::Enter);  // at once
//   pc.keyboard.Push('j', 800);             // becomes waiting after 800 ms
//   run_the_element();                      // draws on console::Active()
//   EXPECT_EQ(pc.Row(13), " Verbindung ...");
//   EXPECT_EQ(pc.waits.at(0).screen, ...);  // what the user saw at a wait
//
// Delay does not sleep: it advances the keyboard's clock (Elapsed()), and
// WaitForKey advances it to the next key's time or by its whole wait. A
// WaitKey with no key scripted is a broken test: it says so on stderr and
// aborts (pc.display.last holds the screen it waited on). Exit writes the
// screen's rows (UTF-8, trailing blanks cut), a line "--- stdout ---" and
// the recorded standard output to stderr, then ends the process with the
// code, so a death test can match both:
//   EXPECT_EXIT(fatal_error(msg), ::testing::ExitedWithCode(3),
//               "FEHLER\\.\\.\\.(.|\n)*--- stdout ---\n...the message");

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace console::fake {

// The screen's text rows as UTF-8, trailing blanks cut, one per line.
std::string ScreenText(const Grid& grid);

class Display final : public console::Display {
  public:
    void Present(const Grid& grid, const CursorView& cursor) override;
    void Bell() override {
        ++bells;
        at_bells.push_back(last);
    }
    // Nothing to hand over; recorded so that a test sees the program's run.
    void Suspend() override;
    void Resume() override;

    int presentations = 0;
    int bells = 0;
    std::vector<Grid> at_bells;  // what was presented when each bell rang
    int suspensions = 0;         // Suspend calls so far
    bool suspended = false;      // between Suspend and Resume
    Grid last{};                 // the grid as last presented
    CursorView cursor{};
    // With keep_history, every presented grid in order (for steps such as a
    // scrolling status row, where each wait presents one state).
    bool keep_history = false;
    std::vector<Grid> history;
};

class Keyboard final : public console::Keyboard {
  public:
    // Scripts a key that is waiting from `at_ms` on the virtual clock.
    void Push(std::uint16_t key, long at_ms = 0);
    // Scripts keys that are all waiting at once.
    void Push(std::initializer_list<std::uint16_t> keys);
    std::uint16_t WaitKey() override;
    bool KeyWaiting() override;
    void Delay(int milliseconds) override;
    // On the virtual clock: up to the next scripted key if it comes in time.
    bool WaitForKey(int milliseconds) override;
    std::size_t KeysTyped() override;

    long Elapsed() const { return now_; }  // total waiting, in ms
    std::size_t Left() const { return keys_.size(); }

    // Called at every WaitKey before the key is taken.
    std::function<void()> before_wait;

  private:
    struct Scripted {
        std::uint16_t key;
        long at;
    };
    std::deque<Scripted> keys_;
    long now_ = 0;
};

class Process final : public console::Process {
  public:
    bool StdoutIsScreen() override { return stdout_is_screen; }
    void WriteStdout(std::string_view bytes) override { out.append(bytes); }
    [[noreturn]] void Exit(int code, const Grid& last) override;

    bool stdout_is_screen = false;  // true: output lands on the grid instead
    std::string out;                // CP 437 bytes
};

// What the screen and the console state were when an element waited for
// a key, so that a test can look inside a modal element while it runs.
struct Waited {
    Grid screen;
    ConsoleState state;
};

// All three, a console over them, and that console made the active one.
class Machine {
  public:
    explicit Machine(const Grid& initial = {}, std::uint8_t normattr = 0x07);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Row `row` (1-25) of the screen as UTF-8, trailing blanks cut.
    std::string Row(int row) const;
    // Characters of `row`, columns from..to, as UTF-8 (nothing cut).
    std::string Text(int row, int from, int to) const;
    const Cell& At(int column, int row) const { return console.Screen()[row - 1][column - 1]; }

    Display display;
    Keyboard keyboard;
    Process process;
    console::Console console;
    // Every wait for a key so far, in order.
    std::vector<Waited> waits;
    // Called at every wait with the number of waits so far, for a test that
    // changes the world while the user looks at the screen.
    std::function<void(std::size_t)> on_wait;

  private:
    UseConsole use_;
};

}  // namespace console::fake
