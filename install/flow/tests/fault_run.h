#pragma once
// One whole installation in a child process, on a fresh PC under a host
// folder, with a fault plan for the DOS layer (a build with
// TEMPOLINO_DOS_FAULTS) and a user who answers every question at once with
// Enter (the standard installation, the defaults) and every device-error
// box as told. The child ends as the installer would; the parent gets the
// exit code, what the user saw and what the hook recorded.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/dos/dos.h"
#include "console/dos/tests/fault_plan.h"
#include "console/fake/fake.h"
#include "console/keys.h"
#include "flow/installation_state.h"
#include "flow/run_installation.h"
#include "textui/cursor.h"

namespace flow::faults {

namespace fs = std::filesystem;
namespace dos = console::dos;

inline const std::string kOldAutoexec = "@ECHO OFF\r\nPROMPT $P$G\r\nPATH C:\\DOS\r\n";
inline const std::string kNewAutoexec =
    "@REM --- tempolino Installation ---\r\n@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U\r\n" + kOldAutoexec;

// The floppy's files (name, size), each of several copy pieces or none.
struct FloppyFile {
    const char* name;
    std::size_t size;
};
inline constexpr FloppyFile kFloppy[] = {
    {"ZTRD.COM", 20000},   {"INSTALL.EXE", 100}, {"README.WIN", 300},
    {"TIKORA.EXE", 40000}, {"EARTH.BMP", 0},
};

inline std::string content_of(const FloppyFile& file) {
    std::string bytes(file.size, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('A' + i % 23);
    return bytes;
}

inline std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A fresh PC: A: the floppy, C: with AUTOEXEC.BAT and COMMAND.COM.
inline void make_pc(const fs::path& base) {
    fs::remove_all(base);
    fs::create_directories(base / "A");
    fs::create_directories(base / "C");
    for (const FloppyFile& file : kFloppy)
        std::ofstream(base / "A" / file.name, std::ios::binary) << content_of(file);
    std::ofstream(base / "C" / "AUTOEXEC.BAT", std::ios::binary) << kOldAutoexec;
    std::ofstream(base / "C" / "COMMAND.COM", std::ios::binary) << "interpreter";
}

// How the user answers a device-error box: retry (any key) so many times,
// then Esc.
struct Answers {
    int retries_before_esc = 1000;
};

// What the parent learns of a run.
struct Outcome {
    int exit_code = -1;  // 3: fatal_error
    int signal = 0;      // the child was killed by it
    std::string seen;    // every screen at a key wait, then "--- stdout ---" and the output
    std::vector<dos::fault::Seen> record;

    bool Saw(const std::string& utf8) const { return seen.find(utf8) != std::string::npos; }
    std::string Stdout() const {
        const auto at = seen.find("--- stdout ---\n");
        return at == std::string::npos ? std::string() : seen.substr(at + 15);
    }
};

namespace detail {

// Answers at once, from what the screen shows.
class User final : public console::Keyboard {
  public:
    User(Answers answers, std::string& seen) : answers_(answers), seen_(seen) {}
    void Watch(const console::Console& console) { console_ = &console; }
    std::uint16_t WaitKey() override {
        const std::string screen = console::fake::ScreenText(console_->Screen());
        seen_ += screen;
        const bool device_error = screen.find("Beseitigen Sie den Fehler") != std::string::npos;
        if (device_error && ++boxes_ > answers_.retries_before_esc) return console::key::Esc;
        // A stuck run ends instead of waiting for ever.
        if (++waits_ > 500) return console::key::Esc;
        return console::key::Enter;
    }
    bool KeyWaiting() override { return true; }
    void Delay(int) override {}

  private:
    Answers answers_;
    std::string& seen_;
    const console::Console* console_ = nullptr;
    int boxes_ = 0;
    int waits_ = 0;
};

class Ending final : public console::Process {
  public:
    Ending(std::string& seen, const fs::path& report) : seen_(seen), report_(report) {}
    void WriteStdout(std::string_view bytes) override { out_.append(bytes); }
    [[noreturn]] void Exit(int code, const console::Grid&) override {
        std::ofstream report(report_, std::ios::binary);
        report << seen_ << "--- stdout ---\n" << console::cp437::ToUtf8(out_);
        report.close();
        std::ofstream record(report_.string() + ".record");
        for (const dos::fault::Seen& s : dos::fault::Record())
            record << static_cast<int>(s.point) << ' ' << int(s.drive) << ' ' << s.writing << ' '
                   << s.failed << ' ' << s.file << '\n';
        record.close();
        _exit(code);
    }

  private:
    std::string& seen_;
    fs::path report_;
    std::string out_;
};

inline std::vector<dos::fault::Seen> read_record(const fs::path& file) {
    std::vector<dos::fault::Seen> record;
    std::ifstream in(file);
    int point, drive;
    bool writing, failed;
    std::string name;
    while (in >> point >> drive >> writing >> failed) {
        std::getline(in, name);
        if (!name.empty() && name[0] == ' ') name.erase(0, 1);
        record.push_back({static_cast<dos::fault::Point>(point), static_cast<std::uint8_t>(drive),
                          writing, name, failed});
    }
    return record;
}

}  // namespace detail

// Runs `work` in a child on the console and DOS of the PC under `base`
// (made afresh), with `plan` started just before; `free_on_c` limits what
// writes may add to drive C:.
inline Outcome run_child(const fs::path& base, const dos::fault::Plan& plan, Answers answers,
                         const std::function<void()>& work,
                         std::optional<std::uint64_t> free_on_c = std::nullopt) {
    make_pc(base);
    const fs::path report = base / "report.txt";
    const pid_t child = fork();
    if (child == 0) {
        std::string seen;
        detail::User user(answers, seen);
        console::fake::Display display;
        detail::Ending ending(seen, report);
        console::Console console(display, user, ending);
        user.Watch(console);
        const console::UseConsole use_console(console);
        dos::Machine machine;
        machine.drives[0] = dos::Drive{base / "A", "", false, std::nullopt};
        machine.drives[2] = dos::Drive{base / "C", "", false, free_on_c};
        machine.current_drive = 0;
        machine.comspec = "C:\\COMMAND.COM";
        dos::ScriptedRunner runner;
        runner.Answer(dos::ExitStatus{});  // the receiver answers
        runner.Answer(dos::ExitStatus{});  // the command interpreter
        dos::Dos services(machine, &runner);
        const dos::UseDos use_dos(services);
        reset_installation_state();
        textui::forget_cursor_shape();
        dos::fault::Start(plan);
        work();
        console.Exit(0);
    }
    Outcome run;
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.seen = read_file(report);
    run.record = detail::read_record(report.string() + ".record");
    fs::remove(report);
    fs::remove(report.string() + ".record");
    return run;
}

// The whole standard installation, exit code 0 when it finished.
inline Outcome install_in_child(const fs::path& base, const dos::fault::Plan& plan,
                                Answers answers = {},
                                std::optional<std::uint64_t> free_on_c = std::nullopt) {
    return run_child(
        base, plan, answers,
        [] {
            if (run_installation() != installation_end::finished) console::Active().Exit(1);
        },
        free_on_c);
}

}  // namespace flow::faults
