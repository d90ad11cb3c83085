// The installer: the terminal is the PC's screen and keyboard, the
// environment describes the PC (see docs/install.md), the command line is the
// DOS command tail.

#include <cstdio>
#include <string>

#include "console/dos/dos.h"
#include "console/terminal/terminal.h"
#include "flow/run_installation.h"

int main(int argc, char** argv) {
    std::string error;
    const auto dos = console::dos::StartFromHost(argc, argv, error);
    if (!dos) {
        std::fprintf(stderr, "install: %s\n", error.c_str());
        return 3;
    }
    console::dos::UseDos use_dos(*dos);
    console::terminal::ProgramConsole terminal;
    return flow::exit_code(flow::run_installation());
}
