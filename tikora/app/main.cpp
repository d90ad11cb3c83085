// Tikora: the clocks of the tempolino suite.
#include "framework/application.h"
#include "shell/clock_frame.h"

int main(int argc, char** argv) {
    fw::Application::SetCommandLine(argc, argv);
    tikora::TClockApp app("UHR");
    return app.Run();
}
