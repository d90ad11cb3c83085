#pragma once
// Starting a program (DOS function 4B00h) and its exit status (4Dh). The
// layer resolves the DOS path and builds a ProgramCall; a ProgramRunner
// runs it. HostRunner starts the host executable directly, never through a
// shell; ScriptedRunner stands in for it in tests.
//
// How a DOS command tail reaches a host program: argv[0] is the host path
// of the program, the further arguments are the tail split at blanks and
// tabs (no quoting, no wildcard expansion), and the tail itself, exactly as
// DOS would put it into the program segment prefix, is in the environment
// variable TEMPOLINO_COMMAND_TAIL. The working directory is the host
// directory of the current drive's current directory, and the environment
// describes the same PC (TEMPOLINO_DRIVE_x, TEMPOLINO_SERIAL_PORTS,
// TEMPOLINO_COMn, COMSPEC) so that a child on this layer sees what we see.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "console/dos/error.h"
#include "console/dos/machine.h"

namespace console::dos {

// Termination type, the high byte of function 4Dh's answer.
enum class Termination : std::uint8_t { Normal = 0, CtrlC = 1, CriticalError = 2, Resident = 3 };

struct ExitStatus {
    Termination type = Termination::Normal;
    std::uint8_t code = 0;
    // As function 4Dh gives it: type in the high byte, exit code in the low one.
    std::uint16_t Word() const { return static_cast<std::uint16_t>(type) << 8 | code; }
    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

struct ProgramCall {
    std::string dos_program;               // "C:\TEMPOLI\ZTRD.COM"
    std::filesystem::path host_program;    // the resolved host file, as found
    std::string tail;                      // " COM1 /N"
    std::vector<std::string> arguments;    // {"COM1", "/N"}
    std::filesystem::path directory;       // host working directory, as found
    std::vector<std::string> environment;  // what the layer sets, "NAME=value"
    // The program and the working directory as the layer found them beneath
    // the drive root, open while Run runs (-1: no working directory). A
    // runner starts from these, never from the paths above.
    int program_descriptor = -1;
    int directory_descriptor = -1;
};

// The variables that describe `machine` to a child, so that a child on this
// layer sees the same PC: TEMPOLINO_DRIVE_x, TEMPOLINO_SERIAL_PORTS,
// TEMPOLINO_COMn and COMSPEC.
std::vector<std::string> PcEnvironment(const Machine& machine);

// The tail split as a DOS C run time splits it: at blanks and tabs.
std::vector<std::string> SplitTail(std::string_view tail);

class ProgramRunner {
  public:
    virtual ~ProgramRunner() = default;
    // Runs the program to its end. A program that cannot be started gives
    // FileNotFound, AccessDenied, InvalidFormat or InsufficientMemory.
    virtual Result<ExitStatus> Run(const ProgramCall& call) = 0;
};

// fork, fexecve and waitpid: the child inherits the host environment with
// the call's variables set over it, standard input and output included.
// Exit code -> Normal with its low byte; SIGINT -> CtrlC; another signal
// -> CriticalError with the signal number as code.
class HostRunner final : public ProgramRunner {
  public:
    Result<ExitStatus> Run(const ProgramCall& call) override;
};

// Records every call and answers from a queue; an empty queue answers
// FileNotFound.
class ScriptedRunner final : public ProgramRunner {
  public:
    void Answer(Result<ExitStatus> result) { answers_.push_back(result); }
    Result<ExitStatus> Run(const ProgramCall& call) override;
    const std::vector<ProgramCall>& calls() const { return calls_; }

  private:
    std::deque<Result<ExitStatus>> answers_;
    std::vector<ProgramCall> calls_;
};

}  // namespace console::dos
