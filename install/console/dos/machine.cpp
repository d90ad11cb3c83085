/*
 * Builds a Machine from the process environment and the working directory. MachineFromEnvironment
 * fills a local copy in order: drive roots first, then the current drive, which is chosen by
 * comparing those roots with the working directory, then ports and command interpreter. The
 * caller's object is assigned only at the end, so an early failure leaves it as it was.
 * CommandTail is independent of this and works on the argument vector alone.
 */
#include "console/dos/machine.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "console/dos/path.h"
#include "console/escaped.h"

namespace console::dos {
namespace {

namespace fs = std::filesystem;

// An unset variable and an empty one both come back as an empty string, so callers cannot tell
// them apart.
std::string Get(const GetEnvFunction& getenv, const std::string& name) {
    const char* value = getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

// Resolves links even when the tail of the path does not exist yet; on an error it only tidies the
// path textually.
fs::path Canonical(const fs::path& path) {
    std::error_code ec;
    auto canonical = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : canonical;
}

// The path of `inner` below `root` when it lies there.
std::optional<fs::path> Below(const fs::path& root, const fs::path& inner) {
    // Compares whole components, so /a/b holds /a/b/c (giving c) but not /a/bc. Equal paths give
    // an empty path, not nullopt.
    auto r = root.begin();
    auto i = inner.begin();
    for (; r != root.end() && !r->empty(); ++r, ++i)
        if (i == inner.end() || *r != *i) return std::nullopt;
    fs::path below;
    for (; i != inner.end(); ++i)
        if (!i->empty()) below /= *i;
    return below;
}

}  // namespace

bool MachineFromEnvironment(const GetEnvFunction& getenv, const fs::path& working_dir,
                            Machine& machine, std::string& error) {
    Machine m;
    const fs::path cwd = Canonical(fs::absolute(working_dir));
    bool any = false;
    for (int d = 0; d < 26; ++d) {
        const std::string root = Get(getenv, std::string("TEMPOLINO_DRIVE_") + char('A' + d));
        if (root.empty()) continue;
        // An absolute root replaces cwd in the join; a relative one is appended to it.
        m.drives[d] = Drive{Canonical(cwd / root), "", false, std::nullopt};
        any = true;
    }
    if (!any) {
        m.drives[0] = Drive{cwd, "", false, std::nullopt};
        fs::path data = Get(getenv, "XDG_DATA_HOME");
        if (data.empty() || !data.is_absolute()) {
            const std::string home = Get(getenv, "HOME");
            data = home.empty() ? fs::path() : fs::path(home) / ".local" / "share";
        }
        if (!data.empty()) m.drives[2] = Drive{data / "tempolino" / "C", "", true, std::nullopt};
    }

    // The current drive: the deepest root that holds the working directory.
    int best = -1;
    std::size_t best_depth = 0;
    fs::path best_below;
    for (int d = 0; d < 26; ++d) {
        if (!m.drives[d]) continue;
        const auto below = Below(m.drives[d]->root, cwd);
        const auto depth = static_cast<std::size_t>(
            std::distance(m.drives[d]->root.begin(), m.drives[d]->root.end()));
        // The strict comparison lets the lower letter win a tie. With A: at /src, B: at /src/app
        // and cwd /src/app/sub, depths 2 and 3 select B: with "sub" below it.
        if (below && (best < 0 || depth > best_depth))
            best = d, best_depth = depth, best_below = *below;
    }
    if (best >= 0) {
        std::string current;
        for (const auto& part : best_below) {
            const auto name = HostNameToDos(part.string());
            if (!name) {
                error = "Das Arbeitsverzeichnis " + Escaped(cwd.string()) + " hat auf Laufwerk " +
                        char('A' + best) + ": keinen DOS-Namen (\"" + Escaped(part.string()) +
                        "\")";
                return false;
            }
            if (!current.empty()) current += '\\';
            current += *name;
        }
        m.drives[best]->current = current;
        m.current_drive = static_cast<std::uint8_t>(best);
    } else {
        // Counting down makes the last assignment the lowest existing letter.
        for (int d = 25; d >= 0; --d)
            if (m.drives[d]) m.current_drive = static_cast<std::uint8_t>(d);
    }

    const std::string ports = Get(getenv, "TEMPOLINO_SERIAL_PORTS");
    if (!ports.empty()) {
        int count = -1;
        const auto [end, ec] = std::from_chars(ports.data(), ports.data() + ports.size(), count);
        // The whole string must be consumed, so "3x" fails although 3 was parsed.
        if (ec != std::errc() || end != ports.data() + ports.size() || count < 0 || count > 7) {
            error = "TEMPOLINO_SERIAL_PORTS muss eine Zahl von 0 bis 7 sein, nicht \"" +
                    Escaped(ports) + "\"";
            return false;
        }
        m.serial_ports = static_cast<std::uint8_t>(count);
    }
    for (int n = 0; n < 7; ++n) {
        const std::string device = Get(getenv, "TEMPOLINO_COM" + std::to_string(n + 1));
        m.com_devices[n] = device.empty() ? "/dev/ttyS" + std::to_string(n) : device;
    }
    const std::string comspec = Get(getenv, "COMSPEC");
    if (!comspec.empty()) m.comspec = comspec;
    machine = std::move(m);
    return true;
}

std::string CommandTail(int argc, const char* const* argv) {
    std::string tail;
    for (int i = 1; i < argc && argv[i]; ++i) {
        tail += ' ';
        tail += argv[i];
    }
    // The limit includes the leading blank.
    if (tail.size() > 127) tail.resize(127);
    return tail;
}

}  // namespace console::dos
