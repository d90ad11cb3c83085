/*
 * Checks three results of check_target_path on the fixture's drives: its answer, the text it
 * leaves in its argument, and the directories that exist afterwards.
 */
#include "flow/check_target_path.h"

#include <gtest/gtest.h>

#include "installation_fixture.h"

namespace flow::testing {
namespace {

using CheckTargetPathTest = InstallationTest;

TEST_F(CheckTargetPathTest, AcceptsOnlyAPathItCanEnterOnAHardDisk) {
    fs::create_directories(C() / "OLD");
    struct Case {
        const char* typed;
        const char* stands;  // the text after the check
        bool accepted;
    };
    const Case cases[] = {
        {"c:\\tempoli", "C:\\TEMPOLI", true},
        {"C:\\OLD", "C:\\OLD", true},                     // exists already
        {"a:\\tempoli", "A:\\TEMPOLI", false},            // the floppy
        {"B:\\TEMPOLI", "B:\\TEMPOLI", false},            // the second floppy
        {"d:\\tempoli", "D:\\TEMPOLI", false},            // no such drive
        {"C:\\NEU\\TEMPOLI", "C:\\NEU\\TEMPOLI", false},  // only the last level is made
        {"", "", false},
        {"1:\\TEMPOLI", "1:\\TEMPOLI", false},  // below 'A'
        {"ä:\\x", "ä:\\X", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Back to A: before each case, so that finding C: (2) current after an accepted path is
        // the work of this call and not of the case before.
        dos().SetDrive(0);
        std::string text = c.typed;
        EXPECT_EQ(check_target_path(text), c.accepted);
        EXPECT_EQ(text, c.stands);
        if (c.accepted) {
            EXPECT_EQ(dos().GetDrive(), 2);
            // The current directory comes without drive and root, so substr(3) drops the first
            // three characters: C:\TEMPOLI is compared as TEMPOLI.
            EXPECT_EQ(*dos().GetCurDir(0), std::string(c.stands).substr(3));
        }
    }
    EXPECT_TRUE(fs::is_directory(C() / "TEMPOLI"));
    EXPECT_FALSE(fs::exists(C() / "NEU"));
    EXPECT_FALSE(fs::exists(A() / "TEMPOLI"));
}

TEST_F(CheckTargetPathTest, APathCannotLeaveItsDrive) {
    dos();
    // Each .. stops at the root of C:, so the directory made is C:\ESCAPE and nothing appears
    // above the drive's host folder.
    std::string text = "C:\\..\\..\\ESCAPE";
    EXPECT_TRUE(check_target_path(text));
    EXPECT_TRUE(fs::is_directory(C() / "ESCAPE"));
    EXPECT_FALSE(fs::exists(C().parent_path().parent_path() / "ESCAPE"));
}

}  // namespace
}  // namespace flow::testing
