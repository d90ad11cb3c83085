/*
 * Supplies the class that clock windows inherit, along with helpers that read the time, start a 50
 * ms timer and line up the system second. AlignSystemSecond reads through ReadTime and waits
 * through a function pointer held here, which SetWaitFunction swaps for all later calls.
 */
#include "clockbase/no_icon_window.h"

#include <chrono>
#include <thread>

#include "framework/application.h"
#include "framework/message_box.h"
#include "framework/time_of_day.h"

namespace tikora {
namespace {

void SleepMillis(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

WaitFunction wait_function = &SleepMillis;

}  // namespace

TNoIconWindow::TNoIconWindow(fw::Window* parent, const char* title) : fw::Window(parent, title) {
    if (parent != nullptr) Attr.Style |= fw::WS_CLIPSIBLINGS;
}

const char* TNoIconWindow::GetClassName() const {
    return "NoIconWindow";
}

void TNoIconWindow::GetWindowClass(fw::WindowClass& wc) const {
    // The base call comes first so that it cannot overwrite the two values set below.
    fw::Window::GetWindowClass(wc);
    wc.Background = fw::RGB(0, 0, 0);
    wc.Icon.clear();
}

void TNoIconWindow::Tick() {}

std::int32_t TNoIconWindow::MillisToNextChange() {
    return kNextStep;
}

void ReadTime(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
              std::uint16_t& hundredths) {
    const fw::DosTime t = fw::GetTime();
    hour = t.Hour;
    minute = t.Minute;
    second = t.Second;
    hundredths = t.Hundredths;
}

std::int32_t MillisIntoSecond() {
    return static_cast<std::int32_t>(fw::ClockMillis() % 1000);
}

void StartTimer(fw::Window& window) {
    // Starting as Retry lets the first failed SetTimer get past the break and reach the box.
    int answer = fw::IDRETRY;
    while (!window.SetTimer(0, 50)) {
        if (answer != fw::IDRETRY) break;
        // The box belongs to whoever has the focus, not to the asking window.
        answer = fw::BWCCMessageBox(fw::GetFocus(), "kein Zeitgeber verfügbar", "GDIDemo",
                                    fw::MB_RETRYCANCEL);
    }
    if (answer == fw::IDCANCEL) fw::PostQuitMessage(0);
}

void AlignSystemSecond() {
    std::uint16_t hour, minute, second, hundredths;
    ReadTime(hour, minute, second, hundredths);
    const std::uint16_t seen = second;
    while (second == seen) {
        // Sleep until shortly before the expected change, then look again in
        // millisecond steps; the clock's resolution is a hundredth.
        const int left = (100 - hundredths) * 10;
        // From .37 there are 630 ms left: it waits 620, to .99, then 1 ms at a time. Stopping
        // short keeps a long wait from overshooting the change.
        wait_function(left > 20 ? left - 10 : 1);
        ReadTime(hour, minute, second, hundredths);
    }
    // Hour and minute come from the read that saw the change, so 23:59:59 goes on to 0:00:00.
    fw::SetTime(fw::DosTime{hour, minute, second, 0});
}

WaitFunction SetWaitFunction(WaitFunction wait) {
    const WaitFunction previous = wait_function;
    wait_function = wait != nullptr ? wait : &SleepMillis;
    return previous;
}

}  // namespace tikora
