#pragma once
// A PC over a fresh temporary directory: drive A: and C: as host folders,
// and `outside`, a folder next to them that no drive may reach.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "console/dos/dos.h"
#include "support/scratch_folder.h"

namespace console::dos {

namespace fs = std::filesystem;

class DosTest : public ::testing::Test {
  protected:
    DosTest() {
        for (const char* dir : {"a", "c", "outside"}) fs::create_directories(base_ / dir);
        machine_.drives[0] = Drive{base_ / "a", "", false, std::nullopt};
        machine_.drives[2] = Drive{base_ / "c", "", false, std::nullopt};
        machine_.current_drive = 0;
    }

    Dos& dos() {
        if (!dos_) dos_ = std::make_unique<Dos>(machine_, runner_);
        return *dos_;
    }

    static void Put(const fs::path& file, std::string_view content) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    static std::string Get(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The whole content of a DOS file read through a handle.
    std::string ReadAll(std::string_view path) {
        auto h = dos().Open(path, open_mode::kRead);
        if (!h) return "error " + std::to_string(int(h.error()));
        std::string content;
        char buffer[7];  // small on purpose: several reads per file
        for (;;) {
            auto n = dos().Read(*h, buffer, sizeof buffer);
            if (!n || *n == 0) break;
            content.append(buffer, *n);
        }
        dos().Close(*h);
        return content;
    }

    test_support::ScratchFolder scratch_{"dos-test"};
    const fs::path base_ = scratch_.Path();
    Machine machine_;
    ProgramRunner* runner_ = nullptr;
    std::unique_ptr<Dos> dos_;
};

}  // namespace console::dos
