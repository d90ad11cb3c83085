/*
 * Shows a stopwatch as six digit cells and two colons, and turns mouse clicks into calls on the
 * time keeper. A size message must come first, since it works out the cell positions and makes the
 * font that all drawing uses. From then on Tick updates the keeper, copies its value into the
 * Shown texts and redraws only cells whose Shown differs from Drawn, while Paint draws the border
 * and every cell. Drawn records what stands on the screen, so each drawing path has to go through
 * DrawDigit, which keeps it current.
 */
#include "stopwatch/stopwatch_window.h"

#include "framework/application.h"
#include "framework/message_box.h"
#include "stopwatch/entry_error.h"
#include "stopwatch/set_stopwatch_dialog.h"

namespace stopwatch {
namespace {

constexpr fw::COLORREF kGreen = fw::RGB(0, 255, 0);
constexpr fw::COLORREF kBlack = fw::RGB(0, 0, 0);
constexpr fw::COLORREF kMagenta = fw::RGB(255, 0, 255);

// Shown and Drawn point into this table once set, so comparing the pointers is enough to compare
// the digits. Text from another buffer would look changed even when it reads the same.
constexpr const char* kDigitTexts[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr const char* kColonText = ":";
// Everything the window ever draws, each alone.
constexpr const char* kAllTexts = "0123456789:";

// Where each digit cell sits in the layout.
constexpr std::array<Cell, kDigitCellCount> kCellPlace = {
    kPosSecondUnits, kPosMinuteUnits, kPosHourUnits, kPosSecondTens, kPosMinuteTens, kPosHourTens};

}  // namespace

TStopwatchWindow::TStopwatchWindow(fw::Window* parent, const char* title)
    : TNoIconWindow(parent, title), TimeKeeper(std::make_unique<TTimeKeeper>()) {
    Attr.Width = 200;
    Attr.Height = 100;
    TimeKeeper->Reset();
    // These font fields stay the same at every size. Height, width, weight and orientation are
    // filled in by WMSize, which makes the first font.
    FontDesc.lfEscapement = 0;
    FontDesc.lfItalic = 0;
    FontDesc.lfUnderline = 0;
    FontDesc.lfStrikeOut = 0;
    FontDesc.lfCharSet = 0;        // ANSI_CHARSET
    FontDesc.lfOutPrecision = 2;   // OUT_CHARACTER_PRECIS
    FontDesc.lfClipPrecision = 1;  // CLIP_CHARACTER_PRECIS
    FontDesc.lfQuality = 1;        // DRAFT_QUALITY
    FontDesc.lfPitchAndFamily = fw::FF_ROMAN;
    FontDesc.lfFaceName[0] = '\0';  // the font mapper picks a Roman face
}

TStopwatchWindow::~TStopwatchWindow() {
    if (DigitFont != nullptr) fw::DeleteObject(DigitFont);
}

void TStopwatchWindow::WMSize(fw::Msg& msg) {
    TNoIconWindow::WMSize(msg);
    ClientWidth = fw::LoWord(msg.LParam);
    ClientHeight = fw::HiWord(msg.LParam);
    const StopwatchLayout layout = ComputeLayout(ClientWidth, ClientHeight);
    TextRow = layout.TextRow;
    Cells = layout.Cells;
    FontDesc.lfHeight = layout.FontHeight;
    FontDesc.lfWidth = layout.FontWidth;
    FontDesc.lfWeight = fw::FW_BOLD;
    FontDesc.lfOrientation = 1000;
    // The old font is deleted only after DigitFont holds the new one, so the member never names a
    // deleted font.
    const fw::HFONT previous = DigitFont;
    DigitFont = fw::CreateFontIndirect(FontDesc);
    // The first minute shows every digit for the first time; made now, those
    // ticks cost what all later ones do.
    fw::PrepareText(DigitFont, kAllTexts);
    if (previous != nullptr) fw::DeleteObject(previous);
}

void TStopwatchWindow::Paint(fw::HDC dc, fw::PAINTSTRUCT& /*ps*/) {
    SavedFont = fw::SelectObject(dc, DigitFont);
    fw::SetTextColor(dc, kBlack);
    fw::SetBkMode(dc, fw::TRANSPARENT);
    const fw::HPEN pen = fw::CreatePen(fw::PS_SOLID, 4, kMagenta);
    const fw::HPEN old_pen = fw::SelectObject(dc, pen);
    // w and h lie one past the last client pixel, so on the right and bottom only the inner part
    // of the 4 wide line is visible.
    const int w = ClientWidth;
    const int h = ClientHeight;
    fw::MoveTo(dc, 1, 1);
    fw::LineTo(dc, w, 1);
    fw::LineTo(dc, w, h);
    fw::LineTo(dc, 1, h);
    fw::LineTo(dc, 1, 1);
    DrawAll(dc);
    // GDI does not delete an object that is still selected, so the old pen goes back first.
    fw::SelectObject(dc, old_pen);
    fw::DeleteObject(pen);
    fw::SelectObject(dc, SavedFont);
}

// Leaves Drawn alone, so a difference remains until DrawDigit has really drawn the cell.
void TStopwatchWindow::TakeShownTexts() {
    ShownSecond = TimeKeeper->Second;
    ShownMinute = TimeKeeper->Minute;
    ShownHour = TimeKeeper->Hour;
    Texts[kSecUnits].Shown = UnitsText(ShownSecond);
    Texts[kMinUnits].Shown = UnitsText(ShownMinute);
    Texts[kHourUnits].Shown = UnitsText(ShownHour);
    Texts[kSecTens].Shown = TensText(ShownSecond);
    Texts[kMinTens].Shown = TensText(ShownMinute);
    Texts[kHourTens].Shown = TensText(ShownHour);
}

void TStopwatchWindow::DrawCell(fw::HDC dc, DigitCell cell) {
    // Texts and Cells use different orders, and kCellPlace translates: kHourTens is 5 in Texts,
    // its place kPosHourTens is 7 in Cells.
    const CellPos at = Cells[kCellPlace[cell]];
    DrawDigit(dc, Texts[cell].Drawn, Texts[cell].Shown, at.X, at.Y);
}

void TStopwatchWindow::DrawAll(fw::HDC dc) {
    TakeShownTexts();
    for (DigitCell cell : {kHourUnits, kHourTens, kMinUnits, kMinTens, kSecUnits, kSecTens}) {
        DrawCell(dc, cell);
    }
    DrawColons(dc);
}

// 47 gives "7" here and "4" from TensText.
const char* TStopwatchWindow::UnitsText(std::uint16_t value) {
    return kDigitTexts[value % 10];
}

const char* TStopwatchWindow::TensText(std::uint16_t value) {
    // Values are 0-59; the guard keeps a stray one inside the table.
    return kDigitTexts[(value / 10) % 10];
}

// The caller must have selected DigitFont and set the transparent mode. The wipe works by drawing
// the old character again in black, so it needs the same font and position as before. As drawn is
// a reference into Texts, the last assignment marks the cell as up to date.
void TStopwatchWindow::DrawDigit(fw::HDC dc, const char*& drawn, const char*& shown, int x, int y) {
    fw::SetTextColor(dc, kBlack);
    if (*drawn != '\0') fw::TextOut(dc, x, y, drawn, 1);
    fw::SetTextColor(dc, kGreen);
    fw::TextOut(dc, x, y, shown, 1);
    drawn = shown;
}

void TStopwatchWindow::DrawColons(fw::HDC dc) {
    fw::SetTextColor(dc, kGreen);
    fw::TextOut(dc, Cells[kPosColonHourMin].X, Cells[kPosColonHourMin].Y, kColonText, 1);
    fw::TextOut(dc, Cells[kPosColonMinSec].X, Cells[kPosColonMinSec].Y, kColonText, 1);
}

void TStopwatchWindow::Tick() {
    TNoIconWindow::Tick();
    TimeKeeper->Update();
    TakeShownTexts();
    bool changed = false;
    for (const CellText& t : Texts) changed = changed || t.Shown != t.Drawn;
    // Nineteen ticks in twenty change nothing: leave without a device context.
    if (!changed || !IsWindow()) return;
    // Font and background mode are set here again because Paint's settings belong to its own
    // device context.
    const fw::HDC dc = GetDC();
    SavedFont = fw::SelectObject(dc, DigitFont);
    fw::SetBkMode(dc, fw::TRANSPARENT);
    for (DigitCell cell : {kSecUnits, kSecTens, kMinUnits, kMinTens, kHourUnits, kHourTens}) {
        if (Texts[cell].Shown != Texts[cell].Drawn) DrawCell(dc, cell);
    }
    fw::SelectObject(dc, SavedFont);
    ReleaseDC(dc);
}

std::int32_t TStopwatchWindow::MillisToNextChange() {
    return TimeKeeper->MillisToNextUpdate(tikora::MillisIntoSecond()).value_or(kNoChange);
}

// The first click starts, later ones alternate between freezing and following. Freezing leaves
// Started set, which is how the next click knows to resume. Nothing is drawn here; the next Tick
// does that.
void TStopwatchWindow::WMLButtonDown(fw::Msg& /*msg*/) {
    if (!TimeKeeper->Started) {
        TimeKeeper->Start();
    } else if (!TimeKeeper->Running) {
        TimeKeeper->Resume();
    } else {
        TimeKeeper->Pause();
    }
}

void TStopwatchWindow::WMRButtonDown(fw::Msg& /*msg*/) {
    EntryText entry{};
    bool chosen_forward = true;
    // Without a current application no dialog runs, and this value makes that count as a cancel.
    int result = fw::IDCANCEL;
    if (fw::Application* app = fw::Application::Current()) {
        result =
            app->ExecDialog(new TSetStopwatchDialog(this, "Uhr_Stellen", entry, chosen_forward));
    }
    if (result == fw::IDOK) {
        // ParseEntry sets the time but not the direction, so the direction is taken over only once
        // the entry is accepted. A refused entry drops the chosen direction and counts up.
        if (TimeKeeper->ParseEntry(entry.data())) {
            TimeKeeper->Forward = chosen_forward;
        } else {
            fw::BWCCMessageBox(this, EntryErrorText(entry.data()).c_str(), "Uhr setzen", fw::MB_OK);
            TimeKeeper->Forward = true;
        }
    }
    // Runs after a cancel too. After an accepted entry it brings the new preset to the screen
    // without waiting for a tick.
    InvalidateRect(true);
}

}  // namespace stopwatch
