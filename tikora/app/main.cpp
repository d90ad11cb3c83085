// Tikora: the clocks of the tempolino suite. Usage: tikora --help
#include <cstdio>
#include <string>
#include <vector>

#include "framework/application.h"
#include "shell/clock_frame.h"
#include "shell/program_arguments.h"

int main(int argc, char** argv) {
    using tikora::ProgramArguments;
    // The whole command line is checked before the toolkit starts: the
    // usage and every mistake are answered alike with or without a display.
    const std::vector<std::string> given(argc > 0 ? argv + 1 : argv, argv + argc);
    const ProgramArguments arguments = tikora::ParseProgramArguments(given);
    if (arguments.What == ProgramArguments::Action::Help) {
        const std::string_view usage = tikora::UsageText();
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return 0;
    }
    if (arguments.What == ProgramArguments::Action::Error) {
        std::fprintf(stderr, "tikora: %s\nHilfe: tikora --help\n", arguments.Message.c_str());
        return 2;
    }
    fw::Application::SetCommandLine(argc, argv);
    tikora::TClockApp app("UHR");
    app.StartDocument = arguments.Document;
    return app.Run();
}
