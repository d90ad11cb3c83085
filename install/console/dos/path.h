#pragma once
// DOS paths, pure: normalising a path against the current drive and the
// current directories, DOS file-name rules and wildcard matching. Nothing
// here touches the disk.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos/error.h"

namespace console::dos {

// A cleaned absolute DOS path: drive 0 = A:, components upper case and in
// 8.3 form, no "." or "..", root = no components.
struct DosPath {
    std::uint8_t drive = 0;
    std::vector<std::string> components;

    // "C:\TEMPOLI\ZTRD.COM"; the root is "C:\".
    std::string Text() const;
    // The path below the root without the leading backslash, "TEMPOLI\ZTRD.COM".
    std::string Below() const;
    friend bool operator==(const DosPath&, const DosPath&) = default;
};

// Where relative paths start: the current drive and each drive's current
// directory (below its root, as Below() gives it). A drive without a
// directory entry does not exist.
struct PathContext {
    std::uint8_t current_drive = 0;
    std::array<std::optional<std::string>, 26> current_directories;
};

enum class Wildcards : bool { Refused = false, InLastName = true };

// Drive prefix or the current drive, '/' read as '\', the current directory
// in front of a relative path, "." dropped, ".." stopping at the root, a-z
// upper-cased, names cut to 8.3 as DOS cuts them. Errors: InvalidDrive for a
// drive that does not exist; PathNotFound for a forbidden character, an
// empty path or a name that is not a DOS name (several dots, dots only).
Result<DosPath> Normalise(std::string_view path, const PathContext& context,
                          Wildcards wildcards = Wildcards::Refused);

// Upper-cases a-z only; other bytes stay (DOS's country table is not used).
std::string UpperCase(std::string_view text);

// True for a valid 8.3 name made of characters DOS allows (upper or lower
// case); with wildcards, '*' and '?' count as allowed.
bool IsDosName(std::string_view name, Wildcards wildcards = Wildcards::Refused);

// DOS directory-search matching of one 8.3 name against a pattern such as
// "*.*", "ZTRD.?OM" or "*" (the last matches names without an extension
// only, as DOS does). Both compared without regard to case of a-z.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// DOS keeps some names for its devices in every folder, with any extension.
enum class Device : std::uint8_t { None, Null, Other };
// The device a DOS name such as "NUL", "con.txt" or "LPT1" stands for.
Device DeviceNamed(std::string_view name);

// Host file names are UTF-8; DOS names are code page 437 bytes. A host name
// that has no code page 437 form, or that names a device (AUX, NUL.TXT),
// gives nullopt and is invisible to DOS.
std::optional<std::string> HostNameToDos(std::string_view host_name);
std::string DosNameToHost(std::string_view dos_name);

}  // namespace console::dos
