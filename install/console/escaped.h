#pragma once
// Text from outside the program (host file and folder names, environment
// values) as a message shows it on a terminal: nothing in it may reach the
// terminal as a control sequence.

#include <string>
#include <string_view>

namespace console {

// `text` with every control character (C0, DEL and C1, these as UTF-8 too),
// every byte that is not part of well-formed UTF-8 and the backslash written
// as \xNN, so that what is shown is unambiguous; all else stays as it is.
std::string Escaped(std::string_view text);

}  // namespace console
