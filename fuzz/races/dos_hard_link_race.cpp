// The attack of another local user on the DOS layer, as a program: one
// thread plants a hard link to a file outside the drive at C:\HL.TXT and
// removes it again, over and over, while the layer creates that file or
// opens it for writing, writes and closes it. Any change to the outside
// file is a write outside the drive. Exit 0 when there was none.
//
//   dos_hard_link_race [TRIES]      (default 100000)

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "console/dos/dos.h"

namespace {

namespace fs = std::filesystem;
namespace dos = console::dos;

constexpr const char* kOutside = "outside, not to be written";

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

int main(int argc, char** argv) {
    const long tries = argc > 1 ? std::atol(argv[1]) : 100000;
    std::string pattern = (fs::temp_directory_path() / "dos-hard-link-race-XXXXXX").string();
    const fs::path base = mkdtemp(pattern.data());
    fs::create_directories(base / "c");
    fs::create_directories(base / "outside");
    const fs::path victim = base / "outside/victim.txt";
    std::ofstream(victim, std::ios::binary) << kOutside;
    const fs::path name = base / "c/HL.TXT";

    dos::Machine machine;
    machine.drives[2] = dos::Drive{base / "c", "", false, std::nullopt};
    machine.current_drive = 2;
    dos::Dos services(machine);

    std::atomic<bool> stop{false};
    std::atomic<long> planted{0};
    std::thread planter([&] {
        while (!stop) {
            if (::link(victim.c_str(), name.c_str()) == 0) ++planted;
            ::unlink(name.c_str());
        }
    });
    long made = 0, refused = 0, outside_writes = 0;
    for (long i = 0; i < tries; ++i) {
        // Even tries create the file, odd ones open what stands there for writing.
        auto handle = i % 2 == 0 ? services.Create("C:\\HL.TXT", dos::attr::kArchive)
                                 : services.Open("C:\\HL.TXT", dos::open_mode::kWrite);
        if (handle) {
            services.Write(*handle, "inside", 6);
            services.Close(*handle);
            ++made;
        } else {
            ++refused;
        }
        if (Contents(victim) != kOutside) {
            ++outside_writes;
            std::ofstream(victim, std::ios::binary | std::ios::trunc) << kOutside;
        }
    }
    stop = true;
    planter.join();
    fs::remove_all(base);
    std::printf(
        "dos_hard_link_race: %ld tries, %ld written inside, %ld refused, %ld links planted, "
        "%ld writes outside\n",
        tries, made, refused, planted.load(), outside_writes);
    return outside_writes == 0 ? 0 : 1;
}
