#pragma once
// The satellite clock: a popup over the whole screen showing Earth.bmp, with a
// satellite that goes round it once a minute like a second hand, growing on
// its way from the right to the left and shrinking again. Its own 50 ms timer
// drives it (the frame never ticks it); the right button ends it.

#include <cstdint>

#include "clockbase/no_icon_window.h"
#include "framework/gdi/gdi.h"
#include "satellite/orbit.h"

namespace satellite {

class TSatelliteClock : public tikora::TNoIconWindow {
  public:
    // No parent and no title: a top-level popup.
    TSatelliteClock(fw::Window* parent, const char* title);
    ~TSatelliteClock() override;

    char PictureFileName[80] = {};
    fw::HBITMAP Picture = nullptr;  // none until a file was read
    std::uint16_t PictureWidth = 0;
    std::uint16_t PictureHeight = 0;
    fw::HBITMAP Sprite = nullptr;      // bitmap 700: the satellite on black
    fw::HBITMAP SpriteMask = nullptr;  // bitmap 701: the same on white
    // Where a step is composed; at least 90 x 90, grown when a step's
    // rectangle is larger (see AnimationStep).
    fw::HBITMAP WorkBitmap = nullptr;
    // A 1 x 1 black bitmap: the source for what lies outside the picture.
    fw::HBITMAP BlackBitmap = nullptr;
    std::uint32_t RasterOp = fw::SRCCOPY;  // NOTSRCCOPY on a two-colour display
    std::uint16_t ClientWidth = 0;
    std::uint16_t ClientHeight = 0;
    std::int16_t CenterX = 0;
    std::int16_t CenterY = 0;
    std::int16_t OrbitAngle = 0;  // computed by the latest step
    std::int16_t NewX = 0;
    std::int16_t NewY = 0;
    std::int16_t OldX = 0;
    std::int16_t OldY = 0;

    // One timer step: the sprite goes to the place of the angle computed by
    // the step before, one copy to the window takes it away from its old
    // place and shows it at the new one; then the angle for the time now.
    virtual void AnimationStep();

  protected:
    void SetupWindow() override;
    void Paint(fw::HDC dc, fw::PAINTSTRUCT& ps) override;
    void WMSize(fw::Msg& msg) override;
    void WMTimer(fw::Msg& msg) override;
    void WMRButtonDown(fw::Msg& msg) override;
    void WMDestroy(fw::Msg& msg) override;

  private:
    // WorkBitmap large enough for `width` x `height`.
    void FitWorkBitmap(fw::HDC like, int width, int height);
    // The picture under the rectangle into the composing context, black
    // where there is no picture, painted with RasterOp as WM_PAINT does.
    void ComposeBackground(fw::HDC compose, fw::HDC source, const RefreshRect& rect);
};

}  // namespace satellite
