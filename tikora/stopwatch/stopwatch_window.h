#pragma once
// A stopwatch in an MDI child: HH:MM:SS in green digits inside a magenta
// border. Left button: start, freeze, follow again. Right button: the keypad.

#include <array>
#include <cstdint>
#include <memory>

#include "clockbase/no_icon_window.h"
#include "framework/gdi/gdi.h"
#include "stopwatch/stopwatch_layout.h"
#include "stopwatch/time_keeper.h"

namespace stopwatch {

// Digit cells in the order the window keeps their texts.
enum DigitCell : int {
    kSecUnits,
    kMinUnits,
    kHourUnits,
    kSecTens,
    kMinTens,
    kHourTens,
    kDigitCellCount
};

class TStopwatchWindow : public tikora::TNoIconWindow {
  public:
    TStopwatchWindow(fw::Window* parent, const char* title);
    ~TStopwatchWindow() override;

    void Tick() override;
    // A running, following watch changes at its next recomputation; a
    // stopped or frozen one only after a click or the keypad.
    std::int32_t MillisToNextChange() override;
    virtual void DrawAll(fw::HDC dc);
    virtual const char* UnitsText(std::uint16_t value);
    virtual const char* TensText(std::uint16_t value);
    // Wipes the drawn character in black, draws the shown one in green.
    virtual void DrawDigit(fw::HDC dc, const char*& drawn, const char*& shown, int x, int y);
    virtual void DrawColons(fw::HDC dc);

    struct CellText {
        const char* Shown = "";
        const char* Drawn = "";  // empty until first drawn; erasing it draws nothing
    };

    std::uint16_t ClientWidth = 0;
    std::uint16_t ClientHeight = 0;
    fw::HFONT DigitFont = nullptr;
    fw::HFONT SavedFont = nullptr;
    fw::LOGFONT FontDesc{};
    std::array<CellText, kDigitCellCount> Texts{};
    std::unique_ptr<TTimeKeeper> TimeKeeper;
    std::uint16_t TextRow = 0;
    std::array<CellPos, kPosCount> Cells{};
    std::uint16_t ShownSecond = 0;
    std::uint16_t ShownMinute = 0;
    std::uint16_t ShownHour = 0;

  protected:
    void Paint(fw::HDC dc, fw::PAINTSTRUCT& ps) override;
    void WMSize(fw::Msg& msg) override;
    void WMLButtonDown(fw::Msg& msg) override;
    void WMRButtonDown(fw::Msg& msg) override;

  private:
    // Takes the keeper's value into the six shown texts.
    void TakeShownTexts();
    void DrawCell(fw::HDC dc, DigitCell cell);
};

}  // namespace stopwatch
