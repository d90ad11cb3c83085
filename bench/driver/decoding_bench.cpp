// The driver's decoding chain (the one the driver and the replay of a
// capture run) against a receiver's disturbed line, in virtual time: for
// each level of disturbance many starts, each at a random moment between
// 2000 and 2099 and running for 15 minutes; per level the share of starts
// with a right time within 2, 6 and 15 minutes, the median time to the
// first right time, and the wrong samples, plain and with /C. Prints a
// Markdown table.
//
//   decoding_bench [starts per level, default 1000] [threads, default all cores] [--wrong]
//
// --wrong lists, after the table, the first wrong sample of every start
// that had one, for finding out why.

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/dcf77/decoding_chain.h"
#include "receiver_simulator/receiver_line.h"
#include "receiver_simulator/uart.h"

namespace {

using namespace std::chrono;
using driver::PulseClock;
using pc::LineTime;

constexpr minutes kRun{15};

struct Level {
    const char* name;
    pc::LineDisturbance disturbance;
    bool bytes = false;         // through the 50-baud port and its bytes, not a modem line
    int goal_minutes = 0;       // at least 95 % right within this (0: no such goal)
    bool first_minute = false;  // every start right at its first whole minute
    bool level_found = false;   // the mark level left to the driver (DCD), not set (DCD+)
};

pc::LineDisturbance With(void (*change)(pc::LineDisturbance&)) {
    pc::LineDisturbance d;
    change(d);
    return d;
}

const std::vector<Level>& Levels() {
    using D = pc::LineDisturbance;
    static const std::vector<Level> levels = {
        {"clean", {}, false, 0, true},
        {"10 % lost", With([](D& d) { d.lost = 0.1; }), false, 6},
        {"20 % lost", With([](D& d) { d.lost = 0.2; }), false, 15},
        {"1 spurious/s", With([](D& d) { d.spurious = 1; }), false, 6},
        {"3 spurious/s", With([](D& d) { d.spurious = 3; }), false, 15},
        {"3 spurious/s, level found", With([](D& d) { d.spurious = 3; }), false, 15, false, true},
        {"edges ±40 ms", With([](D& d) { d.edge_jitter = milliseconds(40); }), false, 6},
        {"lengths −30 %", With([](D& d) { d.length_scale = 0.7; }), false, 6},
        {"lengths +30 %", With([](D& d) { d.length_scale = 1.3; }), false, 6},
        {"silent 2 min", With([](D& d) {
             d.gap = minutes(2);
             d.gap_within = kRun - minutes(2);
         }),
         false, 0},
        {"combined", With([](D& d) {
             d.lost = 0.05;
             d.spurious = 0.5;
             d.edge_jitter = milliseconds(25);
             d.length_scale = 0.85;
         }),
         false, 0},
        {"bytes: clean", {}, true, 0, true},
        {"bytes: 0 = 80 ms", With([](D& d) { d.length_scale = 0.8; }), true, 6},
        {"bytes: 0 = 140 ms", With([](D& d) { d.length_scale = 1.4; }), true, 6},
        {"bytes: 1 spurious/s", With([](D& d) { d.spurious = 1; }), true, 6},
    };
    return levels;
}

struct Outcome {
    std::optional<microseconds> first_right;  // from the start to the first right sample
    int wrong = 0;
    std::string first_wrong;  // what the first wrong sample said, and when
};

struct Result {
    Outcome plain;
    Outcome checked;  // /C
};

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

// The same starts at every level: a random moment of 2000 to 2099.
LineTime Start(int index) {
    const LineTime first = sys_days(2000y / January / 1);
    const LineTime last = sys_days(2100y / January / 1) - kRun;
    const auto span = static_cast<std::uint64_t>((last - first).count());
    return first + microseconds(static_cast<std::int64_t>(Mix(index) % span));
}

PulseClock::time_point Virtual(LineTime t) {
    // The virtual clock is UTC itself, so a sample's truth is its own stamp.
    return PulseClock::time_point(t.time_since_epoch());
}

// German time's zone at `utc`: CEST from 01:00 UTC on the last Sunday of
// March to 01:00 UTC on the last Sunday of October.
bool SummerTime(sys_seconds utc) {
    const year y = year_month_day(floor<days>(utc)).year();
    const auto change = [&](month m) {
        return sys_days(year_month_weekday_last(y, m, Sunday[last])) + hours(1);
    };
    return utc >= change(March) && utc < change(October);
}

// A sample is right when its second's start is within 100 ms of a true
// second's start and it names that second, its minute and its zone.
bool Right(const driver::dcf77::TimeMark& mark) {
    const sys_time<nanoseconds> at(mark.start.time_since_epoch());
    const sys_seconds truth = round<seconds>(at);
    if (abs(at - truth) > milliseconds(100) || mark.utc != truth) return false;
    const sys_seconds minute = floor<minutes>(truth);
    const bool summer = SummerTime(minute);
    return mark.minute.utc == minute && mark.minute.summer_time == summer &&
           mark.minute.local == local_seconds((minute + hours(summer ? 2 : 1)).time_since_epoch());
}

// A moment as 2031-07-15 12:34:56.789.
template <typename Duration>
std::string Stamp(sys_time<Duration> t) {
    const auto ms = floor<milliseconds>(t);
    const sys_days day = floor<days>(ms);
    const year_month_day date(day);
    const hh_mm_ss time(ms - day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d.%03d", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()),
                  int(time.subseconds().count()));
    return text;
}

std::string Describe(const driver::dcf77::TimeMark& mark, PulseClock::time_point now) {
    const sys_time<nanoseconds> at(mark.start.time_since_epoch());
    const sys_seconds truth = round<seconds>(at);
    char text[240];
    std::snprintf(text, sizeof text,
                  "handed on at %s: the second starting %+.1f ms from %s said to be %s (minute "
                  "%s local, %s)%s",
                  Stamp(sys_time<nanoseconds>(now.time_since_epoch())).c_str(),
                  duration<double, std::milli>(at - truth).count(), Stamp(truth).c_str(),
                  Stamp(mark.utc).c_str(),
                  Stamp(sys_seconds(mark.minute.local.time_since_epoch())).c_str(),
                  mark.minute.summer_time ? "CEST" : "CET", mark.telegram ? ", second 0" : "");
    return text;
}

// One chain through the events of one start.
class Run {
  public:
    Run(const Level& level, bool check, LineTime start)
        : chain_(level.bytes
                     ? driver::ReceiverSignal{0, driver::ReceiverSignal::Level::Either, true}
                     : driver::ReceiverSignal{driver::line::kDcd,
                                              level.level_found
                                                  ? driver::ReceiverSignal::Level::Either
                                                  : driver::ReceiverSignal::Level::Active,
                                              false},
                 check),
          start_(Virtual(start)),
          last_(start_) {
        if (!level.bytes) chain_.Lines(start_, 0, marks_);  // the opening state: idle
    }

    void Line(LineTime at, bool mark) {
        Settle(Virtual(at));
        chain_.Lines(Virtual(at), mark ? driver::line::kDcd : 0, marks_);
        Score(Virtual(at));
    }
    void Byte(LineTime at, std::uint8_t byte) {
        Settle(Virtual(at));
        chain_.Byte(Virtual(at), byte, marks_);
        Score(Virtual(at));
    }
    Outcome End(LineTime end) {
        Settle(Virtual(end));
        chain_.Advance(Virtual(end), marks_);
        Score(Virtual(end));
        return outcome_;
    }

  private:
    // Lets time pass as the driver does, waking when the decoder has a
    // second to close (and at least once a second).
    void Settle(PulseClock::time_point until) {
        for (;;) {
            auto next = std::min(chain_.decoder().NextStep(), last_ + seconds(1));
            if (next <= last_) next = last_ + seconds(1);
            if (next >= until) return;
            chain_.Advance(next, marks_);
            Score(next);
        }
    }
    void Score(PulseClock::time_point now) {
        last_ = now;
        for (const auto& mark : marks_) {
            if (!Right(mark)) {
                if (++outcome_.wrong == 1) outcome_.first_wrong = Describe(mark, now);
            } else if (!outcome_.first_right)
                outcome_.first_right = duration_cast<microseconds>(now - start_);
        }
        marks_.clear();
    }

    driver::DecodingChain chain_;
    PulseClock::time_point start_;
    PulseClock::time_point last_;
    std::vector<driver::dcf77::TimeMark> marks_;
    Outcome outcome_;
};

// The line's seed of a start at a level.
std::uint32_t Seed(std::size_t level_index, int index) {
    return static_cast<std::uint32_t>(Mix(level_index << 32 | static_cast<unsigned>(index)));
}

Result RunStart(const Level& level, std::size_t level_index, int index,
                std::vector<pc::LineEdge>& edges) {
    const LineTime start = Start(index);
    const LineTime end = start + kRun;
    const auto seed = Seed(level_index, index);
    pc::ReceiverLine line(pc::Signal::Dcf77, level.disturbance, start, seed);
    edges.clear();
    line.EdgesUntil(end, edges);
    std::vector<pc::ReceivedByte> bytes;
    if (level.bytes) bytes = pc::ReceiveBytes(edges);

    Result result;
    for (const bool check : {false, true}) {
        Run run(level, check, start);
        if (level.bytes) {
            for (const auto& b : bytes)
                if (b.at < end) run.Byte(b.at, b.byte);
        } else {
            for (const auto& edge : edges) run.Line(edge.at, edge.mark);
        }
        (check ? result.checked : result.plain) = run.End(end);
    }
    return result;
}

struct Summary {
    double within[3] = {};    // percent right within 2, 6 and 15 minutes
    double within_first = 0;  // percent right within 125 s
    std::optional<microseconds> median;
    long wrong = 0;
    double checked_within[2] = {};  // /C: within 6 and 15 minutes
    long checked_wrong = 0;
};

Summary Summarize(const std::vector<Result>& results) {
    Summary s;
    const auto share = [&](auto&& pick, microseconds bound) {
        long n = 0;
        for (const auto& r : results)
            if (const auto& t = pick(r).first_right; t && *t <= bound) ++n;
        return 100.0 * static_cast<double>(n) / static_cast<double>(results.size());
    };
    const auto plain = [](const Result& r) -> const Outcome& { return r.plain; };
    const auto checked = [](const Result& r) -> const Outcome& { return r.checked; };
    const microseconds bounds[] = {minutes(2), minutes(6), minutes(15)};
    for (int i = 0; i < 3; ++i) s.within[i] = share(plain, bounds[i]);
    s.within_first = share(plain, seconds(125));
    s.checked_within[0] = share(checked, minutes(6));
    s.checked_within[1] = share(checked, minutes(15));
    // Starts without a right time count as never.
    std::vector<microseconds> times;
    for (const auto& r : results) {
        times.push_back(r.plain.first_right.value_or(microseconds::max()));
        s.wrong += r.plain.wrong;
        s.checked_wrong += r.checked.wrong;
    }
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                     times.end());
    if (times[times.size() / 2] != microseconds::max()) s.median = times[times.size() / 2];
    return s;
}

std::string Goal(const Level& level) {
    std::string goal;
    if (level.first_minute) goal = "all at the first whole minute (≤ 125 s), ";
    if (level.goal_minutes > 0)
        goal = "≥ 95 % within " + std::to_string(level.goal_minutes) + " min, ";
    return goal + "0 wrong";
}

bool Met(const Level& level, const Summary& s) {
    if (s.wrong > 0 || s.checked_wrong > 0) return false;
    if (level.first_minute && s.within_first < 100) return false;
    if (level.goal_minutes > 0 && s.within[level.goal_minutes == 6 ? 1 : 2] < 95) return false;
    return true;
}

std::string Minutes(std::optional<microseconds> t) {
    if (!t) return "never";
    const auto s = duration_cast<seconds>(*t).count();
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60),
                  static_cast<long long>(s % 60));
    return text;
}

std::optional<int> Number(const char* text, int low, int high) {
    const std::string_view view(text);
    int value = 0;
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (view.empty() || ec != std::errc() || end != view.data() + view.size() || value < low ||
        value > high)
        return std::nullopt;
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    const auto starts = argc > 1 ? Number(argv[1], 10, 1'000'000) : 1000;
    const auto threads = argc > 2
                             ? Number(argv[2], 1, 1024)
                             : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const bool list_wrong = argc > 3 && std::string_view(argv[3]) == "--wrong";
    if (argc > 4 || (argc > 3 && !list_wrong) || !starts || !threads) {
        std::fprintf(stderr,
                     "usage: decoding_bench [starts per level, 10 or more] [threads, 1 or more] "
                     "[--wrong]\n");
        return 2;
    }
    const auto& levels = Levels();
    std::vector<std::vector<Result>> results(levels.size(), std::vector<Result>(*starts));
    const auto begun = steady_clock::now();
    std::atomic<long> next{0};
    const long jobs = static_cast<long>(levels.size()) * *starts;
    std::vector<std::thread> workers;
    for (int t = 0; t < *threads; ++t)
        workers.emplace_back([&] {
            std::vector<pc::LineEdge> edges;
            for (long job; (job = next.fetch_add(1)) < jobs;) {
                const auto level = static_cast<std::size_t>(job / *starts);
                const int index = static_cast<int>(job % *starts);
                results[level][static_cast<std::size_t>(index)] =
                    RunStart(levels[level], level, index, edges);
            }
        });
    for (auto& worker : workers) worker.join();
    const double took = duration<double>(steady_clock::now() - begun).count();

    std::printf(
        "%d starts a level, each at a random moment of 2000 to 2099, 15 minutes of virtual time "
        "each; marks on DCD unless in bytes of a 50-baud line.\n\n",
        *starts);
    std::printf(
        "| level | right within 2 min | 6 min | 15 min | median to the first | wrong samples | "
        "/C within 6 min | /C 15 min | /C wrong | goal | met |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---|---|\n");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Summary s = Summarize(results[i]);
        std::printf(
            "| %s | %.1f %% | %.1f %% | %.1f %% | %s | %ld | %.1f %% | %.1f %% | %ld | %s | %s |\n",
            levels[i].name, s.within[0], s.within[1], s.within[2], Minutes(s.median).c_str(),
            s.wrong, s.checked_within[0], s.checked_within[1], s.checked_wrong,
            Goal(levels[i]).c_str(), Met(levels[i], s) ? "yes" : "no");
    }
    std::printf("\n");
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i].first_minute)
            std::printf("%s: %.1f %% right within 125 s.\n", levels[i].name,
                        Summarize(results[i]).within_first);
    if (list_wrong) {
        std::printf("\nThe first wrong sample of each start that had one:\n\n");
        for (std::size_t i = 0; i < levels.size(); ++i)
            for (int n = 0; n < *starts; ++n) {
                const Result& r = results[i][static_cast<std::size_t>(n)];
                for (const Outcome* o : {&r.plain, &r.checked})
                    if (o->wrong > 0)
                        std::printf("- %s%s, start %d (%s, seed %u): %d wrong; the first %s\n",
                                    levels[i].name, o == &r.checked ? " /C" : "", n,
                                    Stamp(Start(n)).c_str(), Seed(i, n), o->wrong,
                                    o->first_wrong.c_str());
            }
    }
    std::fprintf(stderr, "%.1f s on %d threads\n", took, *threads);
}
