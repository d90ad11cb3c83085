// ZTRD.COM, the receiver's driver. The DOS layer starts it with the DOS
// arguments as its arguments. Exit codes: 0 the receiver answered, 1 it did
// not (or the port cannot be opened), 2 the command line was refused, 3 the
// clock keeping asked for is not available yet.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/dos/machine.h"
#include "driver/command_line.h"
#include "driver/receiver_test.h"

namespace {

constexpr int kAnswered = 0;
constexpr int kNoAnswer = 1;
constexpr int kRefused = 2;
constexpr int kNotAvailable = 3;

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto parsed = driver::ParseCommandLine(words);
    if (!parsed.command) {
        std::fprintf(stderr, "ZTRD: %s\n%s", parsed.error.c_str(), driver::kUsage);
        return kRefused;
    }
    const auto& command = *parsed.command;
    if (command.settings) {
        std::fputs(
            "ZTRD: setting the clock from the DCF77 signal is not built yet; the clock was not "
            "set.\n      Only the receiver test runs: ZTRD COMn /N\n",
            stderr);
        return kNotAvailable;
    }

    // The port's host device as the DOS layer describes the PC.
    console::dos::Machine machine;
    std::string error;
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    if (!console::dos::MachineFromEnvironment([](const char* name) { return std::getenv(name); },
                                              cwd, machine, error)) {
        std::fprintf(stderr, "ZTRD: %s\n", error.c_str());
        return kNoAnswer;
    }
    const std::string& device = machine.com_devices[command.port - 1];
    std::string why;
    if (driver::ReceiverAnswers(device, why)) return kAnswered;
    std::fprintf(stderr, "ZTRD: COM%d (%s): %s\n", command.port, device.c_str(), why.c_str());
    return kNoAnswer;
}
