#pragma once
// The check the target-path box hands every text to.

#include <string>

namespace flow {

// Upper-cases a-z in place; refuses A:, B: and drives the PC does not have;
// creates the last level of the directory (an existing one is fine) and
// accepts the path once it is the current directory of its drive, which is
// then the current drive.
bool check_target_path(std::string& text);

}  // namespace flow
