#pragma once
// Notes a change of the terminal's size (SIGWINCH) where a poll can wait
// for it: the handler writes a byte into a pipe of ours and hands the
// signal on to the handler that was there before (curses' own). Several
// at once in one process share one handler and pipe.

namespace console::terminal {

class ResizeSignal {
  public:
    ResizeSignal();
    ~ResizeSignal();
    ResizeSignal(const ResizeSignal&) = delete;
    ResizeSignal& operator=(const ResizeSignal&) = delete;

    // Readable after a resize; -1 when no pipe could be made.
    int fd() const;
    // True once for each round of resizes since the last call.
    bool Take();
};

}  // namespace console::terminal
