#pragma once
// One line of a child's output from a pipe, without its line end; what came
// before a silence of five seconds or the end of the output.

#include <poll.h>
#include <unistd.h>

#include <string>

namespace driver::testing {

inline std::string ReadLine(int fd) {
    std::string line;
    for (char c = 0; c != '\n';) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 5000) != 1 || read(fd, &c, 1) != 1) break;
        if (c != '\n') line += c;
    }
    return line;
}

}  // namespace driver::testing
