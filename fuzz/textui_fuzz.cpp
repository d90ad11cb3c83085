// The toolkit's elements under any keys: whatever the user presses, an
// element that has ended leaves the screen (all but the status row), the
// window, the attribute, the cursor position and shape as they were. The
// input picks the element, its texts and the caller's console, then gives
// the keys; once they are used up, Enter ends the element (and the path
// check accepts).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/fake/fake.h"
#include "console/keys.h"
#include "textui/box.h"
#include "textui/cursor.h"
#include "textui/device_error.h"
#include "textui/layout.h"
#include "textui/menu.h"
#include "textui/path_input.h"
#include "textui/questions.h"

namespace {

namespace key = console::key;

constexpr std::uint16_t kKeys[] = {
    key::Left,  key::Right, key::Up,       key::Down,      key::PgUp,  key::PgDn,
    key::Home,  key::End,   key::Del,      key::Ins,       key::F1,    key::Esc,
    key::Enter, key::Tab,   key::ShiftTab, key::Backspace, key::Space, 'a',
    'Z',        '\\',       ':',           0x0084,
};

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    int Between(int low, int high) { return low + Byte() % (high - low + 1); }
    bool Done() const { return at_ >= size_; }
    // A key from the table, or a raw key word after a byte of 0xFF.
    std::uint16_t Key() {
        const std::uint8_t b = Byte();
        if (b != 0xFF) return kKeys[b % std::size(kKeys)];
        return static_cast<std::uint16_t>(Byte() << 8 | Byte());
    }
    // Up to `most_lines` lines of printable bytes, each followed by `separator`.
    std::string Lines(int most_lines, int most_width, const char* separator) {
        std::string text;
        for (int n = Between(1, most_lines); n > 0; --n) {
            std::string line(static_cast<std::size_t>(Between(0, most_width)), 'q');
            for (char& c : line) c = static_cast<char>(Between(0x20, 0xFE));
            text += line + separator;
        }
        return text;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A screen whose cells all differ from their neighbours.
console::Grid patterned(std::uint8_t seed) {
    console::Grid grid;
    unsigned state = seed * 2654435761u + 1;
    for (auto& row : grid)
        for (auto& cell : row) {
            state = state * 1103515245u + 12345u;
            cell.ch = static_cast<std::uint8_t>(0x21 + (state >> 16) % 0x5E);
            cell.attr = static_cast<std::uint8_t>(state >> 8);
        }
    return grid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    console::fake::Machine pc(patterned(in.Byte()));
    textui::forget_cursor_shape();
    textui::set_cursor(
        static_cast<std::uint8_t>(in.Between(textui::cursor_solid, textui::cursor_normal)));
    textui::set_cursor(textui::cursor_hidden);
    pc.console.Window(in.Between(1, 40), in.Between(1, 12), in.Between(41, console::kColumns),
                      in.Between(13, console::kRows));
    pc.console.TextAttr(in.Byte());
    pc.console.GotoXY(in.Between(1, 30), in.Between(1, 12));
    const console::ConsoleState caller = pc.console.GetTextInfo();
    const console::Grid before = pc.console.Screen();

    const int element = in.Between(0, 6);
    const std::string text = in.Lines(6, 70, "\n\r");
    const std::string items = in.Lines(30, 60, "\n");
    const std::string helps = in.Lines(30, 60, "\n");
    const int column = in.Between(0, console::kColumns), row = in.Between(0, 20);
    const auto field = static_cast<std::uint8_t>(in.Between(0, 70));
    const auto low = static_cast<std::int16_t>(in.Between(0, 255) - 128);
    const auto high = static_cast<std::int16_t>(low + in.Between(0, 255));
    const auto code = in.Byte();
    const auto drive = in.Between(0, 25);
    // The device-error box ends the program on Esc, by design.
    const bool esc_allowed = element != 6;
    int keys = 0;
    while (!in.Done() && keys < 200) {
        const std::uint16_t k = in.Key();
        if (esc_allowed || !key::IsEsc(k)) {
            pc.keyboard.Push(k);
            ++keys;
        }
    }
    pc.on_wait = [&pc](std::size_t) {
        if (pc.keyboard.Left() < 2) pc.keyboard.Push({key::Enter, key::Enter});
    };
    pc.keyboard.Push({key::Enter, key::Enter});

    switch (element) {
        case 0:
            textui::ask_yes_no(text, code & 1);
            break;
        case 1:
            textui::ask_number(low, high, low, text);
            break;
        case 2:
            textui::choose_from_menu(column, row, items, helps);
            break;
        case 3:
            textui::choose_from_list(column, row, items);
            break;
        case 4: {
            std::string path = "C:\\TEMPOLI";
            textui::ask_path(text, path, field, [&pc](std::string& typed) {
                return pc.keyboard.Left() <= 2 || typed.size() % 3 == 1;
            });
            break;
        }
        case 5:
            textui::message_box(text);
            break;
        default:
            textui::device_error_handler(code, static_cast<std::uint16_t>(drive));
            break;
    }

    const console::Grid& after = pc.console.Screen();
    for (int r = 1; r <= console::kRows; ++r)
        if (r != textui::status_row && after[r - 1] != before[r - 1]) std::abort();
    if (pc.console.GetTextInfo() != caller) std::abort();
    if (pc.console.Cursor() != console::CursorShape::Hidden) std::abort();
    textui::forget_cursor_shape();
    return 0;
}
