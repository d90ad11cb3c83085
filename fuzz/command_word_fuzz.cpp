// command_word on any command tail: word n is the n-th run of non-blank
// characters within the first 127 characters, whatever else the tail holds
// (tabs, NUL bytes, a carriage return), and empty past the last word.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "flow/command_word.h"

namespace {

// The words as a plain split at blanks sees them.
std::vector<std::string> split_at_blanks(std::string_view tail) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : tail.substr(0, 127)) {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view tail(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> words = split_at_blanks(tail);
    for (int n = -1; n <= static_cast<int>(words.size()) + 1; ++n) {
        const std::string word = flow::command_word(tail, n);
        const bool exists = n >= 1 && n <= static_cast<int>(words.size());
        if (word != (exists ? words[static_cast<std::size_t>(n - 1)] : std::string())) std::abort();
    }
    return 0;
}
