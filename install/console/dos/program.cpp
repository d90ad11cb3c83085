#include "console/dos/program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace console::dos {
namespace {

Error SpawnError(int err) {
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
        const bool replaced =
            std::any_of(overrides.begin(), overrides.end(),
                        [name](const std::string& o) { return NameOf(o) == name; });
        if (!replaced) env.emplace_back(entry);
    }
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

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
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

Result<ExitStatus> HostRunner::Run(const ProgramCall& call) {
    std::vector<std::string> args{call.host_program.string()};
    args.insert(args.end(), call.arguments.begin(), call.arguments.end());
    std::vector<std::string> env = ChildEnvironment(call.environment);
    auto argv = Pointers(args);
    auto envp = Pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!call.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, call.directory.c_str());
    // As system() does: Ctrl-C at the keyboard is the child's while it runs,
    // not a reason for the installer to end.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    struct sigaction ignore {
    }, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);

    pid_t pid = 0;
    const int err = posix_spawn(&pid, call.host_program.c_str(), &actions, &attributes, argv.data(),
                                envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    int status = 0;
    bool waited = err == 0;
    while (waited && waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) waited = false;
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    if (err != 0) return SpawnError(err);
    if (!waited) return Error::InvalidFormat;
    if (WIFEXITED(status))
        return ExitStatus{Termination::Normal, static_cast<std::uint8_t>(WEXITSTATUS(status))};
    const int sig = WTERMSIG(status);
    if (sig == SIGINT) return ExitStatus{Termination::CtrlC, 0};
    return ExitStatus{Termination::CriticalError, static_cast<std::uint8_t>(sig)};
}

Result<ExitStatus> ScriptedRunner::Run(const ProgramCall& call) {
    calls_.push_back(call);
    if (answers_.empty()) return Error::FileNotFound;
    auto answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace console::dos
