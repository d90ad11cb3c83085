#pragma once
// Finding the serial port at which the receiver answers.

namespace flow {

// The receiver's serial port, '1' to '7'; set by test_receiver, read for the
// driver line.
extern char port_digit;

// Counts the ports in the BIOS equipment word, lets the user choose one when
// there are several, and runs ZTRD.COM from the current directory with COMn
// and /N. True when it ended normally with exit code 0; false when there is
// no port, the user gave up (Esc in the list, no to the question, Esc on the
// single port's message) or the driver could not be started.
bool test_receiver();

}  // namespace flow
