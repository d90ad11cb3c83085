/*
 * Checks how the driver's line gets into AUTOEXEC.BAT and is put out of action there, and that a
 * failure on the way leaves the old file intact. Both rewrites copy the old file to AUTOEXEC.ALT,
 * write the new text to AUTOEXEC.$$$ and let that take the place of AUTOEXEC.BAT at the very end.
 * The tests change drives, permissions, free space or the host's file-size limit to break this
 * sequence at different points. The last test takes the line editing alone, without any files.
 */
#include "flow/startup_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "flow/startup_lines.h"
#include "flow/tests/flow_pc.h"

namespace flow {
namespace {

namespace fs = std::filesystem;
namespace dos = console::dos;

const std::string kLine = "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U";
// Stands above a driver line that is newly put in; a line that replaces an old one gets no marker.
const std::string kMarker = "@REM --- tempolino Installation ---";

// Lines as a DOS text file holds them.
std::string dos_lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Pairs a rewrite with a name for the failure trace, so that the same checks can run over both of
// them.
struct Rewrite {
    const char* name;
    std::function<bool()> run;
};
const Rewrite kWrite{"write_driver_line", [] { return write_driver_line(kLine); }};
const Rewrite kDeactivate{"deactivate_driver_line", [] { return deactivate_driver_line(); }};

// C:\AUTOEXEC.BAT on a PC whose current drive is A: and whose C: stands in
// C:\TEMPOLI.
class StartupFileTest : public test::FlowPc {
  protected:
    StartupFileTest() {
        fs::create_directories(base_ / "c/TEMPOLI");
        machine_.drives[2]->current = "TEMPOLI";
    }

    std::string autoexec() { return get("c/AUTOEXEC.BAT"); }
    std::string backup() { return get("c/AUTOEXEC.ALT"); }
    // AUTOEXEC.$$$ is the working name of the new file; finding it after a rewrite means that it
    // was neither renamed nor deleted.
    bool new_file_left() { return exists("c/AUTOEXEC.$$$"); }

    // Runs one rewrite over `before` on a fresh PC and checks what every
    // successful one leaves: the backup, C:\ current, the caller's screen.
    void expect_rewrite(const Rewrite& rewrite, const std::string& before,
                        const std::string& after) {
        restart_dos();
        put("c/AUTOEXEC.BAT", before);
        EXPECT_TRUE(rewrite.run());
        EXPECT_EQ(autoexec(), after);
        // The backup is compared byte for byte with the old file, so it also keeps a Ctrl-Z and
        // the text behind it, which the new file drops.
        EXPECT_EQ(backup(), before);
        EXPECT_FALSE(new_file_left());
        // The two calls count drives differently: C: is 2 for GetDrive, which starts at A: = 0,
        // but 3 for GetCurDir, where 0 would mean the current drive.
        EXPECT_EQ(dos().GetDrive(), 2);
        EXPECT_EQ(*dos().GetCurDir(3), "");
        textui::check::expect_same_outside(before_screen(), pc.console.Screen(), {},
                                           textui::status_row);
        EXPECT_EQ(pc.console.GetTextInfo(), caller);
    }
    // The parameter `before` of expect_rewrite hides the fixture's member of that name, the saved
    // screen; this function reaches the member.
    const console::Grid& before_screen() const { return before; }
};

TEST_F(StartupFileTest, WriteDriverLine) {
    const std::string long_line(300, 'X');
    // The line is 300 characters long with the driver's name near its start. The rewrite takes a
    // line in pieces of at most 254 characters and replaces the piece with the name, so the other
    // 46 characters stay behind as a line of their own. The 300 X's name no driver, and their
    // pieces join again unchanged.
    std::string long_driver_line = "LH C:\\OLD\\ZTRD.COM COM2 ";
    long_driver_line += std::string(300 - long_driver_line.size(), 'Y');
    struct Case {
        const char* what;
        std::string before, after;
    };
    const Case cases[] = {
        {"no driver line: marker and line on top", dos_lines({"@ECHO OFF", "PATH C:\\DOS"}),
         dos_lines({kMarker, kLine, "@ECHO OFF", "PATH C:\\DOS"})},
        {"the fifth line is replaced, no marker",
         dos_lines({"@ECHO OFF", "PROMPT $P$G", "PATH C:\\DOS", "SET TEMP=C:\\TEMP",
                    "LH C:\\OLD\\ZTRD.COM COM2 /S", "WIN"}),
         dos_lines(
             {"@ECHO OFF", "PROMPT $P$G", "PATH C:\\DOS", "SET TEMP=C:\\TEMP", kLine, "WIN"})},
        {"small letters are not the driver", dos_lines({"c:\\tempoli\\ztrd.com com1"}),
         dos_lines({kMarker, kLine, "c:\\tempoli\\ztrd.com com1"})},
        {"only the first of two driver lines",
         dos_lines({"A", "LH C:\\OLD\\ZTRD.COM COM2 /S", "B", "C:\\X\\ZTRD.COM COM3"}),
         dos_lines({"A", kLine, "B", "C:\\X\\ZTRD.COM COM3"})},
        {"a REM line names the driver too", dos_lines({"A", "REM C:\\OLD\\ZTRD.COM"}),
         dos_lines({"A", kLine})},
        {"a last line without line end stays so", "@ECHO OFF\r\nWIN",
         dos_lines({kMarker, kLine, "@ECHO OFF"}) + "WIN"},
        {"a replaced last line gets one", "@ECHO OFF\r\nLH ZTRD.COM",
         dos_lines({"@ECHO OFF", kLine})},
        {"Ctrl-Z at the end is dropped", "@ECHO OFF\r\n\x1A",
         dos_lines({kMarker, kLine, "@ECHO OFF"})},
        {"Ctrl-Z ends the file", "@ECHO OFF\r\n\x1ALH ZTRD.COM\r\n",
         dos_lines({kMarker, kLine, "@ECHO OFF"})},
        {"a line of 300 characters is kept whole", dos_lines({"A", long_line}),
         dos_lines({kMarker, kLine, "A", long_line})},
        {"a long driver line: its first 254 characters are replaced",
         dos_lines({"A", long_driver_line}), dos_lines({"A", kLine, long_driver_line.substr(254)})},
        {"an empty file", "", dos_lines({kMarker, kLine})},
        {"line ends of LF alone become CR LF", "A\nB\n", dos_lines({kMarker, kLine, "A", "B"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(expect_rewrite(kWrite, c.before, c.after));
    }
}

TEST_F(StartupFileTest, DeactivateDriverLine) {
    struct Case {
        const char* what;
        std::string before, after;
    };
    // @REM goes directly before the line, with no blank between. Without a driver line the text
    // stays the same, yet the rewrite still reports success and leaves a backup. Unlike a replaced
    // line, a deactivated last line gains no line end.
    const Case cases[] = {
        {"the driver line", dos_lines({"@ECHO OFF", kLine, "WIN"}),
         dos_lines({"@ECHO OFF", "@REM" + kLine, "WIN"})},
        {"no driver line: unchanged", dos_lines({"@ECHO OFF", "c:\\tempoli\\ztrd.com com1"}),
         dos_lines({"@ECHO OFF", "c:\\tempoli\\ztrd.com com1"})},
        {"only the first of two", dos_lines({"LH C:\\A\\ZTRD.COM", "LH C:\\B\\ZTRD.COM"}),
         dos_lines({"@REMLH C:\\A\\ZTRD.COM", "LH C:\\B\\ZTRD.COM"})},
        {"a last line without line end", "A\r\n" + kLine, "A\r\n@REM" + kLine},
        {"an empty file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(expect_rewrite(kDeactivate, c.before, c.after));
    }
}

TEST_F(StartupFileTest, InstallDeactivateInstall) {
    put("c/AUTOEXEC.BAT", dos_lines({"@ECHO OFF", "WIN"}));
    // The rewrites take no DOS as an argument, so it has to be up before the first step runs.
    dos();
    const std::string other = "@LH D:\\UHR\\ZTRD.COM COM2 /U";
    // A deactivated line still names the driver. Installing again therefore replaces it in place
    // and adds no second marker, and deactivating twice stacks the @REMs.
    const std::pair<std::function<bool()>, std::string> steps[] = {
        {kWrite.run, dos_lines({kMarker, kLine, "@ECHO OFF", "WIN"})},
        {kDeactivate.run, dos_lines({kMarker, "@REM" + kLine, "@ECHO OFF", "WIN"})},
        {[&] { return write_driver_line(other); }, dos_lines({kMarker, other, "@ECHO OFF", "WIN"})},
        {kDeactivate.run, dos_lines({kMarker, "@REM" + other, "@ECHO OFF", "WIN"})},
        {kDeactivate.run, dos_lines({kMarker, "@REM@REM" + other, "@ECHO OFF", "WIN"})},
    };
    int step = 0;
    for (const auto& [run, after] : steps) {
        SCOPED_TRACE(++step);
        // Each step overwrites AUTOEXEC.ALT, so the backup holds the text from just before that
        // step, not the one from before the first installation.
        const std::string previous = autoexec();
        EXPECT_TRUE(run());
        EXPECT_EQ(autoexec(), after);
        EXPECT_EQ(backup(), previous);
    }
}

TEST_F(StartupFileTest, FailuresLeaveAutoexecAsItWas) {
    const std::string content = dos_lines({"@ECHO OFF", "LH C:\\OLD\\ZTRD.COM COM2 /S", "WIN"});
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool autoexec_present;
        const char* backup;  // what AUTOEXEC.ALT holds after; null: none
    };
    // The expected backup shows how far the rewrite got. Up to the backup copy a failure leaves
    // AUTOEXEC.ALT as it was, missing or older; once the copy is done, a failure with the new file
    // leaves the current content there. The 10 free bytes are too few for the 44 of the old file.
    const Case cases[] = {
        {"no AUTOEXEC.BAT", [] {}, false, nullptr},
        {"no drive C:", [&] { machine_.drives[2].reset(); }, true, nullptr},
        {"AUTOEXEC.ALT cannot be created",
         [&] {
             put("c/AUTOEXEC.ALT", "older backup");
             fs::permissions(base_ / "c/AUTOEXEC.ALT", fs::perms::owner_read);
         },
         true, "older backup"},
        {"the backup copy fails", [&] { machine_.drives[2]->free_bytes = 10; }, true, nullptr},
        {"the backup copy fails, an older backup stays",
         [&] {
             put("c/AUTOEXEC.ALT", "older backup");
             machine_.drives[2]->free_bytes = 10;
         },
         true, "older backup"},
        {"the new file cannot be opened", [&] { fs::create_directories(base_ / "c/AUTOEXEC.$$$"); },
         true, content.c_str()},
        {"AUTOEXEC.BAT is read-only",
         [&] { fs::permissions(base_ / "c/AUTOEXEC.BAT", fs::perms::owner_read); }, true,
         content.c_str()},
    };
    for (const Rewrite& rewrite : {kWrite, kDeactivate}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(rewrite.name) + ": " + c.what);
            fs::remove_all(base_ / "c");
            fs::create_directories(base_ / "c/TEMPOLI");
            // A case may remove the drive or limit its space, so it is set up anew along with the
            // folder.
            machine_.drives[2] = dos::Drive{base_ / "c", "TEMPOLI", false, std::nullopt};
            if (c.autoexec_present) put("c/AUTOEXEC.BAT", content);
            // The obstacle comes after the files are laid, since it may lock them, and before
            // restart_dos(), so that the DOS starts with the changed drive.
            c.arrange();
            restart_dos();
            EXPECT_FALSE(rewrite.run());
            EXPECT_EQ(exists("c/AUTOEXEC.BAT"), c.autoexec_present);
            if (c.autoexec_present) {
                EXPECT_EQ(autoexec(), content);
            }
            if (c.backup) {
                EXPECT_EQ(backup(), c.backup);
            } else {
                EXPECT_FALSE(exists("c/AUTOEXEC.ALT"));
            }
            // One case makes a folder of this name as its obstacle, and that folder may stay; a
            // file may not.
            EXPECT_FALSE(fs::is_regular_file(base_ / "c/AUTOEXEC.$$$"));
            // The backup is built under this name first, which is how an older AUTOEXEC.ALT
            // survives a copy that fails.
            EXPECT_FALSE(fs::exists(base_ / "c/AUTOEXEC.AL$"));
        }
    }
}

// A start-up file of any size is rewritten piece by piece, not held whole:
// a hundred thousand empty lines with the driver's line near the end.
TEST_F(StartupFileTest, ALargeStartUpFileIsRewrittenWhole) {
    // The driver's line lies behind 200000 bytes of line ends. Whether the marker goes on top
    // depends on it, so the file has to be searched that far before the first byte of the new one
    // is written.
    std::string empty_lines;
    for (int i = 0; i < 100000; ++i) empty_lines += "\r\n";
    ASSERT_NO_FATAL_FAILURE(expect_rewrite(kWrite,
                                           empty_lines + "LH C:\\OLD\\ZTRD.COM COM2 /S\r\nlast",
                                           empty_lines + kLine + "\r\nlast"));
    ASSERT_NO_FATAL_FAILURE(expect_rewrite(kDeactivate, empty_lines + kLine + "\r\n",
                                           empty_lines + "@REM" + kLine + "\r\n"));
}

// A disk that fills up within any write of the new file, at its first or its
// last byte (each line is one write). Only with room for all of it does
// AUTOEXEC.BAT change.
TEST_F(StartupFileTest, AWriteFailingAnywhereLeavesAutoexecAsItWas) {
    const std::string content = dos_lines({"@ECHO OFF", "PATH C:\\DOS", "WIN"});
    const struct {
        const Rewrite& rewrite;
        std::string after;
    } cases[] = {
        {kWrite, dos_lines({kMarker, kLine, "@ECHO OFF", "PATH C:\\DOS", "WIN"})},
        {kDeactivate, content},
    };
    for (const auto& c : cases) {
        std::vector<std::size_t> rooms;
        // For each line the loop notes the room that ends just before it and the room that lacks
        // its last byte. The marker line has 37 bytes with CR LF, which gives 0 and 36; the driver
        // line of 33 bytes follows with 37 and 69.
        for (std::size_t start = 0; start < c.after.size();) {
            const std::size_t end = c.after.find('\n', start) + 1;
            rooms.insert(rooms.end(), {start, end - 1});
            start = end;
        }
        // The full size is the one room in which the rewrite may succeed.
        rooms.push_back(c.after.size());
        for (const std::size_t room : rooms) {
            SCOPED_TRACE(std::string(c.rewrite.name) + ", room for " + std::to_string(room));
            put("c/AUTOEXEC.BAT", content);
            // The backup takes its share first.
            machine_.drives[2]->free_bytes = content.size() + room;
            restart_dos();
            const bool complete = room == c.after.size();
            EXPECT_EQ(c.rewrite.run(), complete);
            EXPECT_EQ(autoexec(), complete ? c.after : content);
            EXPECT_EQ(backup(), content);
            EXPECT_FALSE(new_file_left());
        }
    }
}

// In a child: the host ends the process at the first write beyond `limit`
// bytes of one file (the DOS layer takes the limit for a full disk, so the
// signal's default action is put back to stand for a crash).
[[noreturn]] void write_under_size_limit(rlim_t limit) {
    std::signal(SIGXFSZ, SIG_DFL);
    // A process killed by SIGXFSZ may leave a core file; a limit of 0 prevents that.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    const rlimit size_limit{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size_limit);
    write_driver_line(kLine);
    // Reached if no write crossed the limit. The child then ends normally, and the caller's check
    // for the signal fails.
    _exit(0);
}

// The installer killed while it writes the new file (the host's file-size
// limit ends it at the write that crosses it): AUTOEXEC.BAT is untouched.
TEST_F(StartupFileTest, AnEndInTheMiddleOfWritingLeavesAutoexecAsItWas) {
    const std::string content = dos_lines({"@ECHO OFF", "PATH C:\\DOS", "WIN"});
    const std::size_t new_size =
        dos_lines({kMarker, kLine, "@ECHO OFF", "PATH C:\\DOS", "WIN"}).size();
    // The limit applies to each file by itself, so it must not be below the 29 bytes of the
    // backup. The three limits are 29, 49 and 98 of the new file's 99 bytes: inside the marker
    // line, inside the driver line, and one byte short of the end.
    for (const std::size_t limit : {content.size(), content.size() + 20, new_size - 1}) {
        SCOPED_TRACE(limit);
        put("c/AUTOEXEC.BAT", content);
        restart_dos();
        EXPECT_EXIT(write_under_size_limit(limit), ::testing::KilledBySignal(SIGXFSZ), "");
        EXPECT_EQ(autoexec(), content);
    }
}

// The pieces a whole file becomes under `edit`.
startup_pieces edited(startup_edit edit, const startup_pieces& pieces) {
    // front() comes first because it holds what stands above the old text. The pieces then go
    // through next() in file order, since the edit remembers whether it has already dealt with a
    // driver line.
    startup_pieces result = edit.front();
    for (const std::string& piece : pieces) result.push_back(edit.next(piece));
    return result;
}

TEST(StartupLines, PiecesNamingTheDriver) {
    const startup_pieces pieces{"A\n", "x ZTRD.COM\n", "ZTRD.COM y"};
    // With true, front() adds nothing and the first piece naming the driver is replaced; with
    // false, front() brings the marker and the line. The caller must therefore know beforehand
    // whether the file names the driver.
    EXPECT_EQ(edited(startup_edit::putting_in("L", true), pieces),
              (startup_pieces{"A\n", "L\n", "ZTRD.COM y"}));
    EXPECT_EQ(edited(startup_edit::deactivating(), pieces),
              (startup_pieces{"A\n", "@REMx ZTRD.COM\n", "ZTRD.COM y"}));
    EXPECT_EQ(edited(startup_edit::putting_in("L", false), {}),
              (startup_pieces{"@REM --- tempolino Installation ---\n", "L\n"}));
    // Told that no piece names the driver, it replaces none, whatever comes.
    EXPECT_EQ(edited(startup_edit::putting_in("L", false), {"ZTRD.COM\n"}),
              (startup_pieces{"@REM --- tempolino Installation ---\n", "L\n", "ZTRD.COM\n"}));
    // The name must appear complete and in capitals, but may stand anywhere in the piece, even
    // directly after @REM.
    EXPECT_FALSE(names_driver("ZTRD.CO"));
    EXPECT_FALSE(names_driver("Ztrd.com"));
    EXPECT_TRUE(names_driver("@REMZTRD.COM"));
}

}  // namespace
}  // namespace flow
