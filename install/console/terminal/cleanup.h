#pragma once
// Host paths that go however the program ends: when their guard ends, at
// exit() (a fatal error ends so), and when Ctrl-C, SIGTERM, SIGHUP or
// SIGQUIT ends it (removed from the signal handler with signal-safe calls).
//
//   auto folder = console::terminal::MakeTemporaryFolder("textui-tour");
//   if (!folder) ...;               // none could be made
//   use(folder->path());            // gone when `folder` ends, or the program

#include <filesystem>
#include <memory>
#include <string_view>

namespace console::terminal {

class TemporaryPath {
  public:
    // Registers `path` (a file or a folder, made by the caller or later);
    // Registered() is false when the table (16 paths) is full.
    explicit TemporaryPath(std::filesystem::path path);
    // Removes the path with everything in it.
    ~TemporaryPath();
    TemporaryPath(const TemporaryPath&) = delete;
    TemporaryPath& operator=(const TemporaryPath&) = delete;

    const std::filesystem::path& path() const { return path_; }
    bool Registered() const { return slot_ >= 0; }

  private:
    std::filesystem::path path_;
    int slot_;
};

// A new empty folder "<prefix>-XXXXXX" in $TMPDIR (or /tmp), registered;
// null when it could not be made or registered.
std::unique_ptr<TemporaryPath> MakeTemporaryFolder(std::string_view prefix);

}  // namespace console::terminal
