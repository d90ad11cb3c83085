#include "flow/startup_lines.h"

#include <algorithm>

namespace flow {

namespace {

startup_pieces::const_iterator first_driver_piece(const startup_pieces& pieces) {
    return std::find_if(pieces.begin(), pieces.end(),
                        [](const std::string& piece) { return names_driver(piece); });
}

}  // namespace

bool names_driver(std::string_view piece) {
    return piece.find("ZTRD.COM") != std::string_view::npos;
}

startup_pieces with_driver_line(const startup_pieces& pieces, std::string_view driver_line) {
    const std::string line = std::string(driver_line) + '\n';
    startup_pieces result;
    const auto found = first_driver_piece(pieces);
    if (found == pieces.end()) {
        result.reserve(pieces.size() + 2);
        result.push_back(std::string(marker_line) + '\n');
        result.push_back(line);
        result.insert(result.end(), pieces.begin(), pieces.end());
        return result;
    }
    result = pieces;
    result[static_cast<std::size_t>(found - pieces.begin())] = line;
    return result;
}

startup_pieces with_driver_line_deactivated(const startup_pieces& pieces) {
    startup_pieces result = pieces;
    const auto found = first_driver_piece(pieces);
    if (found != pieces.end())
        result[static_cast<std::size_t>(found - pieces.begin())].insert(0, "@REM");
    return result;
}

}  // namespace flow
