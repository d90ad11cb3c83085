/*
 * Feeds ParseCommand literal tails from two tables, one of tails it must split and one of tails it
 * must refuse with a given reason.
 */
#include "command_interpreter/command.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(Command, SlashCThenTheProgramAndItsTail) {
    const struct {
        const char* tail;
        Command command;
    } cases[] = {
        {" /C C:\\TEMPOLI\\ZTRD.COM COM1 /U /N", {"C:\\TEMPOLI\\ZTRD.COM", " COM1 /U /N"}},
        {" /c ZTRD.COM COM1 /N", {"ZTRD.COM", " COM1 /N"}},
        {"/C A.COM", {"A.COM", ""}},
        {" /C   A.COM  x  y ", {"A.COM", "  x  y "}},  // the tail exactly as it stands
        {" /C\tA.COM\tx", {"A.COM", "\tx"}},
        {" /C A.COM;B.COM x", {"A.COM;B.COM", " x"}},  // no character but a blank separates
        {" /C $(reboot) `x` | > <", {"$(reboot)", " `x` | > <"}},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseCommand(c.tail);
        // An empty result ends the test here, since the next line dereferences the optional.
        ASSERT_TRUE(parsed.command) << c.tail << ": " << parsed.error;
        EXPECT_EQ(*parsed.command, c.command) << c.tail;
    }
}

TEST(Command, AnythingElseIsRefusedWithAReason) {
    const struct {
        const char* tail;
        // Only a part of the error, looked up with find, so a row may leave out the quoted
        // command. The "/K A.COM" row spells it out and so also pins that the leading blank is
        // gone from the quotation.
        const char* reason;
    } cases[] = {
        {"", "no interactive use"},
        {"   ", "no interactive use"},
        {" /C", "/C needs a command"},
        {" /C   ", "/C needs a command"},
        {" /K A.COM", "only /C <command> is understood, not \"/K A.COM\""},
        {" A.COM /C", "only /C <command> is understood"},
        {" /CA.COM", "only /C <command> is understood"},
        {" C", "only /C <command> is understood"},
        {" -c A.COM", "only /C <command> is understood"},
    };
    // Both halves are checked for each row, so a tail refused for the wrong reason fails too.
    for (const auto& c : cases) {
        const auto parsed = ParseCommand(c.tail);
        EXPECT_FALSE(parsed.command) << c.tail;
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos)
            << "[" << c.tail << "] gave: " << parsed.error;
    }
}

}  // namespace
}  // namespace pc
