#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "console/dos/internal.h"

namespace console::dos {
namespace {

namespace fs = std::filesystem;

Dos* g_active = nullptr;

// A host entry of `dir` whose DOS name is `name`: the exact host spelling
// first, then any spelling (the first in sorted order, so the choice is
// stable).
std::optional<std::string> FindEntry(const fs::path& dir, const std::string& name) {
    const std::string exact = DosNameToHost(name);
    struct stat st;
    if (lstat((dir / exact).c_str(), &st) == 0) return exact;
    DIR* d = opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (const dirent* e = readdir(d)) {
        const std::string host = e->d_name;
        if (host == "." || host == "..") continue;
        if (HostNameToDos(host) == name && (!found || host < *found)) found = host;
    }
    closedir(d);
    return found;
}

}  // namespace

bool Inside(const std::filesystem::path& root, const std::filesystem::path& path) {
    const auto& r = root.native();
    const auto& p = path.native();
    return p == r || (p.size() > r.size() && p.compare(0, r.size(), r) == 0 &&
                      (r.back() == '/' || p[r.size()] == '/'));
}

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
    : machine_(std::move(machine)), runner_(runner), clock_(std::move(clock)) {
    if (!runner_) {
        own_runner_ = std::make_unique<HostRunner>();
        runner_ = own_runner_.get();
    }
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

Dos::~Dos() {
    for (auto& f : files_)
        if (f) ::close(f->fd);
}

CriticalErrorHandler Dos::SetCriticalErrorHandler(CriticalErrorHandler handler) {
    std::swap(handler_, handler);
    return handler;
}

CriticalAction Dos::RaiseCritical(std::uint8_t code, std::uint8_t drive, bool writing) {
    if (!handler_) return CriticalAction::Fail;
    const CriticalAction action = handler_(CriticalError{code, drive, writing});
    return action == CriticalAction::Retry ? CriticalAction::Retry : CriticalAction::Fail;
}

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

Error Dos::CheckDrive(std::uint8_t drive, bool writing) {
    const auto& d = machine_.drives[drive];
    if (!d) return Error::InvalidDrive;
    for (;;) {
        struct stat st;
        bool present = stat(d->root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (!present && d->create_root) {
            std::error_code ec;
            fs::create_directories(d->root, ec);
            present = stat(d->root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        std::uint8_t code;
        if (!present) {
            code = critical::kDriveNotReady;
        } else if (writing && (st.st_mode & 0222) == 0) {
            // A root nobody may write to stands for a write-protected disk;
            // the mode bits count even where the host would let us write.
            code = critical::kWriteProtected;
        } else {
            return Error::None;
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

Result<Dos::Resolved> Dos::Resolve(std::string_view path, bool may_be_new, Wildcards wildcards,
                                   bool writing) {
    auto normal = Normalise(path, Context(), wildcards);
    if (!normal) return normal.error();
    Resolved r;
    r.path = std::move(*normal);
    if (const Error e = CheckDrive(r.path.drive, writing); e != Error::None) return e;

    std::error_code ec;
    const fs::path root = fs::canonical(machine_.drives[r.path.drive]->root, ec);
    if (ec) return Error::PathNotFound;
    fs::path at = root;
    const auto& parts = r.path.components;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const auto entry = FindEntry(at, parts[i]);
        if (!entry) {
            if (last && may_be_new) {
                r.host = at / DosNameToHost(parts[i]);
                return r;
            }
            return last ? Error::FileNotFound : Error::PathNotFound;
        }
        const fs::path real = fs::canonical(at / *entry, ec);
        if (ec || !Inside(root, real)) {
            // A link out of the drive (or to nowhere) is not followed; a new
            // file must not be written through it either.
            if (last && may_be_new) return Error::AccessDenied;
            return last ? Error::FileNotFound : Error::PathNotFound;
        }
        at = real;
        if (!last && !fs::is_directory(at, ec)) return Error::PathNotFound;
    }
    r.host = at;
    r.exists = stat(at.c_str(), &r.st) == 0;
    return r;
}

Result<fs::path> Dos::HostPath(std::string_view path) {
    auto r = Resolve(path, true, Wildcards::Refused, false);
    if (!r) return r.error();
    return r->host;
}

std::uint8_t Dos::GetDrive() const {
    return machine_.current_drive;
}

std::uint8_t Dos::SetDrive(std::uint8_t drive) {
    if (drive < 26 && machine_.drives[drive]) machine_.current_drive = drive;
    return 26;
}

Result<std::string> Dos::GetCurDir(std::uint8_t drive) const {
    const std::uint8_t d = drive == 0 ? machine_.current_drive : drive - 1;
    if (d >= 26 || !machine_.drives[d]) return Error::InvalidDrive;
    return machine_.drives[d]->current;
}

Error Dos::ChDir(std::string_view path) {
    auto r = Resolve(path, false, Wildcards::Refused, false);
    if (!r) return r.error() == Error::FileNotFound ? Error::PathNotFound : r.error();
    if (!r->IsDirectory()) return Error::PathNotFound;
    machine_.drives[r->path.drive]->current = r->path.Below();
    return Error::None;
}

Error Dos::MkDir(std::string_view path) {
    auto r = Resolve(path, true, Wildcards::Refused, true);
    if (!r) return r.error() == Error::FileNotFound ? Error::PathNotFound : r.error();
    if (r->exists) return Error::AccessDenied;
    const Error e =
        Retrying(r->path.drive, true, [&] { return ::mkdir(r->host.c_str(), 0777) == 0; });
    return e == Error::FileNotFound ? Error::PathNotFound : e;
}

Error Dos::RmDir(std::string_view path) {
    auto r = Resolve(path, false, Wildcards::Refused, true);
    if (!r) return r.error() == Error::FileNotFound ? Error::PathNotFound : r.error();
    if (!r->IsDirectory() || r->path.components.empty()) return Error::PathNotFound;
    if (machine_.drives[r->path.drive]->current == r->path.Below()) return Error::AccessDenied;
    return Retrying(r->path.drive, true, [&] { return ::rmdir(r->host.c_str()) == 0; });
}

Error Dos::Unlink(std::string_view path) {
    auto r = Resolve(path, false, Wildcards::Refused, true);
    if (!r) return r.error();
    if (!r->IsFile() || r->ReadOnly()) return Error::AccessDenied;
    for (const auto& f : files_)
        if (f && f->dev == r->st.st_dev && f->ino == r->st.st_ino) return Error::SharingViolation;
    return Retrying(r->path.drive, true, [&] { return ::unlink(r->host.c_str()) == 0; });
}

Error Dos::Exec(std::string_view program, std::string_view tail) {
    if (tail.size() > 127) return Error::InvalidData;
    auto r = Resolve(program, false, Wildcards::Refused, false);
    if (!r) return r.error();
    if (!r->IsFile()) return Error::AccessDenied;
    if ((r->st.st_mode & 0111) == 0) return Error::AccessDenied;

    ProgramCall call;
    call.dos_program = r->path.Text();
    call.host_program = r->host;
    call.tail = std::string(tail);
    call.arguments = SplitTail(tail);
    const std::string here = std::string(1, char('A' + machine_.current_drive)) + ":.";
    if (auto dir = Resolve(here, false, Wildcards::Refused, false); dir && dir->IsDirectory())
        call.directory = dir->host;
    for (int d = 0; d < 26; ++d)
        if (machine_.drives[d])
            call.environment.push_back(std::string("TEMPOLINO_DRIVE_") + char('A' + d) + "=" +
                                       machine_.drives[d]->root.string());
    call.environment.push_back("TEMPOLINO_SERIAL_PORTS=" + std::to_string(machine_.serial_ports));
    for (int n = 0; n < 7; ++n)
        call.environment.push_back("TEMPOLINO_COM" + std::to_string(n + 1) + "=" +
                                   machine_.com_devices[n]);
    if (machine_.comspec) call.environment.push_back("COMSPEC=" + *machine_.comspec);
    call.environment.push_back("TEMPOLINO_COMMAND_TAIL=" + call.tail);

    auto status = runner_->Run(call);
    if (!status) return status.error();
    last_status_ = *status;
    return Error::None;
}

std::uint16_t Dos::GetReturnCode() {
    const std::uint16_t word = last_status_ ? last_status_->Word() : 0;
    last_status_.reset();
    return word;
}

std::optional<std::string> Dos::GetEnv(std::string_view name) const {
    if (UpperCase(name) == "COMSPEC") return machine_.comspec;
    return std::nullopt;
}

std::uint16_t Dos::EquipmentWord() const {
    const int floppies = (machine_.drives[0] ? 1 : 0) + (machine_.drives[1] ? 1 : 0);
    std::uint16_t word = 0x0020;  // 80 x 25 colour
    if (floppies > 0) word |= 0x0001 | (floppies - 1) << 6;
    word |= (machine_.serial_ports & 7) << 9;
    return word;
}

TimeOfDay Dos::GetTime() const {
    const auto now = clock_();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        now - std::chrono::system_clock::from_time_t(t))
                        .count();
    return TimeOfDay{static_cast<std::uint8_t>(local.tm_hour),
                     static_cast<std::uint8_t>(local.tm_min),
                     static_cast<std::uint8_t>(local.tm_sec),
                     static_cast<std::uint8_t>(std::clamp<long long>(ms / 10, 0, 99))};
}

void Dos::SetCommandTail(std::string tail) {
    if (tail.size() > 127) tail.resize(127);
    command_tail_ = std::move(tail);
}

std::unique_ptr<Dos> StartFromHost(int argc, const char* const* argv, std::string& error,
                                   ProgramRunner* runner) {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec) {
        error = "no working directory: " + ec.message();
        return nullptr;
    }
    Machine machine;
    if (!MachineFromEnvironment([](const char* name) { return std::getenv(name); }, cwd, machine,
                                error))
        return nullptr;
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

UseDos::UseDos(Dos& dos) : previous_(g_active) {
    g_active = &dos;
}
UseDos::~UseDos() {
    g_active = previous_;
}

}  // namespace console::dos
