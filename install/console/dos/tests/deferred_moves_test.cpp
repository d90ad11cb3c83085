// Moves answered before the host makes them (deferred_moves.h): whatever
// looks at the files next sees every byte, and what the late copy meets
// still reaches the program.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "dos_fixture.h"

namespace console::dos {
namespace {

constexpr std::uint16_t kPiece = 16384;

std::string Content(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 13 + i / 509) & 0xFF);
    return bytes;
}

class DeferredMovesTest : public DosTest {
  protected:
    // SOURCE.BIN of `size` bytes open for reading, TARGET.BIN new.
    void Open(std::size_t size) {
        source_bytes_ = Content(size);
        Put(base_ / "c/SOURCE.BIN", source_bytes_);
        auto s = dos().Open("C:\\SOURCE.BIN", open_mode::kRead);
        auto t = dos().Create("C:\\TARGET.BIN", attr::kArchive);
        ASSERT_TRUE(s.ok() && t.ok());
        source_ = *s;
        target_ = *t;
    }
    // `n` moves of a piece each; what each gave (-1 for an error).
    std::vector<int> Moves(int n) {
        std::vector<int> given;
        for (int i = 0; i < n; ++i) {
            const auto moved = dos().Move(source_, target_, kPiece);
            given.push_back(moved ? *moved : -1);
        }
        return given;
    }
    std::string Target() { return Get(base_ / "c/TARGET.BIN"); }

    std::string source_bytes_;
    Handle source_ = 0, target_ = 0;
};

// Right after the moves, before either file is closed: a read through
// another handle gives the bytes, and every size shows them.
TEST_F(DeferredMovesTest, WhatLooksNextSeesEveryByteMoved) {
    const std::size_t moved = 5 * kPiece;
    const auto size = [](std::uint64_t n) { return std::to_string(n); };
    const struct {
        const char* what;
        std::function<std::string()> look;
        bool content;  // the bytes themselves; otherwise a size
    } looks[] = {
        {"a read through another handle", [&] { return ReadAll("C:\\TARGET.BIN"); }, true},
        {"the length", [&] { return size(*dos().Length(target_)); }, false},
        {"a search",
         [&] {
             FindData found;
             dos().FindFirst("C:\\TARGET.*", 0, found);
             return size(found.size);
         },
         false},
        {"a seek to the end", [&] { return size(*dos().Seek(target_, 0, SeekOrigin::End)); },
         false},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.what);
        ASSERT_NO_FATAL_FAILURE(Open(moved + 100));
        EXPECT_EQ(Moves(5), std::vector<int>(5, kPiece));
        const std::string seen = look.look();
        EXPECT_TRUE(seen == (look.content ? source_bytes_.substr(0, moved) : size(moved)))
            << seen.size();
        EXPECT_EQ(dos().Close(source_), Error::None);
        EXPECT_EQ(dos().Close(target_), Error::None);
    }
}

// Only a file the host has moved into itself gathers moves: the first
// move is made at once, so a file system that cannot copy between the two
// files meets the ordinary path, not a late copy.
TEST_F(DeferredMovesTest, TheFirstMoveIntoAFileIsMadeAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Open(4 * kPiece));
    EXPECT_EQ(Moves(1), std::vector<int>(1, kPiece));
    EXPECT_EQ(fs::file_size(base_ / "c/TARGET.BIN"), kPiece);
    EXPECT_EQ(Moves(3), std::vector<int>(3, kPiece));
    EXPECT_EQ(fs::file_size(base_ / "c/TARGET.BIN"), kPiece);  // gathered, not made yet
    EXPECT_EQ(dos().Close(target_), Error::None);
    EXPECT_EQ(dos().Close(source_), Error::None);
    EXPECT_TRUE(Target() == source_bytes_) << Target().size();
}

// A host process cuts the source while moves stand answered: the copy
// cannot give what was promised, and the target's close says so, whichever
// file is closed first.
TEST_F(DeferredMovesTest, ASourceCutShortMeanwhileFailsTheTargetsClose) {
    for (const bool target_first : {true, false}) {
        SCOPED_TRACE(target_first ? "target closed first" : "source closed first");
        ASSERT_NO_FATAL_FAILURE(Open(4 * kPiece));
        EXPECT_EQ(Moves(3), std::vector<int>(3, kPiece));
        fs::resize_file(base_ / "c/SOURCE.BIN", kPiece + 10);
        Error target_closed;
        if (target_first) {
            target_closed = dos().Close(target_);
            dos().Close(source_);
        } else {
            EXPECT_EQ(dos().Close(source_), Error::None);
            target_closed = dos().Close(target_);
        }
        EXPECT_NE(target_closed, Error::None);
        EXPECT_TRUE(Target() == source_bytes_.substr(0, kPiece + 10)) << Target().size();
    }
}

// The host's file-size limit in the middle of a run: the move that crosses
// it is the short one, as without deferring.
TEST_F(DeferredMovesTest, TheFileSizeLimitCutsTheMoveThatCrossesIt) {
    constexpr rlim_t kLimit = 2 * 1024 * 1024 + 5000;
    ASSERT_NO_FATAL_FAILURE(Open(3 * 1024 * 1024));
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit{kLimit, kLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<int> expected(kLimit / kPiece, kPiece);
        expected.push_back(kLimit % kPiece);
        expected.push_back(0);
        const bool as_expected = Moves(static_cast<int>(expected.size())) == expected;
        const bool closed = dos().Close(target_) == Error::None;
        _exit(as_expected && closed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(Target() == source_bytes_.substr(0, kLimit)) << Target().size();
}

// Killed with moves answered but not made: the target holds what was made,
// the source's bytes and nothing else, and no more than its size says.
TEST_F(DeferredMovesTest, AKillMidCopyLeavesAPrefixOfTheSource) {
    ASSERT_NO_FATAL_FAILURE(Open(3 * 1024 * 1024));
    const pid_t pid = fork();
    if (pid == 0) {
        Moves(100);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const std::string kept = Target();
    EXPECT_LE(kept.size(), 100u * kPiece);
    EXPECT_TRUE(kept == source_bytes_.substr(0, kept.size()));
}

}  // namespace
}  // namespace console::dos
