#pragma once
// The system's error numbers (errno) in words for the user, in German. No Qt.

#include <string>

namespace fw {

// What `error` means, as a phrase without a full stop ("kein Platz mehr auf
// dem Datenträger"); an error without words of ours is named by its symbol
// and number.
std::string SystemErrorText(int error);

}  // namespace fw
