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

// Whether any piece of the backup names the driver; nothing when it cannot
// be read to its end, since a start-up file cut short must never take the
// old one's place. The backup is read again from its start afterwards.
std::optional<bool> backup_names_driver(console::dos::TextStream& backup) {
    std::string piece;
    bool named = false;
    while (backup.GetS(piece, startup_piece_limit + 1)) named = named || names_driver(piece);
    if (backup.Failed() || !backup.Rewind()) return std::nullopt;
    return named;
}

// A text stream writes through at every call; pieces are gathered so that a
// file of many short lines takes few writes.
class gathered_output {
  public:
    explicit gathered_output(console::dos::TextStream& stream) : stream_(stream) {}
    bool put(std::string_view piece) {
        gathered_ += piece;
        return gathered_.size() < kGathered || flush();
    }
    bool flush() {
        const bool written = gathered_.empty() || stream_.PutS(gathered_);
        gathered_.clear();
        return written;
    }

  private:
    static constexpr std::size_t kGathered = 4096;
    console::dos::TextStream& stream_;
    std::string gathered_;
};

// Writes the backup's pieces as `edit` changes them beside AUTOEXEC.BAT and
// puts them in its place only when every read, every write and the closing
// succeeded.
bool replace_startup_file(console::dos::Dos& dos, console::dos::TextStream& backup,
                          startup_edit edit) {
    auto stream = dos.OpenText(kNewFile, "wt");
    if (!stream) return false;
    gathered_output out(**stream);
    bool written = true;
    for (const std::string& piece : edit.front()) written = written && out.put(piece);
    std::string piece;
    while (written && backup.GetS(piece, startup_piece_limit + 1))
        written = out.put(edit.next(piece));
    written = written && !backup.Failed() && out.flush();
    written = (*stream)->Close() && written;
    if (written && dos.ReplaceFile(kNewFile, kStartupFile) == console::dos::Error::None)
        return true;
    dos.Unlink(kNewFile);
    return false;
}

// `make_edit` is told whether any line of the old file names the driver.
bool rewrite_startup_file(const std::function<startup_edit(bool)>& make_edit) {
    console::dos::Dos& dos = console::dos::Active();
    if (!enter_root_of_c(dos) || !make_backup(dos)) return false;
    auto backup = dos.OpenText(kBackupFile, "rt");
    if (!backup) return false;
    const std::optional<bool> named = backup_names_driver(**backup);
    const bool replaced = named && replace_startup_file(dos, **backup, make_edit(*named));
    (*backup)->Close();
    return replaced;
}

}  // namespace

bool write_driver_line(std::string_view driver_line) {
    return rewrite_startup_file([driver_line](bool names_driver_anywhere) {
        return startup_edit::putting_in(driver_line, names_driver_anywhere);
    });
}

bool deactivate_driver_line() {
    return rewrite_startup_file([](bool) { return startup_edit::deactivating(); });
}

}  // namespace flow
