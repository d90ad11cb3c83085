#pragma once
// What the installation steps share for the whole run.

#include <cstdint>
#include <string>

namespace flow {

// Longest target path the path box takes.
inline constexpr std::uint8_t target_path_length = 40;

// The installation directory, "C:\TEMPOLI" until the user changes it;
// upper-cased by check_target_path.
extern std::string target_path;
// The drive current at start (0 = A:), and the drive of target_path.
extern std::uint8_t source_drive;
extern std::uint8_t target_drive;
// 1 standard installation, 2 individual installation, 0 not chosen.
extern std::uint8_t install_type;

// Back to the values at program start (for tests that run several installations).
void reset_installation_state();

}  // namespace flow
