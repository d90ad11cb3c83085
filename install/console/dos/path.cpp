#include "console/dos/path.h"

#include <algorithm>
#include <cstddef>

namespace console::dos {
namespace {

// Code page 437's upper half as Unicode code points.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr std::string_view kForbidden = "\"*+,./:;<=>?[\\]| ";

bool Allowed(unsigned char c, bool wild) {
    if (c < 0x20) return false;
    if (wild && (c == '*' || c == '?')) return true;
    return kForbidden.find(static_cast<char>(c)) == std::string_view::npos;
}

// Splits "NAME.EXT" at its one dot; false for several dots or an empty name.
bool SplitName(std::string_view name, std::string_view& base, std::string_view& ext) {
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

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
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
    return base.size() <= 8 && ext.size() <= 3 && AllAllowed(base, wild) && AllAllowed(ext, wild);
}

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
    const std::size_t first_given = parts.size();
    split(rest);

    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!out.components.empty()) out.components.pop_back();
            continue;
        }
        const bool last = i + 1 == parts.size();
        const bool wild = last && i >= first_given && wildcards == Wildcards::InLastName;
        std::string_view base, ext;
        if (!SplitName(part, base, ext) || !AllAllowed(base, wild) || !AllAllowed(ext, wild))
            return Error::PathNotFound;
        std::string name = UpperCase(base.substr(0, 8));
        if (!ext.empty()) {
            name += '.';
            name += UpperCase(ext.substr(0, 3));
        }
        out.components.push_back(std::move(name));
    }
    return out;
}

std::optional<std::string> HostNameToDos(std::string_view host_name) {
    std::string dos;
    for (std::size_t i = 0; i < host_name.size();) {
        const auto b = static_cast<unsigned char>(host_name[i]);
        char32_t cp;
        std::size_t len;
        if (b < 0x80) {
            cp = b, len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F, len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F, len = 3;
        } else {
            return std::nullopt;
        }
        if (i + len > host_name.size()) return std::nullopt;
        for (std::size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(host_name[i + k]);
            if ((c & 0xC0) != 0x80) return std::nullopt;
            cp = cp << 6 | (c & 0x3F);
        }
        i += len;
        if (cp < 0x80) {
            dos += static_cast<char>(cp);
            continue;
        }
        const auto at = std::find(kUpperHalf.begin(), kUpperHalf.end(), cp);
        if (at == kUpperHalf.end()) return std::nullopt;
        dos += static_cast<char>(0x80 + (at - kUpperHalf.begin()));
    }
    if (!IsDosName(dos)) return std::nullopt;
    return UpperCase(dos);
}

std::string DosNameToHost(std::string_view dos_name) {
    std::string host;
    for (const char c : dos_name) {
        const auto b = static_cast<unsigned char>(c);
        AppendUtf8(host, b < 0x80 ? char32_t{b} : char32_t{kUpperHalf[b - 0x80]});
    }
    return host;
}

}  // namespace console::dos
