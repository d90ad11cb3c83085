/*
 * Feeds a line's pulses to a ReceiverCheck until it has its answer or the time is up; the device
 * overload only opens the port first.
 */
#include "driver/host/receiver_test.h"

#include <optional>

#include "driver/core/receiver_check.h"
#include "driver/host/serial_port.h"

namespace driver {

bool ReceiverAnswers(LineSource& line, const ReceiverSignal& signal, std::string& why) {
    ReceiverCheck check;
    PulseReader reader(check, signal);
    std::optional<PulseClock::time_point> deadline;
    const bool alive = line.Watch(reader, -1, [&](PulseClock::time_point now) {
        // Set at the first step, so time spent opening the port does not count.
        if (!deadline) deadline = now + kTestTime;
        return check.answered() || now >= *deadline ? std::nullopt : deadline;
    });
    // Asked before `alive`, so a device that hangs up after answering still passes.
    if (check.answered()) return true;
    why = alive ? "keine Sekundenmarken innerhalb von 3,5 Sekunden"
                : "das Gerät hat die Verbindung beendet";
    return false;
}

bool ReceiverAnswers(const std::string& device, const ReceiverSignal& signal, std::string& why) {
    auto port = SerialPort::Open(device, why);
    if (!port) return false;
    return ReceiverAnswers(*port, signal, why);
}

}  // namespace driver
