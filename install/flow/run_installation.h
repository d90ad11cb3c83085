#pragma once
// The whole life of the installer, from the title to the cleared screen.

namespace flow {

// How a run ended, when it did not end through fatal_error (exit code 3).
enum class installation_end {
    finished,     // the driver is installed and was run once
    deactivated,  // DEINSTALL: the driver line is out of service
    stopped,      // the user stopped: no receiver and no going on, or Esc in the menu
};

// Runs every step once, top to bottom, on the active console and DOS.
installation_end run_installation();

// The process's exit code for a normal end: 0 finished or deactivated, 1 stopped.
int exit_code(installation_end end);

}  // namespace flow
