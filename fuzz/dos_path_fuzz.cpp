// DOS path resolution on any paths: a drive C: whose tree holds links that
// stay inside and links that lead out (absolute, relative, through "..", a
// loop), beside a folder outside the drive. The input is a sequence of
// operations, each an operation byte and a path up to the next NUL byte.
// After each one, on the host: every folder a walk reached lies beneath the
// root, nothing read or found comes from outside, and after each input the
// folder outside is exactly as it was.

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "console/dos/beneath.h"
#include "console/dos/dos.h"
#include "console/dos/path.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
namespace dos = console::dos;

// Outside files hold this and nothing inside does.
constexpr std::string_view kSecret = "OUTSIDE-SECRET";

fs::path g_base, g_root, g_outside;

void write(const fs::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Every entry below `folder`, links not followed: kind, size and link target.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::file_status status = it->symlink_status();
        std::string value = std::to_string(static_cast<int>(status.type()));
        if (fs::is_symlink(status)) value += " -> " + fs::read_symlink(it->path()).string();
        if (fs::is_regular_file(status)) value += " " + std::to_string(fs::file_size(it->path()));
        entries[it->path().lexically_relative(folder).string()] = value;
    }
    return entries;
}

void make_drive() {
    fs::remove_all(g_root);
    fs::create_directories(g_root / "DIR/SUB");
    write(g_root / "README.TXT", "inside");
    write(g_root / "DIR/SUB/FILE.TXT", "inside too");
    fs::create_directory_symlink("DIR", g_root / "IN");
    fs::create_directory_symlink(g_root / "DIR", g_root / "ABSIN");
    fs::create_directory_symlink(g_outside, g_root / "OUT");
    fs::create_directory_symlink("../outside", g_root / "UP");
    fs::create_directory_symlink("DIR/SUB/../../../outside", g_root / "DEEP");
    fs::create_directory_symlink("../../../outside", g_root / "DIR/SUB/BACK");
    fs::create_symlink("../outside/SECRET.TXT", g_root / "SECRET.LNK");
    fs::create_symlink("LOOP", g_root / "LOOP");
}

std::map<std::string, std::string> g_outside_before, g_drive_before;

bool beneath_root(const fs::path& host) {
    const std::string text = host.string(), root = g_root.string();
    return text == root || text.rfind(root + "/", 0) == 0;
}

// The DOS names of every entry below the root, links not followed.
std::set<std::string> dos_names_in_drive() {
    std::set<std::string> names;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(g_root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (const auto name = dos::HostNameToDos(it->path().filename().string()))
            names.insert(*name);
    return names;
}

void check(bool ok) {
    if (!ok) std::abort();
}

// A walk straight on the resolver, as every service starts.
void check_walk(std::string_view path, dos::Dos& services) {
    const auto normal = services.FullPath(path);
    if (!normal || normal->drive != 2) return;
    const dos::DriveRoot root = dos::OpenDriveRoot(g_root);
    for (const dos::LastLink last : {dos::LastLink::Kept, dos::LastLink::Followed}) {
        const auto entry = dos::Walk(root, normal->components, last);
        if (!entry) continue;
        check(beneath_root(dos::HostPathOf(entry->folder.Get())));
        check(entry->name.find('/') == std::string::npos && entry->name != "..");
    }
}

void check_handle(dos::Dos& services, dos::Result<dos::Handle> handle) {
    if (!handle) return;
    char buffer[256];
    const auto got = services.Read(*handle, buffer, sizeof buffer);
    if (got) check(std::string_view(buffer, *got).find(kSecret) == std::string_view::npos);
    services.Close(*handle);
}

void run(std::uint8_t operation, std::string_view path, std::string_view second,
         dos::Dos& services) {
    check_walk(path, services);
    switch (operation % 10) {
        case 0:
            services.ChDir(path);
            break;
        case 1:
            check_handle(services, services.Open(path, dos::open_mode::kRead));
            break;
        case 2:
            check_handle(services, services.Open(path, dos::open_mode::kReadWrite));
            break;
        case 3:
            check_handle(services, services.Create(path, dos::attr::kArchive));
            break;
        case 4:
            services.MkDir(path);
            break;
        case 5:
            services.RmDir(path);
            break;
        case 6:
            services.Unlink(path);
            break;
        case 7: {
            // A name found is that of an entry in the drive: the input may have
            // made one called SECRET.TXT itself, but one that only the
            // outside folder holds is a leak.
            const std::set<std::string> inside = dos_names_in_drive();
            dos::FindData found;
            for (dos::Error e = services.FindFirst(path, 0x37, found); e == dos::Error::None;
                 e = services.FindNext(found))
                check(found.name == "." || found.name == ".." || inside.count(found.name) == 1);
            break;
        }
        case 8:
            services.ReplaceFile(path, second);
            break;
        default: {
            auto stream = services.OpenText(path, "rt");
            if (!stream) break;
            std::string piece;
            while ((*stream)->GetS(piece, 255)) check(piece.find(kSecret) == std::string::npos);
            break;
        }
    }
    // The current directory is a path in the drive.
    const auto current = services.GetCurDir(3);
    check(current && current->find("..") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Removed when the fuzzer exits, which ends the process through exit().
    static const test_support::ScratchFolder scratch("dos-path-fuzz");
    g_base = fs::canonical(scratch.Path());
    g_root = g_base / "drive" / "c";
    g_outside = g_base / "drive" / "outside";
    fs::create_directories(g_outside / "DIR");
    write(g_outside / "SECRET.TXT", kSecret);
    write(g_outside / "DIR/SECRET2.TXT", kSecret);
    make_drive();
    g_outside_before = snapshot(g_outside);
    g_drive_before = snapshot(g_root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dos::Machine machine;
    machine.drives[2] = dos::Drive{g_root, "", false, std::nullopt};
    machine.current_drive = 2;
    dos::Dos services(machine);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view previous = "X";
    // A few operations per input keep the runs fast; the corpus chains more.
    int operations = 0;
    for (std::size_t at = 0; at < input.size() && operations++ < 16;) {
        const auto operation = static_cast<std::uint8_t>(input[at++]);
        const std::size_t end = std::min(input.find('\0', at), input.size());
        const std::string_view path = input.substr(at, end - at);
        run(operation, path, previous, services);
        previous = path;
        at = end + 1;
    }
    check(snapshot(g_outside) == g_outside_before);
    if (snapshot(g_root) != g_drive_before) make_drive();
    return 0;
}
