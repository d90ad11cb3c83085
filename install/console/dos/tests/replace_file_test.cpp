/*
 * Tests ReplaceFile, which moves one file over another within a drive. Each test builds host files
 * below base_, calls the layer with DOS paths and then looks at the host directory directly. The
 * refusals matter as much as the success: after one, source and target must both be as they were.
 */
#include "dos_fixture.h"

namespace console::dos {
namespace {

TEST_F(DosTest, ReplaceFilePutsTheNewFileInTheOldOnesPlace) {
    Put(base_ / "c/autoexec.bat", "old");
    Put(base_ / "c/AUTOEXEC.$$$", "new");
    ASSERT_EQ(dos().ReplaceFile("C:\\AUTOEXEC.$$$", "C:\\AUTOEXEC.BAT"), Error::None);
    // The old file's host spelling stays.
    EXPECT_EQ(Get(base_ / "c/autoexec.bat"), "new");
    // Holds only on a host that tells upper from lower case; elsewhere this name would find
    // autoexec.bat.
    EXPECT_FALSE(fs::exists(base_ / "c/AUTOEXEC.BAT"));
    EXPECT_FALSE(fs::exists(base_ / "c/AUTOEXEC.$$$"));

    // A missing target gets the name.
    Put(base_ / "c/ONE", "1");
    // With no old file to take a spelling from, the new name is written in upper case.
    ASSERT_EQ(dos().ReplaceFile("C:\\ONE", "c:\\two"), Error::None);
    EXPECT_EQ(Get(base_ / "c/TWO"), "1");
}

TEST_F(DosTest, ReplaceFileRefusesWhatDosWouldNotDelete) {
    Put(base_ / "c/NEW", "new");
    Put(base_ / "c/READONLY", "old");
    fs::permissions(base_ / "c/READONLY", fs::perms::owner_read);
    Put(base_ / "c/OPEN", "old");
    Put(base_ / "a/OTHER", "old");
    fs::create_directories(base_ / "c/DIR");
    Put(base_ / "outside/secret", "secret");
    fs::create_symlink(base_ / "outside/secret", base_ / "c/LINK");
    Put(base_ / "c/INSIDE", "inside");
    // One link leads out of the drive and one stays inside it; both are refused, as target and,
    // for the inner one, as source too.
    fs::create_symlink(base_ / "c/INSIDE", base_ / "c/INLINK");
    // Stays open throughout the table, which makes OPEN a sharing violation both as source and as
    // target.
    auto open = dos().Open("C:\\OPEN", open_mode::kRead);
    ASSERT_TRUE(open.ok());
    const struct {
        const char* from;
        const char* to;
        Error error;
    } cases[] = {
        {"C:\\NEW", "C:\\READONLY", Error::AccessDenied},
        {"C:\\NEW", "C:\\OPEN", Error::SharingViolation},
        {"C:\\OPEN", "C:\\NEW", Error::SharingViolation},
        {"C:\\NEW", "A:\\OTHER", Error::NotSameDevice},
        {"C:\\NEW", "C:\\DIR", Error::AccessDenied},
        {"C:\\DIR", "C:\\NEW", Error::AccessDenied},
        {"C:\\NEW", "C:\\LINK", Error::AccessDenied},
        {"C:\\NEW", "C:\\INLINK", Error::AccessDenied},
        {"C:\\INLINK", "C:\\NEW", Error::AccessDenied},
        {"C:\\NONE", "C:\\NEW", Error::FileNotFound},
        {"C:\\NEW", "C:\\NO\\SUCH", Error::PathNotFound},
    };
    // Rows share their files. This works because each call is refused and changes nothing, so NEW
    // is still there for the next row.
    for (const auto& c : cases) EXPECT_EQ(dos().ReplaceFile(c.from, c.to), c.error) << c.to;
    dos().Close(*open);
    EXPECT_EQ(Get(base_ / "c/NEW"), "new");
    EXPECT_EQ(Get(base_ / "c/READONLY"), "old");
    EXPECT_EQ(Get(base_ / "c/OPEN"), "old");
    EXPECT_EQ(Get(base_ / "a/OTHER"), "old");
    EXPECT_EQ(Get(base_ / "outside/secret"), "secret");
    // Checks the links themselves: a rename over one would leave the file behind it untouched and
    // still destroy the link.
    EXPECT_TRUE(fs::is_symlink(base_ / "c/LINK"));
    EXPECT_TRUE(fs::is_symlink(base_ / "c/INLINK"));
    EXPECT_EQ(Get(base_ / "c/INSIDE"), "inside");
}

TEST_F(DosTest, ReplaceFileOnAWriteProtectedDiskIsACriticalError) {
    Put(base_ / "c/NEW", "new");
    Put(base_ / "c/OLD", "old");
    // Renaming needs write permission on the directory, not on the files, so taking it away makes
    // the whole drive look write-protected. The host does not enforce these bits for root.
    fs::permissions(base_ / "c", fs::perms::owner_read | fs::perms::owner_exec);
    int calls = 0;
    dos().SetCriticalErrorHandler([&](const CriticalError& e) {
        ++calls;
        EXPECT_EQ(e.code, critical::kWriteProtected);
        return CriticalAction::Fail;
    });
    // The handler's Fail comes back to the caller as an error built from the critical code.
    EXPECT_EQ(dos().ReplaceFile("C:\\NEW", "C:\\OLD"), FailedCritical(critical::kWriteProtected));
    // The count is left open above one, since the handler may be asked more than once.
    EXPECT_GE(calls, 1);
    EXPECT_EQ(Get(base_ / "c/OLD"), "old");
}

}  // namespace
}  // namespace console::dos
