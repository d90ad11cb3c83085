/*
 * Keeps the terminal's reset and up to 16 paths ready in static tables, and has a signal handler
 * act on them. Arming or registering fills an entry while the four signals are blocked, sets its
 * flag and then has UpdateHandlers install the handlers. When the last entry is released, the
 * earlier handlers come back. An ordinary exit() removes the paths but does not reset the
 * terminal.
 */
#include "console/terminal/exit_signals.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "console/terminal/signal_safe_remove.h"

namespace console::terminal {

namespace {

// SIGQUIT too: Ctrl-\ is no key the installer knows, but it must not leave
// the terminal raw.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSlots = 16;

struct TerminalRestore {
    volatile sig_atomic_t armed = 0;
    int out_fd = -1, in_fd = -1;
    char sequence[512] = {};
    std::size_t length = 0;
    termios saved{};
    bool have_termios = false;
};

struct Removal {
    volatile sig_atomic_t used = 0;
    // A fixed array, because the handler may not allocate memory.
    char path[PATH_MAX] = {};
};

struct Handlers {
    bool installed = false;
    struct sigaction previous[std::size(kSignals)]{};
};

TerminalRestore terminal;
Removal removals[kSlots];
Handlers handlers;
bool at_exit_registered = false;

void RemoveAll() {
    for (Removal& removal : removals)
        if (removal.used) RemoveTreeSignalSafe(removal.path);
}

// The handled signals blocked for as long as it lives, so the handler never
// sees a table half changed.
class BlockSignals {
  public:
    BlockSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (const int sig : kSignals) sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    // Restores the caller's mask instead of unblocking, so a signal the caller had blocked stays
    // blocked.
    ~BlockSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

  private:
    sigset_t old_;
};

int IndexOf(int sig) {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (kSignals[i] == sig) return static_cast<int>(i);
    return -1;
}

extern "C" void OnExitSignal(int sig, siginfo_t* info, void* context) {
    if (terminal.armed) {
        ssize_t ignored = write(terminal.out_fd, terminal.sequence, terminal.length);
        (void)ignored;
        if (terminal.have_termios) tcsetattr(terminal.in_fd, TCSANOW, &terminal.saved);
    }
    RemoveAll();
    const int index = IndexOf(sig);
    if (index >= 0) {
        // The earlier handler runs after the clean-up. It may end the program itself; if it
        // returns, the lines below still do.
        const struct sigaction& previous = handlers.previous[index];
        if (previous.sa_flags & SA_SIGINFO) {
            if (previous.sa_sigaction) previous.sa_sigaction(sig, info, context);
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(sig);
        }
    }
    if (sig == SIGINT) _exit(130);
    signal(sig, SIG_DFL);
    // The signal is blocked while its handler runs, so raise would leave it pending. Unblocking it
    // lets the default action end the program, and the parent sees which signal did it.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);  // the default action did not end the program
}

bool Needed() {
    if (terminal.armed) return true;
    return std::any_of(std::begin(removals), std::end(removals),
                       [](const Removal& removal) { return removal.used != 0; });
}

// The handlers are there while something needs them.
void UpdateHandlers() {
    const bool needed = Needed();
    // Only a change between needed and not needed goes on. Installing twice would save
    // OnExitSignal as its own predecessor, and it would then call itself.
    if (needed == handlers.installed) return;
    if (needed) {
        struct sigaction action {};
        action.sa_sigaction = OnExitSignal;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        // All four signals are held back while the handler runs, so a SIGTERM during a Ctrl-C
        // cannot start the clean-up a second time.
        for (const int sig : kSignals) sigaddset(&action.sa_mask, sig);
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            // The old action is read before anything is replaced: a SIGHUP ignored under nohup
            // must stay ignored.
            sigaction(kSignals[i], nullptr, &handlers.previous[i]);
            if (handlers.previous[i].sa_handler != SIG_IGN)
                sigaction(kSignals[i], &action, nullptr);
        }
    } else {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &handlers.previous[i], nullptr);
    }
    handlers.installed = needed;
}

}  // namespace

void ArmTerminalRestore(int in_fd, int out_fd, const char* reset, const termios* saved) {
    BlockSignals block;
    terminal.out_fd = out_fd;
    terminal.in_fd = in_fd;
    // At most 512 bytes are kept, without the closing null, since write gets the length.
    terminal.length = std::min(std::strlen(reset), sizeof terminal.sequence);
    std::memcpy(terminal.sequence, reset, terminal.length);
    terminal.have_termios = saved != nullptr;
    if (saved) terminal.saved = *saved;
    terminal.armed = 1;
    UpdateHandlers();
}

void DisarmTerminalRestore() {
    BlockSignals block;
    terminal.armed = 0;
    UpdateHandlers();
}

int RegisterRemoval(const char* absolute_path) {
    const std::size_t length = std::strlen(absolute_path);
    // The closing null needs room too: with a PATH_MAX of 4096, the longest path accepted has 4095
    // bytes.
    if (length == 0 || length >= PATH_MAX) return -1;
    BlockSignals block;
    for (int slot = 0; slot < kSlots; ++slot) {
        Removal& removal = removals[slot];
        if (removal.used) continue;
        std::memcpy(removal.path, absolute_path, length + 1);
        removal.used = 1;
        // One registration serves all slots. If atexit fails, the flag stays false and the next
        // path tries again.
        if (!at_exit_registered) at_exit_registered = std::atexit(RemoveAll) == 0;
        UpdateHandlers();
        return slot;
    }
    return -1;
}

void RemoveRegistered(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    BlockSignals block;
    Removal& removal = removals[slot];
    if (!removal.used) return;
    // The slot is freed only after the removal, and a signal arriving meanwhile stays pending
    // until the table is consistent again.
    RemoveTreeSignalSafe(removal.path);
    removal.used = 0;
    UpdateHandlers();
}

}  // namespace console::terminal
