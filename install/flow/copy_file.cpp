/*
 * Copies an open file piece by piece while a waiting box is on the screen. The public overloads
 * end in one routine that opens the box, runs the piece loop and closes the box again. The loop
 * sees the files only through the copy_io it is given, so the same code runs on the DOS layer or
 * on substituted calls.
 */
#include "flow/copy_file.h"

#include <array>

#include "console/console.h"
#include "textui/box.h"
#include "textui/layout.h"
#include "textui/screen.h"

namespace flow {

namespace {

// Shared by all copies that go through read and write; its content matters only between the two
// calls of one piece.
std::array<std::uint8_t, copy_piece> copy_buffer;

bool move_piece(const copy_io& io, console::dos::Handle source, console::dos::Handle target,
                std::uint16_t count) {
    if (io.move) {
        const auto moved = io.move(source, target, count);
        return moved && *moved == count;
    }
    // A short read fails before anything of this piece is written.
    const auto got = io.read(source, copy_buffer.data(), count);
    if (!got || *got != count) return false;
    const auto put = io.write(target, copy_buffer.data(), count);
    return put && *put == count;
}

bool copy_pieces(const copy_io& io, console::dos::Handle source, console::dos::Handle target,
                 std::int32_t length) {
    if (length < 0) return false;
    std::int32_t remaining = length;
    // Strictly greater, so a positive length leaves a last piece of 1 to 16384 bytes, which fits
    // the 16-bit count: 40000 goes as 16384, 16384 and 7232, and exactly 16384 skips the loop.
    while (remaining > copy_piece) {
        if (!move_piece(io, source, target, copy_piece)) return false;
        remaining -= copy_piece;
    }
    // An empty rest means no call at all: writing 0 bytes would cut the file.
    return remaining == 0 || move_piece(io, source, target, static_cast<std::uint16_t>(remaining));
}

}  // namespace

copy_io dos_copy_io() {
    return {
        [](console::dos::Handle h, void* buffer, std::uint16_t count) {
            return console::dos::Active().Read(h, buffer, count);
        },
        [](console::dos::Handle h, const void* buffer, std::uint16_t count) {
            return console::dos::Active().Write(h, buffer, count);
        },
        [](console::dos::Handle source, console::dos::Handle target, std::uint16_t count) {
            return console::dos::Active().Move(source, target, count);
        },
    };
}

bool copy_file(console::dos::Handle source, console::dos::Handle target, std::int32_t length) {
    return copy_file(dos_copy_io(), source, target, length);
}

bool copy_file(const copy_io& io, console::dos::Handle source, console::dos::Handle target,
               std::int32_t length) {
    textui::box_handle box =
        textui::open_text_box(0, 3, "\n\r Bitte warten...\n\r", textui::waiting_attribute);
    textui::show_status("Bitte warten Sie, bis die Dateien kopiert sind!");
    // The copy reads no keys: without this its box would reach the terminal
    // only at the next wait, after the copy.
    console::Active().PresentBeforeWork();
    // The result is held back so that the box closes after a failed copy too.
    const bool copied = copy_pieces(io, source, target, length);
    textui::close_box(std::move(box));
    return copied;
}

}  // namespace flow
