// Registered paths go however the program ends, and a signal still reaches
// the handler that was there before.

#include "console/terminal/cleanup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using console::terminal::TemporaryPath;

// A folder below a scratch folder with files, a nested folder, and links to
// a file and a folder outside it, which must survive.
class CleanupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(outside_ / "kept");
        std::ofstream(outside_ / "kept.txt") << "kept";
        MakeFolder();
    }

    // SetUp calls this once, and the signal test calls it again before each signal. The links can
    // only be made where nothing of that name exists, so the folder must be gone by then.
    void MakeFolder() const {
        fs::create_directories(folder_ / "a" / "b" / "c");
        std::ofstream(folder_ / "a" / "b" / "c" / "deep.txt") << "x";
        for (int i = 0; i < 300; ++i)
            std::ofstream(folder_ / std::string("f").append(std::to_string(i))) << i;
        // Both links lead out of the folder. A removal that followed them instead of deleting the
        // links would take kept.txt or empty the outside folder, which ExpectRemovedAndOutsideKept
        // would notice.
        fs::create_symlink(outside_ / "kept.txt", folder_ / "file-link");
        fs::create_directory_symlink(outside_, folder_ / "a" / "folder-link");
    }

    void ExpectRemovedAndOutsideKept() const {
        // symlink_status does not follow links, so even a dangling link left at this path would
        // count as still there.
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder_)));
        EXPECT_TRUE(fs::exists(outside_ / "kept.txt"));
        EXPECT_TRUE(fs::exists(outside_ / "kept"));
    }

    // Declared before the two paths because members are initialised in this order and both are
    // built from it.
    test_support::ScratchFolder scratch_{"cleanup-test"};
    const fs::path outside_ = scratch_ / "outside";
    const fs::path folder_ = scratch_ / "temporary";
};

TEST_F(CleanupTest, EachEndingSignalRemovesThePathAndEndsAsItWould) {
    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (const int sig : signals) {
        // On the first pass SetUp's folder is still here; later the child process has already
        // removed it and this does nothing.
        fs::remove_all(folder_);
        MakeFolder();
        const fs::path folder = folder_;
        auto body = [&folder, sig] {
            TemporaryPath path(folder);
            raise(sig);
        };
        // SIGINT is expected to end in an ordinary exit with 128 + 2 = 130, the others in death by
        // the signal itself.
        if (sig == SIGINT) {
            EXPECT_EXIT(body(), ::testing::ExitedWithCode(130), "") << sig;
        } else {
            EXPECT_EXIT(body(), ::testing::KilledBySignal(sig), "") << sig;
        }
        // The body ran in a child process, but the files are shared, so the parent can check them
        // here.
        ExpectRemovedAndOutsideKept();
    }
}

TEST_F(CleanupTest, ExitRemovesThePath) {
    // std::exit does not unwind the stack, so the guard's destructor never runs here and the
    // removal has to happen during exit itself.
    EXPECT_EXIT(
        {
            TemporaryPath path(folder_);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    ExpectRemovedAndOutsideKept();
}

TEST_F(CleanupTest, TheGuardsEndRemovesThePathAndTheHandlersGo) {
    {
        TemporaryPath path(folder_);
        ASSERT_TRUE(path.Registered());
        struct sigaction now {};
        // With a null new action sigaction only reads the current one.
        sigaction(SIGTERM, nullptr, &now);
        EXPECT_NE(now.sa_handler, SIG_DFL);
    }
    ExpectRemovedAndOutsideKept();
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
}

// Uses write because stdio is not allowed in a signal handler. It returns, so the death by SIGTERM
// that the test expects must come afterwards.
extern "C" void NoteSignal(int) {
    const char text[] = "the handler before ran\n";
    ssize_t ignored = write(STDERR_FILENO, text, sizeof text - 1);
    (void)ignored;
}

TEST_F(CleanupTest, TheHandlerBeforeGetsTheSignal) {
    EXPECT_EXIT(
        {
            std::signal(SIGTERM, NoteSignal);
            TemporaryPath path(folder_);
            raise(SIGTERM);
        },
        ::testing::KilledBySignal(SIGTERM), "the handler before ran");
    ExpectRemovedAndOutsideKept();
}

TEST_F(CleanupTest, AnIgnoredSignalStaysIgnored) {
    // raise returns because the signal stays ignored; the path then goes through std::exit, not
    // through a handler.
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            TemporaryPath path(folder_);
            raise(SIGHUP);
            std::fputs("still running\n", stderr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "still running");
    ExpectRemovedAndOutsideKept();
}

TEST(TemporaryFolder, IsMadeInTmpdirAndGoesWithItsGuard) {
    const test_support::ScratchFolder scratch("cleanup-tmpdir");
    const fs::path& tmpdir = scratch.Path();
    const char* before = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    setenv("TMPDIR", tmpdir.c_str(), 1);
    fs::path made;
    {
        auto folder = console::terminal::MakeTemporaryFolder("tour");
        ASSERT_NE(folder, nullptr);
        made = folder->path();
        EXPECT_EQ(made.parent_path(), tmpdir);
        // rfind from position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(made.filename().string().rfind("tour-", 0), 0u);
        EXPECT_TRUE(fs::is_directory(made));
    }
    EXPECT_FALSE(fs::exists(made));
    if (before)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

}  // namespace
