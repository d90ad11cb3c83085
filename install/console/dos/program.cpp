/*
 * Turns a prepared call into a running host process, and its end into a DOS exit status.
 * HostRunner::Run builds the argument and environment arrays before it forks, starts the child
 * from the descriptors in the call, learns over a pipe whether exec worked and then waits for the
 * child to end. A failed start becomes a DOS error, a finished child an ExitStatus. SplitTail and
 * PcEnvironment build the kind of lists a call carries as arguments and environment.
 * ScriptedRunner starts nothing and replays queued answers.
 */
#include "console/dos/program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace console::dos {
namespace {

// Errors without a closer DOS match, such as ENOEXEC for a file the host cannot execute, fall to
// InvalidFormat.
Error StartError(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return Error::FileNotFound;
        case EACCES:
        case EPERM:
            return Error::AccessDenied;
        case ENOMEM:
        case EAGAIN:
        case E2BIG:
            return Error::InsufficientMemory;
        default:
            return Error::InvalidFormat;
    }
}

// Without a '=' find gives npos, and the whole entry counts as the name.
std::string_view NameOf(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

// The host environment under the call's variables; drives the call does not
// name must not leak in from the host.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& overrides) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        const auto name = NameOf(entry);
        if (name.starts_with("TEMPOLINO_DRIVE_")) continue;
        // A host variable that the call sets too is left out, since a lookup in the child could
        // otherwise find the host's value first.
        const bool replaced =
            std::any_of(overrides.begin(), overrides.end(),
                        [name](const std::string& o) { return NameOf(o) == name; });
        if (!replaced) env.emplace_back(entry);
    }
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

// The pointers lead into the strings' own buffers, so the vector must outlive them and stay
// unchanged until exec. The closing null ends the array for fexecve.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::vector<std::string> SplitTail(std::string_view tail) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : tail) {
        if (c == ' ' || c == '\t') {
            // Blanks in a row or at the start give no empty words: " COM1 /N" becomes COM1 and /N.
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::vector<std::string> PcEnvironment(const Machine& machine) {
    std::vector<std::string> variables;
    for (int drive = 0; drive < 26; ++drive)
        if (machine.drives[drive])
            variables.push_back(std::string("TEMPOLINO_DRIVE_") + char('A' + drive) + "=" +
                                machine.drives[drive]->root.string());
    variables.push_back("TEMPOLINO_SERIAL_PORTS=" + std::to_string(machine.serial_ports));
    // Ports count from 1 in the names: com_devices[0] becomes TEMPOLINO_COM1.
    for (std::size_t port = 0; port < machine.com_devices.size(); ++port)
        variables.push_back("TEMPOLINO_COM" + std::to_string(port + 1) + "=" +
                            machine.com_devices[port]);
    if (machine.comspec) variables.push_back("COMSPEC=" + *machine.comspec);
    return variables;
}

Result<ExitStatus> HostRunner::Run(const ProgramCall& call) {
    std::vector<std::string> args{call.host_program.string()};
    args.insert(args.end(), call.arguments.begin(), call.arguments.end());
    std::vector<std::string> env = ChildEnvironment(call.environment);
    auto argv = Pointers(args);
    auto envp = Pointers(env);
    // The child reports a failed start through this pipe; exec closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return Error::InsufficientMemory;

    // As system() does: Ctrl-C at the keyboard is the child's while it runs,
    // not a reason for the installer to end.
    struct sigaction ignore {
    }, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    // Until exec the child would run the installer's own handlers (which
    // restore the terminal and remove its temporary folders): signals wait
    // until the child has the default actions.
    sigset_t all, old_mask;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old_mask);

    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        struct sigaction defaults {};
        // An ignored signal stays ignored across exec, so without this the program would inherit
        // SIG_IGN for SIGINT and SIGQUIT. The actions must be in place before the mask is lifted.
        defaults.sa_handler = SIG_DFL;
        for (const int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGXFSZ})
            sigaction(signal_number, &defaults, nullptr);
        sigprocmask(SIG_SETMASK, &old_mask, nullptr);
        int failure = 0;
        if (call.directory_descriptor >= 0 && fchdir(call.directory_descriptor) != 0) {
            failure = errno;
        } else {
            fexecve(call.program_descriptor, argv.data(), envp.data());
            // A script's interpreter opens the program by its descriptor's
            // name after exec, so that descriptor must stay open then.
            if (errno == ENOENT && fcntl(call.program_descriptor, F_SETFD, 0) == 0)
                fexecve(call.program_descriptor, argv.data(), envp.data());
            failure = errno;
        }
        (void)!::write(report[1], &failure, sizeof failure);
        // _exit skips the exit handlers and the unflushed stdio buffers copied from the parent.
        _exit(127);
    }
    // Saved at once, because the calls that follow may change errno.
    const int fork_error = pid < 0 ? errno : 0;
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    ::close(report[1]);
    int start_error = fork_error;
    if (pid > 0) {
        int failure = 0;
        ssize_t got;
        // Blocks until the child has either started the program or failed. A successful exec
        // closes the last write end and gives 0 bytes; a failure delivers a whole int with the
        // errno. The parent's own write end has to be closed before this, or the end of file would
        // never come.
        while ((got = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
        }
        if (got == static_cast<ssize_t>(sizeof failure)) start_error = failure;
    }
    ::close(report[0]);
    int status = 0;
    bool waited = pid > 0;
    while (waited && waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) waited = false;
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    // Tested after the wait, so a child that failed to start is reaped as well and its 127 is not
    // taken for the program's exit code.
    if (start_error != 0) return StartError(start_error);
    if (!waited) return Error::InvalidFormat;
    if (WIFEXITED(status))
        return ExitStatus{Termination::Normal, static_cast<std::uint8_t>(WEXITSTATUS(status))};
    // waitpid without WUNTRACED reports only ended children, so one that did not exit was killed
    // by a signal. SIGTERM (15) gives CriticalError with code 15, which Word() packs as 020Fh.
    const int sig = WTERMSIG(status);
    if (sig == SIGINT) return ExitStatus{Termination::CtrlC, 0};
    return ExitStatus{Termination::CriticalError, static_cast<std::uint8_t>(sig)};
}

Result<ExitStatus> ScriptedRunner::Run(const ProgramCall& call) {
    // Recorded before the queue is looked at, so a call that gets FileNotFound for want of an
    // answer is listed too.
    calls_.push_back(call);
    if (answers_.empty()) return Error::FileNotFound;
    auto answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace console::dos
