#include "flow/check_target_path.h"

#include <cstdint>

#include "console/dos/dos.h"
#include "flow/dos_case.h"

namespace flow {

bool check_target_path(std::string& text) {
    for (char& c : text) c = dos_upper(c);
    // An empty text or one starting below 'A' wraps to a drive far above Z:.
    const auto first = static_cast<std::uint8_t>(text.empty() ? 0 : text[0]);
    const auto drive = static_cast<std::uint8_t>(first - 'A');
    if (drive < 2) return false;
    console::dos::Dos& dos = console::dos::Active();
    dos.SetDrive(drive);
    if (dos.GetDrive() != drive) return false;
    // Only the last level: an existing directory fails here and is entered below.
    dos.MkDir(text);
    return dos.ChDir(text) == console::dos::Error::None;
}

}  // namespace flow
