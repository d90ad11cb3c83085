#pragma once
// A serial port's receiver at 50 baud, 8 data bits, no parity, one stop bit,
// on a receiver's line (see receiver_line.h): the mark holds the line at
// the start-bit level. A frame starts at a falling edge into the mark while
// the port is idle; it samples the line in the middle of each 20 ms bit,
// the start bit at 10 ms (back to idle by then: no frame), the data bits
// least significant first, the stop bit at 190 ms, when the byte arrives.
// Data bits inside the mark are 0, so a 100 ms mark gives 0xF0 and a mark
// as long as the frame or longer 0x00 with a framing error (a break). After
// a frame the port waits for the next edge into the mark, so a mark that
// outlasts its frame gives one byte only.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "receiver_simulator/receiver_line.h"

namespace pc {

inline constexpr std::chrono::milliseconds kBitTime{20};  // 50 baud

struct ReceivedByte {
    LineTime at;  // complete: the middle of the stop bit
    std::uint8_t byte = 0;
    bool framing_error = false;  // the stop bit was at mark level

    friend bool operator==(const ReceivedByte&, const ReceivedByte&) = default;
};

class Uart {
  public:
    // The line's edges, in order of time; a sample at an edge's moment sees
    // the level after it.
    void OnEdge(const LineEdge& edge, std::vector<ReceivedByte>& bytes);
    // No edge before `now` is still to come: appends the bytes complete
    // before it.
    void Advance(LineTime now, std::vector<ReceivedByte>& bytes);

  private:
    bool mark_ = false;              // the line's level
    std::optional<LineTime> frame_;  // the start of the frame being received
    int bit_ = 0;                    // the next bit of it to sample, 0 the start bit
    std::uint8_t byte_ = 0;
};

// The bytes a port receives from the whole of `edges`.
std::vector<ReceivedByte> ReceiveBytes(const std::vector<LineEdge>& edges);

}  // namespace pc
