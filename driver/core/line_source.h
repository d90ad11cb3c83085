#pragma once
// Where the receiver's line comes from: the serial port, or in tests a
// script played in virtual time. Whoever watches it (the receiver test, the
// clock keeping) sees bytes and modem-line states through a PulseReader and
// is called back after every wake-up with the moment it happened.

#include <functional>
#include <optional>

#include "driver/core/pulse_reader.h"

namespace driver {

class LineSource {
  public:
    // Called after every wake-up (a byte, a change of the modem lines, the
    // moment asked for) and once at the start, with the moment it is:
    // nothing ends the watch, a moment is when to be called next at the
    // latest (time_point::max() for no moment).
    using Step = std::function<std::optional<PulseClock::time_point>(PulseClock::time_point now)>;

    virtual ~LineSource() = default;

    // Hands every byte and every state of the modem lines to `reader` (the
    // first state is the one at the start, where the source has modem
    // lines) until `step` ends it or `stop_fd` (-1: none) becomes readable;
    // the descriptor is not read. Sleeps in between. False when the line
    // hung up or failed.
    virtual bool Watch(PulseReader& reader, int stop_fd, const Step& step) = 0;
};

}  // namespace driver
