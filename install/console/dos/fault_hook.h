#pragma once
// Faults injected into the DOS layer's host calls, for tests only. A test
// build compiles the layer with TEMPOLINO_DOS_FAULTS and links a fault plan
// (tests/fault_plan.h); every other build has no hook at all: At is a
// constant 0 and the calls below vanish.

#include <cstdint>

namespace console::dos::fault {

// Where the layer asks: before it opens a drive's root for an operation,
// before each host read and before each host write (a move between two
// files asks as a read and then as a write).
enum class Point : std::uint8_t { Call, Read, Write };

#ifdef TEMPOLINO_DOS_FAULTS
// The errno the host call at `point` on `drive` is to fail with, 0 for none;
// `descriptor` is the host file read or written (-1 at a Call).
int At(Point point, std::uint8_t drive, bool writing, int descriptor);
#else
constexpr int At(Point, std::uint8_t, bool, int) {
    return 0;
}
#endif

}  // namespace console::dos::fault
