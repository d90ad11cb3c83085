#pragma once
// Stand-in for the driver line and receiver test steps until they land.

#include <string>
#include <string_view>

namespace flow {

struct driver_options {};
extern char port_digit;

bool test_receiver();
driver_options ask_driver_options();
std::string build_driver_line(std::string_view target_path, char port_digit,
                              int install_type, const driver_options& options);
bool write_driver_line(const std::string& line);
bool deactivate_driver_line();
void run_driver_now(const std::string& line);

}  // namespace flow
