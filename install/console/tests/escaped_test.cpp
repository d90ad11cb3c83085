#include "console/escaped.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(Escaped, ControlCharactersAndBrokenBytesAreWrittenAsHex) {
    const struct {
        std::string_view in, out;
    } cases[] = {
        {"", ""},
        {"/home/anna/Tempolino", "/home/anna/Tempolino"},
        {"/tmp/\xC3\xBC"
         "ber gr\xC3\xB6\xC3\x9F"
         "e",
         "/tmp/\xC3\xBC"
         "ber gr\xC3\xB6\xC3\x9F"
         "e"},
        {"\xE2\x94\x80\xF0\x9F\x95\x90", "\xE2\x94\x80\xF0\x9F\x95\x90"},  // 3 and 4 bytes
        // A title and a cleared screen, as a folder's name.
        {"\x1B]0;pwned\x07\x1B[2J", "\\x1B]0;pwned\\x07\\x1B[2J"},
        {std::string_view("a\0b", 3), "a\\x00b"},
        {"tab\tline\nreturn\r\x7F", "tab\\x09line\\x0Areturn\\x0D\\x7F"},
        {"C:\\TEMPOLI", "C:\\x5CTEMPOLI"},
        // C1 controls: CSI as UTF-8 and as the lone byte a Latin-1 terminal takes.
        {"\xC2\x9B"
         "2J",
         "\\xC2\\x9B2J"},
        {"\x9B"
         "2J",
         "\\x9B2J"},
        {"\xC2\xA0", "\xC2\xA0"},  // no-break space, printable
        // Overlong, cut short, surrogate, past U+10FFFF: not UTF-8.
        {"\xC0\x9B", "\\xC0\\x9B"},
        {"\xE2\x94", "\\xE2\\x94"},
        {"\xE2\x94"
         "A",
         "\\xE2\\x94A"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"\xFF\xFE", "\\xFF\\xFE"},
    };
    for (const auto& c : cases) EXPECT_EQ(Escaped(c.in), c.out) << c.in;
}

// Whatever goes in, nothing comes out that a terminal takes as a control.
TEST(Escaped, NoByteOfAnyInputReachesTheTerminalAsAControl) {
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    for (int b = 0x80; b < 0xA0; ++b) every += std::string("\xC2") + static_cast<char>(b);
    const std::string out = Escaped(every);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << "at " << i;
        if (byte == 0xC2 && i + 1 < out.size()) {
            const auto next = static_cast<unsigned char>(out[i + 1]);
            EXPECT_FALSE(next >= 0x80 && next < 0xA0) << "at " << i;
        }
    }
}

}  // namespace
}  // namespace console
