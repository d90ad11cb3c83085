/*
 * Turns the soft bits of successive minutes into running scores for every time of day and date
 * that minute 0 could have told, plus one signed number for the zone. Add ages the old scores,
 * adds the new minute's evidence through small lookup tables, picks the best time and then scores
 * the dates, whose midnights depend on a time of day. Decide ends each Add: it scores the dates
 * anew when the midnights have moved, then picks the best date. fit and fit_of compare that
 * outcome with the minutes still kept.
 */
#include "driver/dcf77/time_evidence.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <tuple>

namespace driver::dcf77 {
namespace {

using namespace std::chrono;

constexpr int kMinutesOfDay = 1440;
constexpr int kDays = 36525;  // 2000-01-01 to 2099-12-31
// A sure bit's log-likelihood ratio: as if any bit could be flipped with a
// chance of one in twelve. Two clean minutes make a field sure, one does not.
constexpr double kBitWeight = 2.5;
// Each minute the older evidence counts a little less, so a long run does
// not grow too stiff to notice that it went wrong.
constexpr double kKeep = 0.98;
constexpr std::size_t kRecent = 16;
constexpr int kFirstTimeBit = 21;
constexpr int kFirstDateBit = 36;

// Tens go above the low four bits, so 27 gives 0x27; the value must stay below 100 for the tens to
// be one digit.
unsigned Bcd(unsigned value) {
    return (value / 10) << 4 | (value % 10);
}

bool OddOnes(std::uint32_t bits) {
    return (std::popcount(bits) & 1) != 0;
}

// Score tables for a byte of the code: entry x is the sum of the soft bits
// from `first` on, each counted for or against as bit i of x is 1 or 0.
template <std::size_t N>
std::array<double, (1u << N)> Table(const SoftBits& bits, int first, int count) {
    // One lookup per byte spares a loop over the bits for every candidate code. A soft bit of 0
    // adds nothing either way; eight sure bits that match x give 8 * 2.5 = 20.
    std::array<double, (1u << N)> table{};
    for (std::uint32_t x = 0; x < (1u << N); ++x) {
        double sum = 0;
        for (int i = 0; i < count; ++i)
            sum += (x >> i & 1 ? 1.0 : -1.0) * bits[static_cast<std::size_t>(first + i)];
        table[x] = kBitWeight * sum;
    }
    return table;
}

const std::vector<std::uint32_t>& TimeCodes() {
    static const std::vector<std::uint32_t> codes = [] {
        std::vector<std::uint32_t> all(kMinutesOfDay);
        for (int v = 0; v < kMinutesOfDay; ++v) all[static_cast<std::size_t>(v)] = TimeOfDayCode(v);
        return all;
    }();
    return codes;
}

const std::vector<std::uint32_t>& DateCodes() {
    static const std::vector<std::uint32_t> codes = [] {
        std::vector<std::uint32_t> all(kDays);
        for (int d = 0; d < kDays; ++d) all[static_cast<std::size_t>(d)] = DateCode(d);
        return all;
    }();
    return codes;
}

// The best entry and its log-odds against all others together.
std::pair<int, double> Sureness(const std::vector<double>& scores) {
    const auto best =
        static_cast<int>(std::max_element(scores.begin(), scores.end()) - scores.begin());
    const double top = scores[static_cast<std::size_t>(best)];
    double others = 0;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const double below = scores[i] - top;
        if (static_cast<int>(i) != best && below > -40) others += std::exp(below);
    }
    // Rivals 40 or more below the top are left out as negligible, and with none left the result is
    // 40. A tie of two gives -log(1) = 0; more equal rivals make it negative.
    return {best, others > 0 ? -std::log(others) : 40.0};
}

void Keep(std::vector<double>& scores) {
    for (auto& score : scores) score *= kKeep;
}

// Minute 0 at 1430 (23:50) and index 15 give 1445 / 1440 = 1, so that minute tells the next date.
int MidnightsBefore(int time_of_day, int index) {
    return (time_of_day + index) / kMinutesOfDay;
}

}  // namespace

// Minute and hour have a parity bit each, at bits 7 and 14. 14:27 is 867: 0x27 and 0x14 both have
// an even number of ones, so the code is 0x1427.
std::uint32_t TimeOfDayCode(int minute_of_day) {
    const std::uint32_t minute = Bcd(static_cast<unsigned>(minute_of_day % 60));
    const std::uint32_t hour = Bcd(static_cast<unsigned>(minute_of_day / 60));
    const std::uint32_t low = minute | (OddOnes(minute) ? 1u << 7 : 0);
    const std::uint32_t high = hour | (OddOnes(hour) ? 1u << 6 : 0);
    return low | high << 8;
}

// Day of month starts at bit 0, ISO weekday (Sunday is 7) at 6, month at 9, year at 14, and one
// parity over them all is bit 22. Day 0, Saturday 2000-01-01, gives 1 | 6 << 6 | 1 << 9 = 897,
// whose four ones need no parity.
std::uint32_t DateCode(int day) {
    const sys_days date = sys_days(2000y / January / 1) + days(day);
    const year_month_day ymd(date);
    const std::uint32_t bits = Bcd(static_cast<unsigned>(ymd.day())) |
                               weekday(date).iso_encoding() << 6 |
                               Bcd(static_cast<unsigned>(ymd.month())) << 9 |
                               Bcd(static_cast<unsigned>(static_cast<int>(ymd.year()) % 100)) << 14;
    return bits | (OddOnes(bits) ? 1u << 22 : 0);
}

TimeEvidence::TimeEvidence() : time_scores_(kMinutesOfDay), date_scores_(kDays) {}

// first_ and last_ can keep their old values, since the next Add finds count_ at 0 and sets both.
void TimeEvidence::Clear() {
    recent_.clear();
    std::fill(time_scores_.begin(), time_scores_.end(), 0);
    std::fill(date_scores_.begin(), date_scores_.end(), 0);
    zone_ = 0;
    count_ = 0;
    best_time_ = 0;
    time_sureness_ = 0;
    best_date_ = 0;
    date_sureness_ = 0;
    dated_with_ = 0;
}

double TimeEvidence::zone_sureness() const {
    return std::abs(zone_);
}

void TimeEvidence::Add(int index, const SoftBits& bits) {
    if (count_ == 0) first_ = index;
    last_ = index;
    ++count_;
    // Ageing comes before the new evidence, so the newest minute counts in full; about 34 minutes
    // later its weight has halved.
    Keep(time_scores_);
    Keep(date_scores_);
    zone_ *= kKeep;

    const auto low = Table<8>(bits, kFirstTimeBit, 8);
    const auto high = Table<7>(bits, kFirstTimeBit + 8, 7);
    const auto& codes = TimeCodes();
    for (int c = 0; c < kMinutesOfDay; ++c) {
        // Entry c stands for what minute 0 told, so this minute is compared with c + index: c =
        // 1439 and index 2 give 00:01.
        const std::uint32_t code = codes[static_cast<std::size_t>((c + index) % kMinutesOfDay)];
        time_scores_[static_cast<std::size_t>(c)] += low[code & 0xFF] + high[code >> 8];
    }
    // CEST: bit 17 set and 18 clear; CET the other way round.
    zone_ += 2 * kBitWeight * (bits[17] - bits[18]);

    const Minute minute{index, bits};
    // Must be stored before Decide, which may rebuild the date scores from recent_ alone and would
    // otherwise lose this minute.
    recent_.push_back(minute);
    if (recent_.size() > kRecent) recent_.pop_front();
    std::tie(best_time_, time_sureness_) = Sureness(time_scores_);
    if (count_ == 1) dated_with_ = best_time_;
    ScoreDate(minute);
    Decide();
}

void TimeEvidence::Count(const Minute& minute, int& agree, int& clear) const {
    constexpr float kClear = 0.5f;
    const auto check = [&](float bit, bool sent) {
        if (std::abs(bit) < kClear) return;
        ++clear;
        agree += (bit > 0) == sent;
    };
    const std::uint32_t time = TimeOfDayCode((best_time_ + minute.index) % kMinutesOfDay);
    for (int k = 0; k < 15; ++k)
        check(minute.bits[static_cast<std::size_t>(kFirstTimeBit + k)], (time >> k & 1) != 0);
    // Uses dated_with_, not best_time_, because best_date_ was found with its midnights. Beyond
    // the last day of the table the date bits are not counted.
    const int day = best_date_ + MidnightsBefore(dated_with_, minute.index);
    if (day < kDays) {
        const std::uint32_t date = DateCode(day);
        for (int k = 0; k < 23; ++k)
            check(minute.bits[static_cast<std::size_t>(kFirstDateBit + k)], (date >> k & 1) != 0);
    }
    check(minute.bits[17], summer_time());
    check(minute.bits[18], !summer_time());
    check(minute.bits[20], true);
}

TimeEvidence::Fit TimeEvidence::fit() const {
    int agree = 0, clear = 0;
    for (const auto& minute : recent_) Count(minute, agree, clear);
    return {clear > 0 ? static_cast<double>(agree) / clear : 0, clear};
}

TimeEvidence::Fit TimeEvidence::fit_of(int index) const {
    int agree = 0, clear = 0;
    for (const auto& minute : recent_)
        if (minute.index == index) Count(minute, agree, clear);
    return {clear > 0 ? static_cast<double>(agree) / clear : 0, clear};
}

void TimeEvidence::ScoreDate(const Minute& minute) {
    const int carry = MidnightsBefore(dated_with_, minute.index);
    const auto a = Table<8>(minute.bits, kFirstDateBit, 8);
    const auto b = Table<8>(minute.bits, kFirstDateBit + 8, 8);
    const auto c = Table<7>(minute.bits, kFirstDateBit + 16, 7);
    const auto& codes = DateCodes();
    for (int d = 0; d < kDays; ++d) {
        const int told = d + carry;
        if (told >= kDays) {
            // A candidate that would run past 2099 has no code, so it gets the worst that 23 sure
            // bits could give, -57.5.
            date_scores_[static_cast<std::size_t>(d)] -= kBitWeight * 23;
            continue;
        }
        const std::uint32_t code = codes[static_cast<std::size_t>(told)];
        date_scores_[static_cast<std::size_t>(d)] +=
            a[code & 0xFF] + b[code >> 8 & 0xFF] + c[code >> 16];
    }
}

void TimeEvidence::Decide() {
    // Dates scored with another midnight than the best time of day has now
    // are scored again, from the minutes still kept.
    const auto crosses = [&](int time_of_day) {
        return MidnightsBefore(time_of_day, first_) != MidnightsBefore(time_of_day, last_);
    };
    // The old date scores still hold if both times put first_ on the same day and neither passes
    // midnight by last_. With dated_with_ 1438, best_time_ 1439 and minutes 0 and 1, only
    // best_time_ reaches 1440, so the dates are scored again.
    const bool moved =
        MidnightsBefore(dated_with_, first_) != MidnightsBefore(best_time_, first_) ||
        (dated_with_ != best_time_ && (crosses(dated_with_) || crosses(best_time_)));
    if (moved) {
        dated_with_ = best_time_;
        std::fill(date_scores_.begin(), date_scores_.end(), 0);
        // The sums now cover just the kept minutes, at full weight, so the span checked for
        // midnights must start at the oldest of them.
        first_ = recent_.front().index;
        for (const auto& minute : recent_) ScoreDate(minute);
    }
    std::tie(best_date_, date_sureness_) = Sureness(date_scores_);
}

}  // namespace driver::dcf77
