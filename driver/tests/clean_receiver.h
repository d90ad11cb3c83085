#pragma once
// A clean DCF77 receiver, as tests need it: the marks of a few minutes of
// telegrams written out bit by bit, as modem-line states or as the bytes a
// 50-baud line receives for them.

#include <string>
#include <vector>

#include "driver/tests/scripted_line.h"

namespace driver::testing {

using std::chrono::milliseconds;

inline PulseClock::time_point At(int ms) {
    return PulseClock::time_point(milliseconds(ms));
}

// The telegrams sent in the minutes 00:20, 00:21 and 00:22 of Sunday,
// 3 January 2027, CET: they tell 00:21, 00:22 and 00:23. Bits 0 to 58;
// second 59 has no mark.
inline const std::vector<std::string>& ThreeTelegrams() {
    //  0 and 1-15          16-20   minute+P  hour+P     day    wd   month  year      P
    static const std::vector<std::string> minutes = {
        "0000000000000000"
        "00101"
        "1000010"
        "0"
        "000000"
        "0"
        "110000"
        "111"
        "10000"
        "11100100"
        "0",
        "0000000000000000"
        "00101"
        "0100010"
        "0"
        "000000"
        "0"
        "110000"
        "111"
        "10000"
        "11100100"
        "0",
        "0000000000000000"
        "00101"
        "1100010"
        "1"
        "000000"
        "0"
        "110000"
        "111"
        "10000"
        "11100100"
        "0",
    };
    return minutes;
}

// A mark: where it begins (ms from the first telegram's second 0) and how long.
struct Mark {
    int start;
    int width;
};

inline std::vector<Mark> MarksOf(const std::vector<std::string>& telegrams, int first_ms = 0) {
    std::vector<Mark> marks;
    for (std::size_t m = 0; m < telegrams.size(); ++m)
        for (std::size_t s = 0; s < telegrams[m].size(); ++s)
            marks.push_back({first_ms + static_cast<int>(m * 60'000 + s * 1000),
                             telegrams[m][s] == '1' ? 200 : 100});
    return marks;
}

// The marks on one modem line (`line` of the word; the others stay as
// `others`), held at `mark_active` during each mark.
inline std::vector<LineEvent> OnModemLine(const std::vector<Mark>& marks, unsigned line,
                                          bool mark_active, unsigned others = 0) {
    std::vector<LineEvent> events;
    const unsigned idle = others | (mark_active ? 0 : line);
    const unsigned mark = others | (mark_active ? line : 0);
    for (const Mark& m : marks) {
        events.push_back({At(m.start), LineEvent::Kind::Lines, mark});
        events.push_back({At(m.start + m.width), LineEvent::Kind::Lines, idle});
    }
    return events;
}

// The byte a 50-baud 8N1 line receives for a mark of `ms` milliseconds
// that holds the line at the start bit's level: the start bit at 10 ms and
// data bit i at 30 + 20 i ms are sampled inside the mark, or not. A mark
// that still holds at the stop bit (190 ms) gives 0x00 (a framing error).
inline unsigned ByteForMark(int ms) {
    unsigned byte = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (30 + 20 * bit >= ms) byte |= 1u << bit;
    return byte;
}

// The marks as bytes, complete at the middle of the stop bit.
inline std::vector<LineEvent> AsBytes(const std::vector<Mark>& marks) {
    std::vector<LineEvent> events;
    for (const Mark& m : marks)
        events.push_back({At(m.start + 190), LineEvent::Kind::Byte, ByteForMark(m.width)});
    return events;
}

}  // namespace driver::testing
