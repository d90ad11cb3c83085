#pragma once
// Reading one second of the receiver's line: whether a mark began, and its
// bit as a soft value. What it reads by is learnt from the line itself: the
// two lengths a receiver gives its marks (receivers make them longer or
// shorter than 100 and 200 ms; bytes of 50 baud come in steps of 20 ms), and
// how much of the line noise covers, from the rest of each second. A bit
// then counts as much as it can be trusted.

#include <array>
#include <bitset>
#include <chrono>
#include <cstddef>

namespace driver::dcf77 {

// A second's line from 50 ms before its start to 950 ms after, in 5 ms
// steps: set where the receiver showed the lowered carrier.
inline constexpr std::chrono::milliseconds kLineStep{5};
inline constexpr std::chrono::milliseconds kLineBefore{50};
inline constexpr int kLineBins = 200;
using SecondLine = std::bitset<kLineBins>;

class MarkReader {
  public:
    // One more second seen.
    void Learn(const SecondLine& line);

    // How surely a mark began in this second: 0 none, 1 sure.
    double Presence(const SecondLine& line) const;
    // The bit: -1 a sure 0, +1 a sure 1, 0 no mark or no telling.
    float Soft(const SecondLine& line) const;
    // The share of the line that noise covers outside the marks.
    double noise() const { return quiet_total_ > 0 ? quiet_cover_ / quiet_total_ : 0; }

  private:
    static constexpr int kBuckets = 5;
    // The buckets of coverage, the full one parted by where the line falls:
    // near where long marks end, or elsewhere (noise that covers the window,
    // or a mark that noise lengthened).
    static constexpr int kClasses = kBuckets + 1;

    void LearnEnd(const SecondLine& line);
    void LearnNoise(const SecondLine& line);
    static double Coverage(const SecondLine& line, double from_ms, double to_ms);
    static std::size_t Bucket(double coverage);
    std::size_t Class(const SecondLine& line, double from, double to) const;
    double EndBand() const { return 2.5 * one_spread_ + 5; }

    // Where marks end, in 5 ms bins, and the two lengths found in them.
    std::array<double, 80> ends_{};
    double end_total_ = 0;
    int ends_since_fit_ = 0;
    double zero_end_ = 100;  // ms after the second's start
    double one_end_ = 200;
    double zero_spread_ = 15;  // how far the ends stray
    double one_spread_ = 15;
    // The quiet rest of the seconds: windows as wide as the one that tells
    // 0 from 1, by class, and how much of them noise covers.
    std::array<double, kClasses> quiet_{};
    double quiet_total_ = 0;
    double quiet_cover_ = 0;
    std::array<double, kClasses> bit_weight_{};  // log-likelihood ratio of 1 against 0, capped
};

}  // namespace driver::dcf77
