#pragma once
// The console's Keyboard on the terminal: what the terminal sends, as BIOS
// key words, in the order typed.

#include <cstdint>
#include <deque>
#include <functional>

#include "console/console.h"

namespace console::terminal {

class Input final : public Keyboard {
  public:
    // `on_resize` runs when the terminal changed its size, `on_hangup` when
    // it has gone.
    Input(int fd, std::function<void()> on_resize, std::function<void()> on_hangup);

    std::uint16_t WaitKey() override;
    bool KeyWaiting() override;
    void Delay(int milliseconds) override;

  private:
    void Read(bool block);

    int fd_;
    std::function<void()> on_resize_, on_hangup_;
    std::deque<std::uint16_t> pending_;
};

}  // namespace console::terminal
