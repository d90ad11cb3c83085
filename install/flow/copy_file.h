#pragma once
// Copying one open file into another under the "please wait" box.

#include <cstdint>
#include <functional>

#include "console/dos/dos.h"

namespace flow {

// Size of the program's one transfer buffer, which every copy goes through.
inline constexpr std::uint16_t copy_piece = 16384;

// How copy_file moves bytes; the program lets the DOS layer move each piece
// (dos_copy_io), tests may watch the calls.
struct copy_io {
    std::function<console::dos::Result<std::uint16_t>(console::dos::Handle, void*, std::uint16_t)>
        read;
    std::function<console::dos::Result<std::uint16_t>(console::dos::Handle, const void*,
                                                      std::uint16_t)>
        write;
    // Moves a piece from source to target in one call; when set, read and
    // write are not used.
    std::function<console::dos::Result<std::uint16_t>(console::dos::Handle, console::dos::Handle,
                                                      std::uint16_t)>
        move;
};
copy_io dos_copy_io();

// Copies `length` bytes from `source` (open for reading) to `target` (open
// for writing) in pieces of 16384 bytes. True when every byte was copied;
// false on an error, a short read or write (a full disk), or a negative
// length. The target keeps what was written; the caller closes both files.
bool copy_file(console::dos::Handle source, console::dos::Handle target, std::int32_t length);
bool copy_file(const copy_io& io, console::dos::Handle source, console::dos::Handle target,
               std::int32_t length);

}  // namespace flow
