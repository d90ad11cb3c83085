#include "flow/startup_file.h"

#include <functional>
#include <optional>
#include <string>

#include "console/dos/dos.h"
#include "flow/copy_file.h"
#include "flow/startup_lines.h"

namespace flow {

namespace {

constexpr std::string_view kStartupFile = "AUTOEXEC.BAT";
constexpr std::string_view kBackupFile = "AUTOEXEC.ALT";
// The new content and the new backup until each is complete.
constexpr std::string_view kNewFile = "AUTOEXEC.$$$";
constexpr std::string_view kNewBackupFile = "AUTOEXEC.AL$";
constexpr std::uint8_t kDriveC = 2;

bool enter_root_of_c(console::dos::Dos& dos) {
    dos.SetDrive(kDriveC);
    return dos.GetDrive() == kDriveC && dos.ChDir("\\") == console::dos::Error::None;
}

// AUTOEXEC.ALT as a complete copy of AUTOEXEC.BAT, which nobody else may
// open meanwhile. The copy is made beside it and takes its place only when
// whole, so AUTOEXEC.ALT is the older backup (or missing) until then.
bool make_backup(console::dos::Dos& dos) {
    const auto source =
        dos.Open(kStartupFile, console::dos::open_mode::kRead | console::dos::open_mode::kDenyAll);
    if (!source) return false;
    const auto target = dos.Create(kNewBackupFile, console::dos::attr::kArchive);
    if (!target) {
        dos.Close(*source);
        return false;
    }
    const auto length = dos.Length(*source);
    const bool copied = length && copy_file(*source, *target, *length);
    dos.Close(*source);
    const bool closed = dos.Close(*target) == console::dos::Error::None;
    if (copied && closed &&
        dos.ReplaceFile(kNewBackupFile, kBackupFile) == console::dos::Error::None)
        return true;
    dos.Unlink(kNewBackupFile);
    return false;
}

// The backup's pieces; nothing when it cannot be read to its end, since a
// start-up file cut short must never take the old one's place.
std::optional<startup_pieces> read_backup(console::dos::Dos& dos) {
    auto stream = dos.OpenText(kBackupFile, "rt");
    if (!stream) return std::nullopt;
    startup_pieces pieces;
    std::string piece;
    while ((*stream)->GetS(piece, startup_piece_limit + 1)) pieces.push_back(piece);
    const bool read = !(*stream)->Failed();
    (*stream)->Close();
    if (!read) return std::nullopt;
    return pieces;
}

// Writes the pieces beside AUTOEXEC.BAT and puts them in its place only when
// every write and the closing succeeded.
bool replace_startup_file(console::dos::Dos& dos, const startup_pieces& pieces) {
    auto stream = dos.OpenText(kNewFile, "wt");
    if (!stream) return false;
    bool written = true;
    for (const std::string& piece : pieces) {
        written = (*stream)->PutS(piece);
        if (!written) break;
    }
    written = (*stream)->Close() && written;
    if (written && dos.ReplaceFile(kNewFile, kStartupFile) == console::dos::Error::None)
        return true;
    dos.Unlink(kNewFile);
    return false;
}

bool rewrite_startup_file(const std::function<startup_pieces(const startup_pieces&)>& edit) {
    console::dos::Dos& dos = console::dos::Active();
    if (!enter_root_of_c(dos) || !make_backup(dos)) return false;
    const auto pieces = read_backup(dos);
    return pieces && replace_startup_file(dos, edit(*pieces));
}

}  // namespace

bool write_driver_line(std::string_view driver_line) {
    return rewrite_startup_file([driver_line](const startup_pieces& pieces) {
        return with_driver_line(pieces, driver_line);
    });
}

bool deactivate_driver_line() {
    return rewrite_startup_file(with_driver_line_deactivated);
}

}  // namespace flow
