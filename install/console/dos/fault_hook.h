#pragma once
// Faults injected into the DOS layer's host calls, for tests only. A test
// build compiles the layer with TEMPOLINO_DOS_FAULTS and links a fault plan
// (tests/fault_plan.h); every other build has no hook at all: At is a
// constant 0 and the calls below vanish.

#include <cstdint>
#include <string>

namespace console::dos::fault {

// Where the layer asks: before it opens a drive's root for an operation,
// before each host read and before each host write (a move between two
// files asks as a read and then as a write).
enum class Point : std::uint8_t { Call, Read, Write };

// The gaps between two host calls in which another process could change a
// folder under the layer: a test may swap a folder or plant a link exactly
// there, with no timing involved.
enum class Gap : std::uint8_t {
    FolderLooked,  // a folder on the way was looked at (fstatat), not yet opened
    NameLooked,    // the walk found its last name, the operation has not yet begun
    NameRemoved,   // Create took the old name away, the new file is not yet made
    Opened,        // Open opened the file, what it opened is not yet looked at
};

#ifdef TEMPOLINO_DOS_FAULTS
// The errno the host call at `point` on `drive` is to fail with, 0 for none;
// `descriptor` is the host file read or written (-1 at a Call).
int At(Point point, std::uint8_t drive, bool writing, int descriptor);
// `folder` holds `name`, the host entry the next call acts on.
void Between(Gap gap, int folder, const std::string& name);
#else
constexpr int At(Point, std::uint8_t, bool, int) {
    return 0;
}
inline void Between(Gap, int, const std::string&) {}
#endif

}  // namespace console::dos::fault
