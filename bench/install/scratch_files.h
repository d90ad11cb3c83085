#pragma once
// What the file-copy benchmarks share: a temporary drive C: holding one large
// source file, and the host's own ways of copying it (cp, a plain loop of
// reads and writes, the host's own moves) to measure the DOS layer against.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/dos/dos.h"
#include "support/scratch_folder.h"

extern char** environ;

namespace bench {

// A scratch folder holding the file `name` of `size` bytes (whole MB); the
// folder goes with the object.
class FolderWithLargeFile {
  public:
    FolderWithLargeFile(const char* prefix, const char* name, std::size_t size) : folder_(prefix) {
        std::ofstream out(folder_ / name, std::ios::binary);
        std::vector<char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + 7);
        for (std::size_t n = 0; n < size / block.size(); ++n)
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const std::filesystem::path& Root() const { return folder_.Path(); }

  private:
    test_support::ScratchFolder folder_;
};

// A machine whose only drive, C:, is `root`, and current.
inline console::dos::Machine OneDrive(const std::filesystem::path& root) {
    console::dos::Machine m;
    m.drives[2] = console::dos::Drive{root, "", false, std::nullopt};
    m.current_drive = 2;
    return m;
}

// The host's cp from `source` to `target`; false if it did not start or failed.
inline bool HostCp(const std::string& source, const std::string& target) {
    char* argv[] = {const_cast<char*>("cp"), const_cast<char*>(source.c_str()),
                    const_cast<char*>(target.c_str()), nullptr};
    pid_t pid;
    int status = 0;
    return posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) == 0 &&
           waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Opens `source` for reading and `target` as a new file, and gives what
// `copy` (the two descriptors) gives; false if a file did not open.
template <class Copy>
bool BetweenHostFiles(const std::string& source, const std::string& target, Copy copy) {
    const int in = ::open(source.c_str(), O_RDONLY);
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool whole = in >= 0 && out >= 0 && copy(in, out);
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    return whole;
}

// Plain host reads and writes of `buffer`'s size; false if a file did not
// open or a write came up short.
inline bool HostPieces(const std::string& source, const std::string& target,
                       std::vector<char>& buffer) {
    return BetweenHostFiles(source, target, [&](int in, int out) {
        bool whole = true;
        for (ssize_t n; whole && (n = ::read(in, buffer.data(), buffer.size())) > 0;)
            whole = ::write(out, buffer.data(), static_cast<std::size_t>(n)) == n;
        return whole;
    });
}

// The host moving `piece` bytes per call between the files itself, as the
// DOS layer's Move does for each piece; false if a file did not open or a
// move failed.
inline bool HostMoves(const std::string& source, const std::string& target, std::size_t piece) {
    return BetweenHostFiles(source, target, [&](int in, int out) {
        ssize_t n;
        while ((n = ::copy_file_range(in, nullptr, out, nullptr, piece, 0)) > 0) {
        }
        return n == 0;
    });
}

}  // namespace bench
