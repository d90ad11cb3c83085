/*
 * Ties a path's removal to the life of a guard object, which holds a slot in the exit table, or
 * removes the path by itself when the table had no room.
 */
#include "console/terminal/cleanup.h"

#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "console/terminal/exit_signals.h"

namespace console::terminal {

// Made absolute so that a later change of working directory cannot redirect the removal. path_ is
// declared before slot_, so it is ready when slot_ is initialised from it.
TemporaryPath::TemporaryPath(std::filesystem::path path)
    : path_(std::filesystem::absolute(path)), slot_(RegisterRemoval(path_.c_str())) {}

TemporaryPath::~TemporaryPath() {
    if (slot_ >= 0) {
        RemoveRegistered(slot_);
    } else {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

std::unique_ptr<TemporaryPath> MakeTemporaryFolder(std::string_view prefix) {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/" + std::string(prefix) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return nullptr;
    auto folder = std::make_unique<TemporaryPath>(pattern);
    if (!folder->Registered()) return nullptr;  // removed again as it ends
    return folder;
}

}  // namespace console::terminal
