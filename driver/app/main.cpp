// ZTRD.COM, the receiver's driver. The DOS layer starts it with the DOS
// arguments as its arguments, and describes the PC in the environment (the
// serial ports and their host devices), which the driver reads itself.
// Exit codes: 0 the receiver answered (the test) or the clock was set (or,
// running without /N, it was stopped), 1 no answer, no valid minute in
// time, or the port or the clock failed, 2 the command line or a setting in
// the environment was refused.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/core/command_line.h"
#include "driver/core/environment.h"
#include "driver/core/user_text.h"
#include "driver/host/clock_output.h"
#include "driver/host/keep_clock.h"
#include "driver/host/receiver_test.h"

namespace {

constexpr int kAnswered = 0;
constexpr int kNoAnswer = 1;
constexpr int kRefused = 2;

const char* Lookup(const char* name) {
    return std::getenv(name);
}

// "COM2 (/dev/ttyS1)", the port as the user named it and the device behind it.
std::string PortName(int port, const std::string& device) {
    return "COM" + std::to_string(port) + " (" + driver::Quoted(device) + ")";
}

int Fail(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "ZTRD: %s: %s\n", what.c_str(), why.c_str());
    return kNoAnswer;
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
            return Fail(
                PortName(command.port, device),
                "keine sichere Zeit innerhalb von " +
                    std::to_string(driver::OnceWait(*command.settings, host->speed).count() /
                                   host->speed) +
                    " Sekunden; die Uhr wurde nicht gestellt");
        case driver::KeepResult::Failed:
            break;
    }
    return Fail(PortName(command.port, device), why);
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

    std::string error;
    const auto port = driver::ReadPortSettings(command.port, Lookup, error);
    if (!port) {
        std::fprintf(stderr, "ZTRD: %s\n", error.c_str());
        return kRefused;
    }
    // The PC has fewer ports: as on a PC, that port does not answer.
    if (!port->present)
        return Fail("COM" + std::to_string(command.port),
                    port->serial_ports == 0
                        ? std::string("der PC hat keine serielle Schnittstelle "
                                      "(TEMPOLINO_SERIAL_PORTS=0)")
                        : "der PC hat nur " + std::to_string(port->serial_ports) +
                              (port->serial_ports == 1 ? " serielle Schnittstelle"
                                                       : " serielle Schnittstellen") +
                              " (TEMPOLINO_SERIAL_PORTS)");
    if (command.settings) return KeepTheClock(command, port->device);

    std::string why;
    if (driver::ReceiverAnswers(port->device, port->signal, why)) return kAnswered;
    return Fail(PortName(command.port, port->device), why);
}
