// Ctrl-C (SIGINT) and SIGTERM delivered at every write and every writing
// call of the start-up file's rewriting, in a child that has no handler of
// its own and so ends there: AUTOEXEC.BAT is the old file or the complete
// new one, AUTOEXEC.ALT the old file or absent.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "fault_run.h"
#include "flow/startup_file.h"
#include "support/scratch_folder.h"

namespace flow::faults {
namespace {

using dos::fault::Kind;
using dos::fault::Plan;

const std::string kLine = "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U";

Outcome rewrite_in_child(const fs::path& base, const Plan& plan) {
    return run_child(base, plan, {},
                     [] { console::Active().Exit(write_driver_line(kLine) ? 0 : 1); });
}

TEST(StartupFileSignals, AnEndAtAnyWriteLosesNothing) {
    const test_support::ScratchFolder scratch("startup-signals");
    const fs::path pc = scratch / "pc";

    const Outcome clean = rewrite_in_child(pc, Plan{});
    ASSERT_EQ(clean.exit_code, 0);
    int writes = 0;
    for (const auto& seen : clean.record) writes += seen.writing;
    ASSERT_GE(writes, 6) << "backup: create, write, rename; new file: create, write, rename";
    RecordProperty("writes", writes);

    for (const int signal : {SIGINT, SIGTERM}) {
        for (int n = 1; n <= writes; ++n) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " at write " + std::to_string(n));
            const Outcome run = rewrite_in_child(pc, Plan{Kind::Signal, n, 2, signal});
            EXPECT_EQ(run.signal, signal);
            const std::string autoexec = read_file(pc / "C" / "AUTOEXEC.BAT");
            EXPECT_TRUE(autoexec == kOldAutoexec || autoexec == kNewAutoexec) << autoexec;
            if (fs::exists(pc / "C" / "AUTOEXEC.ALT")) {
                EXPECT_EQ(read_file(pc / "C" / "AUTOEXEC.ALT"), kOldAutoexec);
            }
            // Once the new file is in place the backup is complete.
            if (autoexec == kNewAutoexec) {
                EXPECT_EQ(read_file(pc / "C" / "AUTOEXEC.ALT"), kOldAutoexec);
            }
        }
    }
}

}  // namespace
}  // namespace flow::faults
