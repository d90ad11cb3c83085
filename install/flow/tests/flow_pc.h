#pragma once
// A PC for the flow's tests: drives A: and C: over a fresh temporary folder,
// the console fake with a patterned screen, and program start scripted.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "console/dos/dos.h"
#include "console/fake/fake.h"
#include "support/scratch_folder.h"
#include "textui/tests/screen_check.h"

namespace flow::test {

namespace fs = std::filesystem;
namespace dos = console::dos;

class FlowPc : public textui::check::caller_test {
  protected:
    FlowPc() : caller_test(6, {1, 2, 80, 24}, 0x1E, 3, 4) {
        for (const char* dir : {"a", "c"}) fs::create_directories(base_ / dir);
        machine_.drives[0] = dos::Drive{base_ / "a", "", false, std::nullopt};
        machine_.drives[2] = dos::Drive{base_ / "c", "", false, std::nullopt};
        machine_.current_drive = 0;
    }
    ~FlowPc() override {
        use_.reset();
        dos_.reset();
    }

    // The DOS services over machine_ as it stands at the first call.
    dos::Dos& dos() {
        if (!dos_) {
            dos_ = std::make_unique<dos::Dos>(machine_, &runner);
            use_ = std::make_unique<dos::UseDos>(*dos_);
        }
        return *dos_;
    }
    // New services over machine_ as it stands now.
    void restart_dos() {
        use_.reset();
        dos_.reset();
        dos();
    }

    // Host files below the temporary folder, "c/AUTOEXEC.BAT".
    void put(const fs::path& file, std::string_view bytes) {
        fs::create_directories((base_ / file).parent_path());
        std::ofstream(base_ / file, std::ios::binary) << bytes;
    }
    std::string get(const fs::path& file) {
        std::ifstream in(base_ / file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool exists(const fs::path& file) { return fs::exists(base_ / file); }

    // Whether any screen presented since keep_history was set showed `text`
    // (UTF-8).
    bool shown(std::string_view text) const {
        for (const console::Grid& grid : pc.display.history)
            if (console::fake::ScreenText(grid).find(text) != std::string::npos) return true;
        return false;
    }

    dos::ScriptedRunner runner;
    test_support::ScratchFolder scratch_{"flow-test"};
    const fs::path base_ = scratch_.Path();
    dos::Machine machine_;

  private:
    std::unique_ptr<dos::Dos> dos_;
    std::unique_ptr<dos::UseDos> use_;
};

}  // namespace flow::test
