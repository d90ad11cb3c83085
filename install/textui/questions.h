#pragma once
// Modal questions: yes or no with Left and Right, a whole number with Up and
// Down between two bounds.

#include <cstdint>
#include <string_view>

namespace textui {

// " JA " or " NEIN ", Left and Right choose, only Enter ends. A question that
// does not fit is not asked: the default comes back.
bool ask_yes_no(std::string_view question, bool default_answer);

// Up and Down change the value one step within [minimum, maximum]; Enter
// takes it, Esc gives back `start`. A question that does not fit is not
// asked: `start` comes back.
std::int16_t ask_number(std::int16_t minimum, std::int16_t maximum, std::int16_t start,
                        std::string_view question);

}  // namespace textui
