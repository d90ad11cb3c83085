#pragma once
// A layout document: the frame's MDI clock windows in creation order and the
// stopwatch counter, as a small versioned text that a person can read and
// edit. Turning it into text and back touches no file and no window.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace document {

inline constexpr int kFormatVersion = 1;
inline constexpr int kMaxClocks = 200;
inline constexpr int kMinPosition = -10000;
inline constexpr int kMaxPosition = 10000;
inline constexpr int kMaxSide = 10000;
// Every window keeps an image of its client area: all of them together may
// hold as many pixels as one window of the largest size (400 MB), not 200
// times that.
inline constexpr long long kMaxTotalArea = static_cast<long long>(kMaxSide) * kMaxSide;
inline constexpr std::size_t kMaxTitleBytes = 100;
// Larger files are refused before they are read.
inline constexpr std::size_t kMaxDocumentBytes = 1 << 20;

enum class ClockKind { Analogue, Relax, Stopwatch };

struct ClockEntry {
    ClockKind Kind = ClockKind::Relax;
    // The window's frame in the MDI client's coordinates, as it is when not minimised.
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool Minimised = false;
    std::string Title;   // analogue clock and stopwatch
    int HourOffset = 0;  // analogue clock: 0 - 23
    int PresetHour = 0;  // stopwatch: 0 - 23
    int PresetMinute = 0;
    int PresetSecond = 0;
    bool Forward = true;  // stopwatch
    friend bool operator==(const ClockEntry&, const ClockEntry&) = default;
};

struct LayoutDocument {
    std::int16_t StopwatchCount = 1;
    std::vector<ClockEntry> Clocks;
    friend bool operator==(const LayoutDocument&, const LayoutDocument&) = default;
};

struct ParseError {
    enum class Kind {
        NotALayout,    // another kind of file
        NewerVersion,  // a layout of a later format
        BadContent,    // a value out of range, a missing or unknown entry
    };
    Kind What = Kind::NotALayout;
    // Why, in a sentence for the user (German), with its line number if any.
    std::string Reason;
    // The line to blame, 0 for none; Reason begins "Zeile <Line>: " then.
    int Line = 0;
};

std::string Serialise(const LayoutDocument& layout);

// The document, or why the text is none that this version can take.
std::variant<LayoutDocument, ParseError> Parse(std::string_view text);

}  // namespace document
