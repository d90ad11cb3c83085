/*
 * Samples the line only when an edge or a deadline arrives, reading the samples due before it at
 * the level the previous edge left.
 */
#include "receiver_simulator/uart.h"

namespace pc {

void Uart::Advance(LineTime now, std::vector<ReceivedByte>& bytes) {
    while (frame_) {
        const LineTime sample = *frame_ + kBitTime / 2 + kBitTime * bit_;
        // A sample at `now` itself waits: an edge at that moment may still change the level.
        if (sample >= now) return;
        if (bit_ == 0) {
            // A pulse shorter than half a bit is no start bit.
            if (!mark_) frame_.reset();
        } else if (bit_ <= 8) {
            // An 80 ms mark is over by data bit 3's sample at 90 ms, giving 0xF8.
            if (!mark_) byte_ |= static_cast<std::uint8_t>(1u << (bit_ - 1));
        } else {
            bytes.push_back({sample, byte_, mark_});
            frame_.reset();
        }
        ++bit_;
    }
}

void Uart::OnEdge(const LineEdge& edge, std::vector<ReceivedByte>& bytes) {
    Advance(edge.at, bytes);
    if (edge.mark && !mark_ && !frame_) {
        frame_ = edge.at;
        bit_ = 0;
        byte_ = 0;
    }
    mark_ = edge.mark;
}

std::vector<ReceivedByte> ReceiveBytes(const std::vector<LineEdge>& edges) {
    Uart uart;
    std::vector<ReceivedByte> bytes;
    for (const auto& edge : edges) uart.OnEdge(edge, bytes);
    // Finishes a frame still open after the last edge.
    uart.Advance(LineTime::max(), bytes);
    return bytes;
}

}  // namespace pc
