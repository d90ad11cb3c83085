#pragma once
// The driver's start-up line, and running it once.

#include <cstdint>
#include <string>
#include <string_view>

#include "flow/driver_options.h"

namespace flow {

// "@LH " + target_path + "\" + "ZTRD.COM COM" + port_digit + options. The
// backslash is always added, so a path C:\ gives C:\\ZTRD.COM. install_type
// 2 takes its options from `options`; any other type is the standard
// installation (" /U"). No side effects.
std::string build_driver_line(std::string_view target_path, char port_digit,
                              std::uint8_t install_type, const driver_options& options);

// Runs the line without its "@LH " prefix and with " /N" through the
// command interpreter named by COMSPEC (its /C option) and waits for it.
// Nothing is reported: not a missing COMSPEC, not a failing driver.
void run_driver_now(std::string_view driver_line);

}  // namespace flow
