#pragma once
// The plan behind the DOS layer's fault hook (fault_hook.h), in a test
// program built with TEMPOLINO_DOS_FAULTS: which host call fails and how,
// and a record of every call the hook saw, so that a test can first count
// the calls of a whole run and then fail each one in turn.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/dos/fault_hook.h"

namespace console::dos::fault {

enum class Kind : std::uint8_t {
    None,
    DiskFull,   // the n-th write moves nothing (ENOSPC), once
    ReadError,  // the n-th read fails with an I/O error (EIO), once
    ReadOnly,   // from the n-th call on `drive`, every writing one meets a read-only disk
    Signal,     // `signal` is raised at the n-th write or writing call, before it happens
};

struct Plan {
    Kind kind = Kind::None;
    int n = 0;               // from 1
    std::uint8_t drive = 2;  // for ReadOnly; 2 = C:
    int signal = 0;          // for Signal
};

// One call the hook saw, with the host file it read or wrote.
struct Seen {
    Point point;
    std::uint8_t drive;
    bool writing;
    std::string file;  // host path; empty at a Call
    bool failed;
};

// Starts a plan and a fresh record.
void Start(const Plan& plan);
const std::vector<Seen>& Record();
// How many calls of the plan's kind the record holds (writes, reads, calls
// on the drive, or writes and writing calls).
int Counted(Kind kind, std::uint8_t drive = 2);

// What a test does in a gap between two host calls (fault_hook.h), such as
// swapping a folder for a link; empty: nothing. Called for every gap.
using GapAction = std::function<void(Gap gap, int folder, const std::string& name)>;
void OnGap(GapAction action);

}  // namespace console::dos::fault
