// COMMAND.COM of the demo PC: "/C <command>" runs the command's program by
// its DOS path through the DOS layer, never through a shell, and ends as
// the program ended (its exit code, or the signal that ended it). Exit code
// 2: the own command line was refused; 1: the program could not be run.

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command_interpreter/command.h"
#include "console/dos/dos.h"

namespace {

namespace dos = console::dos;

constexpr int kNotRun = 1;
constexpr int kRefused = 2;

// The tail exactly as DOS gave it, when the DOS layer started us; from the
// arguments otherwise (a variable left over from an earlier start does not
// match them).
std::string OwnTail(int argc, char** argv) {
    const char* given = std::getenv("TEMPOLINO_COMMAND_TAIL");
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (given && dos::SplitTail(given) == arguments) return given;
    return dos::CommandTail(argc, argv);
}

const char* Reason(dos::Error error) {
    switch (error) {
        case dos::Error::FileNotFound:
            return "file not found";
        case dos::Error::PathNotFound:
            return "path not found";
        case dos::Error::AccessDenied:
            return "access denied";
        case dos::Error::InsufficientMemory:
            return "not enough memory";
        case dos::Error::InvalidFormat:
            return "not a program";
        case dos::Error::InvalidData:
            return "command line longer than 127 characters";
        case dos::Error::InvalidDrive:
            return "no such drive";
        default:
            return "DOS error";
    }
}

int EndAs(dos::ExitStatus status) {
    if (status.type == dos::Termination::Normal || status.type == dos::Termination::Resident)
        return status.code;
    const int signal = status.type == dos::Termination::CtrlC ? SIGINT : status.code;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 128 + signal;  // a signal that does not end a program
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = pc::ParseCommand(OwnTail(argc, argv));
    if (!parsed.command) {
        std::fprintf(stderr, "COMMAND: %s\nusage: COMMAND /C <program> [arguments]\n",
                     parsed.error.c_str());
        return kRefused;
    }
    std::string error;
    const auto pc = dos::StartFromHost(argc, argv, error);
    if (!pc) {
        std::fprintf(stderr, "COMMAND: %s\n", error.c_str());
        return kNotRun;
    }
    const auto& command = *parsed.command;
    if (const auto failed = pc->Exec(command.program, command.tail); failed != dos::Error::None) {
        std::fprintf(stderr, "COMMAND: cannot run %s: %s (%d)\n", command.program.c_str(),
                     Reason(failed), static_cast<int>(failed));
        return kNotRun;
    }
    const std::uint16_t word = pc->GetReturnCode();
    return EndAs({static_cast<dos::Termination>(word >> 8), static_cast<std::uint8_t>(word)});
}
