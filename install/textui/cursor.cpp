#include "textui/cursor.h"

#include "console/console.h"

namespace textui {

namespace {
std::uint8_t cursor_memory = cursor_hidden;
}

void set_cursor(std::uint8_t shape) {
    if (shape == cursor_solid || shape == cursor_normal) cursor_memory = shape;
    const std::uint8_t shown = shape >= cursor_remembered ? cursor_memory : shape;
    console::Active().SetCursorType(static_cast<console::CursorShape>(shown));
}

std::uint8_t remembered_cursor_shape() {
    return cursor_memory;
}

void forget_cursor_shape() {
    cursor_memory = cursor_hidden;
}

}  // namespace textui
