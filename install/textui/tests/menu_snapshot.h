#pragma once
// A fake PC whose keyboard keeps the screen and console state as they were
// each time an element waited for a key, so a test can look inside a modal
// element while it runs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/fake/fake.h"

namespace textui::check {

struct waited {
    console::Grid screen;
    console::ConsoleState state;
};

class snapshot_keyboard final : public console::Keyboard {
  public:
    std::uint16_t WaitKey() override {
        if (console_ != nullptr) seen.push_back({console_->Screen(), console_->GetTextInfo()});
        if (on_wait) on_wait(seen.size());
        return keys.WaitKey();
    }
    bool KeyWaiting() override { return keys.KeyWaiting(); }
    void Delay(int milliseconds) override { keys.Delay(milliseconds); }

    void watch(const console::Console& console) { console_ = &console; }

    console::fake::Keyboard keys;
    std::vector<waited> seen;
    // Called at every wait with the number of waits so far, for a test that
    // changes the world while the user looks at the screen.
    std::function<void(std::size_t)> on_wait;

  private:
    const console::Console* console_ = nullptr;
};

class snapshot_pc {
  public:
    explicit snapshot_pc(const console::Grid& initial = {}, std::uint8_t normattr = 0x07)
        : console(display, keyboard, process, initial, normattr), use_(console) {
        keyboard.watch(console);
    }

    void push(std::initializer_list<std::uint16_t> keys) {
        for (std::uint16_t key : keys) keyboard.keys.Push(key);
    }

    console::fake::Display display;
    snapshot_keyboard keyboard;
    console::fake::Process process;
    console::Console console;

  private:
    console::UseConsole use_;
};

// Columns from..to of a row as UTF-8 glyphs.
inline std::string glyphs(const console::Grid& grid, int row, int from, int to) {
    std::string out;
    for (int column = from; column <= to; ++column)
        console::cp437::AppendUtf8(out, console::cp437::Glyph(grid[row - 1][column - 1].ch));
    return out;
}

}  // namespace textui::check
