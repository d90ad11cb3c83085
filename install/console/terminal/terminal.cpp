#include "console/terminal/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/cp437.h"
#include "console/terminal/attribute_look.h"
#include "console/terminal/exit_signals.h"
#include "console/terminal/input.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/keymap.h"
#include "console/terminal/presenter.h"
#include "console/terminal/terminal_type.h"

namespace console::terminal {

namespace {

// Wide characters need a UTF-8 locale; with LANG unset take C.UTF-8. The
// character type is all the program takes from the locale (each further
// category would be files to load before the first screen).
bool EnsureUtf8Locale() {
    auto utf8 = [] { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; };
    std::setlocale(LC_CTYPE, "");
    if (utf8()) return true;
    // A setlocale call that fails leaves the locale as it was, so the codeset is asked again only
    // after one that succeeded.
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, name) && utf8()) return true;
    return false;
}

// The escape sequences that the terminal description names for the keys
// we know; the decoder takes them before the common ones.
KeyDecoder::Table TerminalKeys() {
    // keybound answers for the current curses screen, so this must run after newterm; Open builds
    // the session only then.
    KeyDecoder::Table table;
    for (int code = KEY_MIN; code <= KEY_MAX; ++code) {
        const auto word = FromCursesKey(code);
        if (!word) continue;
        for (int n = 0;; ++n) {
            // A key can have several sequences, numbered from 0 until null comes back. Each is
            // allocated for the caller, hence the free below.
            char* sequence = keybound(code, n);
            if (!sequence) break;
            // Only sequences starting with escape are taken; a key bound to a single byte such as
            // 0x7F stays out of the table.
            if (sequence[0] == '\x1b') table.emplace_back(sequence, *word);
            std::free(sequence);
        }
    }
    return table;
}

// The terminal's reset sequences, for the signal handler.
std::string ResetSequence() {
    std::string reset;
    // rmcup comes last: attributes, cursor and keypad mode are reset before the normal screen
    // returns. tigetstr gives null for a capability the terminal lacks and -1 for a name that is
    // no string capability.
    for (const char* name : {"sgr0", "cnorm", "Se", "rmkx", "rmcup"})
        if (const char* value = tigetstr(name); value && value != reinterpret_cast<char*>(-1))
            reset += value;
    return reset;
}

// HostProcess refers to the session that contains it, so Exit can only be defined after both
// classes.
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
          signals_(signals),
          presenter_(out, utf8, colours),
          input_(
              fileno(in), KeyDecoder(utf8, TerminalKeys()), [this] { Resized(); },
              [this] {
                  // The terminal has gone; nobody can answer any more.
                  Restore();
                  std::exit(129);
              }),
          process_(*this, stdout_is_screen, utf8),
          console_(presenter_, input_, process_) {}

    ~SessionImpl() override {
        // Restore talks to curses and writes to out_, so it precedes both delscreen and the
        // closing of the streams. The standard streams are not ours to close.
        Restore();
        delscreen(screen_);
        if (in_ != stdin) std::fclose(in_);
        if (out_ != stdout) std::fclose(out_);
    }

    console::Console& Console() override { return console_; }

    void Resized() {
        winsize size{};
        // Without a usable size the last known one stays in force.
        if (ioctl(fileno(out_), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return;
        resizeterm(size.ws_row, size.ws_col);
        presenter_.Resized(size.ws_col, size.ws_row);
        // Handed over on every resize, so the value turns false again once the terminal has grown
        // back.
        input_.Hold(presenter_.TooSmall());
    }

    void Restore() {
        if (restored_) return;
        restored_ = true;
        presenter_.Leave();
        if (signals_) DisarmTerminalRestore();
    }

    void ArmSignals(int in_fd, int out_fd, const termios* saved) {
        // The reset sequence comes from the terminal description that newterm loads, which is why
        // Open's earlier arming passes an empty one.
        if (signals_) ArmTerminalRestore(in_fd, out_fd, ResetSequence().c_str(), saved);
    }

    // The last screen, written again to the normal screen after the
    // terminal is back, so that an error stays readable.
    void WriteLastScreen(const Grid& last) { presenter_.WriteOnNormalScreen(last, 0x07); }

  private:
    SCREEN* screen_;
    FILE* in_;
    FILE* out_;
    bool signals_;
    bool restored_ = false;
    Presenter presenter_;
    Input input_;
    HostProcess process_;
    console::Console console_;
};

void HostProcess::Exit(int code, const Grid& last) {
    std::fflush(stdout);
    // Must precede the last screen's text, which would otherwise go to the screen curses is about
    // to leave.
    session_.Restore();
    if (code != 0) session_.WriteLastScreen(last);
    std::exit(code);
}

Opened Failure(std::string message) {
    return Opened{nullptr, 3, "install: " + message + "\n"};
}

FILE* OpenStream(int fd, int standard, FILE* standard_file, const char* mode) {
    // With no descriptor given, a redirected standard stream is passed over for the controlling
    // terminal, so `install > log` still has a screen.
    if (fd < 0 && isatty(standard)) return standard_file;
    // A given descriptor is duplicated, so closing our stream leaves the caller's open.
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
    const std::string size_needed =
        std::to_string(kColumns) + " x " + std::to_string(kRows) + " Zeichen.";
    // Measure before curses switches screens, so a refusal draws nothing.
    winsize size{};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
        (size.ws_col < kColumns || size.ws_row < kRows)) {
        close_streams();
        return Failure("Das Terminal ist zu klein (" + std::to_string(size.ws_col) + " x " +
                       std::to_string(size.ws_row) + "), nötig sind mindestens " + size_needed);
    }
    if (std::string problem = TerminalTypeProblem(nullptr, fileno(out)); !problem.empty()) {
        close_streams();
        return Failure(std::move(problem));
    }
    termios saved{};
    const bool have_termios = tcgetattr(fileno(in), &saved) == 0;

    // Our handlers come first, so that curses, finding them, sets up none
    // of its own for these signals (they would end the program their way).
    if (options.handle_signals)
        ArmTerminalRestore(fileno(in), fileno(out), "", have_termios ? &saved : nullptr);
    auto refuse = [&](std::string message) {
        if (options.handle_signals) DisarmTerminalRestore();
        close_streams();
        return Failure(std::move(message));
    };
    SCREEN* screen = newterm(nullptr, out, in);
    if (!screen) return refuse("Terminaltyp unbekannt (TERM)");
    set_term(screen);
    if (LINES < kRows || COLS < kColumns) {
        endwin();
        delscreen(screen);
        return refuse("Das Terminal ist zu klein (" + std::to_string(COLS) + " x " +
                      std::to_string(LINES) + "), nötig sind mindestens " + size_needed);
    }
    cbreak();  // Ctrl-C stays a signal
    noecho();
    nonl();
    // The terminal sends its keys as its description names them, and curses
    // builds the table of those names (the decoder takes them first).
    keypad(stdscr, TRUE);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    intrflush(stdscr, FALSE);

    Colours colours = Colours::None;
    if (has_colors() && start_color() == OK) {
        if (COLORS >= 16 && COLOR_PAIRS >= 129) {
            colours = Colours::Sixteen;
        } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
            colours = Colours::Eight;
            assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        }
        for (const ColourPair& pair : PairsFor(colours))
            init_pair(pair.number, pair.foreground, pair.background);
    }

    const bool stdout_is_screen = options.output_fd < 0 && out == stdout;
    auto session = std::make_unique<SessionImpl>(screen, in, out, utf8, colours, stdout_is_screen,
                                                 options.handle_signals);
    session->ArmSignals(fileno(in), fileno(out), have_termios ? &saved : nullptr);
    return Opened{std::move(session), 0, {}};
}

ProgramConsole::ProgramConsole(const Options& options) {
    Opened opened = Open(options);
    if (!opened.session) {
        std::fputs(opened.error.c_str(), stderr);
        std::exit(opened.exit_code);
    }
    // The session must be in place first, as use_ is made from its console.
    session_ = std::move(opened.session);
    use_.emplace(session_->Console());
}

}  // namespace console::terminal
