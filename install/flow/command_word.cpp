/*
 * Finds one blank-separated word in a single pass, counting down the words still to go and
 * collecting characters once the count is one.
 */
#include "flow/command_word.h"

#include "console/dos/dos.h"

namespace flow {

namespace {
// The tail's length byte counts at most this many characters.
constexpr std::size_t kTailLimit = 127;
}  // namespace

std::string command_word(std::string_view tail, int number) {
    std::string word;
    bool between_words = true;
    int to_pass = number;
    for (std::size_t i = 0; i < tail.size() && i < kTailLimit && to_pass > 0; ++i) {
        if (tail[i] == ' ') {
            // Only the first blank after a word counts, so for " A  B" and number 2 the leading
            // and doubled blanks are skipped and B is returned.
            if (!between_words) {
                --to_pass;
                between_words = true;
            }
        } else {
            between_words = false;
            if (to_pass == 1) word += tail[i];
        }
    }
    return word;
}

std::string command_word(int number) {
    return command_word(console::dos::Active().CommandTail(), number);
}

}  // namespace flow
