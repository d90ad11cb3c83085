#include "console/terminal/terminal_type.h"

#include <curses.h>
#include <term.h>

namespace console::terminal {

namespace {

bool Has(const char* capability) {
    const char* value = tigetstr(capability);
    return value && value != reinterpret_cast<const char*>(-1) && *value;
}

}  // namespace

std::string TerminalTypeProblem(const char* term, int fd) {
    // A description of its own, so that the one curses sets up later is
    // not disturbed; with an error pointer setupterm prints nothing.
    TERMINAL* before = set_curterm(nullptr);
    int error = 0;
    std::string problem;
    if (setupterm(term, fd, &error) != OK) {
        problem = "Terminaltyp unbekannt (TERM)";
    } else {
        if (!Has("cup"))
            problem = "Der Terminaltyp (TERM) kann den Cursor nicht setzen";
        else if (!Has("clear"))
            problem = "Der Terminaltyp (TERM) kann den Bildschirm nicht löschen";
        del_curterm(cur_term);
    }
    set_curterm(before);
    return problem;
}

}  // namespace console::terminal
