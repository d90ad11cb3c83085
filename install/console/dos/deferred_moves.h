#pragma once
// Moves between the same two files, one after the other, reach the host as
// one larger copy, the way DOS's disk buffers defer writes. The host's write
// path costs nearly as much per 16 KB call as per byte, so a file moved in
// 16 KB pieces would take half as long again as the host's own copy.
//
// What the program sees stays exact:
// - each move answers at once with the bytes the source has from its
//   position, up to the count, as a real move would;
// - any other operation on the disk, a handle or a program makes the
//   pending copy first (Dos::FlushMoves), so nothing sees the files between;
// - the room a run is going to fill is reserved on the target beforehand
//   (fallocate, which keeps the size) and within the host's file-size limit,
//   so a move that would not fit is made for real and meets the full disk
//   itself; where the host cannot reserve, or has not moved into the target
//   itself yet (its first move is made at once), nothing is deferred;
// - what only the copy itself can meet (an I/O error, a source that someone
//   else cut short meanwhile) fails the next call on the target's handle,
//   its close at the latest;
// - room left over is given back when the target is closed.

#include <cstdint>

#include "console/dos/dos.h"

namespace console::dos {

// A run of moves answered but not made yet; empty while `length` is 0.
struct Dos::MoveRun {
    Handle source = 0;
    Handle target = 0;
    std::uint32_t length = 0;
    std::int64_t source_at = 0;  // the host positions where the run begins
    std::int64_t target_at = 0;
};

// The most a run gathers before it is made, and the room reserved at a time.
inline constexpr std::uint32_t kMoveRunLimit = 1 << 20;
inline constexpr std::int64_t kRoomStep = 4 << 20;

}  // namespace console::dos
