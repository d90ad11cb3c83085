/*
 * Gives installation tests two empty host folders as drives, a fake console and a DOS service
 * built on demand. Constructing the fixture also resets the installation state and the remembered
 * cursor shape, so nothing carries over between tests. A test adjusts the drives or fills the
 * folders, then calls dos() to make the service active; after restart() it must call dos() again.
 */
#pragma once
// A PC for the installation steps: floppy A: and hard disk C: as fresh host
// folders, the fake console, and a DOS whose clock runs with the fake
// keyboard's virtual time from a fixed local 12:34:56.30.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "console/dos/dos.h"
#include "console/fake/fake.h"
#include "flow/installation_state.h"
#include "support/scratch_folder.h"
#include "textui/cursor.h"

namespace flow::testing {

namespace fs = std::filesystem;

class InstallationTest : public ::testing::Test {
  protected:
    InstallationTest() {
        for (const char* dir : {"A", "C"}) fs::create_directories(base_ / dir);
        machine_.drives[0] = console::dos::Drive{base_ / "A", "", false, std::nullopt};
        machine_.drives[2] = console::dos::Drive{base_ / "C", "", false, std::nullopt};
        machine_.current_drive = 0;
        reset_installation_state();
        textui::forget_cursor_shape();
    }

    console::dos::Dos& dos() {
        if (!dos_) {
            std::tm start{};
            start.tm_year = 126;
            start.tm_mon = 11;
            start.tm_mday = 20;
            start.tm_hour = 12;
            start.tm_min = 34;
            start.tm_sec = 56;
            // A negative value lets mktime work out daylight saving itself, so the local hour
            // stays 12 in any time zone.
            start.tm_isdst = -1;
            const auto base = std::chrono::system_clock::from_time_t(std::mktime(&start)) +
                              std::chrono::milliseconds(300);
            // The clock is computed from the keyboard's elapsed time at each call: 2500 ms of
            // waiting turns 12:34:56.30 into 12:34:58.80.
            dos_ = std::make_unique<console::dos::Dos>(machine_, &runner_, [this, base] {
                return base + std::chrono::milliseconds(pc.keyboard.Elapsed());
            });
            use_ = std::make_unique<console::dos::UseDos>(*dos_);
        }
        return *dos_;
    }

    // The PC started afresh from machine_ (drives, current directories).
    void restart() {
        // The registration refers to the service, so it has to go first.
        use_.reset();
        dos_.reset();
    }

    static void put(const fs::path& file, const std::string& content) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    static std::string get(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        // A file that can't be opened reads as an empty string, just like an empty one.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void type(std::string_view text) {
        // Without the cast, a character above 127 could widen to a negative value where char is
        // signed.
        for (char c : text) pc.keyboard.Push(static_cast<std::uint8_t>(c));
    }

    fs::path A() const { return base_ / "A"; }
    fs::path C() const { return base_ / "C"; }

    console::fake::Machine pc;
    console::dos::Machine machine_;
    console::dos::ScriptedRunner runner_;

  private:
    test_support::ScratchFolder scratch_{"installation-test"};
    // Initialised from scratch_, which must therefore stay declared above it.
    const fs::path base_ = scratch_.Path();
    std::unique_ptr<console::dos::Dos> dos_;
    std::unique_ptr<console::dos::UseDos> use_;
};

}  // namespace flow::testing
