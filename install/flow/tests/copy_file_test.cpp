#include "flow/copy_file.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/fake/fake.h"
#include "support/scratch_folder.h"
#include "textui/layout.h"
#include "textui/tests/screen_check.h"

namespace flow {
namespace {

namespace fs = std::filesystem;
using textui::check::cells;

// In a child: a tmpfs of `bytes` at `where`, in a mount namespace of the
// child's own, so that it goes with the child; false where the host allows
// none.
bool mount_private_tmpfs(const fs::path& where, std::size_t bytes) {
    if (unshare(CLONE_NEWNS) != 0) {
        // As a user who may not: root of a user namespace of its own.
        const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    fs::create_directories(where);
    const std::string size = "size=" + std::to_string(bytes);
    return mount("copy-test", where.c_str(), "tmpfs", 0, size.c_str()) == 0;
}

std::uint64_t free_bytes(const fs::path& disk) {
    struct statvfs s;
    return statvfs(disk.c_str(), &s) == 0 ? std::uint64_t{s.f_bavail} * s.f_frsize : 0;
}

// A PC whose drive C: is a fresh host folder, and a console under the copy.
class CopyFileTest : public textui::check::caller_test {
  protected:
    CopyFileTest() : caller_test(4, {3, 3, 60, 20}, 0x2E, 4, 2) {
        machine_.drives[2] = console::dos::Drive{base_, "", false, std::nullopt};
        machine_.current_drive = 2;
    }

    console::dos::Dos& dos() {
        if (!dos_) {
            dos_ = std::make_unique<console::dos::Dos>(machine_);
            use_ = std::make_unique<console::dos::UseDos>(*dos_);
        }
        return *dos_;
    }

    static std::string content(std::size_t size) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        return bytes;
    }
    void put(const char* name, const std::string& bytes) {
        std::ofstream(base_ / name, std::ios::binary) << bytes;
    }
    std::string get(const char* name) {
        std::ifstream in(base_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Opens SOURCE and creates TARGET as the installer does, copies `length`
    // bytes and records every call's size: reads and writes, or with
    // `moving` the pieces that the DOS layer moves itself, as the program does.
    bool copy(std::int32_t length, bool moving = false) {
        auto source = dos().Open(
            "SOURCE", console::dos::open_mode::kRead | console::dos::open_mode::kDenyAll);
        auto target = dos().Create("TARGET", console::dos::attr::kArchive);
        EXPECT_TRUE(source && target);
        const copy_io real = dos_copy_io();
        copy_io watched{
            [&](console::dos::Handle h, void* buffer, std::uint16_t count) {
                reads.push_back(count);
                during = pc.display.last;  // what the terminal shows
                return real.read(h, buffer, count);
            },
            [&](console::dos::Handle h, const void* buffer, std::uint16_t count) {
                writes.push_back(count);
                return real.write(h, buffer, count);
            },
            {},
        };
        if (moving) {
            watched.move = [&](console::dos::Handle from, console::dos::Handle to,
                               std::uint16_t count) {
                moves.push_back(count);
                during = pc.display.last;  // what the terminal shows
                return real.move(from, to, count);
            };
        }
        const bool copied = copy_file(watched, *source, *target, length);
        dos().Close(*source);
        dos().Close(*target);
        return copied;
    }

    // In a child: exit code 0 when the copy failed with `limit` bytes written.
    [[noreturn]] void copy_under_size_limit(std::int32_t length, rlim_t limit, bool moving) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit size_limit{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size_limit);
        const bool copied = copy(length, moving);
        _exit(!copied && get("TARGET").size() == limit ? 0 : 1);
    }

    void expect_console_back() {
        textui::check::expect_same_outside(before, pc.console.Screen(), {}, textui::status_row);
        EXPECT_EQ(cells(pc.console.Screen(), textui::status_row, 1, 48),
                  " Bitte warten Sie, bis die Dateien kopiert sind!");
        EXPECT_EQ(pc.console.GetTextInfo(), caller);
    }

    console::Grid during{};
    std::vector<std::uint16_t> reads, writes, moves;
    test_support::ScratchFolder scratch_{"copy-test"};
    fs::path base_ = scratch_.Path();  // a child moves it to its own disk
    console::dos::Machine machine_;

    // The next dos() sees machine_ as changed since.
    void reset_dos() {
        use_.reset();
        dos_.reset();
    }

  private:
    std::unique_ptr<console::dos::Dos> dos_;
    std::unique_ptr<console::dos::UseDos> use_;
};

TEST_F(CopyFileTest, CopiesInPiecesOf16384Bytes) {
    struct Case {
        std::size_t size;
        std::vector<std::uint16_t> pieces;
    };
    const Case cases[] = {
        {0, {}},
        {16384, {16384}},
        {16385, {16384, 1}},
        {50000, {16384, 16384, 16384, 848}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        reads.clear();
        writes.clear();
        const std::string bytes = content(c.size);
        put("SOURCE", bytes);
        EXPECT_TRUE(copy(static_cast<std::int32_t>(c.size)));
        EXPECT_EQ(reads, c.pieces);
        EXPECT_EQ(writes, c.pieces);
        EXPECT_TRUE(get("TARGET") == bytes);
        expect_console_back();
    }
}

TEST_F(CopyFileTest, TheWaitingBoxShowsWhileTheBytesMove) {
    put("SOURCE", content(100));
    ASSERT_TRUE(copy(100));
    const textui::box_rect box{31, 3, 50, 7};
    textui::check::expect_box(during, box, textui::waiting_attribute, textui::waiting_attribute);
    EXPECT_EQ(cells(during, 5, 32, 49), " Bitte warten...  ");
    EXPECT_EQ(cells(during, textui::status_row, 1, 48),
              " Bitte warten Sie, bis die Dateien kopiert sind!");
    expect_console_back();
}

TEST_F(CopyFileTest, AFullDiskGivesFalseAndKeepsWhatWasWritten) {
    machine_.drives[2]->free_bytes = 20000;
    const std::string bytes = content(40000);
    put("SOURCE", bytes);
    EXPECT_FALSE(copy(40000));
    EXPECT_EQ(writes, (std::vector<std::uint16_t>{16384, 16384})) << "no write after the short one";
    EXPECT_TRUE(get("TARGET") == bytes.substr(0, 20000));
    expect_console_back();
}

TEST_F(CopyFileTest, ShortReadsBadHandlesAndNegativeLengthsGiveFalse) {
    put("SOURCE", content(20000));
    EXPECT_FALSE(copy(30000)) << "the source is shorter than the count";
    EXPECT_EQ(reads, (std::vector<std::uint16_t>{16384, 13616}));
    EXPECT_EQ(writes, (std::vector<std::uint16_t>{16384}));

    reads.clear();
    writes.clear();
    EXPECT_FALSE(copy(-1));
    EXPECT_TRUE(reads.empty() && writes.empty());
    EXPECT_EQ(get("TARGET"), "");

    EXPECT_FALSE(copy_file(99, 98, 10));
    expect_console_back();
}

// The host's own file-size limit stands for a disk that fills up: the write
// moves fewer bytes than asked.
TEST_F(CopyFileTest, AHostFileSizeLimitGivesFalse) {
    put("SOURCE", content(40000));
    dos();
    for (const bool moving : {false, true})
        EXPECT_EXIT(copy_under_size_limit(40000, 20000, moving), ::testing::ExitedWithCode(0), "")
            << (moving ? "moved by the DOS layer" : "read and written");
}

// The program's own way: each piece moved by the DOS layer, with the same
// pieces, the same box and the same results as reading and writing.
TEST_F(CopyFileTest, PiecesMovedByTheDosLayerGiveTheSameResults) {
    const struct {
        const char* what;
        std::size_t size;     // of SOURCE
        std::int32_t length;  // asked for
        std::optional<std::uint64_t> free_bytes;
        bool copied;
        std::vector<std::uint16_t> pieces;
        std::size_t kept;  // bytes in TARGET afterwards
    } cases[] = {
        {"nothing", 0, 0, std::nullopt, true, {}, 0},
        {"one piece", 16384, 16384, std::nullopt, true, {16384}, 16384},
        {"a piece and a byte", 16385, 16385, std::nullopt, true, {16384, 1}, 16385},
        {"several", 50000, 50000, std::nullopt, true, {16384, 16384, 16384, 848}, 50000},
        {"a full disk", 40000, 40000, 20000, false, {16384, 16384}, 20000},
        {"a short source", 20000, 30000, std::nullopt, false, {16384, 13616}, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        moves.clear();
        reads.clear();
        writes.clear();
        machine_.drives[2]->free_bytes = c.free_bytes;
        const std::string bytes = content(c.size);
        put("SOURCE", bytes);
        EXPECT_EQ(copy(c.length, true), c.copied);
        EXPECT_EQ(moves, c.pieces);
        EXPECT_TRUE(reads.empty() && writes.empty()) << "no round trip through the program";
        EXPECT_TRUE(get("TARGET") == bytes.substr(0, c.kept));
        if (!c.pieces.empty())
            textui::check::expect_box(during, {31, 3, 50, 7}, textui::waiting_attribute,
                                      textui::waiting_attribute);
        expect_console_back();
        reset_dos();
    }
}

// A real disk that fills up in the middle of a copy whose pieces the DOS
// layer gathers into larger host copies: the piece where the space runs out
// is the short one, the target keeps every byte that fitted, and a copy that
// fits gives back the room it held beyond its end.
TEST_F(CopyFileTest, ARealDiskThatFillsUpMidCopyCutsThePieceWhereItRunsOut) {
    constexpr std::size_t kSmall = 100000, kBig = 8 << 20;
    const fs::path report = base_ / "report";
    const fs::path disk = base_ / "disk";
    const pid_t child = fork();
    if (child == 0) {
        if (!mount_private_tmpfs(disk, kBig + (6 << 20))) _exit(77);
        base_ = disk;
        machine_.drives[2]->root = disk;
        reset_dos();
        std::ofstream facts(report);
        put("SOURCE", content(kSmall));
        const std::uint64_t before_small = free_bytes(disk);
        facts << copy(kSmall, true) << ' ' << before_small - free_bytes(disk) << ' ';
        fs::remove(disk / "TARGET");
        moves.clear();
        const std::string bytes = content(kBig);
        put("SOURCE", bytes);
        const std::uint64_t room = free_bytes(disk);
        const bool copied = copy(kBig, true);
        const std::string kept = get("TARGET");
        facts << copied << ' ' << room << ' ' << kept.size() << ' '
              << (kept == bytes.substr(0, kept.size())) << ' ' << moves.size() << '\n';
        facts.close();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs could be mounted";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::istringstream facts(get("report"));
    bool small_copied = false, copied = true, prefix = false;
    std::uint64_t small_took = 0, room = 0, kept = 0, pieces = 0;
    ASSERT_TRUE(facts >> small_copied >> small_took >> copied >> room >> kept >> prefix >> pieces);
    EXPECT_TRUE(small_copied);
    EXPECT_EQ(small_took, (kSmall + 4095) / 4096 * 4096) << "the room beyond the end given back";
    EXPECT_FALSE(copied);
    EXPECT_EQ(kept, room) << "every byte that fitted";
    EXPECT_GT(kept, 4u << 20) << "the disk filled up after a gathered run";
    EXPECT_TRUE(prefix);
    EXPECT_EQ(pieces, kept / copy_piece + 1) << "the copy ends at the piece that did not fit";
}

}  // namespace
}  // namespace flow
