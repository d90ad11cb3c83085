/*
 * Emulates a text-mode screen in memory: writes change a grid of character and attribute cells,
 * and Present hands grid and cursor to the Display only when they differ from what it was last
 * given. Two write paths share one absolute, 1-based cursor: PutCh wraps and scrolls within the
 * current window and sets each cell's attribute, while Teletype uses the whole screen and leaves
 * attributes alone. Before the keyboard is asked for a key, changes are presented, so the user
 * sees what is being answered. UseConsole sets the console that Active returns, and LendTerminal
 * suspends it while another program has the terminal.
 */
#include "console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace console {

namespace {

bool OnScreen(int left, int top, int right, int bottom) {
    return left >= 1 && top >= 1 && right <= kColumns && bottom <= kRows && left <= right &&
           top <= bottom;
}

// Null until a UseConsole sets it. The pointer is borrowed, so a console must outlive the guard
// that names it.
Console* active = nullptr;

}  // namespace

Console::Console(Display& display, Keyboard& keyboard, Process& process, const Grid& initial,
                 std::uint8_t normattr)
    : display_(display), keyboard_(keyboard), process_(process), grid_(initial) {
    state_.attribute = normattr;
    state_.normattr = normattr;
}

void Console::Window(int left, int top, int right, int bottom) {
    // A rectangle that is inverted or leaves the screen changes nothing; an accepted one also
    // moves the cursor to its top left cell.
    if (!OnScreen(left, top, right, bottom)) return;
    state_.winleft = static_cast<std::uint8_t>(left);
    state_.wintop = static_cast<std::uint8_t>(top);
    state_.winright = static_cast<std::uint8_t>(right);
    state_.winbottom = static_cast<std::uint8_t>(bottom);
    column_ = left;
    row_ = top;
}

void Console::TextAttr(std::uint8_t attribute) {
    state_.attribute = attribute;
}

void Console::NormVideo() {
    state_.attribute = state_.normattr;
}

void Console::ClrScr() {
    for (int row = state_.wintop; row <= state_.winbottom; ++row)
        for (int column = state_.winleft; column <= state_.winright; ++column)
            At(column, row) = Cell{' ', state_.attribute};
    column_ = state_.winleft;
    row_ = state_.wintop;
}

void Console::ClrEol() {
    if (row_ < 1 || row_ > kRows) return;
    // Teletype can leave the cursor right of the window; the loop then runs zero times and nothing
    // is cleared.
    for (int column = std::max(column_, 1); column <= state_.winright; ++column)
        At(column, row_) = Cell{' ', state_.attribute};
}

// Moves the rectangle's rows by `shift` rows (negative: up); rows that
// come in are blank in `attr`.
void Console::Scroll(int left, int top, int right, int bottom, int shift, std::uint8_t attr) {
    const Cell blank{' ', attr};
    const int first = shift < 0 ? top : bottom, last = shift < 0 ? bottom : top;
    const int step = shift < 0 ? 1 : -1;
    // The walk starts at the end the rows move towards, so each source row is read before it is
    // overwritten. With rows 5 to 8 and shift -1, row 5 takes 6, 6 takes 7, 7 takes 8, and row 8,
    // whose source 9 is outside, becomes blank.
    for (int row = first; row != last + step; row += step) {
        const int source = row - shift;
        for (int column = left; column <= right; ++column)
            At(column, row) = source >= top && source <= bottom ? At(column, source) : blank;
    }
}

void Console::PutCh(std::uint8_t ch) {
    switch (ch) {
        case '\n':
            // The column stays, so starting a new line at the left edge takes a carriage return
            // too. This case breaks instead of returning because the scroll check below must see
            // the new row.
            ++row_;
            break;
        case '\r':
            column_ = state_.winleft;
            return;
        case '\a':
            // The bell rings after what was written before it is seen.
            Present();
            display_.Bell();
            return;
        case '\b':
            if (column_ > state_.winleft) --column_;
            return;
        default:
            if (column_ >= 1 && column_ <= kColumns && row_ >= 1 && row_ <= kRows)
                At(column_, row_) = Cell{ch, state_.attribute};
            // The wrap happens at once, not at the next character: filling the window's bottom
            // right cell already scrolls the window.
            if (++column_ > state_.winright) {
                column_ = state_.winleft;
                ++row_;
            }
    }
    if (row_ > state_.winbottom) {
        // The window's contents move up one row; a blank row comes in.
        row_ = state_.winbottom;
        Scroll(state_.winleft, state_.wintop, state_.winright, state_.winbottom, -1,
               state_.attribute);
    }
}

void Console::CPuts(std::string_view text) {
    for (char ch : text) PutCh(static_cast<std::uint8_t>(ch));
}

void Console::CPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it gets a copy and the second pass formats
    // from the original.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        std::vector<char> text(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        CPuts(std::string_view(text.data(), static_cast<std::size_t>(length)));
    }
    va_end(args);
}

void Console::GotoXY(int column, int row) {
    if (column < 1 || row < 1 || column > Width() || row > Height()) return;
    // Positions are relative to the window: with its left edge at column 10, column 3 becomes
    // screen column 12.
    column_ = state_.winleft + column - 1;
    row_ = state_.wintop + row - 1;
}

int Console::WhereX() const {
    return column_ - state_.winleft + 1;
}

int Console::WhereY() const {
    return row_ - state_.wintop + 1;
}

// Coordinates are the screen's, not the window's. The caller's buffer needs two bytes per cell,
// character then attribute, so 3 columns by 2 rows take 12 bytes.
bool Console::GetText(int left, int top, int right, int bottom, std::uint8_t* buffer) const {
    if (!OnScreen(left, top, right, bottom)) return false;
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) {
            const Cell& cell = grid_[row - 1][column - 1];
            *buffer++ = cell.ch;
            *buffer++ = cell.attr;
        }
    return true;
}

bool Console::PutText(int left, int top, int right, int bottom, const std::uint8_t* buffer) {
    if (!OnScreen(left, top, right, bottom)) return false;
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) {
            At(column, row) = Cell{buffer[0], buffer[1]};
            buffer += 2;
        }
    return true;
}

bool Console::MoveText(int left, int top, int right, int bottom, int destleft, int desttop) {
    const int destright = destleft + right - left;
    const int destbottom = desttop + bottom - top;
    // Both rectangles are checked before anything is copied, so a refused move leaves the screen
    // untouched.
    if (!OnScreen(left, top, right, bottom) || !OnScreen(destleft, desttop, destright, destbottom))
        return false;
    // Through a copy, so overlapping rectangles come out whole.
    std::vector<std::uint8_t> cells(
        static_cast<std::size_t>((right - left + 1) * (bottom - top + 1) * 2));
    GetText(left, top, right, bottom, cells.data());
    return PutText(destleft, desttop, destright, destbottom, cells.data());
}

void Console::InsLine() {
    if (row_ < state_.wintop || row_ > state_.winbottom) return;
    // The moved area begins at the cursor's row: rows above it stay, and the window's bottom row
    // is lost.
    Scroll(state_.winleft, row_, state_.winright, state_.winbottom, 1, state_.attribute);
}

void Console::DelLine() {
    if (row_ < state_.wintop || row_ > state_.winbottom) return;
    Scroll(state_.winleft, row_, state_.winright, state_.winbottom, -1, state_.attribute);
}

ConsoleState Console::GetTextInfo() const {
    ConsoleState state = state_;
    // The live cursor is kept in column_ and row_, so the window-relative position is worked out
    // for the returned copy.
    state.curx = static_cast<std::uint8_t>(WhereX());
    state.cury = static_cast<std::uint8_t>(WhereY());
    return state;
}

void Console::SetCursorType(CursorShape shape) {
    shape_ = shape;
}

void Console::PresentBeforeWork() {
    Present();
    at_work_ = true;
}

void Console::PresentForKey() {
    Present();
    if (at_work_) {
        at_work_ = false;
        // Keys that arrived during the work were typed before this screen was seen. Their number
        // is taken once, and GetKey counts it down.
        typed_ahead_ = keyboard_.KeysTyped();
    }
    // A typed-ahead key would answer the screen before anyone could see it, hence the short delay.
    // It comes once per presented screen, because glanced_ is cleared only when Present shows
    // something new; repeated polling is not slowed each time.
    if (typed_ahead_ == 0 || glanced_) return;
    glanced_ = true;
    keyboard_.Delay(kGlanceMs);
}

std::uint16_t Console::GetKey() {
    PresentForKey();
    const std::uint16_t key = keyboard_.WaitKey();
    if (typed_ahead_ > 0) --typed_ahead_;
    return key;
}

std::uint8_t Console::GetCh() {
    if (pending_scan_ >= 0) {
        const auto scan = static_cast<std::uint8_t>(pending_scan_);
        pending_scan_ = -1;
        return scan;
    }
    const std::uint16_t word = GetKey();
    const auto ch = static_cast<std::uint8_t>(word & 0xFF);
    // A key without a character takes two calls: for the word 0x4B00 this one returns 0 and the
    // next returns 0x4B. Since -1 means nothing is pending, a scan code of 0 can be held as well.
    if (ch == 0) pending_scan_ = word >> 8;
    return ch;
}

bool Console::KeyWaiting() {
    // The second half of a two-part key counts as waiting, although the keyboard itself may have
    // nothing left.
    if (pending_scan_ >= 0) return true;
    PresentForKey();
    return keyboard_.KeyWaiting();
}

void Console::Delay(int milliseconds) {
    Present();
    keyboard_.Delay(milliseconds);
}

bool Console::WaitForKey(int milliseconds) {
    if (pending_scan_ >= 0) return true;
    PresentForKey();
    return keyboard_.WaitForKey(milliseconds);
}

// The BIOS teletype over the whole screen: writes keep each cell's attribute.
void Console::Teletype(std::uint8_t ch) {
    // At is used below without a range check, so the cursor must be on the screen first.
    column_ = std::clamp(column_, 1, kColumns);
    row_ = std::clamp(row_, 1, kRows);
    switch (ch) {
        case '\n':
            column_ = 1;  // a text stream's line end is CR LF
            ++row_;
            break;
        case '\r':
            column_ = 1;
            return;
        case '\a':
            Present();
            display_.Bell();
            return;
        case '\b':
            if (column_ > 1) --column_;
            return;
        default:
            At(column_, row_).ch = ch;
            if (++column_ > kColumns) {
                column_ = 1;
                ++row_;
            }
    }
    if (row_ > kRows) {
        row_ = kRows;
        // Both ways to get here have set the column to 1, so the new row takes the attribute of
        // the bottom row's first cell, read before the rows move.
        Scroll(1, 1, kColumns, kRows, -1, At(column_, row_).attr);
    }
}

void Console::WriteStdout(std::string_view bytes) {
    // Redirected output goes to the process unchanged and leaves grid and cursor alone.
    if (!process_.StdoutIsScreen()) {
        process_.WriteStdout(bytes);
        return;
    }
    for (char ch : bytes) Teletype(static_cast<std::uint8_t>(ch));
}

void Console::Exit(int code) {
    Present();
    process_.Exit(code, grid_);
    std::abort();  // a Process whose Exit returned is broken
}

void Console::SuspendForProgram() {
    Present();
    display_.Suspend();
}

void Console::ResumeAfterProgram() {
    display_.Resume();
    // The other program may have drawn over the display while the grid stayed the same; without
    // this reset Present would find no difference and skip the repaint.
    presented_ = false;
    Present();
    // Keys typed while the program ran were not typed at our screen.
    at_work_ = true;
}

void Console::Present() {
    const CursorView cursor{column_, row_, shape_};
    // The cursor is compared too, so a mere move or change of shape is still shown.
    if (presented_ && cursor == presented_cursor_ && grid_ == presented_grid_) return;
    display_.Present(grid_, cursor);
    presented_grid_ = grid_;
    presented_cursor_ = cursor;
    presented_ = true;
    glanced_ = false;
}

Console& Active() {
    if (active == nullptr) {
        std::fputs("console: no active console\n", stderr);
        std::abort();
    }
    return *active;
}

UseConsole::UseConsole(Console& console) : previous_(active) {
    active = &console;
}

UseConsole::~UseConsole() {
    // Restoring the previous console lets guards nest, provided they end in reverse order.
    active = previous_;
}

// The console is remembered here, so the one suspended is the one resumed even if the active
// console changes meanwhile. With none active, both ends do nothing.
LendTerminal::LendTerminal() : console_(active) {
    if (console_) console_->SuspendForProgram();
}

LendTerminal::~LendTerminal() {
    if (console_) console_->ResumeAfterProgram();
}

}  // namespace console
