/*
 * Turns DOS path text into a drive and a list of upper-case components, and converts names between
 * the DOS code page and the host's UTF-8. Normalise joins a given path to the drive's current
 * directory, MatchesPattern compares a name with a wildcard pattern, and HostNameToDos decides
 * which host names have a DOS form. It works on text alone and does not ask the host file system
 * whether anything exists.
 */
#include "console/dos/path.h"

#include "console/cp437.h"

#include <algorithm>
#include <cstddef>

namespace console::dos {
namespace {

constexpr std::string_view kForbidden = "\"*+,./:;<=>?[\\]| ";

// Takes an unsigned char because a signed one would make the bytes from 0x80 up negative, and the
// first test would refuse them. The wildcard test must come before kForbidden, which holds both
// wildcards.
bool Allowed(unsigned char c, bool wild) {
    if (c < 0x20) return false;
    if (wild && (c == '*' || c == '?')) return true;
    return kForbidden.find(static_cast<char>(c)) == std::string_view::npos;
}

// Splits "NAME.EXT" at its one dot; false for several dots or an empty name.
bool SplitName(std::string_view name, std::string_view& base, std::string_view& ext) {
    // Both results are views into name. "NAME." passes with an empty extension, while "." and ".."
    // fail for their empty base.
    const auto dot = name.find('.');
    base = name.substr(0, dot);
    ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty()) return false;
    return ext.find('.') == std::string_view::npos;
}

bool AllAllowed(std::string_view part, bool wild) {
    return std::all_of(part.begin(), part.end(),
                       [wild](char c) { return Allowed(static_cast<unsigned char>(c), wild); });
}

// The 11 characters of a directory entry (name and extension padded with
// blanks); '*' in a pattern fills the rest of its field with '?'.
std::string FcbForm(std::string_view name) {
    std::string form(11, ' ');
    if (name == "." || name == "..") {
        form.replace(0, name.size(), name);
        return form;
    }
    const auto dot = name.find('.');
    auto fill = [&form](std::string_view part, std::size_t at, std::size_t width) {
        for (std::size_t i = 0; i < part.size() && i < width; ++i) {
            if (part[i] == '*') {
                std::fill(form.begin() + at + i, form.begin() + at + width, '?');
                return;
            }
            form[at + i] = part[i];
        }
    };
    fill(UpperCase(name.substr(0, dot)), 0, 8);
    if (dot != std::string_view::npos) fill(UpperCase(name.substr(dot + 1)), 8, 3);
    return form;
}

}  // namespace

std::string DosPath::Text() const {
    std::string text{static_cast<char>('A' + drive), ':', '\\'};
    return text + Below();
}

std::string DosPath::Below() const {
    std::string below;
    for (const auto& c : components) {
        if (!below.empty()) below += '\\';
        below += c;
    }
    return below;
}

// Changes only ASCII letters, whatever the locale; code-page bytes from 0x80 up stay as they are.
std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (auto& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool IsDosName(std::string_view name, Wildcards wildcards) {
    std::string_view base, ext;
    if (!SplitName(name, base, ext)) return false;
    const bool wild = wildcards == Wildcards::InLastName;
    // Names that are too long are refused here, whereas Normalise cuts them.
    return base.size() <= 8 && ext.size() <= 3 && AllAllowed(base, wild) && AllAllowed(ext, wild);
}

// A '?' also matches the padding blanks, so "A?.TXT" finds "A.TXT", and "*.*" finds names without
// an extension.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    const std::string n = FcbForm(name), p = FcbForm(pattern);
    for (std::size_t i = 0; i < n.size(); ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

Result<DosPath> Normalise(std::string_view path, const PathContext& context, Wildcards wildcards) {
    if (path.empty()) return Error::PathNotFound;
    DosPath out;
    out.drive = context.current_drive;
    if (path.size() >= 2 && path[1] == ':') {
        const char letter = UpperCase(path.substr(0, 1))[0];
        if (letter < 'A' || letter > 'Z') return Error::InvalidDrive;
        out.drive = static_cast<std::uint8_t>(letter - 'A');
        path.remove_prefix(2);
    }
    const auto& current = context.current_directories[out.drive];
    if (!current) return Error::InvalidDrive;

    std::string rest(path);
    std::replace(rest.begin(), rest.end(), '/', '\\');
    // These are views into rest and the current directory, so neither string may change once it
    // has been split.
    std::vector<std::string_view> parts;
    auto split = [&parts](std::string_view text) {
        while (!text.empty()) {
            const auto cut = text.find('\\');
            parts.push_back(text.substr(0, cut));
            if (cut == std::string_view::npos) break;
            text.remove_prefix(cut + 1);
        }
    };
    const bool absolute = !rest.empty() && rest[0] == '\\';
    if (!absolute) split(*current);
    // Marks where the caller's own parts begin. Wildcards are allowed only in the last of those,
    // not in a part that came from the current directory.
    const std::size_t first_given = parts.size();
    split(rest);

    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Going up from the root stays at the root.
            if (!out.components.empty()) out.components.pop_back();
            continue;
        }
        const bool last = i + 1 == parts.size();
        const bool wild = last && i >= first_given && wildcards == Wildcards::InLastName;
        std::string_view base, ext;
        if (!SplitName(part, base, ext) || !AllAllowed(base, wild) || !AllAllowed(ext, wild))
            return Error::PathNotFound;
        // Longer names are cut to 8 and 3 characters: "longfilename.text" becomes "LONGFILE.TEX".
        // A dot with nothing after it is dropped.
        std::string name = UpperCase(base.substr(0, 8));
        if (!ext.empty()) {
            name += '.';
            name += UpperCase(ext.substr(0, 3));
        }
        out.components.push_back(std::move(name));
    }
    return out;
}

// The extension does not count: "nul.txt" is the null device too.
Device DeviceNamed(std::string_view name) {
    const std::string base = UpperCase(name.substr(0, name.find('.')));
    if (base == "NUL") return Device::Null;
    for (const char* other :
         {"CON", "PRN", "AUX", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"})
        if (base == other) return Device::Other;
    return Device::None;
}

std::optional<std::string> HostNameToDos(std::string_view host_name) {
    const std::u8string_view text(reinterpret_cast<const char8_t*>(host_name.data()),
                                  host_name.size());
    std::string dos;
    // DecodeUtf8 moves the position on; the loop has no step of its own.
    for (std::size_t at = 0; at < text.size();) {
        const auto character = cp437::DecodeUtf8(text, at);
        if (!character) return std::nullopt;
        // ASCII stays itself; above it only the upper half of the code page
        // counts (its pictures for control codes are no name characters).
        const auto code = *character < 0x80 ? std::optional<std::uint8_t>(*character)
                                            : cp437::FromUnicode(*character);
        if (!code || (*character >= 0x80 && *code < 0x80)) return std::nullopt;
        dos += static_cast<char>(*code);
    }
    // A device's name is no file's on DOS: such a host file could not be
    // opened, so a directory search must not offer it.
    if (!IsDosName(dos) || DeviceNamed(dos) != Device::None) return std::nullopt;
    // Host names that differ only in the case of ASCII letters get the same DOS name.
    return UpperCase(dos);
}

std::string DosNameToHost(std::string_view dos_name) {
    return cp437::ToUtf8(dos_name);
}

}  // namespace console::dos
