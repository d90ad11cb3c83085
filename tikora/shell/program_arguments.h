#pragma once
// What tikora's own command line asks for: the layout document to open at
// start, the usage, or a mistake to name.

#include <string>
#include <string_view>
#include <vector>

namespace tikora {

struct ProgramArguments {
    enum class Action { Run, Help, Error };
    Action What = Action::Run;
    std::string Document;  // Run: the layout document to open; empty for none
    std::string Message;   // Error: what is wrong, one line
};

// The command line without the program name, as given: the toolkit's own
// options are told apart here (fw::SplitCommandLine), without a display.
// "--help" or "-h" before a "--" asks for the usage, whatever else is given;
// any other argument starting with "-" before "--" is an error, and so is a
// toolkit option without its value; at most one document, which may start
// with "-" after "--".
ProgramArguments ParseProgramArguments(const std::vector<std::string>& arguments);

// The text --help prints.
std::string_view UsageText();

}  // namespace tikora
