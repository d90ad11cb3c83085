#pragma once
// The closing box: a text with the running system time under it.

#include <optional>
#include <string_view>

#include "textui/layout.h"

namespace flow {

// Where final_box puts its box: the outer rectangle, and the blanks between
// the clock's leading blank and its time. Nothing when it does not fit.
struct final_box_layout {
    textui::box_rect box;
    int pad = 0;
};
std::optional<final_box_layout> place_final_box(std::string_view text);

// Shows `text` (lines separated by LF CR) centred in a white-on-blue box
// with the time " HH:MM:SS" below it, rewritten whenever the second
// changes, until a key is waiting; the key is left waiting. The screen and
// the caller's console settings are put back, the status row is blank.
void final_box(std::string_view text);

}  // namespace flow
