/*
 * Checks how command_word splits a command tail into words numbered from 1; a number without a
 * word, zero and negative ones included, gives an empty string.
 */
#include "flow/command_word.h"

#include <gtest/gtest.h>

#include <string>

namespace flow {
namespace {

TEST(CommandWord, OnlyBlanksSeparateWords) {
    struct Case {
        std::string tail;
        int number;
        std::string word;
    };
    // 127 characters are the most that is read of a tail: after 126 blanks, the a of "ab" is the
    // 127th and still counts, the b is dropped.
    const std::string long_word(127, 'w');
    const Case cases[] = {
        {" DEINSTALL", 1, "DEINSTALL"},
        {" DEINSTALL", 2, ""},
        {"   a  b", 1, "a"},
        {"   a  b", 2, "b"},
        {"   a  b", 3, ""},
        {"", 1, ""},
        {"", 2, ""},
        {" deinstall extra", 1, "deinstall"},
        {" deinstall extra", 2, "extra"},
        {" a\tb c", 1, "a\tb"},  // a tab belongs to its word
        {" a\tb c", 2, "c"},
        {" /?", 1, "/?"},
        {"x", 1, "x"},
        {" a b", 0, ""},
        {" a b", -1, ""},
        {"a ", 2, ""},
        {long_word, 1, long_word},
        {long_word + "tail beyond the length byte", 1, long_word},
        {std::string(126, ' ') + "ab", 1, "a"},  // the 128th character is never read
    };
    for (const Case& c : cases) {
        EXPECT_EQ(command_word(c.tail, c.number), c.word) << "[" << c.tail << "] word " << c.number;
    }
}

}  // namespace
}  // namespace flow
