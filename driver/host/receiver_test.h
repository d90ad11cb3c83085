#pragma once
// The receiver test, "COMn /N": open the port, power the receiver and wait
// a bounded time for its second marks, where the host's setting says they
// come.

#include <chrono>
#include <string>

#include "driver/core/line_source.h"
#include "driver/core/pulse_reader.h"

namespace driver {

// Two marks take at most two seconds and a little, three across the
// missing mark before a minute.
inline constexpr std::chrono::milliseconds kTestTime{3500};

// True when the receiver answered on `line` within kTestTime of the start
// of the watch; `why` says otherwise.
bool ReceiverAnswers(LineSource& line, const ReceiverSignal& signal, std::string& why);
// The same on the serial device `device`; false at once when it cannot be
// opened.
bool ReceiverAnswers(const std::string& device, const ReceiverSignal& signal, std::string& why);

}  // namespace driver
