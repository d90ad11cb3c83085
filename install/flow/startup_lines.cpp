/*
 * Changes at most one piece of a start-up file and passes the others through. The two factories
 * preset the state that next works from: while edited_ is false the first driver piece is still
 * awaited, and once it is true all pieces pass unchanged.
 */
#include "flow/startup_lines.h"

#include <utility>

namespace flow {

bool names_driver(std::string_view piece) {
    return piece.find("ZTRD.COM") != std::string_view::npos;
}

startup_edit::startup_edit(startup_pieces front, std::string replacement, bool deactivate,
                           bool edited)
    : front_(std::move(front)),
      replacement_(std::move(replacement)),
      deactivate_(deactivate),
      edited_(edited) {}

startup_edit startup_edit::putting_in(std::string_view driver_line, bool names_driver_anywhere) {
    std::string line = std::string(driver_line) + '\n';
    if (names_driver_anywhere) return {{}, std::move(line), false, false};
    // The line goes to the top under the marker, and no later piece is replaced.
    return {{std::string(marker_line) + '\n', std::move(line)}, {}, false, true};
}

startup_edit startup_edit::deactivating() {
    return {{}, {}, true, false};
}

std::string startup_edit::next(const std::string& piece) {
    // edited_ is tested first, so a second piece naming the driver stays as it is.
    if (edited_ || !names_driver(piece)) return piece;
    edited_ = true;
    return deactivate_ ? "@REM" + piece : replacement_;
}

}  // namespace flow
