/*
 * Counts the host calls that match the current plan and answers each with the errno to inject, or
 * 0. Start sets the plan and clears record and count; At then counts, decides and records. Counted
 * applies the same predicate to the record, so its result from a fault-free run bounds the useful
 * values of n. The gap action is separate state that Start leaves in place.
 */
#include "fault_plan.h"

#include <signal.h>

#include <cerrno>
#include <utility>

#include "console/dos/beneath.h"

namespace console::dos::fault {
namespace {

Plan g_plan;
std::vector<Seen> g_record;
int g_count = 0;
GapAction g_gap;

bool CountsFor(Kind kind, Point point, std::uint8_t drive, bool writing, std::uint8_t plan_drive) {
    switch (kind) {
        case Kind::DiskFull:
            return point == Point::Write;
        case Kind::ReadError:
            return point == Point::Read;
        case Kind::ReadOnly:
            // Reads count too, so n may fall on a call that does not write; the fault then shows
            // at the next writing one.
            return drive == plan_drive;
        case Kind::Signal:
            return writing;
        case Kind::None:
            break;
    }
    return false;
}

}  // namespace

void Start(const Plan& plan) {
    g_plan = plan;
    g_record.clear();
    g_count = 0;
}

const std::vector<Seen>& Record() {
    return g_record;
}

int Counted(Kind kind, std::uint8_t drive) {
    int n = 0;
    for (const Seen& seen : g_record)
        n += CountsFor(kind, seen.point, seen.drive, seen.writing, drive);
    return n;
}

int At(Point point, std::uint8_t drive, bool writing, int descriptor) {
    int injected = 0;
    if (CountsFor(g_plan.kind, point, drive, writing, g_plan.drive)) {
        ++g_count;
        switch (g_plan.kind) {
            case Kind::DiskFull:
                injected = g_count == g_plan.n ? ENOSPC : 0;
                break;
            case Kind::ReadError:
                injected = g_count == g_plan.n ? EIO : 0;
                break;
            case Kind::ReadOnly:
                injected = g_count >= g_plan.n && writing ? EROFS : 0;
                break;
            case Kind::Signal:
                // The result stays 0: if the signal's handler returns, the host call goes ahead.
                if (g_count == g_plan.n) raise(g_plan.signal);
                break;
            case Kind::None:
                break;
        }
    }
    // Calls outside the plan are recorded as well, which lets Counted be asked about another kind
    // afterwards.
    g_record.push_back({point, drive, writing,
                        descriptor >= 0 ? HostPathOf(descriptor).string() : std::string(),
                        injected != 0});
    return injected;
}

void OnGap(GapAction action) {
    g_gap = std::move(action);
}

void Between(Gap gap, int folder, const std::string& name) {
    if (g_gap) g_gap(gap, folder, name);
}

}  // namespace console::dos::fault
