#pragma once
// Captures of a receiver's line in the Value Change Dump format that logic
// analysers (sigrok, PulseView) export:
//
//   $timescale 1 us $end
//   $scope module libsigrok $end
//   $var wire 1 ! D0 $end
//   $upscope $end
//   $enddefinitions $end
//   #0 1!
//   #100000 0!
//
// The header names the signals (a 1-bit wire each for a logic analyser's
// channels); after it come time stamps (#<count of timescale units>, never
// going back) and value changes: 0, 1, x or z and the signal's code, or b
// (vector) and r (real) values with the code after a blank, which are
// read and passed over. $comment, $date and $version blocks are free text;
// $dumpvars and the like only frame changes.
//
// The reader is strict: anything else is refused with the line it stands
// in, and nothing it reads (lengths, numbers, nesting) can make it use
// more than a bounded amount of memory per signal.

#include <chrono>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace driver::capture {

struct VcdSignal {
    std::string code;   // the identifier code in the changes
    std::string name;   // the reference, with its scopes before it: "libsigrok.D0"
    std::string label;  // the reference alone: "D0"
    long width = 1;
};

// A value of the chosen signal at `at` (from the capture's time 0).
struct VcdValue {
    std::chrono::nanoseconds at;
    bool high;
};

class VcdReader {
  public:
    explicit VcdReader(std::istream& in) : in_(in) {}

    // Reads the header up to $enddefinitions. False and the reason in
    // error() when it is refused.
    bool ReadHeader();
    const std::vector<VcdSignal>& signals() const { return signals_; }

    // Chooses the 1-bit signal whose values Next gives: by its name with or
    // without scopes, or, with an empty name, the only 1-bit signal.
    bool Choose(std::string_view name);

    // The chosen signal's next value (every 0 or 1 written for it; x and z
    // are none); nothing at the end of the capture, or when it is refused
    // (error() then says why).
    std::optional<VcdValue> Next();

    // The latest time stamp read.
    std::chrono::nanoseconds time() const { return time_; }
    const std::string& error() const { return error_; }

  private:
    int Peek();
    int Advance();
    int Unreadable();
    bool Token(std::string& token);
    bool Fail(const std::string& why);
    std::optional<VcdValue> Refused(const std::string& why);
    bool SkipBlock(std::string_view keyword);
    bool ReadTimescale();
    bool ReadVar();
    bool ReadTime(std::string_view token);

    std::istream& in_;
    long line_ = 1;
    long token_line_ = 1;
    std::vector<VcdSignal> signals_;
    std::unordered_map<std::string, std::size_t> by_code_;
    std::vector<std::string> scopes_;
    bool timescale_seen_ = false;
    // One unit of the time stamps: `multiply` ns, or 1/`divide` ns.
    std::int64_t multiply_ = 1;
    std::int64_t divide_ = 1;
    std::optional<std::string> chosen_;  // its code
    int dump_blocks_ = 0;                // $dumpvars ... $end open
    bool ended_ = false;
    std::chrono::nanoseconds time_{0};
    std::string error_;
};

}  // namespace driver::capture
