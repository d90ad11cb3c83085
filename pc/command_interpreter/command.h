#pragma once
// What the command interpreter is asked to do: its own command tail is
// "/C" and a command line; the first word of that line is the program's DOS
// path, the rest, from the blank after it, the program's command tail.
// Blanks and tabs separate words; no other character means anything.

#include <optional>
#include <string>
#include <string_view>

namespace pc {

struct Command {
    std::string program;  // "C:\TEMPOLI\ZTRD.COM"
    std::string tail;     // " COM1 /U /N"
    friend bool operator==(const Command&, const Command&) = default;
};

struct ParsedCommand {
    std::optional<Command> command;
    std::string error;
};

ParsedCommand ParseCommand(std::string_view own_tail);

}  // namespace pc
