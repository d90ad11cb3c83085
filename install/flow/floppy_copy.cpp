#include "flow/floppy_copy.h"

#include <string>
#include <string_view>

#include "console/dos/dos.h"
#include "flow/check_target_path.h"
#include "flow/copy_file.h"
#include "flow/dos_case.h"
#include "flow/installation_state.h"
#include "textui/path_input.h"

namespace flow {

namespace {

constexpr std::string_view driver_file = "ZTRD.COM";
constexpr std::string_view installer_file = "INSTALL.EXE";

// Opens `source` with no one else allowed in, creates `target` as a plain
// archive file and copies the whole source into it.
bool copy_one(std::string_view source, std::string_view target, std::uint8_t target_drive_number) {
    console::dos::Dos& dos = console::dos::Active();
    const auto from =
        dos.Open(source, console::dos::open_mode::kRead | console::dos::open_mode::kDenyAll);
    if (!from) return false;
    dos.SetDrive(target_drive_number);
    const auto to = dos.Create(target, console::dos::attr::kArchive);
    if (!to) {
        dos.Close(*from);
        return false;
    }
    const auto length = dos.Length(*from);
    bool copied = length && copy_file(*from, *to, *length);
    // A target that cannot be closed may not hold every byte.
    copied = dos.Close(*to) == console::dos::Error::None && copied;
    dos.Close(*from);
    return copied;
}

}  // namespace

bool copy_driver_file() {
    textui::ask_path(" Bitte geben Sie das Ziellaufwerk und -pfad ein:", target_path,
                     target_path_length, check_target_path);
    target_drive = static_cast<std::uint8_t>(target_path[0] - 'A');
    console::dos::Dos& dos = console::dos::Active();
    dos.SetDrive(source_drive);
    const bool copied = copy_one(driver_file, driver_file, target_drive);
    dos.SetDrive(target_drive);
    return copied;
}

bool copy_windows_files() {
    const std::string source = std::string(1, static_cast<char>('A' + source_drive)) + ":";
    console::dos::Dos& dos = console::dos::Active();
    console::dos::FindData found;
    // Read-only, hidden, system and archive files; no directories, no label.
    constexpr std::uint8_t mask = 0x27;
    console::dos::Error searched = dos.FindFirst(source + "*.*", mask, found);
    for (; searched == console::dos::Error::None; searched = dos.FindNext(found)) {
        if (same_ignoring_case(found.name, driver_file) ||
            same_ignoring_case(found.name, installer_file))
            continue;
        if (!copy_one(source + found.name, found.name, target_drive)) return false;
    }
    return searched == console::dos::Error::NoMoreFiles ||
           searched == console::dos::Error::FileNotFound;
}

}  // namespace flow
