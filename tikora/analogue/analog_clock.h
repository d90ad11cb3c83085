#pragma once
// The analogue clock: an MDI child with second, minute and hour hands on a
// black face. It moves on the frame's Tick and draws only when the second
// changes; a right click picks a world city whose hour offset it shows.

#include <cstdint>

#include "clockbase/no_icon_window.h"

namespace analogue {

class TAnalogClock : public tikora::TNoIconWindow {
  public:
    TAnalogClock(fw::Window* parent, const char* title);
    ~TAnalogClock() override;

    void Tick() override;
    // The hands move only when the second changes: the next second of the
    // program's clock.
    std::int32_t MillisToNextChange() override;

    // Draw flag true: the hand at its current angle in its colour; false:
    // erased in black at the angle it was last drawn at.
    virtual void DrawSecondHand(fw::HDC dc, bool draw);
    virtual void DrawMinuteHand(fw::HDC dc, bool draw);
    virtual void DrawHourHand(fw::HDC dc, bool draw);
    // The 12 hour dots and 60 minute dots; everything that does not move.
    virtual void DrawDial(fw::HDC dc);

    // The world city's hours, which layout documents keep.
    std::int16_t GetHourOffset() const { return HourOffset; }
    void SetHourOffset(std::int16_t offset) { HourOffset = offset; }

  protected:
    void SetupWindow() override;
    void Paint(fw::HDC dc, fw::PAINTSTRUCT& ps) override;
    void WMSize(fw::Msg& msg) override;
    void WMLButtonDown(fw::Msg& msg) override;
    void WMRButtonDown(fw::Msg& msg) override;

    std::int16_t ClientWidth = 0;
    std::int16_t ClientHeight = 0;
    std::int16_t HourOffset = 0;
    std::int16_t SecondAngle = 0;
    std::int16_t MinuteAngle = 0;
    std::int16_t HourAngle = 0;
    std::int16_t PrevSecondAngle = 0;
    std::int16_t PrevMinuteAngle = 0;
    std::int16_t PrevHourAngle = 0;
    std::int16_t SecondLength = 0;
    std::int16_t MinuteLength = 0;
    std::int16_t HourLength = 0;
    std::int16_t CenterX = 0;
    std::int16_t CenterY = 0;

  private:
    void DrawHand(fw::HDC dc, bool draw, int width, fw::COLORREF colour, int length,
                  std::int16_t angle, std::int16_t prevAngle);
};

}  // namespace analogue
