#include "console/terminal/presenter.h"

#include <curses.h>
#include <term.h>

#include <optional>
#include <string>
#include <thread>

#include "console/cp437.h"
#include "console/terminal/glyph_fallback.h"
#include "console/terminal/row_shift.h"

namespace console::terminal {

namespace {

// curs_set's visibilities, and the cursor styles of DECSCUSR (Ss).
constexpr int kCursesInvisible = 0;
constexpr int kCursesNormal = 1;
constexpr int kCursesVeryVisible = 2;
constexpr int kSteadyBlock = 2;
constexpr int kSteadyUnderline = 4;

// A string capability of the terminal, null when it has none.
const char* Capability(const char* name) {
    const char* value = tigetstr(name);
    return value && value != reinterpret_cast<char*>(-1) ? value : nullptr;
}

struct CursesLook {
    attr_t attrs = A_NORMAL;
    short pair = 0;
};

CursesLook CursesLookOf(std::uint8_t attribute, Colours colours) {
    const Look look = LookOf(attribute, colours);
    CursesLook out;
    if (look.bold) out.attrs |= A_BOLD;
    if (look.blink) out.attrs |= A_BLINK;
    if (look.reverse) out.attrs |= A_REVERSE;
    out.pair = PairOf(look, colours);
    return out;
}

chtype CursesFallback(std::uint8_t ch) {
    const StandIn stand_in = FallbackOf(ch);
    const auto letter = static_cast<unsigned char>(stand_in.ch);
    return stand_in.line_drawing ? NCURSES_ACS(letter) : letter;
}

}  // namespace

Presenter::Presenter(FILE* out, bool utf8, Colours colours)
    : out_(out), utf8_(utf8), colours_(colours) {
    solid_cursor_ = tigetstr("Ss");
    if (solid_cursor_ == reinterpret_cast<char*>(-1)) solid_cursor_ = nullptr;
    idcok(stdscr, TRUE);
    can_delete_ = has_ic();
    erases_in_colour_ = tigetflag("bce") > 0;
}

void Presenter::Present(const Grid& grid, const CursorView& cursor) {
    latest_ = grid;
    latest_cursor_ = cursor;
    presented_ = true;
    if (!too_small_) Draw(grid, cursor);
}

void Presenter::Draw(const Grid& grid, const CursorView& cursor) {
    if (first_picture_) {
        first_picture_ = false;
        // In sixteen colours curses' blank is white on black, so a terminal
        // that cannot erase in colour has curses clear the screen by writing
        // every blank, and then the picture over it. Told instead that it
        // knows nothing of what the terminal shows, curses writes each cell
        // once, in the same colours.
        if (colours_ == Colours::Sixteen && !erases_in_colour_) {
            clearok(curscr, FALSE);
            clearok(newscr, FALSE);
            clearok(stdscr, FALSE);
            redrawwin(stdscr);
        }
    }
    if (valid_ && StageShifts(grid)) Update(cursor);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            if (!valid_ || grid[row][column] != shown_[row][column])
                Put(row, column, grid[row][column]);
    shown_ = grid;
    valid_ = true;
    Update(cursor);
    Shape(cursor.shape);
}

void Presenter::Bell() {
    constexpr auto kGap = std::chrono::milliseconds(150);
    const auto next = last_bell_ + kGap;
    if (std::chrono::steady_clock::now() < next) std::this_thread::sleep_until(next);
    beep();
    last_bell_ = std::chrono::steady_clock::now();
}

// endwin gives back the normal screen and modes; the next update takes the
// program's modes again (curses does so by itself).
void Presenter::Leave() {
    endwin();
    // endwin knows nothing of the cursor style we may have set.
    if (const char* reset = Capability("Se")) std::fputs(reset, out_);
    std::fflush(out_);
}

void Presenter::Suspend() {
    Leave();
    CleanNormalScreen();
}

// Scrolled away, not erased: a terminal keeps what scrolls off in its
// history, where the user can still find it.
void Presenter::CleanNormalScreen() {
    const char* cup = Capability("cup");
    if (!cup) return;
    const int rows = LINES > 0 ? LINES : kRows;
    std::fputs(tiparm(cup, rows - 1, 0), out_);
    for (int row = 0; row < rows; ++row) std::fputc('\n', out_);
    std::fputs(tiparm(cup, 0, 0), out_);
    std::fflush(out_);
}

namespace {

FILE* vid_out = nullptr;
int PutToVidOut(int ch) {
    return std::fputc(ch, vid_out);
}

}  // namespace

// The terminal's default colours and no video attributes (curses' pair 0
// may be a colour pair of its own).
void Presenter::TerminalsOwnLook() {
    for (const char* name : {"sgr0", "op"})
        if (const char* reset = Capability(name)) std::fputs(reset, out_);
}

void Presenter::WriteOnNormalScreen(const Grid& grid, std::uint8_t normattr) {
    const Look plain = LookOf(normattr, colours_);
    auto blank = [&](const Cell& c) {
        return (c.ch == ' ' || c.ch == 0 || c.ch == 0xFF) && LookOf(c.attr, colours_) == plain;
    };
    auto row_end = [&](int row) {
        int right = kColumns;
        while (right > 0 && blank(grid[row][right - 1])) --right;
        return right;
    };
    int rows = kRows;
    while (rows > 0 && row_end(rows - 1) == 0) --rows;
    if (rows == 0) return;
    CleanNormalScreen();
    vid_out = out_;
    for (int row = 0; row < rows; ++row) {
        std::string text;
        std::optional<std::uint8_t> look_of;
        for (int column = 0; column < row_end(row); ++column) {
            const Cell cell = grid[row][column];
            if (!look_of || LookOf(*look_of, colours_) != LookOf(cell.attr, colours_)) {
                std::fwrite(text.data(), 1, text.size(), out_);
                text.clear();
                // The start-up look is the terminal's own, as around the program.
                if (LookOf(cell.attr, colours_) == plain) {
                    TerminalsOwnLook();
                } else {
                    // From curses' own idea of the plain look, which the
                    // terminal's own look above leaves it without.
                    const auto [attrs, pair] = CursesLookOf(cell.attr, colours_);
                    vid_puts(A_NORMAL, 0, nullptr, PutToVidOut);
                    vid_puts(attrs, pair, nullptr, PutToVidOut);
                }
                look_of = cell.attr;
            }
            if (utf8_)
                cp437::AppendUtf8(text, cp437::Glyph(cell.ch));
            else
                text += FallbackOf(cell.ch).line_drawing ? '?' : FallbackOf(cell.ch).ch;
        }
        std::fwrite(text.data(), 1, text.size(), out_);
        TerminalsOwnLook();
        std::fputs("\r\n", out_);
    }
    std::fflush(out_);
}

// What the program printed is on the terminal, not in curses' picture of it.
void Presenter::Resume() {
    valid_ = false;
    shape_known_ = false;
    clearok(curscr, TRUE);
}

void Presenter::Resized(int width, int height) {
    too_small_ = width < kColumns || height < kRows;
    if (too_small_)
        ShowTooSmall(width);
    else
        Repaint();
}

// The terminal's picture is lost (resized, or written by someone else):
// everything is drawn again.
void Presenter::Repaint() {
    valid_ = false;
    if (!presented_) return;
    clearok(curscr, TRUE);
    Draw(latest_, latest_cursor_);
}

void Presenter::ShowTooSmall(int width) {
    valid_ = false;
    first_picture_ = false;
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    if (utf8_)
        mvwaddnwstr(stdscr, 0, 0, L"Terminal zu klein: 80 x 25 n\u00f6tig", width);
    else
        mvwaddnstr(stdscr, 0, 0, "Terminal zu klein: 80 x 25 noetig", width);
    curs_set(kCursesInvisible);
    shape_known_ = false;  // the grid's cursor comes back with it
    wnoutrefresh(stdscr);
    doupdate();
}

void Presenter::Update(const CursorView& cursor) {
    if (cursor.row >= 1 && cursor.row <= kRows && cursor.column >= 1 && cursor.column <= kColumns)
        wmove(stdscr, cursor.row - 1, cursor.column - 1);
    wnoutrefresh(stdscr);
    doupdate();
}

// curses compares cells by content, so a row moved one column looks new
// from the first moved cell on; it deletes characters only where the
// row's end lines up with the old one. So such a row is presented first
// with its moved cells closed up over the old row's last cell, which
// curses sends as a deletion; the new cell and the tail follow in the
// real presentation. curses keeps its picture of the screen right
// whatever it sends. It erases only with a blank the terminal can fill
// in that colour, so rows ending otherwise are not staged.
bool Presenter::StageShifts(const Grid& grid) {
    if (!can_delete_) return false;
    bool staged = false;
    for (int row = 0; row < kRows; ++row) {
        Row& shown = shown_[row];
        if (!ErasableBlank(shown[kColumns - 1])) continue;
        const auto shift = FindLeftShift(shown, grid[row]);
        if (!shift) continue;
        for (int column = shift->first; column < kColumns - 1; ++column) {
            shown[column] = shown[column + 1];
            Put(row, column, shown[column]);
        }
        staged = true;
    }
    return staged;
}

// What curses may clear a row's end with: a space whose attributes do
// not show on a blank, and a colour only where erasing takes it.
bool Presenter::ErasableBlank(Cell cell) const {
    const bool space = utf8_ ? cp437::Glyph(cell.ch) == U' ' : FallbackOf(cell.ch) == StandIn{' '};
    return space && !LookOf(cell.attr, colours_).reverse &&
           (colours_ == Colours::None || erases_in_colour_);
}

void Presenter::Put(int row, int column, Cell cell) {
    const auto [attrs, pair] = CursesLookOf(cell.attr, colours_);
    if (utf8_) {
        const wchar_t text[2] = {static_cast<wchar_t>(cp437::Glyph(cell.ch)), 0};
        cchar_t wide;
        setcchar(&wide, text, attrs, pair, nullptr);
        mvwadd_wch(stdscr, row, column, &wide);
    } else {
        mvwaddch(stdscr, row, column, CursesFallback(cell.ch) | attrs | COLOR_PAIR(pair));
    }
}

void Presenter::Shape(CursorShape shape) {
    if (shape == shape_ && shape_known_) return;
    shape_ = shape;
    shape_known_ = true;
    curs_set(shape == CursorShape::Hidden  ? kCursesInvisible
             : shape == CursorShape::Solid ? kCursesVeryVisible
                                           : kCursesNormal);
    // Where the terminal can set its cursor's style, block versus underline.
    if (solid_cursor_ && shape != CursorShape::Hidden) {
        std::fputs(
            tiparm(solid_cursor_, shape == CursorShape::Solid ? kSteadyBlock : kSteadyUnderline),
            out_);
        std::fflush(out_);
    }
}

}  // namespace console::terminal
