/*
 * Splits the interpreter's own tail in one pass from left to right: the switch, the program's
 * word, then whatever remains. A refusal returns no command and a reason.
 */
#include "command_interpreter/command.h"

namespace pc {
namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && Blank(text[at])) ++at;
    return at;
}

}  // namespace

ParsedCommand ParseCommand(std::string_view own_tail) {
    std::size_t at = SkipBlanks(own_tail, 0);
    if (at == own_tail.size()) return {std::nullopt, "no interactive use: only /C <command>"};
    const std::string_view rest = own_tail.substr(at);
    // A bare "/C" passes here and gets its own message below; "/CA.COM" fails because its third
    // character is no blank.
    if (!(rest.starts_with("/C") || rest.starts_with("/c")) || (rest.size() > 2 && !Blank(rest[2])))
        return {std::nullopt, "only /C <command> is understood, not \"" + std::string(rest) + "\""};
    at = SkipBlanks(own_tail, at + 2);
    if (at == own_tail.size()) return {std::nullopt, "/C needs a command"};
    std::size_t end = at;
    while (end < own_tail.size() && !Blank(own_tail[end])) ++end;
    return {Command{std::string(own_tail.substr(at, end - at)), std::string(own_tail.substr(end))},
            ""};
}

}  // namespace pc
