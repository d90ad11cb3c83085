#pragma once
// The layer below the clocks (tikora_clockbase): every clock module links it,
// never tikora_shell, which links the clocks.
// The base of every clock window: window class "NoIconWindow" (black
// background, no class icon, so a minimised clock paints its own small form)
// and the operation Tick through which the frame drives it every 50 ms.

#include <cstdint>

#include "framework/window.h"

namespace tikora {

class TNoIconWindow : public fw::Window {
  public:
    TNoIconWindow(fw::Window* parent, const char* title);

    const char* GetClassName() const override;
    void GetWindowClass(fw::WindowClass& wc) const override;

    // Called by the frame every 50 ms; does nothing here.
    virtual void Tick();

    // How many milliseconds after the time now read the window may next show
    // something new, so that the frame need not tick it before: the frame
    // ticks it in the first of its 50 ms steps from then on. kNextStep (the
    // default): the next step; kNoChange: not until an event (a click, a
    // dialog's result, a size change) changes the answer.
    static constexpr std::int32_t kNextStep = 0;
    static constexpr std::int32_t kNoChange = -1;
    virtual std::int32_t MillisToNextChange();
};

// The time of day as DOS function 2Ch gives it.
void ReadTime(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
              std::uint16_t& hundredths);

// How far the program's clock is into its current second, 0-999 ms.
std::int32_t MillisIntoSecond();

// Timer id 0 every 50 ms on `window`; while no timer is free, the Retry/Cancel
// box "kein Zeitgeber verfügbar". Cancel posts the quit message.
void StartTimer(fw::Window& window);

// Waits for the next second of the system clock and sets it with hundredths 0.
// The wait sleeps until the clock can have moved on, never spins.
void AlignSystemSecond();

// How AlignSystemSecond waits `ms` milliseconds; tests put in one that
// moves a scripted clock. Returns the previous one; null restores sleeping.
using WaitFunction = void (*)(int ms);
WaitFunction SetWaitFunction(WaitFunction wait);

}  // namespace tikora
