// The whole standard installation with one fault injected into the DOS
// layer, for every place the installation reaches: the n-th write meets a
// full disk, the n-th read an I/O error, or drive C: turns read-only from its
// n-th call. Every run ends as the installer promises for that failure and
// loses nothing: AUTOEXEC.BAT is the old file or the complete new one,
// AUTOEXEC.ALT the old file or absent, and no file that was half written is
// reported as done.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "fault_run.h"
#include "support/scratch_folder.h"

namespace flow::faults {
namespace {

using dos::fault::Kind;
using dos::fault::Plan;
using dos::fault::Point;

const std::string kDriverFatal = "... konnte Verzeichnis oder Treiber nicht finden bzw. erstellen!";
const std::string kAutoexecFatal = "... AUTOEXEC.BAT konnte nicht verändert werden!";
const std::string kAbortFatal = "Abbruch gewählt bei Gerätefehler...";
const std::string kWindowsFailed =
    "Beim Kopieren der Demonstrationsdateien ist ein Fehler aufgetreten!";
const std::string kWindowsDone = "Zur Verwendung der Demonstrationsdateien";
const std::string kWindowsQuestion = "Sollen die Demonstrationsprogramme";
const std::string kAutoexecChanged = "Ihre AUTOEXEC.BAT wurde verändert!";

class InstallationFaultsTest : public ::testing::Test {
  protected:
    InstallationFaultsTest() : pc_(scratch_ / "pc") {}

    fs::path C() const { return pc_ / "C"; }

    // What every run must leave, whatever failed.
    void expect_nothing_lost(const Outcome& run) {
        EXPECT_EQ(run.signal, 0);
        ASSERT_TRUE(run.exit_code == 0 || run.exit_code == 3) << run.seen;
        const std::string autoexec = read_file(C() / "AUTOEXEC.BAT");
        EXPECT_TRUE(autoexec == kOldAutoexec || autoexec == kNewAutoexec) << autoexec;
        if (fs::exists(C() / "AUTOEXEC.ALT")) {
            EXPECT_EQ(read_file(C() / "AUTOEXEC.ALT"), kOldAutoexec);
        }
        // A new file half written stays only where the program ended inside
        // the DOS call that was writing it; it never takes a real name.
        if (run.Stdout() != kAbortFatal + "\n") {
            EXPECT_FALSE(fs::exists(C() / "AUTOEXEC.$$$"));
            EXPECT_FALSE(fs::exists(C() / "AUTOEXEC.AL$"));
        }
        // Reported as changed exactly when it is the new file.
        EXPECT_EQ(run.Saw(kAutoexecChanged), autoexec == kNewAutoexec);
        if (run.Saw(kAutoexecChanged)) {
            EXPECT_EQ(read_file(C() / "AUTOEXEC.ALT"), kOldAutoexec);
        }
        // The driver copied in full once the sequence went past it.
        if (run.Saw(kWindowsQuestion)) {
            EXPECT_EQ(read_file(C() / "TEMPOLI" / "ZTRD.COM"), content_of(kFloppy[0]));
        }
        if (run.Saw(kWindowsDone)) {
            for (const FloppyFile& file : kFloppy) {
                if (std::string(file.name) == "INSTALL.EXE") continue;
                EXPECT_EQ(read_file(C() / "TEMPOLI" / file.name), content_of(file)) << file.name;
            }
        }
        if (run.exit_code == 3) {
            const std::string out = run.Stdout();
            EXPECT_TRUE(out == kDriverFatal + "\n" || out == kAutoexecFatal + "\n" ||
                        out == kAbortFatal + "\n")
                << out;
        }
    }

    void expect_finished_installation(const Outcome& run) {
        EXPECT_EQ(run.exit_code, 0) << run.Stdout();
        EXPECT_EQ(read_file(C() / "AUTOEXEC.BAT"), kNewAutoexec);
        EXPECT_TRUE(run.Saw(kWindowsDone));
    }

    // The record of a run without faults.
    std::vector<dos::fault::Seen> clean_record() {
        const Outcome run = install_in_child(pc_, Plan{});
        expect_finished_installation(run);
        return run.record;
    }

    test_support::ScratchFolder scratch_{"installation-faults"};
    const fs::path pc_;
};

TEST_F(InstallationFaultsTest, ADiskFullAtAnyWrite) {
    std::vector<std::string> written;
    for (const auto& seen : clean_record())
        if (seen.point == Point::Write) written.push_back(fs::path(seen.file).filename());
    ASSERT_GE(written.size(), 6u) << "driver, Windows files, backup, new start-up file";
    RecordProperty("writes", static_cast<int>(written.size()));
    for (std::size_t n = 1; n <= written.size(); ++n) {
        const std::string& file = written[n - 1];
        SCOPED_TRACE("write " + std::to_string(n) + " of " + file);
        const Outcome run = install_in_child(pc_, Plan{Kind::DiskFull, static_cast<int>(n)});
        ASSERT_NO_FATAL_FAILURE(expect_nothing_lost(run));
        EXPECT_FALSE(run.Saw("Beseitigen Sie den Fehler")) << "a full disk is no device error";
        if (file == "ZTRD.COM") {
            EXPECT_EQ(run.exit_code, 3);
            EXPECT_EQ(run.Stdout(), kDriverFatal + "\n");
        } else if (file.rfind("AUTOEXEC.", 0) == 0) {
            EXPECT_EQ(run.exit_code, 3);
            EXPECT_EQ(run.Stdout(), kAutoexecFatal + "\n");
            EXPECT_EQ(read_file(C() / "AUTOEXEC.BAT"), kOldAutoexec);
        } else {
            EXPECT_TRUE(run.Saw(kWindowsFailed));
            EXPECT_FALSE(run.Saw(kWindowsDone));
            EXPECT_EQ(run.exit_code, 0);
            EXPECT_EQ(read_file(C() / "AUTOEXEC.BAT"), kNewAutoexec);
        }
    }
}

// A read error names its drive; retried, the installation goes on to its
// end; Esc ends it at once.
TEST_F(InstallationFaultsTest, AnIoErrorAtAnyRead) {
    std::vector<char> drives;
    for (const auto& seen : clean_record())
        if (seen.point == Point::Read) drives.push_back(static_cast<char>('A' + seen.drive));
    ASSERT_GE(drives.size(), 6u);
    RecordProperty("reads", static_cast<int>(drives.size()));
    for (std::size_t n = 1; n <= drives.size(); ++n) {
        const std::string box = std::string("Lesefehler Laufwerk: ") + drives[n - 1];
        for (const int retries : {1000, 0}) {
            SCOPED_TRACE("read " + std::to_string(n) + (retries ? ", retried" : ", Esc"));
            const Outcome run =
                install_in_child(pc_, Plan{Kind::ReadError, static_cast<int>(n)}, {retries});
            ASSERT_NO_FATAL_FAILURE(expect_nothing_lost(run));
            EXPECT_TRUE(run.Saw(box));
            if (retries) {
                expect_finished_installation(run);
            } else {
                EXPECT_EQ(run.exit_code, 3);
                EXPECT_EQ(run.Stdout(), kAbortFatal + "\n");
            }
        }
    }
}

// C: turns read-only: the next change on it meets the write-protection box,
// which comes again on retry; Esc ends the installation.
TEST_F(InstallationFaultsTest, DriveCReadOnlyFromAnyCall) {
    std::vector<bool> writing;
    for (const auto& seen : clean_record())
        if (seen.drive == 2) writing.push_back(seen.writing);
    ASSERT_GE(writing.size(), 10u);
    RecordProperty("calls_on_c", static_cast<int>(writing.size()));
    for (std::size_t n = 1; n <= writing.size(); ++n) {
        SCOPED_TRACE("from call " + std::to_string(n) + " on C:");
        const Outcome run = install_in_child(pc_, Plan{Kind::ReadOnly, static_cast<int>(n)}, {1});
        ASSERT_NO_FATAL_FAILURE(expect_nothing_lost(run));
        bool changes_later = false;
        for (std::size_t i = n - 1; i < writing.size(); ++i) changes_later |= writing[i];
        if (changes_later) {
            EXPECT_TRUE(run.Saw("Diskette ist schreibgeschützt Laufwerk: C"));
            EXPECT_EQ(run.exit_code, 3);
            EXPECT_EQ(run.Stdout(), kAbortFatal + "\n");
        } else {
            expect_finished_installation(run);
        }
    }
}

// C: with only so many bytes free, from none to enough for everything, in
// steps and at the edge of each file: copies stop part-way (a write moves
// fewer bytes than asked), never with a device-error box.
TEST_F(InstallationFaultsTest, DriveCWithLittleRoomLeft) {
    std::uint64_t needed = 0;
    std::vector<std::uint64_t> rooms;
    const auto edge = [&rooms](std::uint64_t at) {
        for (const std::uint64_t room : {at - 1, at, at + 1}) rooms.push_back(room);
    };
    for (const FloppyFile& file : kFloppy) {
        if (std::string(file.name) == "INSTALL.EXE") continue;
        needed += file.size;
        edge(needed);
    }
    edge(needed + kOldAutoexec.size());                        // the backup
    edge(needed + kOldAutoexec.size() + kNewAutoexec.size());  // and the new file
    for (std::uint64_t room = 0; room < needed; room += 4999) rooms.push_back(room);
    for (const std::uint64_t room : rooms) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        const Outcome run = install_in_child(pc_, Plan{}, {}, room);
        ASSERT_NO_FATAL_FAILURE(expect_nothing_lost(run));
        EXPECT_FALSE(run.Saw("Beseitigen Sie den Fehler")) << "a full disk is no device error";
        if (room < kFloppy[0].size) {
            EXPECT_EQ(run.Stdout(), kDriverFatal + "\n");
        }
        if (room >= needed + kOldAutoexec.size() + kNewAutoexec.size()) {
            expect_finished_installation(run);
        }
    }
}

}  // namespace
}  // namespace flow::faults
