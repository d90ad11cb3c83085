/*
 * Answers the driver steps with constants: the receiver test reports false, both line changes
 * report true without touching a file, and running the driver does nothing.
 */
#include "flow/driver_line_standin.h"

namespace flow {

char port_digit = '1';

bool test_receiver() { return false; }
driver_options ask_driver_options() { return {}; }
std::string build_driver_line(std::string_view target_path, char digit, int, const driver_options&) {
    return "@LH " + std::string(target_path) + "\\ZTRD.COM COM" + digit + " /U";
}
bool write_driver_line(const std::string&) { return true; }
bool deactivate_driver_line() { return true; }
void run_driver_now(const std::string&) {}

}  // namespace flow
