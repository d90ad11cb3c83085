#pragma once
// The receiver test, "COMn /N": open the port, power the receiver and wait
// a bounded time for its second marks.

#include <chrono>
#include <string>

namespace driver {

// Two marks take at most two seconds and a little, three across the
// missing mark before a minute.
inline constexpr std::chrono::milliseconds kTestTime{3500};

// True when the receiver at `device` answered within kTestTime. False at
// once when the device cannot be opened; `why` says what went wrong.
bool ReceiverAnswers(const std::string& device, std::string& why);

}  // namespace driver
