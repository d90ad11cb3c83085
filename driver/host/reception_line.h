#pragma once
// What the driver tells a user who is placing the antenna, in one line: how
// the reception goes while it waits for the time, or the time once it is
// sure. Pure: the decoder's reception and the time waited in, text out.

#include <chrono>
#include <cstddef>
#include <string>

#include "driver/dcf77/decoder.h"

namespace driver {

std::string ReceptionLine(int port, const dcf77::Reception& reception, std::chrono::seconds waited);

// `text` cut to fewer than `columns` characters, so that rewriting it in
// place never wraps onto a second row of a terminal that wide.
std::string FitToColumns(const std::string& text, std::size_t columns);

}  // namespace driver
