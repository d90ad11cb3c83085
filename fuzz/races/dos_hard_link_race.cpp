// The attack of another local user on the DOS layer, as a program: one
// thread plants a hard link to a file outside the drive at C:\HL.TXT and
// removes it again, over and over, while the layer creates that file or
// opens it for writing, writes and closes it. Any change to the outside
// file is a write outside the drive. Exit 0 when there was none.
//
//   dos_hard_link_race [TRIES]      (default 100000)

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "console/dos/dos.h"
#include "race_files.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
namespace dos = console::dos;

}  // namespace

int main(int argc, char** argv) {
    const long tries = argc > 1 ? std::atol(argv[1]) : 100000;
    const test_support::ScratchFolder scratch("dos-hard-link-race");
    const fs::path& base = scratch.Path();
    fs::create_directories(base / "c");
    fs::create_directories(base / "outside");
    races::Watched outside(base / "outside/victim.txt", "outside, not to be written");
    const fs::path victim = outside.Path();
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
        if (outside.Written()) ++outside_writes;
    }
    stop = true;
    planter.join();
    std::printf(
        "dos_hard_link_race: %ld tries, %ld written inside, %ld refused, %ld links planted, "
        "%ld writes outside\n",
        tries, made, refused, planted.load(), outside_writes);
    return outside_writes == 0 ? 0 : 1;
}
