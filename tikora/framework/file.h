#pragma once
// Files opened for reading, as the program's platform opens them: a name is
// found in its folder without regard to case (the installer copies files with
// upper-case names; a program asks for "Earth.bmp"). No Qt.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// An open file; closed when the object goes.
class ReadFile {
  public:
    virtual ~ReadFile() = default;
    // Bytes in the file when it was opened.
    virtual std::uint64_t Size() const = 0;
    // Where the next Read starts; 0 after opening.
    void Seek(std::uint64_t offset) { position_ = offset; }
    std::uint64_t Position() const { return position_; }
    // Reads up to into.size() bytes at the position and moves past them;
    // returns how many were read (fewer only at the end or on a read error).
    std::size_t Read(std::span<std::uint8_t> into) {
        const std::size_t n = ReadAt(position_, into);
        position_ += n;
        return n;
    }

  protected:
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) = 0;

  private:
    std::uint64_t position_ = 0;
};

// Opens a regular file for reading. The last part of `name` matches a file in
// its folder in any case of letters: the exact spelling first, then the first
// of the others in byte order. Null when there is none, when it is not a
// regular file (a folder, a device, a pipe) or cannot be read.
std::unique_ptr<ReadFile> OpenReadFile(std::string_view name);

// A regular file opened for reading without blocking, so that a pipe or a
// device put in its place can neither hang the open nor be read. Closing the
// descriptor is the caller's. -1 when `path` cannot be opened, with
// `not_a_file` set when it names a folder, a device or a pipe.
struct OpenedFile {
    int descriptor = -1;
    std::uint64_t size = 0;
    bool not_a_file = false;
    int error = 0;  // errno when the open failed
};
OpenedFile OpenRegularFile(const std::string& path);

// A file held in memory, for tests and the fuzz targets.
std::unique_ptr<ReadFile> MemoryFile(std::vector<std::uint8_t> bytes);

}  // namespace fw
