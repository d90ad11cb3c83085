#include "console/terminal/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>

#include "console/cp437.h"
#include "console/terminal/keymap.h"
#include "console/terminal/row_shift.h"

namespace console::terminal {

namespace {

// Wide characters need a UTF-8 locale; with LANG unset take C.UTF-8.
bool EnsureUtf8Locale() {
    auto utf8 = [] { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; };
    std::setlocale(LC_ALL, "");
    if (utf8()) return true;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, name) && utf8()) return true;
    return false;
}

// What a signal handler needs to put the terminal back: only
// async-signal-safe calls on data prepared beforehand.
struct SignalRestore {
    volatile sig_atomic_t armed = 0;
    int out_fd = -1, in_fd = -1;
    char sequence[512] = {};
    std::size_t length = 0;
    termios saved{};
    bool have_termios = false;
} restore;

extern "C" void OnSignal(int sig) {
    if (restore.armed) {
        ssize_t ignored = write(restore.out_fd, restore.sequence, restore.length);
        (void)ignored;
        if (restore.have_termios) tcsetattr(restore.in_fd, TCSANOW, &restore.saved);
    }
    // As DOS's break handler: Ctrl-C ends the program at once.
    if (sig == SIGINT) _exit(130);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// SIGQUIT too: Ctrl-\ is no key the installer knows, but it must not leave
// the terminal raw.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void AppendCapability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
    const std::size_t length = std::strlen(value);
    if (restore.length + length >= sizeof restore.sequence) return;
    std::memcpy(restore.sequence + restore.length, value, length);
    restore.length += length;
}

// The DOS colour numbers in curses' order (blue and red, cyan and brown swap).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

enum class Colours { None, Eight, Sixteen };

// Light grey on black (the DOS default) is pair 0.
constexpr short EightColourPair(int fg, int bg) {
    return static_cast<short>(bg * 8 + (fg ^ 7));
}

// A stand-in from the terminal's line-drawing set where there is no UTF-8.
chtype Fallback(std::uint8_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return ch;
    auto in = [ch](const char* codes) { return std::strchr(codes, static_cast<char>(ch)) && ch; };
    if (in("\xB3\xBA")) return ACS_VLINE;
    if (in("\xC4\xCD")) return ACS_HLINE;
    if (in("\xDA\xC9\xD5\xD6")) return ACS_ULCORNER;
    if (in("\xBF\xBB\xB7\xB8")) return ACS_URCORNER;
    if (in("\xC0\xC8\xD3\xD4")) return ACS_LLCORNER;
    if (in("\xD9\xBC\xBD\xBE")) return ACS_LRCORNER;
    if (in("\xC3\xCC\xC6\xC7")) return ACS_LTEE;
    if (in("\xB4\xB9\xB5\xB6")) return ACS_RTEE;
    if (in("\xC2\xCB\xD1\xD2")) return ACS_TTEE;
    if (in("\xC1\xCA\xCF\xD0")) return ACS_BTEE;
    if (in("\xC5\xCE\xD7\xD8")) return ACS_PLUS;
    if (in("\xB0\xB1\xB2")) return ACS_CKBOARD;
    if (in("\xDB\xDC\xDD\xDE\xDF")) return ACS_BLOCK;
    switch (ch) {
        case 0x00:
        case 0xFF:
            return ' ';
        case 0x18:
            return ACS_UARROW;
        case 0x19:
            return ACS_DARROW;
        case 0x1A:
            return ACS_RARROW;
        case 0x1B:
            return ACS_LARROW;
        case 0xF8:
            return ACS_DEGREE;
        case 0xF1:
            return ACS_PLMINUS;
        case 0xE1:
            return 's';
        default:
            break;
    }
    static constexpr char kLatin[] = "CueaaaaceeeiiiAAEaAooouuyOU";
    if (ch >= 0x80 && ch < 0x80 + sizeof kLatin - 1) return static_cast<chtype>(kLatin[ch - 0x80]);
    return '?';
}

class Presenter final : public Display {
  public:
    Presenter(FILE* out, bool utf8, Colours colours) : out_(out), utf8_(utf8), colours_(colours) {
        solid_cursor_ = tigetstr("Ss");
        if (solid_cursor_ == reinterpret_cast<char*>(-1)) solid_cursor_ = nullptr;
        idcok(stdscr, TRUE);
        can_delete_ = has_ic();
        erases_in_colour_ = tigetflag("bce") > 0;
    }

    void Present(const Grid& grid, const CursorView& cursor) override {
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

    void Bell() override { beep(); }

    // After a resize the terminal's picture is lost: draw everything again.
    void Repaint() {
        if (!valid_) return;
        valid_ = false;
        clearok(curscr, TRUE);
        Present(shown_, {getcurx(stdscr) + 1, getcury(stdscr) + 1, shape_});
    }

  private:
    void Update(const CursorView& cursor) {
        if (cursor.row >= 1 && cursor.row <= kRows && cursor.column >= 1 &&
            cursor.column <= kColumns)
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
    bool StageShifts(const Grid& grid) {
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

    struct Look {
        attr_t attrs = A_NORMAL;
        short pair = 0;
    };

    Look LookOf(std::uint8_t attr) const {
        Look look;
        attr_t& attrs = look.attrs;
        short& pair = look.pair;
        const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
        if (attr & 0x80) attrs |= A_BLINK;
        switch (colours_) {
            case Colours::Sixteen:
                pair = static_cast<short>(1 + bg * 16 + fg);
                break;
            case Colours::Eight:
                pair = EightColourPair(fg & 7, bg);
                if (fg & 8) attrs |= A_BOLD;
                break;
            case Colours::None:
                // As a monochrome adapter shows them: only a light grey
                // background is reverse video, so a highlighted item still
                // stands out from the blue-backed items around it.
                if (bg == 7) attrs |= A_REVERSE;
                if (fg & 8) attrs |= A_BOLD;
                break;
        }
        return look;
    }

    // What curses may clear a row's end with: a space whose attributes do
    // not show on a blank, and a colour only where erasing takes it.
    bool ErasableBlank(Cell cell) const {
        const bool space = utf8_ ? cp437::Glyph(cell.ch) == U' ' : Fallback(cell.ch) == ' ';
        const Look look = LookOf(cell.attr);
        return space && !(look.attrs & A_REVERSE) &&
               (colours_ == Colours::None || erases_in_colour_);
    }

    void Put(int row, int column, Cell cell) {
        const auto [attrs, pair] = LookOf(cell.attr);
        if (utf8_) {
            const wchar_t text[2] = {static_cast<wchar_t>(cp437::Glyph(cell.ch)), 0};
            cchar_t wide;
            setcchar(&wide, text, attrs, pair, nullptr);
            mvwadd_wch(stdscr, row, column, &wide);
        } else {
            mvwaddch(stdscr, row, column, Fallback(cell.ch) | attrs | COLOR_PAIR(pair));
        }
    }

    void Shape(CursorShape shape) {
        if (shape == shape_ && shape_known_) return;
        shape_ = shape;
        shape_known_ = true;
        curs_set(shape == CursorShape::Hidden ? 0 : shape == CursorShape::Solid ? 2 : 1);
        // Where the terminal can set its cursor's style, block versus underline.
        if (solid_cursor_ && shape != CursorShape::Hidden) {
            std::fputs(tiparm(solid_cursor_, shape == CursorShape::Solid ? 2 : 4), out_);
            std::fflush(out_);
        }
    }

    FILE* out_;
    bool utf8_;
    Colours colours_;
    char* solid_cursor_ = nullptr;
    bool can_delete_ = false;
    bool erases_in_colour_ = false;
    Grid shown_{};
    bool valid_ = false;
    CursorShape shape_ = CursorShape::Normal;
    bool shape_known_ = false;
};

class Input final : public Keyboard {
  public:
    Input(int fd, std::function<void()> on_resize, std::function<void()> on_hangup)
        : fd_(fd), on_resize_(std::move(on_resize)), on_hangup_(std::move(on_hangup)) {}

    std::uint16_t WaitKey() override {
        while (pending_.empty()) Read(true);
        const std::uint16_t key = pending_.front();
        pending_.pop_front();
        return key;
    }

    bool KeyWaiting() override {
        if (pending_.empty()) Read(false);
        return !pending_.empty();
    }

    void Delay(int milliseconds) override {
        if (milliseconds <= 0) return;
        timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }

  private:
    // Takes what the terminal has sent; a blocking read waits in the kernel.
    void Read(bool block) {
        wtimeout(stdscr, block ? -1 : 0);
        int failures = 0;
        for (;;) {
            wint_t c = 0;
            const int kind = wget_wch(stdscr, &c);
            if (kind == ERR) {
                if (!block || !pending_.empty()) return;
                // Interrupted, or the terminal is gone (readable but nothing to read).
                pollfd p{fd_, POLLIN, 0};
                const int ready = poll(&p, 1, -1);
                if (ready < 0 && errno == EINTR) continue;
                if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) || ready < 0 || ++failures > 3)
                    on_hangup_();
                continue;
            }
            failures = 0;
            if (kind == KEY_CODE_YES && c == KEY_RESIZE) {
                on_resize_();
            } else if (auto word = kind == KEY_CODE_YES ? FromCursesKey(static_cast<int>(c))
                                                        : FromCharacter(static_cast<char32_t>(c))) {
                pending_.push_back(*word);
                wtimeout(stdscr, 0);  // take what else has come, without waiting
            }
        }
    }

    int fd_;
    std::function<void()> on_resize_, on_hangup_;
    std::deque<std::uint16_t> pending_;
};

class SessionImpl;

class HostProcess final : public Process {
  public:
    HostProcess(SessionImpl& session, bool stdout_is_screen, bool utf8)
        : session_(session), stdout_is_screen_(stdout_is_screen), utf8_(utf8) {}
    bool StdoutIsScreen() override { return stdout_is_screen_; }
    // Redirected output is read on this host, so it is UTF-8 like the rest.
    void WriteStdout(std::string_view bytes) override {
        const std::string text = utf8_ ? cp437::ToUtf8(bytes) : std::string(bytes);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    [[noreturn]] void Exit(int code, const Grid& last) override;

  private:
    SessionImpl& session_;
    bool stdout_is_screen_;
    bool utf8_;
};

class SessionImpl final : public Session {
  public:
    SessionImpl(SCREEN* screen, FILE* in, FILE* out, bool utf8, Colours colours,
                bool stdout_is_screen, bool signals)
        : screen_(screen),
          in_(in),
          out_(out),
          utf8_(utf8),
          signals_(signals),
          presenter_(out, utf8, colours),
          input_(
              fileno(in), [this] { presenter_.Repaint(); },
              [this] {
                  // The terminal has gone; nobody can answer any more.
                  Restore();
                  std::exit(129);
              }),
          process_(*this, stdout_is_screen, utf8),
          console_(presenter_, input_, process_) {}

    ~SessionImpl() override {
        Restore();
        delscreen(screen_);
        if (in_ != stdin) std::fclose(in_);
        if (out_ != stdout) std::fclose(out_);
    }

    console::Console& Console() override { return console_; }

    void Restore() {
        if (restored_) return;
        restored_ = true;
        endwin();
        // endwin knows nothing of the cursor style we may have set.
        if (const char* reset = tigetstr("Se"); reset && reset != reinterpret_cast<char*>(-1))
            std::fputs(reset, out_);
        std::fflush(out_);
        if (signals_) {
            restore.armed = 0;
            for (std::size_t i = 0; i < std::size(kSignals); ++i)
                sigaction(kSignals[i], &previous_[i], nullptr);
        }
    }

    void ArmSignals(int in_fd, int out_fd, const termios* saved) {
        if (!signals_) return;
        restore.out_fd = out_fd;
        restore.in_fd = in_fd;
        restore.length = 0;
        for (const char* cap : {"sgr0", "cnorm", "Se", "rmkx", "rmcup"}) AppendCapability(cap);
        restore.have_termios = saved != nullptr;
        if (saved) restore.saved = *saved;
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &action, &previous_[i]);
        restore.armed = 1;
    }

    // The last screen, written again to the normal screen after the
    // terminal is back, so that an error stays readable.
    void WriteLastScreen(const Grid& last) {
        int bottom = kRows;
        auto blank = [](const Cell& c) { return c.ch == ' ' || c.ch == 0 || c.ch == 0xFF; };
        auto blank_row = [&](int row) {
            for (const Cell& c : last[row - 1])
                if (!blank(c)) return false;
            return true;
        };
        while (bottom > 0 && blank_row(bottom)) --bottom;
        std::string text;
        for (int row = 1; row <= bottom; ++row) {
            int right = kColumns;
            while (right > 0 && blank(last[row - 1][right - 1])) --right;
            for (int column = 1; column <= right; ++column) {
                const std::uint8_t ch = last[row - 1][column - 1].ch;
                if (utf8_)
                    cp437::AppendUtf8(text, cp437::Glyph(ch));
                else
                    text += ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '?';
            }
            text += '\n';
        }
        std::fwrite(text.data(), 1, text.size(), out_);
        std::fflush(out_);
    }

  private:
    SCREEN* screen_;
    FILE* in_;
    FILE* out_;
    bool utf8_;
    bool signals_;
    bool restored_ = false;
    struct sigaction previous_[std::size(kSignals)]{};
    Presenter presenter_;
    Input input_;
    HostProcess process_;
    console::Console console_;
};

void HostProcess::Exit(int code, const Grid& last) {
    std::fflush(stdout);
    session_.Restore();
    if (code != 0) session_.WriteLastScreen(last);
    std::exit(code);
}

Opened Failure(std::string message) {
    return Opened{nullptr, 3, "install: " + message + "\n"};
}

FILE* OpenStream(int fd, int standard, FILE* standard_file, const char* mode) {
    if (fd < 0 && isatty(standard)) return standard_file;
    const int own = fd >= 0 ? dup(fd) : open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (own < 0) return nullptr;
    FILE* file = fdopen(own, mode);
    if (!file) close(own);
    return file;
}

}  // namespace

Opened Open(const Options& options) {
    const bool utf8 = EnsureUtf8Locale();
    FILE* out = OpenStream(options.output_fd, STDOUT_FILENO, stdout, "w");
    FILE* in = OpenStream(options.input_fd, STDIN_FILENO, stdin, "r");
    auto close_streams = [&] {
        if (in && in != stdin) std::fclose(in);
        if (out && out != stdout) std::fclose(out);
    };
    if (!out || !in) {
        close_streams();
        return Failure("kein Terminal gefunden");
    }
    // Measure before curses switches screens, so a refusal draws nothing.
    winsize size{};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
        (size.ws_col < kColumns || size.ws_row < kRows)) {
        close_streams();
        return Failure("Das Terminal ist zu klein (" + std::to_string(size.ws_col) + " x " +
                       std::to_string(size.ws_row) + "), nötig sind mindestens 80 x 25 Zeichen.");
    }
    termios saved{};
    const bool have_termios = tcgetattr(fileno(in), &saved) == 0;

    set_escdelay(25);
    SCREEN* screen = newterm(nullptr, out, in);
    if (!screen) {
        close_streams();
        return Failure("Terminaltyp unbekannt (TERM)");
    }
    set_term(screen);
    if (LINES < kRows || COLS < kColumns) {
        endwin();
        delscreen(screen);
        close_streams();
        return Failure("Das Terminal ist zu klein (" + std::to_string(COLS) + " x " +
                       std::to_string(LINES) + "), nötig sind mindestens 80 x 25 Zeichen.");
    }
    cbreak();  // Ctrl-C stays a signal
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    intrflush(stdscr, FALSE);

    Colours colours = Colours::None;
    if (has_colors() && start_color() == OK) {
        if (COLORS >= 16 && COLOR_PAIRS >= 129) {
            colours = Colours::Sixteen;
            for (int bg = 0; bg < 8; ++bg)
                for (int fg = 0; fg < 16; ++fg)
                    init_pair(static_cast<short>(1 + bg * 16 + fg),
                              static_cast<short>(kCursesColour[fg & 7] + (fg & 8)),
                              kCursesColour[bg]);
        } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
            // 64 pairs leave no spare: pair 0 is made light grey on black.
            colours = Colours::Eight;
            assume_default_colors(COLOR_WHITE, COLOR_BLACK);
            for (int bg = 0; bg < 8; ++bg)
                for (int fg = 0; fg < 8; ++fg)
                    if (const short pair = EightColourPair(fg, bg); pair != 0)
                        init_pair(pair, kCursesColour[fg], kCursesColour[bg]);
        }
    }

    const bool stdout_is_screen = options.output_fd < 0 && out == stdout;
    auto session = std::make_unique<SessionImpl>(screen, in, out, utf8, colours, stdout_is_screen,
                                                 options.handle_signals);
    session->ArmSignals(fileno(in), fileno(out), have_termios ? &saved : nullptr);
    return Opened{std::move(session), 0, {}};
}

}  // namespace console::terminal
