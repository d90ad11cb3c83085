#include "flow/final_box.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/dos/dos.h"
#include "textui/box.h"
#include "textui/console_state.h"
#include "textui/layout.h"
#include "textui/screen.h"

namespace flow {

namespace {

constexpr int kClockWidth = 10;  // " HH:MM:SS "; the trailing blank is cut by the field

std::string clock_text(const console::dos::TimeOfDay& time) {
    char text[16];
    std::snprintf(text, sizeof text, " %02d:%02d:%02d", time.hour, time.minute, time.second);
    return text;
}

// Until a key is waiting or the clock reaches its next second.
void wait_for_key_or_next_second(const console::dos::TimeOfDay& now) {
    // At 37 hundredths the wait is 630 milliseconds, the rest of the current second; the lower
    // bound of 1 rules out a zero wait.
    console::Active().WaitForKey(std::max(1, (100 - now.hundredths) * 10));
}

}  // namespace

std::optional<final_box_layout> place_final_box(std::string_view text) {
    const textui::text_measure measure = textui::measure_text(text);
    const int w = static_cast<int>(std::max<std::size_t>(measure.width, kClockWidth));
    const int h = static_cast<int>(measure.breaks) + 2;
    const int pad = (w - kClockWidth) / 2;
    const int left = textui::centred_column(w);
    const int top = std::max(textui::centred_row(h), textui::title_row + 1);
    if (!textui::fits_across(left, w) || !textui::fits_down(top, h)) return std::nullopt;
    return final_box_layout{{left, top, left + w + 3, top + h + 1}, pad};
}

void final_box(std::string_view text) {
    const textui::console_state caller = textui::take_console_state();
    const auto layout = place_final_box(text);
    if (!layout) return;
    console::Console& con = console::Active();
    const textui::box_rect& r = layout->box;
    textui::box_handle box =
        textui::open_box(r.left, r.top, r.right, r.bottom, textui::frame_attribute);
    con.TextAttr(textui::interior_attribute);
    con.ClrScr();
    con.CPuts(text);
    con.CPuts("\n\r ");
    con.CPuts(std::string(static_cast<std::size_t>(layout->pad), ' '));
    const int column = con.WhereX(), row = con.WhereY();
    textui::show_status("Ende mit beliebiger Taste");

    std::string shown;
    for (;;) {
        const console::dos::TimeOfDay now = console::dos::Active().GetTime();
        if (const std::string time = clock_text(now); time != shown) {
            con.GotoXY(column, row);
            con.CPuts(time);
            shown = time;
        }
        if (con.KeyWaiting()) break;
        wait_for_key_or_next_second(now);
    }

    textui::close_box(std::move(box));
    textui::show_status("");
    textui::restore_console_state(caller);
}

}  // namespace flow
