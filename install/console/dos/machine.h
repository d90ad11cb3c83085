#pragma once
// The PC that the DOS layer stands for, as the host's environment describes
// it, and the installer's own command tail.
//
//   TEMPOLINO_DRIVE_A ... TEMPOLINO_DRIVE_Z   host directory that is the
//        drive's root (relative: to the working directory); a letter not
//        named does not exist. The current drive at start is the named
//        drive whose root holds the host working directory (the deepest
//        such root), with the path below it as its current directory;
//        otherwise the lowest named drive at its root.
//        With no drive named at all, A: is the host working directory and
//        C: is tempolino/C under $XDG_DATA_HOME (~/.local/share), created
//        when first needed; with neither XDG_DATA_HOME (absolute) nor HOME
//        set there is no C:.
//   TEMPOLINO_SERIAL_PORTS   serial ports in the equipment word, 0-7 (1)
//   TEMPOLINO_COM1 ... TEMPOLINO_COM7   host device of each port
//        (/dev/ttyS0 ... /dev/ttyS6)
//   COMSPEC   the command interpreter, a DOS path

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace console::dos {

struct Drive {
    std::filesystem::path root;  // host directory
    std::string current;         // below the root, "TEMPOLI"; "" = the root
    // Make the root when an operation first needs it (the default C:).
    bool create_root = false;
    // Free space for tests of a full disk: writes that grow files beyond it
    // move fewer bytes. nullopt = only the host's limits.
    std::optional<std::uint64_t> free_bytes;
};

using Drives = std::array<std::optional<Drive>, 26>;

struct Machine {
    Drives drives;
    std::uint8_t current_drive = 0;
    std::uint8_t serial_ports = 1;
    std::array<std::string, 7> com_devices;  // host devices of COM1 ... COM7
    std::optional<std::string> comspec;      // DOS path
};

using GetEnvFunction = std::function<const char*(const char* name)>;

// Reads the variables above. Bad values (a serial count outside 0-7, a
// working directory below a drive that has no DOS name) give false and a
// message in `error`; `machine` is then untouched.
bool MachineFromEnvironment(const GetEnvFunction& getenv, const std::filesystem::path& working_dir,
                            Machine& machine, std::string& error);

// The tail DOS builds from the arguments: each preceded by one blank, cut
// at 127 characters.
std::string CommandTail(int argc, const char* const* argv);

}  // namespace console::dos
