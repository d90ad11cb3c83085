// The replay of captures: what it prints for the seconds the decoder hands
// on, a capture written out from telegrams bit by bit, and the program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/capture/replay.h"
#include "driver/tests/clean_receiver.h"
#include "support/scratch_folder.h"

namespace driver::capture {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testing::At;

// A capture as sigrok writes it: the receiver's line (low during a mark,
// as a 50-baud line's start bit) on channel DCF, a quiet D1 beside it.
std::string CaptureOf(const std::vector<testing::Mark>& marks, int end_ms) {
    std::ostringstream vcd;
    vcd << "$date Sun Jan  3 00:20:00 2027 $end\n$version libsigrok 0.5.2 $end\n"
           "$timescale 1 us $end\n$scope module libsigrok $end\n"
           "$var wire 1 ! DCF $end\n$var wire 1 \" D1 $end\n$upscope $end\n"
           "$enddefinitions $end\n#0 1! 0\"\n";
    for (const auto& m : marks) {
        // Marks are in milliseconds, the capture in microseconds. The LL makes the product 64 bits
        // wide, as an int would overflow beyond about 2,147 seconds.
        vcd << "#" << m.start * 1000LL << " 0!\n";
        vcd << "#" << (m.start + m.width) * 1000LL << " 1!\n";
    }
    // A time without a value: it changes no signal but sets where the capture ends, which the
    // summary prints.
    vcd << "#" << end_ms * 1000LL << "\n";
    return vcd.str();
}

// A mark as the decoder would hand it on, with its moment in the capture and the time it tells
// given separately, so that a test can make the two disagree.
dcf77::TimeMark Second(int start_ms, sys_seconds utc, bool summer = false) {
    dcf77::TimeMark mark;
    mark.start = At(start_ms);
    mark.utc = utc;
    mark.minute.summer_time = summer;
    // Only second 0 of a minute counts as carrying a telegram; 23:21:00 does, 23:21:01 does not.
    mark.telegram = (utc.time_since_epoch() % minutes(1)) == seconds(0);
    mark.received = true;
    return mark;
}

// 23:21 UTC on 2 January is 00:21 MEZ on 3 January, so a report that mixes up the two zones gets
// the date wrong as well as the hour.
constexpr sys_seconds kMidnight = sys_days(2027y / January / 2) + hours(23) + minutes(21);

// One line at the first time and at each minute; a time that does not
// follow from the one before (counted on in the capture's time) is a jump
// and gets a line too.
TEST(ReplayReport, TheFirstTimeEachMinuteAndEveryJump) {
    // The marks add up to the summary: 60 in the first minute, one at 23:22:00 and two after the
    // jump make 63 seconds. Only 23:21:00 and 23:22:00 are whole minutes, hence 2.
    std::ostringstream out;
    ReplayReport report(out);
    report.OnMark(Second(60'190, kMidnight));
    for (int s = 1; s < 60; ++s) report.OnMark(Second(60'190 + s * 1000, kMidnight + seconds(s)));
    report.OnMark(Second(120'190, kMidnight + minutes(1)));
    // One second of the capture after 23:22:00 the time should be 23:22:01; the mark says
    // 23:23:01, a jump of +60 s.
    report.OnMark(Second(121'190, kMidnight + minutes(2) + seconds(1)));  // 60 s ahead
    // The comparison goes on from the time after the jump, so this mark prints nothing and the
    // jump is counted once.
    report.OnMark(Second(122'190, kMidnight + minutes(2) + seconds(2)));  // on from there
    // The report does not count the signal's values itself; 250 is just a number handed in to be
    // printed.
    report.Finish(milliseconds(130'000), 250);
    EXPECT_EQ(out.str(),
              "60,190 s  2027-01-02 23:21:00 UTC  03.01.2027 00:21:00 MEZ  erste Zeit\n"
              "120,190 s  2027-01-02 23:22:00 UTC  03.01.2027 00:22:00 MEZ\n"
              "121,190 s  2027-01-02 23:23:01 UTC  03.01.2027 00:23:01 MEZ  Sprung um +60 s\n"
              "Ende der Aufnahme bei 130,000 s (250 Werte des Signals): erste Zeit bei "
              "60,190 s, 2 Minuten, 63 Sekunden mit Zeit, 1 Sprung\n");
}

TEST(ReplayReport, SummerTimeAndNoTime) {
    // The first time gets its line even in the middle of a minute. With summer_time set, local
    // time is two hours ahead of UTC: 22:00:07 on 30 June becomes 00:00:07 on 1 July.
    std::ostringstream summer;
    ReplayReport report(summer);
    report.OnMark(Second(5, sys_days(2027y / June / 30) + hours(22) + seconds(7), true));
    EXPECT_EQ(summer.str(),
              "0,005 s  2027-06-30 22:00:07 UTC  01.07.2027 00:00:07 MESZ  erste Zeit\n");
    std::ostringstream none;
    // Without a single mark the summary ends after "keine Zeit", with no counts of minutes or
    // jumps, and one value takes the singular "Wert".
    ReplayReport nothing(none);
    nothing.Finish(milliseconds(1), 1);
    EXPECT_EQ(none.str(), "Ende der Aufnahme bei 0,001 s (1 Wert des Signals): keine Zeit\n");
    // The sign belongs to the whole number: -1500 ms is -1,500 s, with the fraction printed
    // without a sign of its own.
    EXPECT_EQ(CaptureTime(milliseconds(-1500)), "-1,500 s");
}

// Marks without a whole minute: no time, and the capture read to its end.
TEST(ReplayCapture, MarksWithoutAMinuteGiveNoTime) {
    std::vector<testing::Mark> marks;
    for (int s = 0; s < 10; ++s) marks.push_back({s * 1000 + 20, 100});
    // The line is low during a mark, so Inactive names the right level and Either leaves it to be
    // found. Both must give the same result.
    for (const auto level : {ReceiverSignal::Level::Either, ReceiverSignal::Level::Inactive}) {
        std::istringstream in(CaptureOf(marks, 10'000));
        std::ostringstream out;
        std::string error;
        EXPECT_EQ(ReplayCapture(in, {"DCF", level, false}, out, error), kReplayNoTime) << error;
        // 21 values are the starting one and two changes for each of the 10 marks; the quiet D1 is
        // not counted.
        EXPECT_EQ(out.str(), "Ende der Aufnahme bei 10,000 s (21 Werte des Signals): keine Zeit\n");
    }
}

TEST(ReplayCapture, ABadCaptureIsRefusedWithItsLine) {
    // The capture already ends at #1000000, so #500 goes back in time. Equal times are no error:
    // this mark starts at #0, the same moment as the starting values.
    std::istringstream in(CaptureOf({{0, 100}}, 1000) + "#500 1!\n");
    std::ostringstream out;
    std::string error;
    EXPECT_EQ(ReplayCapture(in, {"DCF", ReceiverSignal::Level::Either, false}, out, error),
              kReplayRefused);
    EXPECT_EQ(error, "Zeile 13: der Zeitpunkt \"#500\" geht zurück");
    // This capture is well formed, but no signal is named and it holds two, DCF and D1. The replay
    // must refuse to choose.
    std::istringstream two(CaptureOf({}, 10));
    EXPECT_EQ(ReplayCapture(two, {}, out, error), kReplayRefused);
    EXPECT_NE(error.find("mehrere Signale"), std::string::npos) << error;
}

// Three minutes of a clean receiver (telegrams written out bit by bit, the
// minute mark of 00:23 after them): the time is the one they tell, from
// the first whole minute or the next on, and never a wrong one.
TEST(ReplayCapture, ACleanCaptureGivesTheTimeItTells) {
    auto marks = testing::MarksOf(testing::ThreeTelegrams());
    // 180,000 ms after 23:20:00 UTC is 23:23:00. This mark shows that the third minute is
    // complete; the capture runs one second longer so that the mark ends well within it.
    marks.push_back({180'000, 100});
    const sys_seconds capture_start = sys_days(2027y / January / 2) + hours(23) + minutes(20);
    for (const auto level : {ReceiverSignal::Level::Either, ReceiverSignal::Level::Inactive}) {
        std::istringstream in(CaptureOf(marks, 181'000));
        std::ostringstream out;
        std::string error;
        ASSERT_EQ(ReplayCapture(in, {"DCF", level, false}, out, error), kReplayTime)
            << error << out.str();
        std::istringstream lines(out.str());
        std::vector<std::string> printed;
        for (std::string line; std::getline(lines, line);) printed.push_back(line);
        // At least one line with a time and the summary. The loop below leaves out the last line,
        // and front() and back() need lines to exist.
        ASSERT_GE(printed.size(), 2u) << out.str();
        // Every printed second is the capture's own: 23:20:00 UTC plus its moment.
        for (std::size_t i = 0; i + 1 < printed.size(); ++i) {
            // A line begins with its moment in the capture, up to the first space. The comma
            // becomes a point because std::stod expects one in the default C locale.
            std::string moment = printed[i].substr(0, printed[i].find(' '));
            std::replace(moment.begin(), moment.end(), ',', '.');
            const double at = std::stod(moment);
            // Rounding to the nearest second allows the decoder's moment to be a little off the
            // true start: 120,020 s gives 120 and so 23:22:00. An error of half a second or more
            // would show up as a wrong time.
            const auto utc = capture_start + seconds(std::lround(at));
            const auto day = floor<days>(utc);
            const hh_mm_ss time(utc - day);
            char expected[40];
            // The date can be fixed text, as the capture ends at 23:23:01 UTC, before midnight.
            std::snprintf(expected, sizeof expected, "2027-01-02 %02d:%02d:%02d UTC",
                          int(time.hours().count()), int(time.minutes().count()),
                          int(time.seconds().count()));
            EXPECT_NE(printed[i].find(expected), std::string::npos) << printed[i];
            EXPECT_EQ(printed[i].find("Sprung"), std::string::npos) << printed[i];
        }
        EXPECT_NE(printed.front().find("erste Zeit"), std::string::npos);
        // The time may first appear at 23:21 or at 23:22, but the line for 23:22:00 has to be
        // there in either case.
        EXPECT_NE(out.str().find("23:22:00 UTC  03.01.2027 00:22:00 MEZ"), std::string::npos)
            << out.str();
        EXPECT_NE(printed.back().find("kein Sprung"), std::string::npos) << printed.back();
    }
}

// The program: its command line, its file, its exit codes.
class ReplayProgram : public ::testing::Test {
  protected:
    // The code stays -1 for a program that did not exit by itself, such as one ended by a signal,
    // so it matches no expected exit code.
    struct Ended {
        int code = -1;
        std::string out, errors;
    };
    // Runs the program to its end and returns its exit code and both outputs. The default input is
    // empty, so a program that reads it finds the end at once instead of waiting.
    Ended Run(std::vector<std::string> args, const fs::path& input = "/dev/null") {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
        // Both outputs go to files, not pipes: the test reads them only after the program has
        // ended, and a full pipe would block the program forever. O_TRUNC removes what an earlier
        // run in the same test left.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir_ / "out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir_ / "err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        args.insert(args.begin(), REPLAY_PROGRAM);
        // The pointers lead into the strings of args, so args must not change from here until the
        // program is started. The program's name has to be inserted before this, and the list must
        // end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, REPLAY_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        // The files are complete only once the program has ended, so this wait has to come before
        // they are read.
        waitpid(pid, &status, 0);
        const auto read = [](const fs::path& path) {
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        };
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(dir_ / "out"),
                read(dir_ / "err")};
    }
    fs::path Write(const std::string& name, const std::string& text) {
        // The stream is a temporary: it is closed at the end of this statement, so the text is in
        // the file before the path is returned.
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }
    // Must stay declared before dir_, which is initialised from it.
    test_support::ScratchFolder scratch_{"replay-test"};
    fs::path dir_ = scratch_.Path();
};

TEST_F(ReplayProgram, ReplaysAFileOrItsInput) {
    std::vector<testing::Mark> marks;
    for (int s = 0; s < 5; ++s) marks.push_back({s * 1000, 200});
    const auto file = Write("five.vcd", CaptureOf(marks, 5000));
    const std::string summary =
        "Ende der Aufnahme bei 5,000 s (11 Werte des Signals): keine Zeit\n";
    // Three ways to the same result: a plain file, options before and after the file with the
    // signal's full name, and standard input. In the second case "-" is the value of --level, in
    // the third it is the input.
    const struct {
        std::vector<std::string> args;
    } cases[] = {
        {{file.string(), "--signal", "DCF"}},
        {{"--level", "-", file.string(), "--signal", "libsigrok.DCF", "/C"}},
        {{"-", "--signal", "DCF", "--level", "auto"}},
    };
    for (const auto& c : cases) {
        // The file is also connected as standard input in each run, though only the case with "-"
        // needs it.
        const auto ended = Run(c.args, file);
        // A capture read to its end without a time exits with 1 and writes no error; 2 is kept for
        // refusals.
        EXPECT_EQ(ended.code, 1) << ended.errors;
        EXPECT_EQ(ended.out, summary);
        EXPECT_EQ(ended.errors, "");
    }
}

TEST_F(ReplayProgram, RefusesWithTwoAndTheReason) {
    const auto good = Write("good.vcd", CaptureOf({{0, 100}}, 1000));
    const auto bad = Write("bad.vcd", CaptureOf({{0, 100}}, 1000) + "#3 1!\n");
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{}, "dcf77_replay: keine Aufnahme angegeben\nAufruf: dcf77_replay DATEI.vcd"},
        {{good.string(), good.string()}, "ist doppelt, ohne Wert oder unbekannt"},
        {{good.string(), "--signal"}, "\"--signal\" ist doppelt, ohne Wert oder unbekannt"},
        {{good.string(), "--level", "x"}, "--level \"x\": erlaubt sind +, - und auto"},
        {{good.string(), "--speed", "2"}, "\"--speed\" ist doppelt"},
        {{good.string(), "/C", "/C"}, "\"/C\" ist doppelt"},
        {{good.string()}, "mehrere Signale (libsigrok.DCF, libsigrok.D1)"},
        {{good.string(), "--signal", "D7"}, "kein 1-Bit-Signal heißt \"D7\""},
        {{(dir_ / "none.vcd").string()}, "none.vcd\" lässt sich nicht lesen"},
        {{dir_.string(), "--signal", "DCF"}, "Zeile 1: die Aufnahme lässt sich nicht weiter lesen"},
        {{bad.string(), "--signal", "DCF"},
         "bad.vcd\", Zeile 13: der Zeitpunkt \"#3\" geht zurück"},
    };
    for (const auto& c : cases) {
        const auto ended = Run(c.args);
        std::string what;
        for (const auto& a : c.args) what += a + " ";
        EXPECT_EQ(ended.code, 2) << what;
        // Only a part is compared, since full messages can contain the path of the scratch folder.
        EXPECT_NE(ended.errors.find(c.says), std::string::npos) << what << "\n" << ended.errors;
    }
}

}  // namespace
}  // namespace driver::capture
