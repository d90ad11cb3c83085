/*
 * Sorts the arguments left after the toolkit's options are split off into a run with at most one
 * document, a request for help, or an error with its message. The checks run in a fixed order and
 * the first that applies decides: help, a toolkit option lacking its value, an unknown option, too
 * many documents. Help therefore wins even on an otherwise faulty command line.
 */
#include "shell/program_arguments.h"

#include <algorithm>

#include "framework/command_line.h"
#include "framework/message_box.h"

namespace tikora {

ProgramArguments ParseProgramArguments(const std::vector<std::string>& command_line) {
    const fw::CommandLine split = fw::SplitCommandLine(command_line);
    const std::vector<std::string>& arguments = split.Own;
    // Without a "--" this is end(), so all arguments are searched for options.
    const auto options_end = std::find(arguments.begin(), arguments.end(), "--");
    const auto is_help = [](const std::string& a) { return a == "--help" || a == "-h"; };
    if (std::any_of(arguments.begin(), options_end, is_help))
        return {ProgramArguments::Action::Help, {}, {}};
    if (!split.OptionWithoutValue.empty())
        return {ProgramArguments::Action::Error,
                {},
                "der Option \"" + split.OptionWithoutValue + "\" fehlt ihr Wert"};

    std::vector<std::string> documents;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        // Only the first "--" is dropped. A second one lies behind options_end and counts as a
        // document name.
        if (it == options_end) continue;
        if (it < options_end && it->starts_with('-'))
            return {ProgramArguments::Action::Error,
                    {},
                    "unbekannte Option \"" + fw::ShownName(*it) + "\""};
        documents.push_back(*it);
    }
    if (documents.size() > 1)
        return {ProgramArguments::Action::Error,
                {},
                "nur ein Anordnungsdokument, nicht " + std::to_string(documents.size())};
    return {
        ProgramArguments::Action::Run, documents.empty() ? std::string() : documents.front(), {}};
}

std::string_view UsageText() {
    return "Aufruf: tikora [QT-OPTION ...] [--] [ANORDNUNG.tikora]\n"
           "Die Uhren des tempolino im Rahmenfenster \"Tikora\"; ANORDNUNG.tikora ist\n"
           "ein Anordnungsdokument, das beim Start geladen wird.\n"
           "\n"
           "  -h, --help  diese Hilfe zeigen\n"
           "  --          das Folgende ist ein Dateiname, auch wenn es mit \"-\" beginnt\n"
           "\n"
           "Qt nimmt seine eigenen Optionen selbst, etwa -platform offscreen.\n";
}

}  // namespace tikora
