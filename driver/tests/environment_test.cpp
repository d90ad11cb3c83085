/*
 * Checks how a port's settings are read from environment variables, and how values are quoted in
 * messages. ReadPortSettings gets its variables through a lookup function, so each case supplies
 * its own small environment and the process's real one plays no part. It gives either settings or
 * an error text, and the refusal test compares that text word for word. Those texts show the
 * offending value in the same escaped form that the Quoted table checks on its own.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "driver/core/environment.h"
#include "driver/core/user_text.h"

namespace driver {
namespace {

// The PC as the DOS layer describes it: the same variables, the same
// defaults; a port beyond the count is not there.
TEST(PortSettings, ThePcAsTheDosLayerDescribesIt) {
    // Without a variable of its own, port n gets /dev/ttyS(n-1), so COM7 gives /dev/ttyS6; an
    // empty variable counts as unset. A port above the count still gets its device name and is
    // only marked as not present, as COM4 is with three ports. In refused rows the last two fields
    // are not compared.
    const struct {
        std::map<std::string, std::string> env;
        int port;
        std::string device;  // empty: refused
        int serial_ports;
        bool present;
    } cases[] = {
        {{}, 1, "/dev/ttyS0", 1, true},
        {{}, 2, "/dev/ttyS1", 1, false},
        {{}, 7, "/dev/ttyS6", 1, false},
        {{{"TEMPOLINO_SERIAL_PORTS", ""}}, 1, "/dev/ttyS0", 1, true},
        {{{"TEMPOLINO_SERIAL_PORTS", "2"}, {"TEMPOLINO_COM2", "/dev/pts/7"}},
         2,
         "/dev/pts/7",
         2,
         true},
        {{{"TEMPOLINO_SERIAL_PORTS", "7"}, {"TEMPOLINO_COM7", ""}}, 7, "/dev/ttyS6", 7, true},
        {{{"TEMPOLINO_SERIAL_PORTS", "0"}}, 1, "/dev/ttyS0", 0, false},
        {{{"TEMPOLINO_SERIAL_PORTS", "3"}, {"TEMPOLINO_COM1", "/dev/ttyUSB0"}},
         4,
         "/dev/ttyS3",
         3,
         false},
        {{{"TEMPOLINO_SERIAL_PORTS", "8"}}, 1, "", 0, false},
        {{{"TEMPOLINO_SERIAL_PORTS", "9"}}, 1, "", 0, false},
        {{{"TEMPOLINO_SERIAL_PORTS", "-1"}}, 1, "", 0, false},
        {{{"TEMPOLINO_SERIAL_PORTS", "1x"}}, 1, "", 0, false},
        {{{"TEMPOLINO_SERIAL_PORTS", " 1"}}, 1, "", 0, false},
        {{{"TEMPOLINO_COM1_SIGNAL", "foo"}}, 1, "", 0, false},
        {{{"TEMPOLINO_COM2_SIGNAL", "foo"}}, 1, "/dev/ttyS0", 1, true},  // another port's
    };
    for (const auto& c : cases) {
        // Null tells an unset variable from an empty one. The pointer stays valid because it
        // points into the row's own map, which outlives the call.
        const auto lookup = [&](const char* name) -> const char* {
            const auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        };
        std::string what = "COM" + std::to_string(c.port);
        for (const auto& [name, value] : c.env) what += " " + name + "=" + value;
        std::string error;
        const auto settings = ReadPortSettings(c.port, lookup, error);
        if (c.device.empty()) {
            EXPECT_FALSE(settings) << what;
            EXPECT_FALSE(error.empty()) << what;
            continue;
        }
        ASSERT_TRUE(settings) << what << ": " << error;
        EXPECT_EQ(settings->device, c.device) << what;
        EXPECT_EQ(settings->serial_ports, c.serial_ports) << what;
        EXPECT_EQ(settings->present, c.present) << what;
    }
}

TEST(PortSettings, ARefusalNamesTheVariableAndTheValue) {
    // Sets a single variable and leaves all others unset, so the error can only come from that
    // one. The check inside is an EXPECT because a fatal ASSERT cannot be used in a function that
    // returns a value.
    const auto refusal = [](const char* variable, const char* value) {
        std::string error;
        const auto lookup = [&](const char* name) -> const char* {
            return std::string(name) == variable ? value : nullptr;
        };
        EXPECT_FALSE(ReadPortSettings(1, lookup, error));
        return error;
    };
    EXPECT_EQ(refusal("TEMPOLINO_SERIAL_PORTS", "9"),
              "TEMPOLINO_SERIAL_PORTS ist \"9\": erlaubt ist eine Zahl von 0 bis 7");
    EXPECT_EQ(refusal("TEMPOLINO_COM1_SIGNAL", "foo"),
              "TEMPOLINO_COM1_SIGNAL ist \"foo\": erlaubt sind auto, DCD, CTS, DSR oder RI "
              "(jede auch mit + oder -) und DATA");
    // The escape byte and the line feed both arrive as visible text, so the message stays on one
    // line.
    EXPECT_EQ(refusal("TEMPOLINO_COM1_SIGNAL", "DCD\x1b[2J\n"),
              "TEMPOLINO_COM1_SIGNAL ist \"DCD\\x1B[2J\\n\": erlaubt sind auto, DCD, CTS, DSR "
              "oder RI (jede auch mit + oder -) und DATA");
}

// What a message shows of a value: printable text as it is, anything that
// would act on the terminal or hide text as an escape.
TEST(UserText, ControlsAndBrokenBytesAreEscaped) {
    // Valid UTF-8 alone is not enough to be shown as it is: the umlaut and the antenna pass, while
    // the encoded C1 control and the direction override are escaped byte by byte. A backslash is
    // not doubled. The values are std::string so that one can hold a NUL, with its length of 5
    // given explicitly. Literals are split before "31m" because a hex escape would otherwise take
    // in the digits 3 and 1.
    const struct {
        std::string value;
        std::string shown;
    } cases[] = {
        {"", "\"\""},
        {"/dev/ttyS0", "\"/dev/ttyS0\""},
        {"C:\\TEMPOLI", "\"C:\\TEMPOLI\""},
        {"Empfänger 1", "\"Empfänger 1\""},
        {"a\nb\tc\r", "\"a\\nb\\tc\\r\""},
        {"\x1b]0;title\x07", "\"\\x1B]0;title\\x07\""},
        {std::string("nul\0x", 5), "\"nul\\x00x\""},
        {"del\x7f", "\"del\\x7F\""},
        {"\xc2\x9b"
         "31m",
         "\"\\xC2\\x9B31m\""},  // C1 CSI, as UTF-8
        {"\x9b"
         "31m",
         "\"\\x9B31m\""},  // C1 CSI, a lone byte
        {"\xe2\x80\xae"
         "gpj.exe",
         "\"\\xE2\\x80\\xAEgpj.exe\""},                // right-to-left override
        {"\xc3", "\"\\xC3\""},                         // cut off
        {"\xc0\xaf", "\"\\xC0\\xAF\""},                // overlong
        {"\xed\xa0\x80", "\"\\xED\\xA0\\x80\""},       // a surrogate
        {"\xf0\x9f\x93\xa1", "\"\xf0\x9f\x93\xa1\""},  // an antenna
    };
    // The label is the expected escaped form, which keeps the raw control bytes out of it.
    for (const auto& c : cases) EXPECT_EQ(Quoted(c.value), c.shown) << c.shown;
}

}  // namespace
}  // namespace driver
