/*
 * Opens files for reading by a name whose last part may differ in case, and serves file contents
 * from disk or from memory behind one interface. OpenReadFile first resolves the name against its
 * folder, then opens the result, accepting regular files only, and hands the descriptor to an
 * object that closes it. The read position lives in the base class, so the two implementations
 * only answer reads at a given offset.
 */
#include "framework/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace fw {
namespace {

// Folds A to Z only, whatever the locale; other bytes, such as those of a UTF-8 umlaut, must match
// exactly. Names of different length never match.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Owns the descriptor and closes it, hence no copying: two owners would close it twice.
class HostFile : public ReadFile {
  public:
    HostFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~HostFile() override { ::close(fd_); }
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    std::uint64_t Size() const override { return size_; }

  protected:
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        std::size_t done = 0;
        // pread may deliver less than asked, so the loop goes on until the span is full. An
        // interrupted call is repeated; the end of the file or an error stops it, and the bytes
        // read so far still count.
        while (done < into.size()) {
            const ssize_t n = ::pread(fd_, into.data() + done, into.size() - done,
                                      static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

  private:
    int fd_;
    std::uint64_t size_;
};

class BytesFile : public ReadFile {
  public:
    explicit BytesFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }

  protected:
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        // Also keeps the subtraction below from wrapping around. With 10 bytes, offset 8 and room
        // for 4, n is 2.
        if (offset >= bytes_.size()) return 0;
        const std::size_t n = std::min<std::uint64_t>(into.size(), bytes_.size() - offset);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), n, into.begin());
        return n;
    }

  private:
    std::vector<std::uint8_t> bytes_;
};

// The file `name` stands for; empty when there is none.
std::string FindFileIgnoringCase(std::string_view name) {
    // "maps/Earth.bmp" splits into folder "maps/" and leaf "Earth.bmp". A bare "Earth.bmp"
    // searches "." but gets an empty prefix, so the result carries no "./". Only the leaf is
    // matched without case; the folder must be spelt as it is on disk.
    const std::size_t slash = name.rfind('/');
    const std::string folder(slash == std::string_view::npos ? "." : name.substr(0, slash + 1));
    const std::string_view leaf = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (leaf.empty()) return {};
    const std::string prefix(slash == std::string_view::npos ? "" : name.substr(0, slash + 1));
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return {};
    std::string best;
    bool exact = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view found = entry->d_name;
        if (!SameIgnoringCase(found, leaf)) continue;
        if (found == leaf) {
            exact = true;
            break;
        }
        // readdir promises no order, so the smallest name is kept to make the choice repeatable:
        // for "earth.bmp", "EARTH.BMP" wins over "Earth.bmp" because 'A' sorts before 'a'.
        // Assigning to the string copies the name, which the next readdir may overwrite.
        if (best.empty() || found < best) best = found;
    }
    ::closedir(dir);
    if (exact) return prefix + std::string(leaf);
    return best.empty() ? std::string() : prefix + best;
}

}  // namespace

OpenedFile OpenRegularFile(const std::string& path) {
    OpenedFile opened;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        opened.error = errno;
        return opened;
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the answer holds for the very file that
    // will be read.
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        opened.not_a_file = known;
        ::close(fd);
        return opened;
    }
    opened.descriptor = fd;
    opened.size = static_cast<std::uint64_t>(info.st_size);
    return opened;
}

std::unique_ptr<ReadFile> OpenReadFile(std::string_view name) {
    const std::string path = FindFileIgnoringCase(name);
    if (path.empty()) return nullptr;
    const OpenedFile opened = OpenRegularFile(path);
    if (opened.descriptor < 0) return nullptr;
    // The descriptor passes to HostFile here, which closes it from now on.
    return std::make_unique<HostFile>(opened.descriptor, opened.size);
}

std::unique_ptr<ReadFile> MemoryFile(std::vector<std::uint8_t> bytes) {
    return std::make_unique<BytesFile>(std::move(bytes));
}

}  // namespace fw
