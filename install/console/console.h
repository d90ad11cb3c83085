#pragma once
// The text console of the installer: an 80 x 25 grid of code page 437 cells
// that is the truth, with a text window, attributes, cursor and keyboard in
// the manner of a DOS C library's console functions. A Display shows the grid
// (terminal or test grid), a Keyboard delivers BIOS key words, a Process
// takes standard output and the exit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Row-major, [row - 1][column - 1] for screen coordinates from 1.
using Grid = std::array<std::array<Cell, kColumns>, kRows>;

enum class CursorShape : std::uint8_t { Hidden = 0, Solid = 1, Normal = 2 };

// A snapshot of the console; every field 8 bits. Window in screen
// coordinates, cursor relative to the window.
struct ConsoleState {
    std::uint8_t winleft = 1, wintop = 1, winright = kColumns, winbottom = kRows;
    std::uint8_t attribute = 0x07;
    std::uint8_t normattr = 0x07;
    std::uint8_t currmode = 3;  // 80 x 25 colour text
    std::uint8_t screenheight = kRows, screenwidth = kColumns;
    std::uint8_t curx = 1, cury = 1;
    friend bool operator==(const ConsoleState&, const ConsoleState&) = default;
};

// Where the cursor shows on the whole screen, for a Display.
struct CursorView {
    int column = 1, row = 1;  // screen coordinates
    CursorShape shape = CursorShape::Normal;
    friend bool operator==(const CursorView&, const CursorView&) = default;
};

class Display {
  public:
    virtual ~Display() = default;
    // Shows the grid and the cursor; called before every wait and at exit
    // when something changed since the last time.
    virtual void Present(const Grid& grid, const CursorView& cursor) = 0;
    virtual void Bell() = 0;
    // A program the installer starts has the terminal from Suspend to
    // Resume: the screen as it was before the installer, in its normal
    // modes. After Resume the next Present draws everything again.
    virtual void Suspend() {}
    virtual void Resume() {}
};

class Keyboard {
  public:
    virtual ~Keyboard() = default;
    // Waits (without spinning) for a key and takes it: scan code << 8 | character.
    virtual std::uint16_t WaitKey() = 0;
    // True when a key is waiting; does not take it.
    virtual bool KeyWaiting() = 0;
    virtual void Delay(int milliseconds) = 0;
    // How many keys have been typed and wait to be taken, counting what the
    // keyboard sent but nobody read yet.
    virtual std::size_t KeysTyped() { return KeyWaiting() ? 1 : 0; }
    // Waits until a key is waiting or `milliseconds` have passed, without
    // spinning; true when a key is waiting (it is not taken). A keyboard
    // that cannot wake early waits the whole time.
    virtual bool WaitForKey(int milliseconds) {
        if (KeyWaiting()) return true;
        Delay(milliseconds);
        return KeyWaiting();
    }
};

class Process {
  public:
    virtual ~Process() = default;
    // True when standard output is the screen (not redirected): then the
    // console writes it at the cursor, as DOS does, instead of WriteStdout.
    virtual bool StdoutIsScreen() { return false; }
    virtual void WriteStdout(std::string_view bytes) = 0;
    // Ends the process; `last` is the screen as it was shown last.
    [[noreturn]] virtual void Exit(int code, const Grid& last) = 0;
};

class Console {
  public:
    // The grid starts as `initial` with the start-up attribute `normattr`.
    Console(Display& display, Keyboard& keyboard, Process& process, const Grid& initial = {},
            std::uint8_t normattr = 0x07);

    // The active window in screen coordinates; the cursor goes to its (1, 1).
    // A rectangle off the screen or inverted is ignored.
    void Window(int left, int top, int right, int bottom);
    // The attribute of what is written next; NormVideo goes back to the
    // start-up attribute.
    void TextAttr(std::uint8_t attribute);
    void NormVideo();
    // Blanks the window, or the cursor's row from the cursor to the window's
    // right edge, in the current attribute.
    void ClrScr();
    void ClrEol();
    // Characters with LF, CR, BEL and BS as control characters; printf-style
    // %d %s %c with widths and precisions of %s.
    void PutCh(std::uint8_t ch);
    void CPuts(std::string_view text);
    void CPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The cursor, relative to the window; a position outside it is ignored.
    void GotoXY(int column, int row);
    int WhereX() const;
    int WhereY() const;
    // Screen rectangles; buffers hold character, attribute per cell, row by
    // row, (right - left + 1) * (bottom - top + 1) * 2 bytes. A rectangle
    // that is not wholly on the screen, or inverted, is refused (false).
    bool GetText(int left, int top, int right, int bottom, std::uint8_t* buffer) const;
    bool PutText(int left, int top, int right, int bottom, const std::uint8_t* buffer);
    bool MoveText(int left, int top, int right, int bottom, int destleft, int desttop);
    // Inserts or deletes the cursor's row within the window; the row that
    // comes in is blank in the current attribute.
    void InsLine();
    void DelLine();
    // The window, attributes and cursor, to be given back later.
    ConsoleState GetTextInfo() const;
    void SetCursorType(CursorShape shape);
    // Keys and pauses; waiting presents the screen first.
    std::uint16_t GetKey();
    // A character without echo, as DOS's getch: a key without a character
    // gives 0 and then its scan code on the next call.
    std::uint8_t GetCh();
    bool KeyWaiting();
    void Delay(int milliseconds);
    // Until a key is waiting or the time has passed; true when a key is
    // waiting (not taken).
    bool WaitForKey(int milliseconds);
    // On the screen, standard output goes at the cursor over the whole
    // screen (as the BIOS teletype does: cell attributes stay, LF is a line
    // end, the screen scrolls); redirected, it goes to the process.
    void WriteStdout(std::string_view bytes);
    // The program goes to work that reads no keys (a copy): what it shows
    // now is presented, so the user waits at it. Keys typed until the next
    // wait stay for the elements after it, and each element such a key
    // answers is on the terminal for a glance before the key is taken.
    void PresentBeforeWork();
    static constexpr int kGlanceMs = 1000;
    // Presents the screen and ends the process.
    [[noreturn]] void Exit(int code);
    // Around a program's run (see LendTerminal): the screen is put away
    // before, and presented again in full after it.
    void SuspendForProgram();
    void ResumeAfterProgram();

    const Grid& Screen() const { return grid_; }
    CursorShape Cursor() const { return shape_; }
    // Shows the grid and cursor unless they are what was shown last.
    void Present();

  private:
    int Width() const { return state_.winright - state_.winleft + 1; }
    int Height() const { return state_.winbottom - state_.wintop + 1; }
    Cell& At(int column, int row) { return grid_[row - 1][column - 1]; }
    void Scroll(int left, int top, int right, int bottom, int shift, std::uint8_t attr);
    void Teletype(std::uint8_t ch);
    // Before a wait takes or reports a key: the screen presented, and held
    // for a glance when the key waiting was typed during work.
    void PresentForKey();

    Display& display_;
    Keyboard& keyboard_;
    Process& process_;
    Grid grid_;
    ConsoleState state_;
    // Cursor in screen coordinates: standard output on the screen can leave
    // it outside the window.
    int column_ = 1, row_ = 1;
    CursorShape shape_ = CursorShape::Normal;
    int pending_scan_ = -1;  // second half of an extended key for GetCh
    // What the display shows, so a wait after a wait sends nothing.
    Grid presented_grid_;
    CursorView presented_cursor_;
    bool presented_ = false;
    bool at_work_ = false;         // since PresentBeforeWork, no wait yet
    std::size_t typed_ahead_ = 0;  // keys typed during work, not yet taken
    bool glanced_ = false;         // the presented screen had its glance
};

// The console every element of the installer draws on; set by the program's
// start or by a test.
Console& Active();
class UseConsole {
  public:
    explicit UseConsole(Console& console);
    ~UseConsole();
    UseConsole(const UseConsole&) = delete;
    UseConsole& operator=(const UseConsole&) = delete;

  private:
    Console* previous_;
};

// For the length of a program's run (the DOS layer's program start): the
// active console, if there is one, lends the terminal to the program, so
// that nothing it prints garbles the screen and it never inherits a raw
// terminal; the screen comes back when the guard ends.
class LendTerminal {
  public:
    LendTerminal();
    ~LendTerminal();
    LendTerminal(const LendTerminal&) = delete;
    LendTerminal& operator=(const LendTerminal&) = delete;

  private:
    Console* console_;
};

}  // namespace console
