#pragma once
// The DOS and BIOS services the installer calls, over host directories:
// drives with one current directory each, files through handles, directory
// search, program start, the environment, the equipment word, the time of
// day, the command tail and the critical-error hook (interrupt 24h).
//
// Paths never leave their drive: ".." stops at the root, every operation
// finds its host entry beneath a descriptor of the drive's root (see
// beneath.h), and names match host files without regard to case. A link
// that stays in the drive is followed for reading and searching; changes
// (create, open for writing, delete, make or remove a folder) act on the
// name itself: a link is deleted as a name, the others refuse it with
// AccessDenied. Links out of the drive are invisible. New files and
// directories get upper-case names; a new file named *.COM or *.EXE is
// executable on the host. The device names CON, PRN, AUX, COM1-COM4 and
// LPT1-LPT3 (any extension, any folder) are refused with AccessDenied; NUL
// opens as an empty source that takes whatever is written.
//
// Device errors go to the installed critical-error handler before the call
// returns: a drive whose host root is missing is "drive not ready" (2), a
// read-only file system or a root that the user may not write to (or that
// has no write permission bits at all) is "write-protected" (0), host I/O
// errors are read (11) or write (10) faults. Retry repeats the host operation; any other answer
// makes the call fail with FailedCritical(code). Without a handler the call fails.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos/beneath.h"
#include "console/dos/error.h"
#include "console/dos/machine.h"
#include "console/dos/path.h"
#include "console/dos/program.h"

namespace console::dos {

using Handle = std::uint16_t;

// File attributes (directory entries, create, search masks).
namespace attr {
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kVolume = 0x08;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;
}  // namespace attr

// Open mode byte of function 3Dh: access in bits 0-2, sharing in bits 4-6.
namespace open_mode {
inline constexpr std::uint8_t kRead = 0x00;
inline constexpr std::uint8_t kWrite = 0x01;
inline constexpr std::uint8_t kReadWrite = 0x02;
inline constexpr std::uint8_t kCompatibility = 0x00;
inline constexpr std::uint8_t kDenyAll = 0x10;
inline constexpr std::uint8_t kDenyWrite = 0x20;
inline constexpr std::uint8_t kDenyRead = 0x30;
inline constexpr std::uint8_t kDenyNone = 0x40;
}  // namespace open_mode

enum class SeekOrigin : std::uint8_t { Start = 0, Current = 1, End = 2 };

// What interrupt 24h hands to its handler.
struct CriticalError {
    std::uint8_t code = 0;     // low byte of the error word: 0 write-protected, 2 not ready, ...
    std::uint16_t device = 0;  // bit 15 set: not a disk error; low byte: drive, 0 = A:
    bool writing = false;      // the failed operation was a write
    bool IsDisk() const { return (device & 0x8000) == 0; }
    std::uint8_t Drive() const { return static_cast<std::uint8_t>(device & 0xFF); }
};

enum class CriticalAction : std::uint8_t { Ignore = 0, Retry = 1, Abort = 2, Fail = 3 };

// Called inside the failing service; it may draw, wait for keys or end the
// program. Ignore and Abort are taken as Fail: the layer never pretends a
// failed operation succeeded and never ends the program by itself.
using CriticalErrorHandler = std::function<CriticalAction(const CriticalError&)>;

// Function 4Eh/4Fh's record (the C library's ffblk).
struct FindData {
    std::uint8_t attrib = 0;
    std::uint16_t time = 0;  // DOS packed time and date of the last change
    std::uint16_t date = 0;
    std::uint32_t size = 0;
    std::string name;  // upper case, 8.3

    // The search in progress: the remaining matches of the directory.
    struct Entry {
        std::uint8_t attrib;
        std::uint16_t time, date;
        std::uint32_t size;
        std::string name;
    };
    std::vector<Entry> pending;
};

// Function 2Ch.
struct TimeOfDay {
    std::uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

using Clock = std::function<std::chrono::system_clock::time_point()>;

class TextStream;

class Dos {
  public:
    // `runner` null: programs start on the host (HostRunner). `clock` empty:
    // the system clock.
    explicit Dos(Machine machine, ProgramRunner* runner = nullptr, Clock clock = {});
    ~Dos();
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    // --- critical-error hook (interrupt 24h); returns the previous handler
    CriticalErrorHandler SetCriticalErrorHandler(CriticalErrorHandler handler);

    // --- drives and directories
    std::uint8_t GetDrive() const;  // 19h: 0 = A:
    // 0Eh: selects the drive if it exists, otherwise leaves the current one;
    // gives the number of drive letters (26).
    std::uint8_t SetDrive(std::uint8_t drive);
    // 47h: `drive` 0 = current, 1 = A:; the path without drive and leading
    // backslash ("" at the root).
    Result<std::string> GetCurDir(std::uint8_t drive) const;
    Error ChDir(std::string_view path);   // 3Bh
    Error MkDir(std::string_view path);   // 39h: AccessDenied when it exists
    Error RmDir(std::string_view path);   // 3Ah
    Error Unlink(std::string_view path);  // 41h
    // No DOS function: puts file `from` in the place of file `to` (on the
    // same drive) in one step, once its content is on the disk, so `to`
    // holds its old or its new content whatever happens meanwhile. `to` may
    // be missing; read-only or open it is refused, as DOS refuses to delete
    // it, and a link at either name is AccessDenied.
    Error ReplaceFile(std::string_view from, std::string_view to);
    // Normalises against the current drive and directories (no disk access).
    Result<DosPath> FullPath(std::string_view path, Wildcards wildcards = Wildcards::Refused) const;

    // --- files through handles
    Result<Handle> Open(std::string_view path, std::uint8_t mode);  // 3Dh
    Result<Handle> Create(std::string_view path,
                          std::uint8_t attributes);  // 3Ch: empties an existing file
    // 3Fh / 40h: the number of bytes moved; fewer than asked at the end of
    // the file or on a full disk. Writing 0 bytes cuts the file at the
    // position, as DOS does.
    Result<std::uint16_t> Read(Handle handle, void* buffer, std::uint16_t count);
    Result<std::uint16_t> Write(Handle handle, const void* buffer, std::uint16_t count);
    // Moves `count` bytes from the position of `source` to the position of
    // `target`, both advancing, as a Read and a Write of what was read
    // would, but without the bytes passing through the program where the
    // host can move them itself. The number of bytes written: fewer at the
    // end of the source or on a full disk. Moves that follow each other
    // between the same two files reach the host later as one copy, before
    // any other call (deferred_moves.h); what that copy meets fails the next
    // call on the target's handle, its close at the latest.
    Result<std::uint16_t> Move(Handle source, Handle target, std::uint16_t count);
    // 42h: the new position; a position before the start is InvalidFunction.
    Result<std::uint32_t> Seek(Handle handle, std::int32_t offset, SeekOrigin origin);
    // filelength(): the size without moving the position.
    Result<std::int32_t> Length(Handle handle);
    Error Close(Handle handle);  // 3Eh

    // Text streams with the DOS C library's "rt" and "wt" semantics.
    Result<std::unique_ptr<TextStream>> OpenText(std::string_view path, std::string_view mode);

    // --- directory search: a pattern with wildcards in its last name and a
    // mask. Plain files always match; hidden, system and directory entries
    // only when their bit is in the mask; a mask of exactly the volume bit
    // finds no label (drives have none). NoMoreFiles ends the search.
    Error FindFirst(std::string_view pattern, std::uint8_t attributes, FindData& found);  // 4Eh
    Error FindNext(FindData& found);                                                      // 4Fh

    // --- programs
    // 4B00h: `program` is a DOS path (no PATH search, the extension is part
    // of the name); `tail` is the command tail with its leading blank.
    Error Exec(std::string_view program, std::string_view tail);
    // 4Dh: type << 8 | code of the last program; read once, then 0.
    std::uint16_t GetReturnCode();

    // --- environment and BIOS
    std::optional<std::string> GetEnv(std::string_view name) const;  // COMSPEC
    std::uint16_t EquipmentWord() const;  // interrupt 11h: serial ports in bits 9-11
    TimeOfDay GetTime() const;            // 2Ch, local time

    // The program's own command tail (PSP offset 80h).
    void SetCommandTail(std::string tail);
    const std::string& CommandTail() const { return command_tail_; }

    // --- for tests and for the host side
    const Machine& machine() const { return machine_; }

  private:
    friend class TextStream;
    struct OpenFile;
    struct Resolved;

    // The drive's root, opened afresh, with the not-ready and
    // write-protected device errors; then the entry `path` leads to.
    Result<DriveRoot> OpenRoot(std::uint8_t drive, bool writing);
    Result<Resolved> Resolve(std::string_view path, LastLink last, bool writing);
    // The device a path names (its last name), whatever its folder.
    Device DeviceAt(std::string_view path) const;
    CriticalAction RaiseCritical(std::uint8_t code, std::uint8_t drive, bool writing);
    Error DeviceError(int host_errno, std::uint8_t drive, bool writing, bool& retry);
    template <class Call>
    Error Retrying(std::uint8_t drive, bool writing, Call call);
    PathContext Context() const;
    OpenFile* Find(Handle handle);
    Result<Handle> Insert(std::unique_ptr<OpenFile> file);
    Result<Handle> OpenNull(std::unique_ptr<OpenFile> file);
    // A host file just opened: a plain file that sharing allows, then blocking.
    Error CheckOpened(OpenFile& file) const;
    Error SharingAllows(const OpenFile& candidate) const;

    // Deferred moves (deferred_moves.h).
    struct MoveRun;
    bool ContinuesRun(Handle source, Handle target) const;
    // The move answered and added to the run, or nullopt: make it for real.
    std::optional<Result<std::uint16_t>> DeferMove(Handle source, Handle target,
                                                   std::uint16_t count);
    bool Reserve(OpenFile& target, std::int64_t start, std::int64_t end);
    void FlushMoves();
    // FlushMoves, then what the copy met on `handle`, once.
    Error Settle(Handle handle);
    static Error TakeFailure(OpenFile& file);
    static void GiveBackRoom(OpenFile& file);

    Machine machine_;
    std::unique_ptr<ProgramRunner> own_runner_;
    ProgramRunner* runner_;
    Clock clock_;
    CriticalErrorHandler handler_;
    std::array<std::unique_ptr<OpenFile>, 20> files_;
    std::optional<ExitStatus> last_status_;
    std::string command_tail_;
    std::unique_ptr<MoveRun> run_;
};

// A buffered stream over a handle as the DOS C library keeps it in text
// mode: reading drops every CR and ends at the first Ctrl-Z; writing turns
// each LF into CR LF. Close (or destruction) flushes and closes the handle.
class TextStream {
  public:
    TextStream(Dos& dos, Handle handle, bool writing);
    ~TextStream();
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    // fgets(): up to size - 1 characters, ending after the first LF; false
    // at the end of the file with nothing read, or on an error.
    bool GetS(std::string& piece, std::size_t size);
    // fputs(): false when not every byte could be written.
    bool PutS(std::string_view text);
    // rewind(): back to the start; what was written is flushed first.
    bool Rewind();
    bool Close();
    bool Failed() const { return failed_; }  // ferror()

  private:
    bool Fill();
    bool Flush();

    Dos& dos_;
    Handle handle_;
    bool writing_;
    bool open_ = true;
    bool failed_ = false;
    bool at_end_ = false;
    std::string buffer_;
    std::size_t next_ = 0;
};

// The PC of the host environment (see machine.h) with the program's own
// arguments as its command tail; nullptr and a message when the
// environment describes no usable PC.
// `runner` as for Dos (null: HostRunner), for a program that wraps program
// start, for example to hand the terminal to the child.
std::unique_ptr<Dos> StartFromHost(int argc, const char* const* argv, std::string& error,
                                   ProgramRunner* runner = nullptr);

// The services the installer uses; set by the program's start or a test.
Dos& Active();
class UseDos {
  public:
    explicit UseDos(Dos& dos);
    ~UseDos();
    UseDos(const UseDos&) = delete;
    UseDos& operator=(const UseDos&) = delete;

  private:
    Dos* previous_;
};

}  // namespace console::dos
