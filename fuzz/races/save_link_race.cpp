// The attack of another local user on tikora's save, as a program: in a
// folder that everybody may write to (as /tmp), a process of another user
// plants links to a folder and to a document of ours and removes them again,
// over and over, while the save writes SHARED/hk/doc.tikora (a link on the
// way) and SHARED/doc.tikora (a link at the name). Any change to our own
// document is a write the save was led to. Exit 0 when there was none; 77
// (skipped) when this process may not act as another user.
//
//   save_link_race [TRIES]      (default 100000)

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/whole_file.h"
#include "race_files.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;

}  // namespace

int main(int argc, char** argv) {
    const long tries = argc > 1 ? std::atol(argv[1]) : 100000;
    if (::geteuid() != 0) {
        std::puts("save_link_race: skipped, acting as another user takes root");
        return 77;
    }
    const test_support::ScratchFolder scratch("save-link-race");
    const fs::path& base = scratch.Path();
    fs::permissions(base, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path shared = base / "tmp";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const fs::path ours = base / "ours";
    fs::create_directory(ours);
    races::Watched watched(ours / "doc.tikora", "our document, not to be written");
    const fs::path document = watched.Path();

    std::fflush(nullptr);
    const pid_t planter = fork();
    if (planter < 0) return 2;
    if (planter == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the run
        if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) _exit(3);
        const fs::path way = shared / "hk", at_name = shared / "doc.tikora";
        for (;;) {
            ::symlink(ours.c_str(), way.c_str());
            ::symlink(document.c_str(), at_name.c_str());
            ::unlink(way.c_str());
            ::unlink(at_name.c_str());
        }
    }
    long saved = 0, refused = 0, outside_writes = 0;
    const std::string paths[] = {(shared / "hk/doc.tikora").string(),
                                 (shared / "doc.tikora").string()};
    for (long i = 0; i < tries; ++i) {
        const std::string& path = paths[i % 2];
        if (fw::ReplaceWholeFile(path, "layout")) {
            ++saved;
            // A document of ours in the shared folder: taken away, so that
            // the other user can plant there again.
            struct stat status {};
            if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                status.st_uid == ::geteuid())
                ::unlink(path.c_str());
        } else {
            ++refused;
        }
        if (watched.Written()) ++outside_writes;
    }
    ::kill(planter, SIGKILL);
    int status = 0;
    ::waitpid(planter, &status, 0);
    std::printf(
        "save_link_race: %ld tries, %ld saved in the shared folder, %ld refused, %ld writes "
        "through the other user's links\n",
        tries, saved, refused, outside_writes);
    return outside_writes == 0 ? 0 : 1;
}
