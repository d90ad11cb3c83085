// The installer: the terminal is the PC's screen and keyboard, the
// environment describes the PC (see the README), the command line is the
// DOS command tail.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/dos/dos.h"
#include "console/terminal/terminal.h"
#include "flow/run_installation.h"

namespace {

// Until the terminal is handed over to child programs: a child's output
// would land in the middle of the installer's screen, so it goes nowhere.
class QuietRunner final : public console::dos::ProgramRunner {
  public:
    console::dos::Result<console::dos::ExitStatus> Run(
        const console::dos::ProgramCall& call) override {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const int out = ::dup(STDOUT_FILENO), err = ::dup(STDERR_FILENO);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        auto result = host_.Run(call);
        if (out >= 0) ::dup2(out, STDOUT_FILENO);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        for (int fd : {null, out, err})
            if (fd >= 0) ::close(fd);
        return result;
    }

  private:
    console::dos::HostRunner host_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    QuietRunner runner;
    const auto dos = console::dos::StartFromHost(argc, argv, error, &runner);
    if (!dos) {
        std::fprintf(stderr, "install: %s\n", error.c_str());
        return 3;
    }
    console::dos::UseDos use_dos(*dos);

    console::terminal::ProgramConsole terminal;

    return flow::exit_code(flow::run_installation());
}
