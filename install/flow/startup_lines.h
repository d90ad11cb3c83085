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

// The edit of a start-up file one piece at a time, so that a file of any
// size needs no more memory than a piece: `front` comes before the first
// old piece, then `next` gives what each old piece becomes, in order.
class startup_edit {
  public:
    // The first piece that names the driver becomes `driver_line` with a line
    // end; when none does (`names_driver_anywhere` false), the marker line and
    // the driver line come first and the old pieces follow unchanged.
    static startup_edit putting_in(std::string_view driver_line, bool names_driver_anywhere);
    // "@REM" directly in front of the first piece that names the driver.
    static startup_edit deactivating();

    const startup_pieces& front() const { return front_; }
    std::string next(const std::string& piece);

  private:
    startup_edit(startup_pieces front, std::string replacement, bool deactivate, bool edited);

    startup_pieces front_;
    std::string replacement_;  // the first driver piece's new text, when putting in
    bool deactivate_;
    bool edited_;  // the one piece to change has been changed, or there is none
};

}  // namespace flow
