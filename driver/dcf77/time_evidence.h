#pragma once
// The evidence of several minutes for the time they tell. Each minute's
// soft bits (-1 a sure 0, +1 a sure 1, 0 nothing known) are scored against
// every time the telegram could tell: every time of day given that it
// advances one minute a minute, every date from 2000 to 2099, both zones.
// The scores are log-likelihoods; a field is sure when its best value
// outweighs all others together by a wide margin.
//
// A bit's weight is capped, so that one whole minute, however clean, never
// makes a field sure: its nearest rival differs in two bits (each field has
// its parity), and two flipped bits must not be enough to fake a time.

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace driver::dcf77 {

using SoftBits = std::array<float, 59>;

class TimeEvidence {
  public:
    TimeEvidence();

    // Minute `index` (0 for the first one scored; one more for each later
    // minute) with its soft bits.
    void Add(int index, const SoftBits& bits);
    void Clear();

    // The best time of day (minutes after local midnight) that minute 0
    // told, and how sure it is (the log-odds against all others).
    int time_of_day() const { return best_time_; }
    double time_of_day_sureness() const { return time_sureness_; }
    // The best date (days after 2000-01-01) that minute 0 told, and how
    // sure it is.
    int date() const { return best_date_; }
    double date_sureness() const { return date_sureness_; }
    bool summer_time() const { return zone_ > 0; }
    double zone_sureness() const;

    // How well the best time explains the minutes kept: the share of their
    // clear bits (time of day, date, zone, and bit 20, always 1) that agree
    // with what it would have sent, and how many clear bits there were. A
    // signal that tells no time at all can make some time lead by chance;
    // it cannot make one agree with nearly every bit.
    struct Fit {
        double agreeing = 0;
        int clear_bits = 0;
    };
    Fit fit() const;
    // The same for minute `index` alone (nothing when it is no longer kept).
    Fit fit_of(int index) const;
    // Minutes scored since the last Clear.
    int minutes() const { return count_; }

  private:
    struct Minute {
        int index;
        SoftBits bits;
    };
    void ScoreDate(const Minute& minute);
    void Count(const Minute& minute, int& agree, int& clear) const;
    void Decide();

    // The last minutes, to score the dates again when the best time of day
    // puts a midnight elsewhere.
    std::deque<Minute> recent_;
    int first_ = 0;  // the first and the last minute scored
    int last_ = 0;
    int count_ = 0;
    std::vector<double> time_scores_;
    std::vector<double> date_scores_;
    double zone_ = 0;  // CEST against CET
    int best_time_ = 0;
    double time_sureness_ = 0;
    int best_date_ = 0;
    double date_sureness_ = 0;
    int dated_with_ = 0;  // the time of day the dates were scored with
};

// The 15 bits (21 to 35) that tell `minute_of_day`, and the 23 bits (36 to
// 58) that tell the date `day` days after 2000-01-01: the telegram's own
// coding (BCD, least significant bit first, even parities).
std::uint32_t TimeOfDayCode(int minute_of_day);
std::uint32_t DateCode(int day);

}  // namespace driver::dcf77
