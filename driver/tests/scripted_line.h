#pragma once
// A receiver's line as a script, played in virtual time through the same
// LineSource interface as the serial port: modem-line states and bytes at
// given moments, and a hang-up. A pseudo-terminal has no modem lines, so
// receivers on them are tested this way.

#include <cstdint>
#include <optional>
#include <vector>

#include "driver/core/line_source.h"

namespace driver::testing {

struct LineEvent {
    enum class Kind { Lines, Byte, HangUp };
    PulseClock::time_point at;
    Kind kind = Kind::Lines;
    unsigned value = 0;  // the lines' state, or the byte
};

class ScriptedLine final : public LineSource {
  public:
    // Opened at `opened`; `lines` is the state of the modem lines then, or
    // nothing for a line without them (bytes only). Events before the
    // opening are not seen.
    ScriptedLine(PulseClock::time_point opened, std::optional<unsigned> lines,
                 std::vector<LineEvent> events)
        : opened_(opened), lines_(lines), events_(std::move(events)) {}

    bool Watch(PulseReader& reader, int, const Step& step) override {
        if (lines_) reader.OnLines(opened_, *lines_);
        std::size_t i = 0;
        while (i < events_.size() && events_[i].at <= opened_) ++i;
        for (auto next = step(opened_); next;) {
            if (i < events_.size() && events_[i].at <= *next) {
                const LineEvent& event = events_[i++];
                now_ = event.at;
                if (event.kind == LineEvent::Kind::HangUp) return false;
                if (event.kind == LineEvent::Kind::Byte)
                    reader.OnByte(event.at, static_cast<std::uint8_t>(event.value));
                else if (lines_)
                    reader.OnLines(event.at, event.value);
            } else if (*next == PulseClock::time_point::max()) {
                return true;  // nothing more will come
            } else {
                now_ = *next;
            }
            next = step(now_);
        }
        return true;
    }

    // Where the watch ended.
    PulseClock::time_point now() const { return now_; }

  private:
    PulseClock::time_point opened_;
    std::optional<unsigned> lines_;
    std::vector<LineEvent> events_;
    PulseClock::time_point now_{};
};

}  // namespace driver::testing
