/*
 * Draws a clock face and moves its hands by overpainting instead of repainting. WMSize keeps the
 * geometry that the dial and the hands share. Paint puts down the dots alone, so after a repaint
 * the hands come back with the next Tick that finds a new second. Tick turns the time and
 * HourOffset into angles, and each hand's previous angle is kept so that it can be erased where it
 * stands.
 */
#include "analogue/analog_clock.h"

#include "analogue/clock_geometry.h"
#include "analogue/world_time_dialog.h"
#include "framework/application.h"

namespace analogue {
namespace {

constexpr fw::COLORREF kBlack = fw::RGB(0, 0, 0);
constexpr fw::COLORREF kSecondColour = fw::RGB(255, 0, 0);
constexpr fw::COLORREF kMinuteColour = fw::RGB(127, 255, 255);
constexpr fw::COLORREF kHourColour = fw::RGB(0, 127, 127);
constexpr fw::COLORREF kHourDotColour = fw::RGB(0, 0, 255);
constexpr fw::COLORREF kMinuteDotColour = fw::RGB(0, 255, 255);

// A zero-length line: with a wide pen, a round dot of the pen's width.
template <std::size_t N>
void DrawDots(fw::HDC dc, int width, fw::COLORREF colour, const std::array<Point, N>& dots) {
    fw::HPEN pen = fw::CreatePen(fw::PS_SOLID, width, colour);
    fw::HPEN old = fw::SelectObject(dc, pen);
    for (const Point& p : dots) {
        fw::MoveTo(dc, p.X, p.Y);
        fw::LineTo(dc, p.X, p.Y);
    }
    // The old pen goes back first, because a pen still selected into a dc must not be deleted.
    fw::SelectObject(dc, old);
    fw::DeleteObject(pen);
}

}  // namespace

TAnalogClock::TAnalogClock(fw::Window* parent, const char* title)
    : tikora::TNoIconWindow(parent, title) {
    Attr.Width = 200;
    Attr.Height = 200;
}

TAnalogClock::~TAnalogClock() = default;

void TAnalogClock::SetupWindow() {
    tikora::TNoIconWindow::SetupWindow();
}

void TAnalogClock::WMSize(fw::Msg& msg) {
    tikora::TNoIconWindow::WMSize(msg);
    const ClockGeometry g = ComputeGeometry(fw::LoWord(msg.LParam), fw::HiWord(msg.LParam));
    ClientWidth = g.ClientWidth;
    ClientHeight = g.ClientHeight;
    CenterX = g.CenterX;
    CenterY = g.CenterY;
    SecondLength = g.SecondLength;
    MinuteLength = g.MinuteLength;
    HourLength = g.HourLength;
}

void TAnalogClock::Paint(fw::HDC dc, fw::PAINTSTRUCT&) {
    DrawDial(dc);
}

void TAnalogClock::Tick() {
    tikora::TNoIconWindow::Tick();
    std::uint16_t hour, minute, second, hundredths;
    tikora::ReadTime(hour, minute, second, hundredths);
    const HandAngles a = ComputeHandAngles(hour, minute, second, HourOffset);
    HourAngle = a.Hour;
    MinuteAngle = a.Minute;
    SecondAngle = a.Second;
    // The previous angle starts at 0, which is second 15 (6 * 15 - 90), so a clock opened then
    // shows no hands until second 16.
    if (SecondAngle == PrevSecondAngle) return;

    fw::HDC dc = GetDC();
    // Erasing reads PrevSecondAngle, so that is updated only after both calls.
    DrawSecondHand(dc, false);
    DrawSecondHand(dc, true);
    PrevSecondAngle = SecondAngle;
    // Erasing the second hand may have cut through the others: redraw them always.
    if (MinuteAngle != PrevMinuteAngle) {
        DrawMinuteHand(dc, false);
        PrevMinuteAngle = MinuteAngle;
    }
    DrawMinuteHand(dc, true);
    // The hour angle steps one degree every two minutes; between steps the hand is only drawn over
    // itself.
    if (HourAngle != PrevHourAngle) {
        DrawHourHand(dc, false);
        PrevHourAngle = HourAngle;
    }
    DrawHourHand(dc, true);
    ReleaseDC(dc);
}

void TAnalogClock::DrawHand(fw::HDC dc, bool draw, int width, fw::COLORREF colour, int length,
                            std::int16_t angle, std::int16_t prevAngle) {
    fw::HPEN pen = fw::CreatePen(fw::PS_SOLID, width, draw ? colour : kBlack);
    fw::HPEN old = fw::SelectObject(dc, pen);
    const Point tip = PolarPoint(CenterX, CenterY, length, draw ? angle : prevAngle);
    fw::MoveTo(dc, CenterX, CenterY);
    fw::LineTo(dc, tip.X, tip.Y);
    fw::SelectObject(dc, old);
    fw::DeleteObject(pen);
}

void TAnalogClock::DrawSecondHand(fw::HDC dc, bool draw) {
    DrawHand(dc, draw, 1, kSecondColour, SecondLength, SecondAngle, PrevSecondAngle);
}

void TAnalogClock::DrawMinuteHand(fw::HDC dc, bool draw) {
    DrawHand(dc, draw, 2, kMinuteColour, MinuteLength, MinuteAngle, PrevMinuteAngle);
}

void TAnalogClock::DrawHourHand(fw::HDC dc, bool draw) {
    DrawHand(dc, draw, 3, kHourColour, HourLength, HourAngle, PrevHourAngle);
}

void TAnalogClock::DrawDial(fw::HDC dc) {
    // DialPoint reads just these three fields; the others may stay 0.
    ClockGeometry g;
    g.CenterX = CenterX;
    g.CenterY = CenterY;
    g.SecondLength = SecondLength;
    DrawDots(dc, 6, kHourDotColour, HourDots(g));
    // The minute dots come second: every fifth one falls on an hour dot and leaves a small cyan
    // centre in the blue.
    DrawDots(dc, 2, kMinuteDotColour, MinuteDots(g));
}

void TAnalogClock::WMLButtonDown(fw::Msg&) {
    // Wipes the hands as well, until the second changes.
    InvalidateRect(true);
}

void TAnalogClock::WMRButtonDown(fw::Msg&) {
    char name[kCityNameSize] = {};
    std::int16_t offset = HourOffset;
    fw::Application* app = fw::Application::Current();
    // name and offset are copied to the clock on IDOK alone, so after any other result the title
    // and hours stay as they were.
    if (app != nullptr &&
        app->ExecDialog(new TWorldTimeDialog(this, "WELTZEIT", name, &offset)) == fw::IDOK) {
        SetCaption(name);
        HourOffset = offset;
    }
    // Done whatever the result; a new offset shows with the next second.
    InvalidateRect(true);
}

}  // namespace analogue
