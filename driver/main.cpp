// ZTRD.COM, the receiver's driver. The DOS layer starts it with the DOS
// arguments as its arguments. Exit codes: 0 the receiver answered (the
// test) or the clock was set (or, running without /N, it was stopped), 1
// no answer, no valid minute in time, or the port or the clock failed, 2
// the command line or a setting in the environment was refused.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/dos/machine.h"
#include "driver/clock_output.h"
#include "driver/command_line.h"
#include "driver/environment.h"
#include "driver/keep_clock.h"
#include "driver/receiver_test.h"

namespace {

constexpr int kAnswered = 0;
constexpr int kNoAnswer = 1;
constexpr int kRefused = 2;

const char* Lookup(const char* name) {
    return std::getenv(name);
}

int KeepTheClock(const driver::DriverCommand& command, const std::string& device) {
    std::string error;
    const auto host = driver::ReadHostSettings(command.port, Lookup, error);
    if (!host) {
        std::fprintf(stderr, "ZTRD: %s\n", error.c_str());
        return kRefused;
    }
    const auto output = driver::OpenClockOutput(host->clock);
    std::string why;
    switch (driver::KeepClock(command.port, device, *command.settings, command.run_once, *host,
                              *output, why)) {
        case driver::KeepResult::Set:
            return kAnswered;
        case driver::KeepResult::Stopped:
            return command.run_once ? kNoAnswer : kAnswered;
        case driver::KeepResult::NoTime:
            std::fprintf(
                stderr,
                "ZTRD: COM%d (%s): keine sichere Zeit innerhalb von %lld Sekunden; "
                "die Uhr wurde nicht gestellt\n",
                command.port, device.c_str(),
                static_cast<long long>(driver::OnceWait(*command.settings).count() / host->speed));
            return kNoAnswer;
        case driver::KeepResult::Failed:
            break;
    }
    std::fprintf(stderr, "ZTRD: COM%d (%s): %s\n", command.port, device.c_str(), why.c_str());
    return kNoAnswer;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto parsed = driver::ParseCommandLine(words);
    if (!parsed.command) {
        std::fprintf(stderr, "ZTRD: %s\n%s", parsed.error.c_str(), driver::kUsage);
        return kRefused;
    }
    const auto& command = *parsed.command;

    // The port's host device as the DOS layer describes the PC.
    console::dos::Machine machine;
    std::string error;
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    if (!console::dos::MachineFromEnvironment(Lookup, cwd, machine, error)) {
        std::fprintf(stderr, "ZTRD: %s\n", error.c_str());
        return kNoAnswer;
    }
    const std::string& device = machine.com_devices[command.port - 1];
    if (command.settings) return KeepTheClock(command, device);

    std::string why;
    if (driver::ReceiverAnswers(device, why)) return kAnswered;
    std::fprintf(stderr, "ZTRD: COM%d (%s): %s\n", command.port, device.c_str(), why.c_str());
    return kNoAnswer;
}
