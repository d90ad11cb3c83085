// What a DOS program can do to the host through links, races, device names
// and permissions: nothing outside its drive, nothing to what a link points at.

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <thread>

#include "dos_fixture.h"

namespace console::dos {
namespace {

std::size_t EntriesIn(const fs::path& dir) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// One thread swaps C:\RACE between a real folder of the drive and a link to
// a folder outside it while the layer creates files below C:\RACE.
TEST_F(DosTest, CreateWhileAFolderIsSwappedForALinkStaysInsideTheDrive) {
    const fs::path outside = base_ / "outside/target";
    fs::create_directories(outside);
    fs::create_directories(base_ / "c/race.dir");
    fs::create_directory_symlink(outside, base_ / "c/race.lnk");
    const fs::path race = base_ / "c/RACE";

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) {
            for (const char* parked : {"c/race.dir", "c/race.lnk"}) {
                std::rename((base_ / parked).c_str(), race.c_str());
                std::rename(race.c_str(), (base_ / parked).c_str());
            }
        }
    });
    int created = 0;
    // Enough calls to show the fault where it exists, counted, not timed.
    for (int call = 0; call < 4000; ++call) {
        const std::string name = "C:\\RACE\\R" + std::to_string(call % 100) + ".TXT";
        if (auto handle = dos().Create(name, attr::kArchive)) {
            dos().Close(*handle);
            ++created;
        }
    }
    stop = true;
    swapper.join();
    EXPECT_GT(created, 0) << "the race never let a file be made";
    EXPECT_EQ(EntriesIn(outside), 0u) << created << " files created inside";
}

// Creating over a name whose file has other names (hard links, here one in
// the drive and one outside it) makes a new file for that name: the others
// keep their content, so nothing outside the drive is written.
TEST_F(DosTest, CreateOverAHardLinkedNameLeavesTheOtherNamesAlone) {
    Put(base_ / "outside/shared.txt", "old");
    fs::create_hard_link(base_ / "outside/shared.txt", base_ / "c/NEAR.TXT");
    fs::create_hard_link(base_ / "outside/shared.txt", base_ / "c/TEMPOLI.TXT");
    auto h = dos().Create("C:\\TEMPOLI.TXT", attr::kArchive);
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(*dos().Write(*h, "new", 3), 3);
    EXPECT_EQ(dos().Close(*h), Error::None);
    EXPECT_EQ(Get(base_ / "c/TEMPOLI.TXT"), "new");
    EXPECT_EQ(Get(base_ / "c/NEAR.TXT"), "old");
    EXPECT_EQ(Get(base_ / "outside/shared.txt"), "old");
}

TEST_F(DosTest, LinksAreFollowedForReadingOnlyAndChangesActOnTheName) {
    Put(base_ / "c/real/file.txt", "kept");
    Put(base_ / "c/target.txt", "target");
    fs::create_symlink(base_ / "c/target.txt", base_ / "c/inlink.txt");
    fs::create_symlink("real", base_ / "c/dlink");
    fs::create_symlink(base_ / "outside", base_ / "c/outdir");

    // Reading and searching go through a link that stays in the drive.
    EXPECT_EQ(ReadAll("C:\\INLINK.TXT"), "target");
    EXPECT_EQ(ReadAll("C:\\DLINK\\FILE.TXT"), "kept");
    EXPECT_EQ(dos().ChDir("C:\\DLINK"), Error::None);
    EXPECT_EQ(dos().ChDir("C:\\"), Error::None);
    FindData found;
    EXPECT_EQ(dos().FindFirst("C:\\DLINK\\*.*", 0x27, found), Error::None);
    EXPECT_EQ(found.name, "FILE.TXT");

    // Changes never reach what a link points at.
    const struct {
        const char* what;
        std::function<Error(Dos&)> call;
        Error error;
    } cases[] = {
        {"create over a link", [](Dos& d) { return d.Create("C:\\INLINK.TXT", 0).error(); },
         Error::AccessDenied},
        {"open a link for writing",
         [](Dos& d) { return d.Open("C:\\INLINK.TXT", open_mode::kWrite).error(); },
         Error::AccessDenied},
        {"remove a folder link", [](Dos& d) { return d.RmDir("C:\\DLINK"); }, Error::AccessDenied},
        {"make a folder over a link", [](Dos& d) { return d.MkDir("C:\\DLINK"); },
         Error::AccessDenied},
        {"delete a folder link", [](Dos& d) { return d.Unlink("C:\\DLINK"); }, Error::AccessDenied},
        {"create through a link out of the drive",
         [](Dos& d) { return d.Create("C:\\OUTDIR\\NEW.TXT", 0).error(); }, Error::PathNotFound},
        {"make a folder through a link out of the drive",
         [](Dos& d) { return d.MkDir("C:\\OUTDIR\\NEW"); }, Error::PathNotFound},
    };
    for (const auto& c : cases) EXPECT_EQ(c.call(dos()), c.error) << c.what;
    EXPECT_EQ(Get(base_ / "c/target.txt"), "target");
    EXPECT_EQ(Get(base_ / "c/real/file.txt"), "kept");
    EXPECT_TRUE(fs::is_symlink(base_ / "c/dlink"));
    EXPECT_EQ(EntriesIn(base_ / "outside"), 0u);

    // Deleting a name that is a link removes the link, never its target.
    EXPECT_EQ(dos().Unlink("C:\\INLINK.TXT"), Error::None);
    EXPECT_FALSE(fs::is_symlink(base_ / "c/inlink.txt"));
    EXPECT_EQ(Get(base_ / "c/target.txt"), "target");
}

TEST_F(DosTest, ARemovedRootIsNotReadyAndARestoredOneIsFoundOnRetry) {
    Put(base_ / "a/ZTRD.COM", "driver");
    EXPECT_EQ(ReadAll("A:\\ZTRD.COM"), "driver");
    // The floppy is taken out and another one with the same folder put in.
    fs::rename(base_ / "a", base_ / "a.out");
    int asked = 0;
    dos().SetCriticalErrorHandler([&](const CriticalError& error) {
        EXPECT_EQ(error.code, critical::kDriveNotReady);
        if (++asked == 1) Put(base_ / "a/ZTRD.COM", "second");
        return CriticalAction::Retry;
    });
    EXPECT_EQ(ReadAll("A:\\ZTRD.COM"), "second");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Get(base_ / "a.out/ZTRD.COM"), "driver");
}

TEST_F(DosTest, DeviceNamesAreNoFiles) {
    for (const char* name : {"CON", "PRN", "AUX", "COM1", "COM4", "LPT1", "LPT3", "con.txt",
                             "Lpt2.Bat", "TEMPOLI\\AUX.X"}) {
        const std::string path = std::string("C:\\") + name;
        EXPECT_EQ(dos().Create(path, attr::kArchive).error(), Error::AccessDenied) << name;
        EXPECT_EQ(dos().Open(path, open_mode::kRead).error(), Error::AccessDenied) << name;
        EXPECT_EQ(dos().MkDir(path), Error::AccessDenied) << name;
    }
    // Names that only look alike are plain names.
    for (const char* name : {"COM5.TXT", "LPT4", "CONFIG.SYS", "NULL"}) {
        auto handle = dos().Create(std::string("C:\\") + name, attr::kArchive);
        ASSERT_TRUE(handle.ok()) << name;
        dos().Close(*handle);
    }
    EXPECT_EQ(EntriesIn(base_ / "c"), 4u) << "no device became a file";

    // NUL takes everything and gives nothing, on any drive and in any folder.
    machine_.drives[2]->free_bytes = 0;
    auto sink = dos().Create("C:\\TEMPOLI\\NUL.TXT", attr::kArchive);
    ASSERT_TRUE(sink.ok());
    EXPECT_EQ(*dos().Write(*sink, "anything", 8), 8);
    EXPECT_EQ(*dos().Length(*sink), 0);
    EXPECT_EQ(dos().Close(*sink), Error::None);
    auto source = dos().Open("nul", open_mode::kRead | open_mode::kDenyAll);
    ASSERT_TRUE(source.ok());
    auto again = dos().Open("A:\\NUL", open_mode::kReadWrite | open_mode::kDenyAll);
    ASSERT_TRUE(again.ok()) << "a device is shared";
    char buffer[4];
    EXPECT_EQ(*dos().Read(*source, buffer, 4), 0);
    dos().Close(*source);
    dos().Close(*again);
    EXPECT_EQ(EntriesIn(base_ / "c"), 4u);
    EXPECT_FALSE(fs::exists(base_ / "a/NUL"));
}

// Every device name, in any case and with any extension, at every level of
// a path: host entries of that name (a folder CON, a file com3.txt) stay
// out of reach whether the walk finds them by their exact spelling, by
// another one or through a link.
TEST_F(DosTest, EveryDeviceNameIsRefusedAtEveryLevelOfAPath) {
    const char* const devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                   "COM3", "COM4", "LPT1", "LPT2", "LPT3"};
    for (const char* device : devices) {
        const std::string upper = device;
        std::string lower = upper;
        for (auto& ch : lower) ch = static_cast<char>(std::tolower(ch));
        for (const std::string& host : {upper, lower, lower + ".x"}) {
            const std::string name = UpperCase(host);
            SCOPED_TRACE(host);
            fs::remove_all(base_ / "c");
            Put(base_ / "c" / host / "F.TXT", "device folder");
            Put(base_ / "c/SUB" / host, "device file");
            fs::create_directory_symlink(host, base_ / "c/VIA");
            fs::create_symlink("SUB/" + host, base_ / "c/TO.TXT");

            // A folder of that name on the way.
            for (const std::string& in :
                 {"C:\\" + name + "\\F.TXT", std::string("C:\\VIA\\F.TXT")}) {
                EXPECT_EQ(dos().Open(in, open_mode::kRead).error(), Error::PathNotFound) << in;
                EXPECT_EQ(dos().Create(in, attr::kArchive).error(), Error::PathNotFound) << in;
                EXPECT_EQ(dos().Unlink(in), Error::PathNotFound) << in;
            }
            EXPECT_EQ(dos().ChDir("C:\\" + name), Error::PathNotFound);
            EXPECT_EQ(dos().ChDir("C:\\VIA"), Error::PathNotFound);
            EXPECT_NE(dos().RmDir("C:\\" + name), Error::None);
            FindData found;
            EXPECT_EQ(dos().FindFirst("C:\\" + name + "\\*.*", 0x37, found), Error::PathNotFound);
            // A file of that name at the end, or a link's target of that name.
            const std::string file = "C:\\SUB\\" + name;
            const bool null = upper == "NUL";
            EXPECT_EQ(dos().Open(file, open_mode::kRead).ok(), null) << file;
            EXPECT_EQ(dos().Unlink(file), Error::AccessDenied) << file;
            EXPECT_EQ(ReadAll("C:\\TO.TXT"), "error 2");
            EXPECT_EQ(dos().FindFirst("C:\\SUB\\*.*", 0x27, found), Error::NoMoreFiles);

            EXPECT_EQ(Get(base_ / "c" / host / "F.TXT"), "device folder");
            EXPECT_EQ(Get(base_ / "c/SUB" / host), "device file");
            EXPECT_EQ(EntriesIn(base_ / "c" / host), 1u);
            EXPECT_EQ(EntriesIn(base_ / "c/SUB"), 1u);
        }
    }
}

// A user who may not write to the root gets the write-protected box, even
// where the root has write bits for its owner.
TEST_F(DosTest, ARootThatTheUserMayNotWriteIsWriteProtected) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a part of the test as nobody";
    Put(base_ / "c/ZTRD.COM", "driver");
    fs::permissions(base_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(base_ / "c", fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The exit code says what the user as nobody got.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        Dos d(machine_);
        std::uint8_t code = 0xFF;
        d.SetCriticalErrorHandler([&](const CriticalError& error) {
            code = error.code;
            return CriticalAction::Fail;
        });
        auto handle = d.Open("C:\\ZTRD.COM", open_mode::kRead);
        if (!handle) _exit(101);
        if (code != 0xFF) _exit(102);
        const Error made = d.Create("C:\\NEW.TXT", attr::kArchive).error();
        _exit(made == Error::WriteProtected && code == critical::kWriteProtected ? 0 : 103);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "100: no nobody; 101: no reading; 102: asked on reading; "
                                         "103: no write-protected box";
    EXPECT_FALSE(fs::exists(base_ / "c/NEW.TXT"));
}

}  // namespace
}  // namespace console::dos
