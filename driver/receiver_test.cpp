/*
 * Runs the receiver test by chaining port, PulseReader and ReceiverCheck, with the default signal:
 * all four lines and data bytes.
 */
#include "driver/receiver_test.h"

#include "driver/pulse_reader.h"
#include "driver/receiver_check.h"
#include "driver/serial_port.h"

namespace driver {

bool ReceiverAnswers(const std::string& device, std::string& why) {
    auto port = SerialPort::Open(device, why);
    if (!port) return false;
    ReceiverCheck check;
    PulseReader reader(check);
    if (!port->Watch(reader, PulseClock::now() + kTestTime, [&] { return check.answered(); })) {
        why = "the device hung up";
        return false;
    }
    // Watch also returns true when the time runs out, so the verdict is asked again.
    if (!check.answered()) why = "no second marks within 3.5 seconds";
    return check.answered();
}

}  // namespace driver
