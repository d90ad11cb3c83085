/*
 * Exercises the file calls of the DOS layer against host folders and then looks at the host side
 * to see what really happened. Paths come first: how names resolve, how case is treated and how
 * each drive keeps a current directory. Handles follow, with sharing, seeking, cutting, moving and
 * the limits of a full disk, and text streams on top of them come last. Each test gets a fresh
 * directory from the fixture, and those that limit the free space do so before their first dos()
 * call.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos_fixture.h"

namespace console::dos {
namespace {

TEST_F(DosTest, ResolutionStaysInsideTheDrive) {
    Put(base_ / "c/tempoli/Ztrd.com", "driver");
    Put(base_ / "outside/secret", "secret");
    // The links cover four ways: a folder link out of the drive, an absolute and a relative file
    // link out of it, and an absolute link that ends inside the drive. Only the last one may be
    // followed.
    fs::create_directory_symlink(base_ / "outside", base_ / "c/out");
    fs::create_symlink(base_ / "outside/secret", base_ / "c/link.txt");
    fs::create_symlink(base_ / "c/tempoli/Ztrd.com", base_ / "c/in.txt");
    fs::create_symlink("../../outside/secret", base_ / "c/tempoli/up.txt");
    const std::string host_path = (base_ / "outside/secret").string();
    const struct {
        std::string path;
        std::string content;  // or "error <code>"
    } cases[] = {
        {"C:\\TEMPOLI\\ZTRD.COM", "driver"},
        {"c:\\tempoli\\ztrd.com", "driver"},
        {"C:\\..\\..\\TEMPOLI\\ZTRD.COM", "driver"},
        {"C:\\TEMPOLI\\..\\..\\..\\OUTSIDE\\SECRET", "error 3"},
        {"C:\\OUT\\SECRET", "error 3"},
        {"C:\\LINK.TXT", "error 2"},
        {"C:\\TEMPOLI\\UP.TXT", "error 2"},
        {"C:\\IN.TXT", "driver"},
        {host_path, "error 3"},
        {"C:\\TEMPOLI\\ZT*.COM", "error 3"},
        {"C:\\TEMPOLI", "error 5"},
        {"Q:\\X", "error 15"},
    };
    // ReadAll turns a refused open into "error" and the DOS code, so one string covers both
    // outcomes. Going above the root stays at the root: C:\..\..\TEMPOLI is C:\TEMPOLI, and the
    // long climb to OUTSIDE ends as C:\OUTSIDE, which does not exist. A folder link that leads out
    // gives 3, path not found, and a file link that leads out gives 2, file not found.
    for (const auto& c : cases) EXPECT_EQ(ReadAll(c.path), c.content) << c.path;

    // Nor is anything written through a link out of the drive.
    EXPECT_EQ(dos().Create("C:\\LINK.TXT", attr::kArchive).error(), Error::AccessDenied);
    EXPECT_EQ(Get(base_ / "outside/secret"), "secret");
}

TEST_F(DosTest, NamesMatchWithoutCaseAndNewNamesAreUpperCase) {
    Put(base_ / "c/autoexec.bat", "old");
    ASSERT_EQ(dos().MkDir("c:\\tempoli"), Error::None);
    EXPECT_TRUE(fs::is_directory(base_ / "c/TEMPOLI"));
    EXPECT_EQ(dos().MkDir("C:\\TEMPOLI"), Error::AccessDenied) << "exists already";
    EXPECT_EQ(dos().MkDir("C:\\NO\\SUCH"), Error::PathNotFound) << "only the last level is made";

    // An existing file keeps its host spelling when it is emptied.
    auto h = dos().Create("C:\\AUTOEXEC.BAT", attr::kArchive);
    ASSERT_TRUE(h.ok());
    dos().Close(*h);
    EXPECT_TRUE(fs::exists(base_ / "c/autoexec.bat"));
    // On a host that tells case apart, a second spelling would be a second file, and later lookups
    // without case would have two candidates.
    EXPECT_FALSE(fs::exists(base_ / "c/AUTOEXEC.BAT"));
    EXPECT_EQ(Get(base_ / "c/autoexec.bat"), "");

    const struct {
        const char* name;
        bool executable;
    } cases[] = {
        {"ztrd.com", true}, {"Tikora.exe", true}, {"run.bat", false}, {"readme.win", false}};
    for (const auto& c : cases) {
        auto file = dos().Create(std::string("C:\\TEMPOLI\\") + c.name, attr::kArchive);
        ASSERT_TRUE(file.ok()) << c.name;
        dos().Close(*file);
        const fs::path host = base_ / "c/TEMPOLI" / UpperCase(c.name);
        ASSERT_TRUE(fs::exists(host)) << host;
        // Programs need the host's execute bit and other files must not get it, so .com and .exe
        // names are made with it and .bat is not. Both the effective access and the owner's bit
        // are checked.
        EXPECT_EQ(access(host.c_str(), X_OK) == 0 &&
                      (fs::status(host).permissions() & fs::perms::owner_exec) != fs::perms::none,
                  c.executable)
            << c.name;
    }
}

TEST_F(DosTest, EachDriveKeepsItsOwnCurrentDirectory) {
    fs::create_directories(base_ / "a/disk1");
    fs::create_directories(base_ / "c/TEMPOLI");
    Put(base_ / "c/file.txt", "x");
    Dos& d = dos();
    EXPECT_EQ(d.ChDir("a:disk1"), Error::None);
    EXPECT_EQ(d.ChDir("C:\\tempoli"), Error::None);
    EXPECT_EQ(d.GetDrive(), 0) << "changing C:'s directory does not select C:";
    // GetCurDir counts drives from 1 and takes 0 for the current drive, so 3 is C: and 4 is the
    // missing D:. GetDrive and SetDrive count from 0, where C: is 2.
    EXPECT_EQ(*d.GetCurDir(0), "DISK1");
    EXPECT_EQ(*d.GetCurDir(3), "TEMPOLI");
    EXPECT_EQ(d.ChDir("C:\\FILE.TXT"), Error::PathNotFound);
    EXPECT_EQ(d.ChDir("C:\\MISSING"), Error::PathNotFound);
    EXPECT_EQ(d.GetCurDir(4).error(), Error::InvalidDrive);

    // SetDrive reports nothing here; a missing drive simply leaves the old one selected, which the
    // next line reads back.
    d.SetDrive(1);  // B: does not exist
    EXPECT_EQ(d.GetDrive(), 0);
    d.SetDrive(2);
    EXPECT_EQ(d.GetDrive(), 2);
    auto h = d.Create("NEW.TXT", attr::kArchive);  // lands in C:\TEMPOLI
    ASSERT_TRUE(h.ok());
    d.Close(*h);
    EXPECT_TRUE(fs::exists(base_ / "c/TEMPOLI/NEW.TXT"));
    // C: is current by now, yet a name with a drive and no backslash still starts at that drive's
    // own directory, here DISK1 on A:.
    EXPECT_EQ(d.FullPath("A:X")->Text(), "A:\\DISK1\\X");
}

TEST_F(DosTest, RemovingKeepsOpenFilesAndCurrentDirectories) {
    Dos& d = dos();
    ASSERT_EQ(d.MkDir("C:\\OLD"), Error::None);
    auto h = d.Create("C:\\OLD\\F.TXT", attr::kArchive);
    ASSERT_TRUE(h.ok());
    // The order of the steps matters: the file must be closed before it can go, and the folder
    // must be empty and no longer current before RmDir takes it.
    EXPECT_EQ(d.Unlink("C:\\OLD\\F.TXT"), Error::SharingViolation) << "open";
    d.Close(*h);
    EXPECT_EQ(d.RmDir("C:\\OLD"), Error::AccessDenied) << "not empty";
    EXPECT_EQ(d.Unlink("C:\\OLD\\F.TXT"), Error::None);
    ASSERT_EQ(d.ChDir("C:\\OLD"), Error::None);
    // A: is still the selected drive, so a folder is protected by being current on its own drive,
    // whichever drive is selected.
    EXPECT_EQ(d.RmDir("C:\\OLD"), Error::AccessDenied) << "current on C:";
    ASSERT_EQ(d.ChDir("C:\\"), Error::None);
    EXPECT_EQ(d.RmDir("C:\\OLD"), Error::None);
    EXPECT_FALSE(fs::exists(base_ / "c/OLD"));
}

TEST_F(DosTest, HandlesReadWriteSeekAndCut) {
    Dos& d = dos();
    auto h = d.Create("C:\\DATA.BIN", attr::kArchive);
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(*d.Write(*h, "0123456789", 10), 10);
    // Ten bytes with an offset of -4 from the end give position 6, which leaves four bytes for a
    // read that asks for eight.
    EXPECT_EQ(*d.Seek(*h, -4, SeekOrigin::End), 6u);
    char buf[8] = {};
    EXPECT_EQ(*d.Read(*h, buf, 8), 4) << "short at the end of the file";
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(*d.Seek(*h, 3, SeekOrigin::Start), 3u);
    // The position is 3, so a write of zero bytes shortens the file from ten bytes to three.
    // Callers must not pass a zero count when they mean to do nothing.
    EXPECT_EQ(*d.Write(*h, "", 0), 0) << "writing nothing cuts the file here";
    EXPECT_EQ(*d.Length(*h), 3);
    EXPECT_EQ(*d.Seek(*h, 0, SeekOrigin::Current), 3u) << "length does not move the position";
    // Position 3 with offset -4 would lie before the start of the file, so the seek is refused.
    EXPECT_EQ(d.Seek(*h, -4, SeekOrigin::Current).error(), Error::InvalidFunction);
    EXPECT_EQ(d.Close(*h), Error::None);
    EXPECT_EQ(d.Close(*h), Error::InvalidHandle);
    EXPECT_EQ(d.Read(*h, buf, 1).error(), Error::InvalidHandle);

    auto r = d.Open("C:\\DATA.BIN", open_mode::kRead | open_mode::kDenyAll);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(d.Write(*r, "x", 1).error(), Error::AccessDenied);
    // The deny-all handle also shuts out other opens by the same program, until it is closed.
    EXPECT_EQ(d.Open("C:\\DATA.BIN", open_mode::kRead).error(), Error::SharingViolation);
    EXPECT_EQ(d.Create("C:\\DATA.BIN", attr::kArchive).error(), Error::SharingViolation);
    EXPECT_EQ(Get(base_ / "c/DATA.BIN"), "012") << "a refused create empties nothing";
    d.Close(*r);
    EXPECT_EQ(d.Open("C:\\DATA.BIN", 0x03).error(), Error::InvalidAccessCode);
    EXPECT_EQ(d.Open("C:\\DATA.BIN", 0x50).error(), Error::InvalidAccessCode);
    EXPECT_EQ(d.Open("C:\\NONE.BIN", open_mode::kRead).error(), Error::FileNotFound);
    EXPECT_EQ(d.Open("C:\\NO\\NONE.BIN", open_mode::kRead).error(), Error::PathNotFound);
}

TEST_F(DosTest, ReadOnlyFilesRefuseWritingButCopyAsPlainFiles) {
    Dos& d = dos();
    auto h = d.Create("C:\\RO.TXT", attr::kArchive | attr::kReadOnly);
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(*d.Write(*h, "abc", 3), 3) << "the creating handle may still write";
    d.Close(*h);
    EXPECT_EQ(d.Open("C:\\RO.TXT", open_mode::kWrite).error(), Error::AccessDenied);
    EXPECT_EQ(d.Create("C:\\RO.TXT", attr::kArchive).error(), Error::AccessDenied);
    // The content is still there, so the refused Create did not empty the file before it looked at
    // the attribute.
    EXPECT_EQ(ReadAll("C:\\RO.TXT"), "abc");
}

TEST_F(DosTest, AFullDiskMovesFewerBytes) {
    // Five bytes are free: "abc" takes three, "defg" gets the remaining two and "h" gets none. A
    // full disk shows as a short count, not as an Error, so callers must compare the count with
    // what they asked for.
    machine_.drives[2]->free_bytes = 5;
    Dos& d = dos();
    auto h = d.Create("C:\\BIG.BIN", attr::kArchive);
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(*d.Write(*h, "abc", 3), 3);
    EXPECT_EQ(*d.Write(*h, "defg", 4), 2);
    EXPECT_EQ(*d.Write(*h, "h", 1), 0);
    EXPECT_EQ(*d.Seek(*h, 0, SeekOrigin::Start), 0u);
    EXPECT_EQ(*d.Write(*h, "ABCDE", 5), 5) << "overwriting takes no space";
    // Writing at 100 would stretch the file from 5 to 103 bytes, and with no space left nothing is
    // written. The final content shows that the seek alone did not lengthen the file.
    EXPECT_EQ(*d.Seek(*h, 100, SeekOrigin::Start), 100u);
    EXPECT_EQ(*d.Write(*h, "far", 3), 0) << "a gap past the end needs space as well";
    d.Close(*h);
    EXPECT_EQ(Get(base_ / "c/BIG.BIN"), "ABCDE");
}

// The host's file-size limit (ulimit -f) is a full disk as well, for Write
// and for Move, not a signal that ends the program.
TEST_F(DosTest, TheHostsFileSizeLimitIsAFullDisk) {
    Put(base_ / "c/source.bin", "0123456789");
    Dos& d = dos();
    auto written = d.Create("C:\\WRITTEN.BIN", attr::kArchive);
    auto moved = d.Create("C:\\MOVED.BIN", attr::kArchive);
    auto source = d.Open("C:\\SOURCE.BIN", open_mode::kRead);
    ASSERT_TRUE(written.ok() && moved.ok() && source.ok());
    // The limit in a child of its own, so that it stays there.
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit{4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        const auto first = d.Write(*written, "abcdef", 6);
        const auto second = d.Write(*written, "g", 1);
        const auto carried = d.Move(*source, *moved, 10);
        // The verdict travels in the exit status, because the parent cannot see checks that fail
        // in the child. _exit also skips the fixture's destructor, which would delete the folder
        // that the parent still reads.
        _exit(first && *first == 4 && second && *second == 0 && carried && *carried == 4 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                : "exit " + std::to_string(WEXITSTATUS(status)));
    EXPECT_EQ(Get(base_ / "c/WRITTEN.BIN"), "abcd");
    EXPECT_EQ(Get(base_ / "c/MOVED.BIN"), "0123");
}

TEST_F(DosTest, MoveCarriesBytesBetweenHandlesAsReadAndWriteWould) {
    Put(base_ / "c/source.bin", "0123456789");
    Dos& d = dos();
    auto source = d.Open("C:\\SOURCE.BIN", open_mode::kRead);
    auto target = d.Create("C:\\TARGET.BIN", attr::kArchive);
    ASSERT_TRUE(source.ok() && target.ok());
    // The move starts at the source's position 2: three bytes give "234", the request for 100
    // gives the remaining "56789", and the target ends at position 8.
    EXPECT_EQ(*d.Seek(*source, 2, SeekOrigin::Start), 2u);
    EXPECT_EQ(*d.Move(*source, *target, 3), 3);
    EXPECT_EQ(*d.Move(*source, *target, 100), 5) << "fewer at the end of the source";
    EXPECT_EQ(*d.Move(*source, *target, 1), 0);
    EXPECT_EQ(*d.Seek(*target, 0, SeekOrigin::Current), 8u) << "both positions advance";
    EXPECT_EQ(d.Move(*target, *source, 1).error(), Error::AccessDenied) << "into a read handle";
    EXPECT_EQ(d.Move(*source, 99, 1).error(), Error::InvalidHandle);

    auto sink = d.Open("NUL", open_mode::kWrite);
    ASSERT_TRUE(sink.ok());
    EXPECT_EQ(*d.Seek(*source, 0, SeekOrigin::Start), 0u);
    EXPECT_EQ(*d.Move(*source, *sink, 4), 4) << "NUL takes everything";
    EXPECT_EQ(d.Move(*sink, *target, 4).error(), Error::AccessDenied) << "a write-only handle";
    d.Close(*sink);
    d.Close(*source);
    d.Close(*target);
    EXPECT_EQ(Get(base_ / "c/TARGET.BIN"), "23456789");
}

TEST_F(DosTest, TextStreamsTranslateLineEndsAndStopAtCtrlZ) {
    Put(base_ / "c/autoexec.bat", "@ECHO OFF\r\nPATH C:\\DOS\r\nlast\x1Ajunk\r\n");
    Dos& d = dos();
    auto in = d.OpenText("C:\\AUTOEXEC.BAT", "rt");
    ASSERT_TRUE(in.ok());
    std::string piece;
    std::vector<std::string> pieces;
    while ((*in)->GetS(piece, 6)) pieces.push_back(piece);
    // A limit of 6 gives at most five characters, as with fgets. CR LF arrives as a single newline
    // that counts as one of them, a long line goes on in the next piece, and Ctrl-Z ends the text,
    // so "junk" is not seen.
    EXPECT_EQ(pieces,
              (std::vector<std::string>{"@ECHO", " OFF\n", "PATH ", "C:\\DO", "S\n", "last"}));
    EXPECT_TRUE((*in)->Close());

    auto out = d.OpenText("C:\\NEW.BAT", "wt");
    ASSERT_TRUE(out.ok());
    EXPECT_TRUE((*out)->PutS("first line\nsecond"));
    // Rewind keeps what is already written. "REM" with CR LF is five bytes and lies exactly over
    // "first", which leaves " line" and the rest in place.
    EXPECT_TRUE((*out)->Rewind());
    EXPECT_TRUE((*out)->PutS("REM\n"));
    EXPECT_TRUE((*out)->Close());
    EXPECT_EQ(Get(base_ / "c/NEW.BAT"), "REM\r\n line\r\nsecond");
    EXPECT_EQ(d.OpenText("C:\\NEW.BAT", "at").error(), Error::InvalidAccessCode);
}

TEST_F(DosTest, TextStreamReportsAFullDiskAtOnce) {
    // Each "line\n" takes six bytes on disk because of the added CR. The first fits into eight,
    // the second finds only two left, and the failure sticks to the stream up to Close.
    machine_.drives[2]->free_bytes = 8;
    auto out = dos().OpenText("C:\\AUTOEXEC.BAT", "wt");
    ASSERT_TRUE(out.ok());
    EXPECT_TRUE((*out)->PutS("line\n"));
    EXPECT_FALSE((*out)->PutS("line\n"));
    EXPECT_TRUE((*out)->Failed());
    EXPECT_FALSE((*out)->Close());
}

}  // namespace
}  // namespace console::dos
