/*
 * Builds the command line that starts the driver and runs such a line once through the command
 * interpreter. Both functions share kLoadHigh. The builder puts it in front; the runner cuts off
 * that many characters without comparing them, so it expects a line from the builder.
 */
#include "flow/driver_line.h"

#include <algorithm>

#include "console/dos/dos.h"

namespace flow {

namespace {

// Written into AUTOEXEC.BAT, never used when the installer runs the driver.
constexpr std::string_view kLoadHigh = "@LH ";

// The default answers give " /R /F300 /U /T"; a shift of 0 hours adds no /M.
std::string individual_options(const driver_options& o) {
    std::string options;
    if (o.check_continuously) {
        options += " /R /F" + std::to_string(o.interval_seconds);
        if (o.plausibility_check) options += " /C";
    }
    options += o.only_with_reception ? " /S" : " /U";
    if (!o.update_date) options += " /T";
    if (o.shift_time && o.shift_hours != 0) options += " /M" + std::to_string(o.shift_hours);
    return options;
}

}  // namespace

std::string build_driver_line(std::string_view target_path, char port_digit,
                              std::uint8_t install_type, const driver_options& options) {
    std::string line(kLoadHigh);
    line += target_path;
    line += "\\ZTRD.COM COM";
    line += port_digit;
    line += install_type == 2 ? individual_options(options) : std::string(" /U");
    return line;
}

void run_driver_now(std::string_view driver_line) {
    console::dos::Dos& dos = console::dos::Active();
    const auto comspec = dos.GetEnv("COMSPEC");
    if (!comspec) return;
    // substr throws when its start lies past the end, so the minimum turns a line shorter than the
    // prefix into an empty command.
    const std::string command(driver_line.substr(std::min(kLoadHigh.size(), driver_line.size())));
    dos.Exec(*comspec, " /C " + command + " /N");
}

}  // namespace flow
