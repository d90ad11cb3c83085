/*
 * Carries the path, drive and environment services of the Dos class, and keeps the instance that
 * Active() hands out. A path operation normalises the DOS path, opens the drive's root afresh,
 * walks to the entry and then acts on it through the descriptor of the folder that holds it. Host
 * failures divide in two: device errors go to the critical-error handler, which may ask for a
 * retry, and the rest become plain DOS errors. Opening a root first makes the deferred moves, so
 * path operations see the files as the program believes them to be.
 */
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "console/dos/deferred_moves.h"
#include "console/dos/fault_hook.h"
#include "console/dos/internal.h"

namespace console::dos {
namespace {

namespace fs = std::filesystem;

// Borrowed, not owned: UseDos sets and restores it, so a Dos must outlive the UseDos that names
// it.
Dos* g_active = nullptr;

// Whether the user may write to an open root; a root that nobody may write
// to stands for a write-protected disk even where the host would let us.
bool MayWrite(const DriveRoot& root) {
    struct stat status;
    // The bits are tested before the access check because a privileged user passes that check even
    // on a folder with mode 0555.
    if (fstat(root.folder.Get(), &status) == 0 && (status.st_mode & 0222) == 0) return false;
    if (faccessat(root.folder.Get(), ".", W_OK, AT_EACCESS) == 0) return true;
    // Other errors do not prove write protection, so the operation goes ahead and meets them
    // itself.
    return errno != EACCES && errno != EPERM && errno != EROFS;
}

}  // namespace

// Tells device errors, which the handler gets to see, from ordinary ones, which give nullopt. EIO
// needs the direction: 10 when writing, 11 when reading.
std::optional<std::uint8_t> CriticalCode(int host_errno, bool writing) {
    switch (host_errno) {
        case EROFS:
            return critical::kWriteProtected;
        case EIO:
            return writing ? critical::kWriteFault : critical::kReadFault;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
            return critical::kDriveNotReady;
        default:
            return std::nullopt;
    }
}

// Errors without a case of their own, such as EACCES, EEXIST or ENOTEMPTY, end as AccessDenied.
Error HostError(int host_errno) {
    switch (host_errno) {
        case ENOENT:
            return Error::FileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return Error::PathNotFound;
        case EMFILE:
        case ENFILE:
            return Error::TooManyOpenFiles;
        case ENOMEM:
            return Error::InsufficientMemory;
        default:
            return Error::AccessDenied;
    }
}

Dos::Dos(Machine machine, ProgramRunner* runner, Clock clock)
    : machine_(std::move(machine)),
      runner_(runner),
      clock_(std::move(clock)),
      run_(std::make_unique<MoveRun>()) {
    // runner_ points either at the caller's runner, which must outlive this object, or at the one
    // owned here.
    if (!runner_) {
        own_runner_ = std::make_unique<HostRunner>();
        runner_ = own_runner_.get();
    }
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
    // A file that grows past the host's size limit is a full disk (EFBIG),
    // not a signal that ends the program mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
}

Dos::~Dos() {
    // The pending copy comes first: it still needs the open files and the room reserved on the
    // target, which the loop below frees.
    FlushMoves();
    for (const auto& file : files_)
        if (file && !file->null_device) GiveBackRoom(*file);
}

CriticalErrorHandler Dos::SetCriticalErrorHandler(CriticalErrorHandler handler) {
    // After the swap the parameter holds the previous handler, ready to be returned. An empty
    // handler makes device errors fail unasked.
    std::swap(handler_, handler);
    return handler;
}

CriticalAction Dos::RaiseCritical(std::uint8_t code, std::uint8_t drive, bool writing) {
    if (!handler_) return CriticalAction::Fail;
    const CriticalAction action = handler_(CriticalError{code, drive, writing});
    return action == CriticalAction::Retry ? CriticalAction::Retry : CriticalAction::Fail;
}

// Callers must look at `retry` before the result: None together with a set `retry` means the host
// call is to be repeated, not that it succeeded.
Error Dos::DeviceError(int host_errno, std::uint8_t drive, bool writing, bool& retry) {
    retry = false;
    const auto code = CriticalCode(host_errno, writing);
    if (!code) return HostError(host_errno);
    if (RaiseCritical(*code, drive, writing) == CriticalAction::Retry) {
        retry = true;
        return Error::None;
    }
    return FailedCritical(*code);
}

Result<DriveRoot> Dos::OpenRoot(std::uint8_t drive, bool writing) {
    // Whatever the operation sees or changes, the moves answered so far are made.
    FlushMoves();
    const auto& described = machine_.drives[drive];
    if (!described) return Error::InvalidDrive;
    // Each Retry opens the root again, so a root put back while the handler waited for the user is
    // found.
    for (;;) {
        DriveRoot root = OpenDriveRoot(described->root);
        if (!root.folder && described->create_root) {
            std::error_code ignored;
            // The outcome can be ignored because the second open decides whether there is a root.
            fs::create_directories(described->root, ignored);
            root = OpenDriveRoot(described->root);
        }
        const bool injected_read_only = fault::At(fault::Point::Call, drive, writing, -1) == EROFS;
        std::uint8_t code;
        // A missing root is tested first, since MayWrite needs an open descriptor.
        if (!root.folder) {
            code = critical::kDriveNotReady;
        } else if (writing && (injected_read_only || !MayWrite(root))) {
            code = critical::kWriteProtected;
        } else {
            return root;
        }
        if (RaiseCritical(code, drive, writing) != CriticalAction::Retry)
            return FailedCritical(code);
    }
}

PathContext Dos::Context() const {
    PathContext context;
    context.current_drive = machine_.current_drive;
    for (std::size_t d = 0; d < 26; ++d)
        if (machine_.drives[d]) context.current_directories[d] = machine_.drives[d]->current;
    return context;
}

Result<DosPath> Dos::FullPath(std::string_view path, Wildcards wildcards) const {
    return Normalise(path, Context(), wildcards);
}

// A bad path fails in Normalise, before the disk is touched or the handler called. Success does
// not mean that the entry exists, as the last name may be missing; callers test the entry. The
// root is handed on so that a second walk can start from the same descriptor.
Result<Dos::Resolved> Dos::Resolve(std::string_view path, LastLink last, bool writing) {
    auto normal = Normalise(path, Context());
    if (!normal) return normal.error();
    auto root = OpenRoot(normal->drive, writing);
    if (!root) return root.error();
    auto entry = Walk(*root, normal->components, last);
    if (!entry) return entry.error();
    return Resolved{std::move(*normal), std::move(*root), std::move(*entry)};
}

Device Dos::DeviceAt(std::string_view path) const {
    const auto normal = FullPath(path);
    // A path that does not normalise counts as no device here; the Resolve that follows in MkDir
    // and Unlink reports its error.
    if (!normal || normal->components.empty()) return Device::None;
    return DeviceNamed(normal->components.back());
}

std::uint8_t Dos::GetDrive() const {
    return machine_.current_drive;
}

std::uint8_t Dos::SetDrive(std::uint8_t drive) {
    if (drive < 26 && machine_.drives[drive]) machine_.current_drive = drive;
    return 26;
}

Result<std::string> Dos::GetCurDir(std::uint8_t drive) const {
    // 3 becomes index 2, drive C:. A number past the last letter fails the range test below before
    // it can index the array.
    const std::uint8_t d = drive == 0 ? machine_.current_drive : drive - 1;
    if (d >= 26 || !machine_.drives[d]) return Error::InvalidDrive;
    return machine_.drives[d]->current;
}

Error Dos::ChDir(std::string_view path) {
    auto found = Resolve(path, LastLink::Followed, false);
    if (!found) return found.error() == Error::FileNotFound ? Error::PathNotFound : found.error();
    if (!found->entry.IsDirectory()) return Error::PathNotFound;
    // The normalised DOS path is kept, so a folder entered through a link stays known by the
    // link's name.
    machine_.drives[found->path.drive]->current = found->path.Below();
    return Error::None;
}

Error Dos::MkDir(std::string_view path) {
    if (DeviceAt(path) != Device::None) return Error::AccessDenied;
    auto found = Resolve(path, LastLink::Kept, true);
    if (!found) return found.error() == Error::FileNotFound ? Error::PathNotFound : found.error();
    const Entry& entry = found->entry;
    // The link itself was looked up, so even one that leads nowhere occupies the name.
    if (entry.Exists()) return Error::AccessDenied;
    return Retrying(found->path.drive, true,
                    [&] { return ::mkdirat(entry.folder.Get(), entry.name.c_str(), 0777) == 0; });
}

Error Dos::RmDir(std::string_view path) {
    auto found = Resolve(path, LastLink::Kept, true);
    if (!found) return found.error() == Error::FileNotFound ? Error::PathNotFound : found.error();
    const Entry& entry = found->entry;
    if (entry.IsLink()) return Error::AccessDenied;  // a name, not the folder it shows
    if (!entry.IsDirectory() || found->path.components.empty()) return Error::PathNotFound;
    // Catches the current folder itself. With A\B current, removing A passes this test, but the
    // host refuses while B is still in it.
    if (machine_.drives[found->path.drive]->current == found->path.Below())
        return Error::AccessDenied;
    return Retrying(found->path.drive, true, [&] {
        return ::unlinkat(entry.folder.Get(), entry.name.c_str(), AT_REMOVEDIR) == 0;
    });
}

Error Dos::Unlink(std::string_view path) {
    if (DeviceAt(path) != Device::None) return Error::AccessDenied;
    auto found = Resolve(path, LastLink::Kept, true);
    if (!found) return found.error();
    const Entry& name = found->entry;
    if (!name.Exists()) return Error::FileNotFound;
    // What DOS sees under the name: for a link, what it leads to.
    Result<Entry> shown = Walk(found->root, found->path.components, LastLink::Followed);
    // A link out of the drive or to nowhere ends here, so a name DOS cannot see is not deleted.
    if (!shown) return shown.error();
    if (!shown->Exists()) return Error::FileNotFound;
    if (!shown->IsFile() || shown->ReadOnly()) return Error::AccessDenied;
    // Device and inode are compared instead of names, which also finds a file opened through a
    // link or another hard link.
    for (const auto& file : files_)
        if (file && file->device == shown->status->st_dev && file->inode == shown->status->st_ino)
            return Error::SharingViolation;
    // The name goes; a link's target stays.
    return Retrying(found->path.drive, true,
                    [&] { return ::unlinkat(name.folder.Get(), name.name.c_str(), 0) == 0; });
}

std::optional<std::string> Dos::GetEnv(std::string_view name) const {
    if (UpperCase(name) == "COMSPEC") return machine_.comspec;
    return std::nullopt;
}

std::uint16_t Dos::EquipmentWord() const {
    const int floppies = (machine_.drives[0] ? 1 : 0) + (machine_.drives[1] ? 1 : 0);
    std::uint16_t word = 0x0020;  // 80 x 25 colour
    // Two floppies and two serial ports give 0x0020 | 0x0001 | 0x0040 | 0x0400 = 0x0461.
    if (floppies > 0) word |= 0x0001 | (floppies - 1) << 6;
    word |= (machine_.serial_ports & 7) << 9;
    return word;
}

TimeOfDay Dos::GetTime() const {
    const auto now = clock_();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The part of the second that time_t drops: 250 ms gives 25 hundredths. The clamp covers a
    // to_time_t that rounds up, which would make the difference negative.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        now - std::chrono::system_clock::from_time_t(t))
                        .count();
    return TimeOfDay{static_cast<std::uint8_t>(local.tm_hour),
                     static_cast<std::uint8_t>(local.tm_min),
                     static_cast<std::uint8_t>(local.tm_sec),
                     static_cast<std::uint8_t>(std::clamp<long long>(ms / 10, 0, 99))};
}

void Dos::SetCommandTail(std::string tail) {
    // The 128 bytes at PSP offset 80h begin with a length byte, which leaves 127 for the text.
    if (tail.size() > 127) tail.resize(127);
    command_tail_ = std::move(tail);
}

std::unique_ptr<Dos> StartFromHost(int argc, const char* const* argv, std::string& error,
                                   ProgramRunner* runner) {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec) {
        error = "Das Arbeitsverzeichnis lässt sich nicht bestimmen.";
        return nullptr;
    }
    Machine machine;
    if (!MachineFromEnvironment([](const char* name) { return std::getenv(name); }, cwd, machine,
                                error))
        return nullptr;
    // The new Dos is not yet the active one; the caller installs it with UseDos.
    auto dos = std::make_unique<Dos>(std::move(machine), runner);
    dos->SetCommandTail(CommandTail(argc, argv));
    return dos;
}

Dos& Active() {
    if (!g_active) {
        std::fputs("install: no DOS services installed\n", stderr);
        std::abort();
    }
    return *g_active;
}

// Scopes may nest, and each restores the instance it found, so they must end in reverse order of
// their start.
UseDos::UseDos(Dos& dos) : previous_(g_active) {
    g_active = &dos;
}
UseDos::~UseDos() {
    g_active = previous_;
}

}  // namespace console::dos
