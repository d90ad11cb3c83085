#pragma once
// The program's own command-line arguments.

#include <string>
#include <vector>

namespace fw {

// The arguments after the host toolkit took its options (such as -platform),
// without the program name; from a "--" on (kept in the list) the toolkit
// takes nothing. Application::SetCommandLine gives the command line.
std::vector<std::string> CommandArguments();

}  // namespace fw
