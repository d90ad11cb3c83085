/*
 * Runs a program named by a DOS path as a host process. The path is resolved and opened once, the
 * call is filled in from that descriptor, and what the runner gives back stays in last_status_
 * until GetReturnCode collects it.
 */
#include <fcntl.h>

#include "console/console.h"
#include "console/dos/internal.h"

namespace console::dos {

Error Dos::Exec(std::string_view program, std::string_view tail) {
    // The same limit that CommandTail cuts at; a longer tail is refused here.
    if (tail.size() > 127) return Error::InvalidData;
    if (DeviceAt(program) != Device::None) return Error::AccessDenied;
    auto found = Resolve(program, LastLink::Followed, false);
    if (!found) return found.error();
    const Entry& entry = found->entry;
    if (!entry.Exists()) return Error::FileNotFound;
    if (!entry.IsFile() || (entry.status->st_mode & 0111) == 0) return Error::AccessDenied;
    // The child starts from this descriptor, never from a path looked up again.
    const Descriptor executable = OpenEntry(entry, O_PATH);
    // The entry was examined before it was opened, so the type is tested again on the descriptor
    // itself.
    struct stat status;
    if (!executable || fstat(executable.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return Error::AccessDenied;

    ProgramCall call;
    call.dos_program = found->path.Text();
    call.host_program = HostPathOf(executable.Get());
    call.program_descriptor = executable.Get();
    call.tail = std::string(tail);
    call.arguments = SplitTail(tail);
    const std::string here = std::string(1, char('A' + machine_.current_drive)) + ":.";
    // Declared outside the if so that it stays open until Run has returned: the call holds only
    // its number and path.
    Descriptor directory;
    if (auto current = Resolve(here, LastLink::Followed, false);
        current && current->entry.IsDirectory()) {
        directory = OpenEntry(current->entry, O_PATH | O_DIRECTORY);
        call.directory = HostPathOf(directory.Get());
        call.directory_descriptor = directory.Get();
    }
    call.environment = PcEnvironment(machine_);
    call.environment.push_back("TEMPOLINO_COMMAND_TAIL=" + call.tail);

    const console::LendTerminal lend;  // the program has the terminal while it runs
    auto ended = runner_->Run(call);
    if (!ended) return ended.error();
    last_status_ = *ended;
    return Error::None;
}

// Clears the status as it reads it, so a second call gives 0.
std::uint16_t Dos::GetReturnCode() {
    const std::uint16_t word = last_status_ ? last_status_->Word() : 0;
    last_status_.reset();
    return word;
}

}  // namespace console::dos
