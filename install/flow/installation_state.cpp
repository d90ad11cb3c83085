/*
 * Holds the run's shared values; the reset repeats each initial value, so a new default belongs in
 * both places.
 */
#include "flow/installation_state.h"

namespace flow {

std::string target_path = "C:\\TEMPOLI";
std::uint8_t source_drive = 0;
std::uint8_t target_drive = 0;
std::uint8_t install_type = 0;

void reset_installation_state() {
    target_path = "C:\\TEMPOLI";
    source_drive = 0;
    target_drive = 0;
    install_type = 0;
}

}  // namespace flow
