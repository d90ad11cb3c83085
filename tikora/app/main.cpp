// Tikora: the clocks of the tempolino suite. Usage: tikora --help
#include <cstdio>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/command_line.h"
#include "shell/clock_frame.h"
#include "shell/program_arguments.h"

int main(int argc, char** argv) {
    using tikora::ProgramArguments;
    // The usage needs no display, so it is answered before the toolkit
    // starts; asking for it wins over any other argument, Qt's included.
    const std::vector<std::string> given(argc > 0 ? argv + 1 : argv, argv + argc);
    if (tikora::ParseProgramArguments(given).What == ProgramArguments::Action::Help) {
        const std::string_view usage = tikora::UsageText();
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return 0;
    }
    fw::Application::SetCommandLine(argc, argv);
    tikora::TClockApp app("UHR");
    const ProgramArguments arguments = tikora::ParseProgramArguments(fw::CommandArguments());
    if (arguments.What == ProgramArguments::Action::Error) {
        std::fprintf(stderr, "tikora: %s\nHilfe: tikora --help\n", arguments.Message.c_str());
        return 2;
    }
    app.StartDocument = arguments.Document;
    return app.Run();
}
