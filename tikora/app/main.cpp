// Tikora: the clocks of the tempolino suite. Usage: tikora [LAYOUT-DOCUMENT]
#include <cstdio>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/command_line.h"
#include "shell/clock_frame.h"

int main(int argc, char** argv) {
    fw::Application::SetCommandLine(argc, argv);
    tikora::TClockApp app("UHR");
    const std::vector<std::string> arguments = fw::CommandArguments();
    if (arguments.size() > 1) {
        std::fputs("Aufruf: tikora [ANORDNUNG.tikora]\n", stderr);
        return 2;
    }
    if (!arguments.empty()) app.StartDocument = arguments.front();
    return app.Run();
}
