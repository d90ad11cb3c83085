/*
 * Puts the DOS layer through device errors on host folders and checks what the program gets to
 * see. A host failure becomes a critical code, the installed handler is asked about it, and its
 * answer decides whether the call is tried again or returns the matching Error. The fixture tests
 * follow that path over a missing drive root and a write-protected one, with some handlers that
 * repair the cause while they are being asked. The last test checks the two mappings alone, from
 * errno to code and from code to Error.
 */
#include "console/dos/internal.h"
#include "dos_fixture.h"

namespace console::dos {
namespace {

TEST_F(DosTest, MissingDriveRootReachesTheHandlerAndARetrySucceeds) {
    const fs::path missing = base_ / "floppy";
    // Index 1 is B:, and its root folder is not created here. The entry is set before the first
    // dos() call, which builds the Dos from machine_.
    machine_.drives[1] = Drive{missing, "", false, std::nullopt};
    std::vector<CriticalError> calls;
    dos().SetCriticalErrorHandler([&](const CriticalError& e) {
        calls.push_back(e);
        // The first answer retries with nothing changed, which brings the second question. Put
        // also creates the missing root folder, so the next retry finds both the drive and the
        // file.
        if (calls.size() == 2) Put(missing / "ZTRD.COM", "driver");  // the disk goes in
        return CriticalAction::Retry;
    });
    auto h = dos().Open("B:\\ZTRD.COM", open_mode::kRead | open_mode::kDenyAll);
    ASSERT_TRUE(h.ok()) << int(h.error());
    ASSERT_EQ(calls.size(), 2u) << "asked again while the cause stays";
    for (const auto& e : calls) {
        EXPECT_EQ(e.code, critical::kDriveNotReady);
        EXPECT_TRUE(e.IsDisk());
        EXPECT_EQ(e.Drive(), 1);
        EXPECT_FALSE(e.writing);
    }
    char buf[6];
    EXPECT_EQ(*dos().Read(*h, buf, 6), 6);
}

TEST_F(DosTest, UnretriedDeviceErrorsFailTheCall) {
    machine_.drives[1] = Drive{base_ / "floppy", "", false, std::nullopt};
    const struct {
        const char* what;
        std::function<Error(Dos&)> call;
    } cases[] = {
        {"open", [](Dos& d) { return d.Open("B:X", 0).error(); }},
        {"create", [](Dos& d) { return d.Create("B:X", attr::kArchive).error(); }},
        {"mkdir", [](Dos& d) { return d.MkDir("B:\\TEMPOLI"); }},
        {"chdir", [](Dos& d) { return d.ChDir("B:\\"); }},
        {"search",
         [](Dos& d) {
             FindData f;
             return d.FindFirst("B:*.*", 0x27, f);
         }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(dos()), Error::DriveNotReady) << c.what << ", no handler";
        int asked = 0;
        // Ignore ends the matter after one question; a count above 1 would mean that the call was
        // tried again.
        dos().SetCriticalErrorHandler([&](const CriticalError&) {
            ++asked;
            return CriticalAction::Ignore;  // never taken as success
        });
        EXPECT_EQ(c.call(dos()), Error::DriveNotReady) << c.what;
        EXPECT_EQ(asked, 1) << c.what;
        dos().SetCriticalErrorHandler({});
    }
}

TEST_F(DosTest, ReadOnlyRootIsWriteProtected) {
    Put(base_ / "a/ZTRD.COM", "driver");
    // Without the owner's write bit the folder takes no new entries, while the file in it keeps
    // its own mode. The fixture's destructor adds the bits back before it removes the tree.
    fs::permissions(base_ / "a", fs::perms::owner_read | fs::perms::owner_exec);
    std::vector<CriticalError> calls;
    dos().SetCriticalErrorHandler([&](const CriticalError& e) {
        calls.push_back(e);
        return CriticalAction::Fail;
    });
    EXPECT_EQ(ReadAll("A:\\ZTRD.COM"), "driver") << "reading needs no write permission";
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(dos().Create("A:\\NEW.TXT", attr::kArchive).error(), Error::WriteProtected);
    EXPECT_EQ(dos().MkDir("A:\\DIR"), Error::WriteProtected);
    EXPECT_EQ(dos().Open("A:\\ZTRD.COM", open_mode::kReadWrite).error(), Error::WriteProtected);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].code, critical::kWriteProtected);
    EXPECT_EQ(calls[0].Drive(), 0);
    EXPECT_TRUE(calls[0].writing);

    // The tab is moved while the box is up; the retry goes through.
    dos().SetCriticalErrorHandler([&](const CriticalError&) {
        fs::permissions(base_ / "a", fs::perms::owner_write, fs::perm_options::add);
        return CriticalAction::Retry;
    });
    auto h = dos().Create("A:\\NEW.TXT", attr::kArchive);
    EXPECT_TRUE(h.ok());
}

TEST(CriticalCode, HostFailuresThatAreDeviceErrors) {
    // EIO needs the direction to pick its code, a read fault or a write fault. An empty code marks
    // a failure that is not a device error, such as a missing file or a full disk.
    const struct {
        int host_errno;
        bool writing;
        std::optional<std::uint8_t> code;
    } cases[] = {
        {EROFS, true, critical::kWriteProtected},
        {EIO, false, critical::kReadFault},
        {EIO, true, critical::kWriteFault},
        {ENOMEDIUM, false, critical::kDriveNotReady},
        {ENOENT, false, std::nullopt},
        {ENOSPC, true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CriticalCode(c.host_errno, c.writing), c.code) << c.host_errno;
    EXPECT_EQ(FailedCritical(critical::kReadFault), Error::ReadFault);
    EXPECT_EQ(FailedCritical(critical::kWriteFault), Error::WriteFault);
}

}  // namespace
}  // namespace console::dos
