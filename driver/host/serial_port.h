#pragma once
// The host serial device behind a COM port: opened, set up for a receiver,
// and watched for bytes and for changes of the modem-status lines.

#include <termios.h>

#include <memory>
#include <string>

#include "driver/core/line_source.h"

namespace driver {

class SerialPort final : public LineSource {
  public:
    // Opens `device` and sets it up: raw, 50 baud, 8 data bits, no modem
    // control; what was waiting in the input is dropped; DTR and RTS on,
    // which powers the receiver (where the device has those lines).
    // nullptr and the reason when it cannot be opened or is no terminal.
    static std::unique_ptr<SerialPort> Open(const std::string& device, std::string& error);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Modem lines are watched where the device reports them (not on a
    // pseudo-terminal). False when the device hung up or failed.
    bool Watch(PulseReader& reader, int stop_fd, const Step& step) override;

  private:
    SerialPort(int fd, const termios& previous) : fd_(fd), previous_(previous) {}
    int fd_;
    termios previous_;  // the device's settings before Open
};

}  // namespace driver
