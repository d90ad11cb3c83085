#pragma once
// The installer's answer to a device error met inside a DOS call: name the
// error and the drive, let the user fix it and retry, or end with Esc.

#include <cstdint>
#include <string>
#include <string_view>

namespace console::dos {
class Dos;
}

namespace textui {

// What the handler gives back to DOS; the installer only ever retries.
inline constexpr int device_error_retry = 1;

// German text of a critical-error code 0-15; "unbekannter Fehler" beyond.
std::string_view device_error_text(std::uint8_t code);

// The two-line box text for a disk error on `drive` (0 = A).
std::string device_error_message(std::uint8_t code, std::uint8_t drive);

// Bit 15 of `device` set: not a disk error, the program ends at once.
// Otherwise asks; Esc ends the program, any other key answers retry.
int device_error_handler(std::uint8_t code, std::uint16_t device);

// Makes device_error_handler the critical-error handler (interrupt 24h) of
// `dos` for the rest of the run.
void install_device_error_handler(console::dos::Dos& dos);

}  // namespace textui
