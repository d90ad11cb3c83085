/*
 * Compares the exact message TerminalTypeProblem returns for several terminal names, so a change
 * of wording has to be made here too. The names are looked up in the machine's terminfo database,
 * which must hold the real types.
 */
#include "console/terminal/terminal_type.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

using console::terminal::TerminalTypeProblem;

TEST(TerminalType, OnlyTypesWithCursorAddressingAndClearingCarryTheScreen) {
    const std::pair<const char*, std::string> cases[] = {
        {"tmux-256color", ""},
        {"xterm-256color", ""},
        {"linux", ""},
        {"vt100", ""},
        {"dumb", "Der Terminaltyp (TERM) kann den Cursor nicht setzen"},
        {"tempolino-no-such-type", "Terminaltyp unbekannt (TERM)"},
        {"", "Terminaltyp unbekannt (TERM)"},
    };
    for (const auto& [term, problem] : cases)
        EXPECT_EQ(TerminalTypeProblem(term, STDOUT_FILENO), problem) << term;
}

}  // namespace
