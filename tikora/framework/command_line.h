#pragma once
// The program's own command-line arguments, told apart from the host
// toolkit's options without the toolkit: the command line can be checked,
// and its mistakes named, before anything needs a display.

#include <string>
#include <vector>

namespace fw {

struct CommandLine {
    // The arguments that are not the toolkit's, in order; from a "--" on
    // (kept in the list) every argument, since the toolkit takes nothing there.
    std::vector<std::string> Own;
    // A toolkit option that needs a value and ends the command line or
    // stands before "--" ("-platform" alone); empty when there is none.
    std::string OptionWithoutValue;
};

// `arguments` without the program name. The toolkit's options (Qt's, with
// one or two dashes: "-platform offscreen", "--style=fusion", "-reverse")
// are taken with their values, those of every platform it may run on, so
// that the outcome does not depend on which one starts.
CommandLine SplitCommandLine(const std::vector<std::string>& arguments);

}  // namespace fw
