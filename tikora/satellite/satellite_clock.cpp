/*
 * Moves a sprite round an ellipse over a picture. The constructor loads the images, SetupWindow
 * makes the drawing bitmaps and starts the timer, and each timer message runs one AnimationStep. A
 * step composes background and sprite in a memory bitmap and copies the finished rectangle to the
 * window in one go, so no half-drawn stage shows. The sprite's last corner is kept between steps
 * to tell which part of the background must be restored.
 */
#include "satellite/satellite_clock.h"

#include <algorithm>
#include <cstring>

#include "satellite/picture_file.h"

namespace satellite {
namespace {

constexpr int kSpriteBitmap = 700;
constexpr int kSpriteMaskBitmap = 701;

}  // namespace

TSatelliteClock::TSatelliteClock(fw::Window* parent, const char* title)
    : tikora::TNoIconWindow(parent, title) {
    Attr.Style = fw::WS_POPUP | fw::WS_VISIBLE | fw::WS_MAXIMIZE;
    std::strncpy(PictureFileName, "Earth.bmp", sizeof PictureFileName - 1);
    LoadPictureFile(*this, PictureFileName);  // without a picture the clock runs on black
    Sprite = fw::LoadBitmap(kSpriteBitmap);
    SpriteMask = fw::LoadBitmap(kSpriteMaskBitmap);
    fw::HDC display = fw::CreateDC("Display", nullptr, nullptr, nullptr);
    // Paint and ComposeBackground share this choice, so restored background matches what was
    // painted. A display reporting fewer than 3 colours gets the picture inverted.
    RasterOp = fw::GetDeviceCaps(display, fw::NUMCOLORS) >= 3 ? fw::SRCCOPY : fw::NOTSRCCOPY;
    fw::DeleteDC(display);
}

TSatelliteClock::~TSatelliteClock() {
    fw::DeleteObject(Sprite);
    fw::DeleteObject(SpriteMask);
    // The work and black bitmaps are made only in SetupWindow, and the picture may have been
    // refused, so these can be null.
    if (WorkBitmap != nullptr) fw::DeleteObject(WorkBitmap);
    if (BlackBitmap != nullptr) fw::DeleteObject(BlackBitmap);
    if (Picture != nullptr) fw::DeleteObject(Picture);
}

void TSatelliteClock::SetupWindow() {
    tikora::TNoIconWindow::SetupWindow();
    fw::HDC dc = GetDC();
    WorkBitmap = fw::CreateCompatibleBitmap(dc, kSpriteSide, kSpriteSide);
    // One pixel is enough: ComposeBackground stretches it to the size it needs.
    BlackBitmap = fw::CreateCompatibleBitmap(dc, 1, 1);
    ReleaseDC(dc);
    // Started last, so the bitmaps are there before the first step.
    tikora::StartTimer(*this);
}

void TSatelliteClock::WMSize(fw::Msg& msg) {
    tikora::TNoIconWindow::WMSize(msg);
    // The new size comes packed, width in the low word and height in the high one. A 1024 x 768
    // window gives the centre 512, 384.
    ClientWidth = fw::LoWord(msg.LParam);
    ClientHeight = fw::HiWord(msg.LParam);
    CenterX = static_cast<std::int16_t>(static_cast<std::int16_t>(ClientWidth) / 2);
    CenterY = static_cast<std::int16_t>(static_cast<std::int16_t>(ClientHeight) / 2);
}

void TSatelliteClock::Paint(fw::HDC dc, fw::PAINTSTRUCT&) {
    if (Picture == nullptr) return;
    fw::HDC memory = fw::CreateCompatibleDC(dc);
    fw::HBITMAP previous = fw::SelectObject(memory, Picture);
    if (RasterOp == fw::SRCCOPY) {
        // Only a monochrome picture takes these: white as dark blue, black as white.
        fw::SetBkColor(dc, fw::GetNearestColor(dc, fw::RGB(0, 0, 128)));
        fw::SetTextColor(dc, fw::RGB(255, 255, 255));
    }
    // Beyond the picture the window keeps its black background.
    fw::BitBlt(dc, 0, 0, PictureWidth, PictureHeight, memory, 0, 0, RasterOp);
    // Puts the old bitmap back first, so the picture is not still selected when the context goes.
    fw::SelectObject(memory, previous);
    fw::DeleteDC(memory);
}

void TSatelliteClock::WMTimer(fw::Msg&) {
    AnimationStep();
}

void TSatelliteClock::WMRButtonDown(fw::Msg&) {
    ShutDownWindow();
}

void TSatelliteClock::WMDestroy(fw::Msg& msg) {
    KillTimer(0);
    tikora::TNoIconWindow::WMDestroy(msg);
}

// Grows the work bitmap when a step needs more room and never shrinks it. Each side keeps its
// larger value: from 120 x 95, a request for 95 x 130 gives 120 x 130.
void TSatelliteClock::FitWorkBitmap(fw::HDC like, int width, int height) {
    fw::BITMAP size;
    if (WorkBitmap != nullptr && fw::GetObject(WorkBitmap, size) && size.bmWidth >= width &&
        size.bmHeight >= height)
        return;
    const int have_width = WorkBitmap != nullptr ? size.bmWidth : 0;
    const int have_height = WorkBitmap != nullptr ? size.bmHeight : 0;
    fw::HBITMAP larger = fw::CreateCompatibleBitmap(like, std::max(width, have_width),
                                                    std::max(height, have_height));
    if (larger == nullptr) return;  // composes what fits
    if (WorkBitmap != nullptr) fw::DeleteObject(WorkBitmap);
    WorkBitmap = larger;
}

// Fills the work bitmap with the part of the picture under the rectangle, and black where the
// picture does not reach. With Left -30 and Width 95, a wide enough picture is copied from x 0 to
// 65 and lands at x 30.
void TSatelliteClock::ComposeBackground(fw::HDC compose, fw::HDC source, const RefreshRect& rect) {
    const int left = std::max(rect.Left, 0);
    const int top = std::max(rect.Top, 0);
    // Without a picture right and bottom are 0, so the rectangle turns black and the copy below is
    // skipped.
    const int right = Picture != nullptr ? std::min(rect.Left + rect.Width, int{PictureWidth}) : 0;
    const int bottom =
        Picture != nullptr ? std::min(rect.Top + rect.Height, int{PictureHeight}) : 0;
    const bool covered = left == rect.Left && top == rect.Top && right == rect.Left + rect.Width &&
                         bottom == rect.Top + rect.Height;
    if (!covered) {
        fw::SelectGuard<fw::HBITMAP> black(source, BlackBitmap);
        fw::StretchBlt(compose, 0, 0, rect.Width, rect.Height, source, 0, 0, 1, 1, fw::SRCCOPY);
    }
    if (right > left && bottom > top) {
        fw::SelectGuard<fw::HBITMAP> picture(source, Picture);
        fw::BitBlt(compose, left - rect.Left, top - rect.Top, right - left, bottom - top, source,
                   left, top, RasterOp);
    }
}

void TSatelliteClock::AnimationStep() {
    fw::HDC window = GetDC();
    fw::HDC compose = fw::CreateCompatibleDC(window);
    fw::HDC source = fw::CreateCompatibleDC(window);
    std::uint16_t hour, minute, second, hundredths;
    tikora::ReadTime(hour, minute, second, hundredths);

    // The corner uses the angle stored by the previous step, while the size below uses the one
    // just computed from the time.
    const Corner now = SpriteCorner(CenterX, CenterY, OrbitAngle);
    NewX = now.X;
    NewY = now.Y;
    // Must be worked out before the old corner is overwritten. Moving from (370, 300) to (376,
    // 298) gives a 96 x 92 rectangle at (370, 298) with the sprite at (6, 0) inside.
    const RefreshRect rect = RefreshRectangle(now, {OldX, OldY});
    OrbitAngle = OrbitAngleAt(second, hundredths);
    const int sprite_size = SpriteSizeAt(OrbitAngle);
    OldX = NewX;
    OldY = NewY;

    // The whole rectangle is composed, so the old place shows the picture
    // again wherever the sprite has moved away from it.
    FitWorkBitmap(window, rect.Width, rect.Height);
    {
        // Selected only after FitWorkBitmap, which may replace the bitmap.
        fw::SelectGuard<fw::HBITMAP> work(compose, WorkBitmap);
        ComposeBackground(compose, source, rect);
        {
            // The mask goes first: AND clears the pixels where it is black, then OR lays the
            // sprite into the gap. Black parts of the sprite leave the background as it is.
            fw::SelectGuard<fw::HBITMAP> mask(source, SpriteMask);
            fw::StretchBlt(compose, rect.SpriteX, rect.SpriteY, sprite_size, sprite_size, source, 0,
                           0, kSpriteSide, kSpriteSide, fw::SRCAND);
        }
        {
            fw::SelectGuard<fw::HBITMAP> sprite(source, Sprite);
            fw::StretchBlt(compose, rect.SpriteX, rect.SpriteY, sprite_size, sprite_size, source, 0,
                           0, kSpriteSide, kSpriteSide, fw::SRCPAINT);
        }
        fw::BitBlt(window, rect.Left, rect.Top, rect.Width, rect.Height, compose, 0, 0,
                   fw::SRCCOPY);
    }
    // The guards above have ended by now, so none of the clock's bitmaps is still selected in
    // these contexts.
    fw::DeleteDC(source);
    fw::DeleteDC(compose);
    ReleaseDC(window);
}

}  // namespace satellite
