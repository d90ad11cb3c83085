#pragma once
// What both race programs do with files: the file that must not be
// written, looked at after every try.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace races {

// A file with a content of its own that the attacked code must never change.
class Watched {
  public:
    Watched(std::filesystem::path file, std::string content)
        : file_(std::move(file)), content_(std::move(content)) {
        Put();
    }
    const std::filesystem::path& Path() const { return file_; }
    // Whether the file was written since the last look; its content is put back.
    bool Written() {
        std::ifstream in(file_, std::ios::binary);
        if (std::string(std::istreambuf_iterator<char>(in), {}) == content_) return false;
        Put();
        return true;
    }

  private:
    void Put() { std::ofstream(file_, std::ios::binary | std::ios::trunc) << content_; }
    std::filesystem::path file_;
    std::string content_;
};

}  // namespace races
