#pragma once
// The console's Keyboard on the terminal: the bytes the terminal sends,
// read by us and decoded into BIOS key words in the order typed. Waits
// block in poll on the terminal (and on the resize signal), never spin.

#include <cstdint>
#include <functional>

#include "console/console.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/resize_signal.h"

namespace console::terminal {

class Input final : public Keyboard {
  public:
    // `on_resize` runs when the terminal changed its size (also in the
    // middle of a wait), `on_hangup` when the terminal has gone.
    Input(int fd, KeyDecoder decoder, std::function<void()> on_resize,
          std::function<void()> on_hangup);

    std::uint16_t WaitKey() override;
    bool KeyWaiting() override;
    void Delay(int milliseconds) override;
    bool WaitForKey(int milliseconds) override;
    std::size_t KeysTyped() override;

    // While held, keys are kept in order but none is waiting (the terminal
    // is too small to show what they would answer).
    void Hold(bool held) { held_ = held; }

    // How long a lone Esc waits for the rest of a sequence.
    static constexpr int kEscapeDelayMs = 25;

  private:
    // Waits up to `milliseconds` (-1: without end) for bytes or a resize and
    // takes what came.
    void Pump(int milliseconds);
    void ReadTerminal();
    bool Ready() const { return !held_ && waiting_.has_value(); }
    void Fill();

    int fd_;
    KeyDecoder decoder_;
    ResizeSignal resize_;
    std::function<void()> on_resize_, on_hangup_;
    std::optional<std::uint16_t> waiting_;  // the next key, taken from the decoder
    bool held_ = false;
};

}  // namespace console::terminal
