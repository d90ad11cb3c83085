/*
 * Turns the level changes of one captured signal into time marks and prints a report of them.
 * ReplayCapture pulls values from a VcdReader, feeds each with its capture time into a
 * DecodingChain, and hands the resulting marks to a ReplayReport. The header must be read and a
 * signal chosen before the first value is asked for. Time comes from the capture's timestamps
 * alone, so no step waits. The report counts seconds, minutes and jumps as marks arrive, and its
 * summary is written only when the capture was read to its end.
 */
#include "driver/capture/replay.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "driver/capture/vcd_reader.h"
#include "driver/dcf77/decoding_chain.h"

namespace driver::capture {
namespace {

using namespace std::chrono;

struct Fields {
    int year;
    unsigned month, day;
    long hour, minute, second;
};

// floor, not a plain cast, keeps the time of day from going negative for moments before 1970.
Fields FieldsOf(sys_seconds at) {
    const auto day = floor<days>(at);
    const year_month_day date(day);
    const hh_mm_ss time(at - day);
    return {int(date.year()),           unsigned(date.month()),       unsigned(date.day()),
            long(time.hours().count()), long(time.minutes().count()), long(time.seconds().count())};
}

std::string Utc(sys_seconds at) {
    const Fields f = FieldsOf(at);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld UTC", f.year, f.month, f.day,
                  f.hour, f.minute, f.second);
    return text;
}

// German legal time, as the telegram of the minute tells it.
std::string German(const dcf77::TimeMark& mark) {
    // The offset is added before the split into fields, so the date rolls over too: 22:30 UTC on
    // 30 June in summer time gives 00:30 on 01.07.
    const Fields f = FieldsOf(mark.utc + hours(mark.minute.summer_time ? 2 : 1));
    char text[48];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d %02ld:%02ld:%02ld %s", f.day, f.month, f.year,
                  f.hour, f.minute, f.second, mark.minute.summer_time ? "MESZ" : "MEZ");
    return text;
}

// How far the time of `mark` is from the one counted on from `base`.
long long JumpFrom(const dcf77::TimeMark& base, const dcf77::TimeMark& mark) {
    // Starts of seconds are not exactly a second apart, so the distance is rounded. With starts at
    // 2.02 s and 62.01 s, 59.99 s counts as 60; a time 120 s later than the base is then a jump of
    // +60.
    const auto elapsed = round<seconds>(mark.start - base.start);
    return (mark.utc - (base.utc + elapsed)).count();
}

}  // namespace

std::string CaptureTime(PulseClock::duration since_start) {
    const auto ms = round<milliseconds>(since_start).count();
    char text[40];
    // The sign is written separately because whole seconds would lose it: -500 ms divides to 0 and
    // must still read "-0,500 s".
    std::snprintf(text, sizeof text, "%s%lld,%03lld s", ms < 0 ? "-" : "", std::llabs(ms) / 1000,
                  std::llabs(ms) % 1000);
    return text;
}

void ReplayReport::OnMark(const dcf77::TimeMark& mark) {
    std::string note;
    if (seconds_ == 0) {
        first_ = base_ = mark;
        note = "  erste Zeit";
    } else if (const auto jump = JumpFrom(base_, mark); jump != 0) {
        ++jumps_;
        // Later marks are measured from the new time, so one wrong step is reported once and not
        // again at every following second.
        base_ = mark;
        note = "  Sprung um " + std::string(jump > 0 ? "+" : "") + std::to_string(jump) + " s";
    }
    ++seconds_;
    if (mark.telegram) ++minutes_;
    // Ordinary seconds are counted above but give no line of their own.
    if (note.empty() && !mark.telegram) return;
    out_ << CaptureTime(mark.start.time_since_epoch()) << "  " << Utc(mark.utc) << "  "
         << German(mark) << note << "\n";
}

void ReplayReport::Finish(PulseClock::duration end, long changes) {
    out_ << "Ende der Aufnahme bei " << CaptureTime(end) << " (" << changes
         << (changes == 1 ? " Wert" : " Werte") << " des Signals): ";
    if (seconds_ == 0) {
        out_ << "keine Zeit\n";
        return;
    }
    out_ << "erste Zeit bei " << CaptureTime(first_.start.time_since_epoch()) << ", " << minutes_
         << (minutes_ == 1 ? " Minute, " : " Minuten, ") << seconds_
         << (seconds_ == 1 ? " Sekunde" : " Sekunden") << " mit Zeit, "
         << (jumps_ == 0 ? std::string("kein Sprung")
                         : std::to_string(jumps_) + (jumps_ == 1 ? " Sprung" : " Sprünge"))
         << "\n";
}

int ReplayCapture(std::istream& in, const ReplayOptions& options, std::ostream& out,
                  std::string& error) {
    VcdReader reader(in);
    if (!reader.ReadHeader() || !reader.Choose(options.signal)) {
        error = reader.error();
        return kReplayRefused;
    }
    // The chosen signal as one modem line: 1 is the line on.
    DecodingChain chain(ReceiverSignal{line::kDcd, options.level, false}, options.check_successive);
    ReplayReport report(out);
    std::vector<dcf77::TimeMark> marks;
    long changes = 0;
    const auto report_marks = [&] {
        for (const auto& mark : marks) report.OnMark(mark);
        marks.clear();
    };
    while (const auto value = reader.Next()) {
        // Counts the values delivered, including one that repeats the level before it.
        ++changes;
        chain.Lines(PulseClock::time_point(value->at), value->high ? line::kDcd : 0u, marks);
        report_marks();
    }
    if (!reader.error().empty()) {
        // What was decoded up to the bad line stands; the reason follows.
        report_marks();
        error = reader.error();
        return kReplayRefused;
    }
    // The last timestamp may lie after the signal's last value; the chain is brought up to it so
    // that marks due by then still reach the report.
    chain.Advance(PulseClock::time_point(reader.time()), marks);
    report_marks();
    report.Finish(reader.time(), changes);
    return report.time_found() ? kReplayTime : kReplayNoTime;
}

}  // namespace driver::capture
