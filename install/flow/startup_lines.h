#pragma once
// The rewriting of the start-up file, over its pieces and apart from the
// file access. A piece is what the text stream gives for one read: at most
// 254 characters, its LF counted; a longer line comes as several pieces,
// and the last piece of a file may lack the LF.

#include <string>
#include <string_view>
#include <vector>

namespace flow {

using startup_pieces = std::vector<std::string>;

// Characters of one piece, its line end counted.
inline constexpr std::size_t startup_piece_limit = 254;

inline constexpr std::string_view marker_line = "@REM --- tempolino Installation ---";

// A piece that names the driver: "ZTRD.COM" in exactly these capitals,
// anywhere, also inside a REM line.
bool names_driver(std::string_view piece);

// The first piece that names the driver becomes `driver_line` with a line
// end; without one, the marker line and the driver line come first and the
// old pieces follow unchanged.
startup_pieces with_driver_line(const startup_pieces& pieces, std::string_view driver_line);

// "@REM" directly in front of the first piece that names the driver; the
// pieces unchanged when none does.
startup_pieces with_driver_line_deactivated(const startup_pieces& pieces);

}  // namespace flow
